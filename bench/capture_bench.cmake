# The capture run's frame on the GPU (SDL's offscreen driver, Mesa here).
wq_bench(capture_bench wq_app)
target_compile_definitions(capture_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps"
                                                 WQ_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
