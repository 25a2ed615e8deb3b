if(TARGET weapons_special AND TARGET render AND TARGET platform_harness AND TARGET app)
  tarvels_bench(bench_special ${CMAKE_CURRENT_SOURCE_DIR}/special_bench.cpp weapons_special app render platform_harness)
endif()
