wq_bench(nation_bench wq_sim)
target_compile_definitions(nation_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
