if(TARGET app AND TARGET render AND TARGET platform_harness AND TARGET weapons_rifles)
  tarvels_bench(bench_rifles ${CMAKE_CURRENT_SOURCE_DIR}/rifles_bench.cpp app render platform_harness weapons_rifles)
  target_sources(bench_rifles PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/rifles_ak_bench.cpp)
endif()
