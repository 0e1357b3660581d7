find_package(ZLIB REQUIRED)
wq_bench(bundle_bench wq_app ZLIB::ZLIB)
