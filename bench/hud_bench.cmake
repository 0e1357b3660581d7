wq_bench(hud_bench wq_hud)
target_compile_definitions(hud_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps"
                                             WQ_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
add_dependencies(hud_bench wq_fonts)
