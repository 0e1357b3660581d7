wq_bench(online_bench wq_app)
target_compile_definitions(online_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
