wq_bench(world_match_bench wq_sim)
target_compile_definitions(world_match_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
