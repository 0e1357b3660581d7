wq_bench(sea_bench wq_sim)
target_compile_definitions(sea_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
