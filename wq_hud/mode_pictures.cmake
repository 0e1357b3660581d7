# The mode pictures (assets/modes, made by tools/mode_pictures), embedded by
# the assembler when the program is built; front/pages/mode_art.cpp names them
# wq_mode_picture_<n> in its table's order.
set(WQ_MODE_PICTURES
  classic_480 classic_240 doomsday_480 doomsday_240 whiteout_480 whiteout_240
  flag_480 flag_240 tour_480 tour_240 neighbours_480 neighbours_240
  natural_disasters_480 natural_disasters_240)
set(mode_pictures_s "${CMAKE_CURRENT_BINARY_DIR}/mode_pictures.s")
set(body "  .section .rodata\n")
set(files)
set(n 0)
foreach(name IN LISTS WQ_MODE_PICTURES)
  set(file "${PROJECT_SOURCE_DIR}/assets/modes/${name}.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: the mode pictures are committed under assets/modes")
  endif()
  list(APPEND files "${file}")
  string(APPEND body "  .global wq_mode_picture_${n}\n  .global wq_mode_picture_${n}_end\n  .balign 16\n"
    "wq_mode_picture_${n}:\n  .incbin \"${file}\"\nwq_mode_picture_${n}_end:\n")
  math(EXPR n "${n} + 1")
endforeach()
string(APPEND body "  .byte 0\n  .section .note.GNU-stack,\"\",@progbits\n")
file(CONFIGURE OUTPUT "${mode_pictures_s}" CONTENT "${body}")
set_source_files_properties("${mode_pictures_s}" PROPERTIES OBJECT_DEPENDS "${files}")
target_sources(wq_hud PRIVATE "${mode_pictures_s}")
