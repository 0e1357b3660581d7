# The culture pictures (assets/cultures, made by tools/culture_pictures),
# embedded by the assembler when the program is built; culture_art.cpp names
# them wq_culture_picture_<n> in its table's order.
set(WQ_CULTURE_PICTURES
  poland_card poland_card_600 poland_sigil_256 poland_sigil_128 poland_sigil_64
  egypt_card egypt_card_600 egypt_sigil_256 egypt_sigil_128 egypt_sigil_64
  greece_card greece_card_600 greece_sigil_256 greece_sigil_128 greece_sigil_64)
set(culture_pictures_s "${CMAKE_CURRENT_BINARY_DIR}/culture_pictures.s")
set(body "  .section .rodata\n")
set(files)
set(n 0)
foreach(name IN LISTS WQ_CULTURE_PICTURES)
  set(file "${PROJECT_SOURCE_DIR}/assets/cultures/${name}.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: the culture pictures are committed under assets/cultures")
  endif()
  list(APPEND files "${file}")
  string(APPEND body "  .global wq_culture_picture_${n}\n  .global wq_culture_picture_${n}_end\n  .balign 16\n"
    "wq_culture_picture_${n}:\n  .incbin \"${file}\"\nwq_culture_picture_${n}_end:\n")
  math(EXPR n "${n} + 1")
endforeach()
string(APPEND body "  .byte 0\n  .section .note.GNU-stack,\"\",@progbits\n")
file(CONFIGURE OUTPUT "${culture_pictures_s}" CONTENT "${body}")
set_source_files_properties("${culture_pictures_s}" PROPERTIES OBJECT_DEPENDS "${files}")
target_sources(wq_ui PRIVATE "${culture_pictures_s}")
# The PNG decoder is compiled into this source alone.
set_source_files_properties(widgets/culture_art.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
