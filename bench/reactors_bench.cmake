wq_bench(reactors_bench wq_sim)
target_compile_definitions(reactors_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
