tarvels_bench(bench_smg ${CMAKE_CURRENT_SOURCE_DIR}/smg_bench.cpp weapons_smg platform_harness render)
