tarvels_bench(bench_sound sound_bench.cpp platform_sound)
