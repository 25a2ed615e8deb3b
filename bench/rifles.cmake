if(TARGET app AND TARGET render AND TARGET platform_harness AND TARGET weapons_rifles)
  tarvels_bench(bench_rifles ${CMAKE_CURRENT_SOURCE_DIR}/rifles_bench.cpp app weapons_rifles render platform_harness)
endif()
