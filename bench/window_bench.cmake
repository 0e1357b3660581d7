# The real window on a virtual X server (Xvfb, installed by scripts/setup.sh).
wq_bench(window_bench wq_app)
target_sources(window_bench PRIVATE "${CMAKE_SOURCE_DIR}/velmora/window_tests/virtual_display.cpp")
wq_link_folder(window_bench PRIVATE velmora "${CMAKE_SOURCE_DIR}/velmora")
target_compile_definitions(window_bench PRIVATE WQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
