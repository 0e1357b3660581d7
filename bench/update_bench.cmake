# The loopback server of the update's tests serves the download.
if(TARGET wq_platform_testing)
  wq_bench(update_bench wq_platform_testing)
endif()
