# The user's guide, docs/GUIDE.md, in the form the manual page, the zip's
# README.txt or the AppStream description shows it, made by
# scripts/render-guide.py when CMake configures; editing either file makes
# the build configure again, and so does editing its library, scripts/guide/.
find_program(VANTREL_PYTHON3 python3 REQUIRED)
set(VANTREL_GUIDE ${PROJECT_SOURCE_DIR}/docs/GUIDE.md)
set(VANTREL_GUIDE_RENDERER ${PROJECT_SOURCE_DIR}/scripts/render-guide.py)
file(GLOB VANTREL_GUIDE_LIBRARY ${PROJECT_SOURCE_DIR}/scripts/guide/*.py)

# vantrel_render_guide(roff|text|appstream VAR): the guide so rendered, in VAR,
# for the system this build is for: the other system's passages left out.
function(vantrel_render_guide format out_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${VANTREL_GUIDE} ${VANTREL_GUIDE_RENDERER} ${VANTREL_GUIDE_LIBRARY})
  if(WIN32)
    set(system windows)
  else()
    set(system linux)
  endif()
  execute_process(COMMAND ${VANTREL_PYTHON3} ${VANTREL_GUIDE_RENDERER} ${format} ${VANTREL_GUIDE} ${system}
                  OUTPUT_VARIABLE text ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The guide could not be rendered as ${format}: ${error}")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
