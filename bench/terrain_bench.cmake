find_package(SDL2 REQUIRED)
wq_bench(terrain_bench wq_render wq_sim SDL2::SDL2)
target_compile_definitions(terrain_bench PRIVATE WQ_MAPS_DIR="${CMAKE_SOURCE_DIR}/assets/maps")
