wq_bench(hud_driver_bench wq_app)
target_compile_definitions(hud_driver_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
