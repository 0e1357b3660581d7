wq_bench(fortress_bench wq_sim)
target_compile_definitions(fortress_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
