wq_bench(construct_bench wq_sim)
target_compile_definitions(construct_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
