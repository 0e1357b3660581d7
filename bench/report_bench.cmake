if(TARGET wq_report)
  wq_bench(report_bench wq_report)
  target_compile_definitions(report_bench PRIVATE WQ_MAPS_DIR="${PROJECT_SOURCE_DIR}/assets/maps")
endif()
