wq_bench(outsiders_bench wq_sim)
target_compile_definitions(outsiders_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
