wq_bench(backdrop_bench wq_view)
target_compile_definitions(backdrop_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
