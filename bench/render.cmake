tarvels_bench(bench_render ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp render platform_symbols)
