if(TARGET app AND TARGET render AND TARGET platform_harness)
  tarvels_bench(bench_smg ${CMAKE_CURRENT_SOURCE_DIR}/smg_bench.cpp app render platform_harness)
endif()
