# WebGPU on the real adapter (lavapipe in CI), and a real window under a private Xvfb.
wd_test(platform_gpu_tests LABEL platform GPU
  SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/gpu_smoke_test.cpp"
  LIBS wendle_gfx)
if(TARGET wendle_shell)
  wd_test(platform_window_tests LABEL platform GPU
    SOURCES "${CMAKE_CURRENT_SOURCE_DIR}/window_check_test.cpp"
    LIBS wendle_shell INCLUDES "${CMAKE_SOURCE_DIR}/tests")
endif()
