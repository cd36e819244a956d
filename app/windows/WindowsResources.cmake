# Resources of the Windows programs: the icon made from the SVG at build
# time, the manifest and the version information.
set(VANTREL_WINDOWS_RESOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/VantrelIconPngs.cmake)

# The program's icon, every size Windows asks for, from ui/icons/vantrel.svg.
function(vantrel_windows_icon out_var)
  find_program(VANTREL_ICOTOOL icotool)
  if(NOT VANTREL_ICOTOOL)
    message(FATAL_ERROR "The icon needs icotool "
                        "(scripts/install-deps.sh windows: icoutils)")
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/icon)
  set(sizes 16 24 32 48 64 256)
  vantrel_icon_pngs(${dir} pngs ${sizes})
  set(icotool_inputs)
  foreach(size png IN ZIP_LISTS sizes pngs)
    # The large one stays PNG inside the icon, as Windows expects it.
    if(size EQUAL 256)
      list(APPEND icotool_inputs -r ${png})
    else()
      list(APPEND icotool_inputs ${png})
    endif()
  endforeach()
  set(ico ${dir}/vantrel.ico)
  add_custom_command(OUTPUT ${ico}
    COMMAND ${VANTREL_ICOTOOL} -c -o ${ico} ${icotool_inputs}
    DEPENDS ${pngs}
    COMMENT "Making vantrel.ico"
    VERBATIM)
  set(${out_var} ${ico} PARENT_SCOPE)
endfunction()

function(vantrel_windows_manifest name out_var)
  set(VANTREL_MANIFEST_NAME ${name})
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${VANTREL_WINDOWS_RESOURCE_DIR}/vantrel.manifest.in ${manifest} @ONLY)
  set(${out_var} ${manifest} PARENT_SCOPE)
endfunction()

# The program: icon, manifest, version information (the copyright is the
# licence's); a GUI program (no console window), stripped in release builds,
# its header without the link's time, so that the same sources give the same
# program.
function(vantrel_windows_program target)
  vantrel_windows_icon(VANTREL_ICON)
  vantrel_windows_manifest(${target} VANTREL_MANIFEST)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE VANTREL_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  if(NOT VANTREL_COPYRIGHT)
    message(FATAL_ERROR "LICENSE has no line starting 'Copyright '")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${VANTREL_WINDOWS_RESOURCE_DIR}/vantrel.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${VANTREL_ICON};${VANTREL_MANIFEST}")
  target_sources(${target} PRIVATE ${rc} ${VANTREL_ICON})
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_options(${target} PRIVATE -Wl,--no-insert-timestamp $<$<CONFIG:Release,MinSizeRel>:-s>)
endfunction()

# A test program with the program's manifest, so that it gets the same
# controls and DPI handling.
function(vantrel_windows_test_manifest target)
  vantrel_windows_manifest(${target} VANTREL_MANIFEST)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc)
  configure_file(${VANTREL_WINDOWS_RESOURCE_DIR}/manifest-only.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${VANTREL_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
