# The interface fonts come from Debian's font packages (installed by
# scripts/setup.sh) and are copied, under the names the game looks for, into the
# build's assets folder: <build>/assets/fonts.
set(WQ_FONT_SOURCES
  "ui-body.ttf=/usr/share/fonts/opentype/inter/Inter-Medium.otf"
  "ui-display.ttf=/usr/share/fonts/truetype/lato/Lato-Black.ttf"
  "ui-serif.ttf=/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
  "ui-symbol.ttf=/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf")
set(WQ_FONTS_DIR "${CMAKE_BINARY_DIR}/assets/fonts")
set(font_outputs)
foreach(pair IN LISTS WQ_FONT_SOURCES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 source)
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "font ${source} is missing: run scripts/setup.sh")
  endif()
  add_custom_command(OUTPUT "${WQ_FONTS_DIR}/${name}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${WQ_FONTS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${WQ_FONTS_DIR}/${name}"
    DEPENDS "${source}"
    COMMENT "Copying font ${name}")
  list(APPEND font_outputs "${WQ_FONTS_DIR}/${name}")
endforeach()
add_custom_target(wq_fonts ALL DEPENDS ${font_outputs})
add_dependencies(wq_ui wq_fonts)
