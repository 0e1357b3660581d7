wq_bench(frame_helpers_bench wq_app)
target_compile_definitions(frame_helpers_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
