wq_bench(hash_bench wq_sim)
target_compile_definitions(hash_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
