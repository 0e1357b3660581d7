wq_bench(border_bench wq_sim)
target_compile_definitions(border_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
