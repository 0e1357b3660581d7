if(TARGET wq_test_relay)
  wq_bench(net_bench wq_app wq_test_relay)
endif()
