tarvels_bench(bench_store ${CMAKE_CURRENT_SOURCE_DIR}/store_bench.cpp platform_store)
