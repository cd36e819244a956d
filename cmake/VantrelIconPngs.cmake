# The program's icon as PNGs drawn from ui/icons/vantrel.svg at build time,
# so that no program needs an SVG renderer at run time. Shared by the Qt
# backend's resources and the Windows .ico.

# Adds a rule per size that draws <dir>/vantrel-<size>.png; sets out_var to
# the PNGs' paths, in the order of the sizes.
function(vantrel_icon_pngs dir out_var)
  find_program(VANTREL_RSVG_CONVERT rsvg-convert)
  if(NOT VANTREL_RSVG_CONVERT)
    message(FATAL_ERROR "The icon needs rsvg-convert "
                        "(scripts/install-deps.sh build: librsvg2-bin)")
  endif()
  set(svg ${PROJECT_SOURCE_DIR}/ui/icons/vantrel.svg)
  set(pngs)
  foreach(size IN LISTS ARGN)
    set(png ${dir}/vantrel-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${VANTREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Drawing the ${size}x${size} icon"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(${out_var} ${pngs} PARENT_SCOPE)
endfunction()
