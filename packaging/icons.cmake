# SPDX-License-Identifier: MIT
# The application's icon as PNGs in the sizes desktops ask for, rendered from
# the SVG at build time with rsvg-convert (Debian: librsvg2-bin), in an icon
# theme's layout under the build folder:
#
#   icons/hicolor/<N>x<N>/apps/io.github.lanwake.Lanwake.png
#
# The one rendering of the icon for both platforms. On Linux the package
# installs them beside the SVG, and the window compiles them in as its icon
# where the icon theme has none (ui/CMakeLists.txt); on Windows they are
# packed into lanwake.ico (win/CMakeLists.txt).
set(LANWAKE_APP_ID io.github.lanwake.Lanwake)
set(LANWAKE_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/${LANWAKE_APP_ID}.svg)
if(WIN32)
  # Windows' small (16) and large (32) icons at 100, 125, 150 and 200 %
  # scaling, and 256 for Explorer's largest view.
  set(LANWAKE_ICON_SIZES 16 20 24 32 40 48 64 256)
else()
  set(LANWAKE_ICON_SIZES 16 22 24 32 48 64 128 256)
endif()
set(LANWAKE_ICON_DIR ${PROJECT_BINARY_DIR}/icons)

find_program(LANWAKE_RSVG_CONVERT rsvg-convert REQUIRED)

set(LANWAKE_ICON_PNGS)
foreach(size IN LISTS LANWAKE_ICON_SIZES)
  set(dir ${LANWAKE_ICON_DIR}/hicolor/${size}x${size}/apps)
  set(png ${dir}/${LANWAKE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${LANWAKE_RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --output ${png} ${LANWAKE_ICON_SVG}
    DEPENDS ${LANWAKE_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND LANWAKE_ICON_PNGS ${png})
endforeach()
add_custom_target(lanwake_icons ALL DEPENDS ${LANWAKE_ICON_PNGS})
