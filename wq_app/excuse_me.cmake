# The built-in "excuse_me" picture (assets/pictures, painted by
# tools/excuse_me_picture), embedded by the assembler; window/pictures.cpp
# names it wq_excuse_me_png.
set(excuse_me_png "${PROJECT_SOURCE_DIR}/assets/pictures/excuse_me.png")
set(excuse_me_s "${CMAKE_CURRENT_BINARY_DIR}/excuse_me_png.s")
file(CONFIGURE OUTPUT "${excuse_me_s}" CONTENT [[
  .section .rodata
  .global wq_excuse_me_png
  .global wq_excuse_me_png_end
  .balign 16
wq_excuse_me_png:
  .incbin "@excuse_me_png@"
wq_excuse_me_png_end:
  .byte 0
  .section .note.GNU-stack,"",@progbits
]] @ONLY)
set_source_files_properties("${excuse_me_s}" PROPERTIES OBJECT_DEPENDS "${excuse_me_png}")
target_sources(wq_app PRIVATE "${excuse_me_s}")
