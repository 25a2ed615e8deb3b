tarvels_bench(bench_tween ${CMAKE_CURRENT_SOURCE_DIR}/tween_bench.cpp platform_tween)
