# The built-in root authorities of the TLS configuration: Debian's ca-certificates bundle,
# embedded by the assembler when the program is built.
set(WQ_CA_BUNDLE "/etc/ssl/certs/ca-certificates.crt" CACHE FILEPATH "The root authorities the TLS configuration trusts")
if(NOT EXISTS "${WQ_CA_BUNDLE}")
  message(FATAL_ERROR "${WQ_CA_BUNDLE} is missing: install the ca-certificates package (scripts/setup.sh)")
endif()
set(ca_roots "${CMAKE_CURRENT_BINARY_DIR}/ca_roots.s")
file(CONFIGURE OUTPUT "${ca_roots}" CONTENT [[
  .section .rodata
  .global wq_ca_roots
  .global wq_ca_roots_end
  .balign 16
wq_ca_roots:
  .incbin "@WQ_CA_BUNDLE@"
wq_ca_roots_end:
  .byte 0
  .section .note.GNU-stack,"",@progbits
]] @ONLY)
set_source_files_properties("${ca_roots}" PROPERTIES OBJECT_DEPENDS "${WQ_CA_BUNDLE}")
target_sources(wq_platform PRIVATE "${ca_roots}")
