wq_bench(online_bench wq_app)
target_compile_definitions(online_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
# The turn round trip runs against the test relay where the build has it.
if(TARGET wq_test_relay)
  target_link_libraries(online_bench PRIVATE wq_test_relay)
  target_compile_definitions(online_bench PRIVATE WQ_BENCH_RELAY)
  target_link_libraries(bench_check PRIVATE wq_test_relay)
  target_compile_definitions(bench_check PRIVATE WQ_BENCH_RELAY)
endif()
