wq_bench(convoy_bench wq_sim)
target_compile_definitions(convoy_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
