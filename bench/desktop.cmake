if(TARGET app AND TARGET render)
  tarvels_bench(bench_desktop ${CMAKE_CURRENT_SOURCE_DIR}/desktop_bench.cpp app render platform_services)
endif()
