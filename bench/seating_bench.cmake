wq_bench(seating_bench wq_sim)
target_compile_definitions(seating_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
