tarvels_bench(bench_peer ${CMAKE_CURRENT_SOURCE_DIR}/peer_bench.cpp platform_peer)
