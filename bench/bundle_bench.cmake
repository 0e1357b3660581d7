find_package(ZLIB REQUIRED)
wq_bench(bundle_bench wq_app ZLIB::ZLIB)
target_include_directories(bundle_bench PRIVATE "${CMAKE_SOURCE_DIR}/wq_app/tests")
