wq_bench(mode_choice_bench wq_hud)
target_compile_definitions(mode_choice_bench PRIVATE WQ_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
add_dependencies(mode_choice_bench wq_fonts)
