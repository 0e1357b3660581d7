wq_bench(story_bench wq_hud)
target_compile_definitions(story_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps"
                                               WQ_ASSETS_DIR="${CMAKE_BINARY_DIR}/assets")
add_dependencies(story_bench wq_fonts)
