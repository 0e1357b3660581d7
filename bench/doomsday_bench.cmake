wq_bench(doomsday_bench wq_sim)
target_compile_definitions(doomsday_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
