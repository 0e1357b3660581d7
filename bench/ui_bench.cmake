wq_bench(ui_bench wq_app)
target_compile_definitions(ui_bench PRIVATE WQ_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
add_dependencies(ui_bench wq_fonts)
