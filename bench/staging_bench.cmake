# The staging kit's strike search on the world map.
wq_bench(staging_bench wq_app)
target_compile_definitions(staging_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
