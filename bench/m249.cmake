if(TARGET app AND TARGET render AND TARGET platform_harness AND TARGET weapons_rifles)
  tarvels_bench(bench_m249 ${CMAKE_CURRENT_SOURCE_DIR}/m249_bench.cpp app weapons_rifles render platform_harness platform_symbols)
endif()
