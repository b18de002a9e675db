# Precompiled headers: the standard headers most files use and {fmt} are parsed once for all libraries,
# and once more with GoogleTest for all tests, instead of in every file. Each file still includes what
# it uses; a build with the option off shows a missing include.
#
#   wd_precompiled_headers(target)        a library or program: reuses wendle_base's
#   wd_test_precompiled_headers(target)   a test executable: reuses wd_test_pch's
option(WD_PRECOMPILED_HEADERS "Precompile the common standard, {fmt} and GoogleTest headers" ON)

set(WD_PCH_HEADERS
  <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <limits> <memory> <optional> <span> <string> <string_view> <utility> <variant> <vector> <fmt/format.h>)

function(wd_precompiled_headers target)
  if(NOT WD_PRECOMPILED_HEADERS)
    return()
  endif()
  if(target STREQUAL "wendle_base")
    target_precompile_headers(wendle_base PRIVATE ${WD_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM wendle_base)
  endif()
endfunction()

function(wd_test_precompiled_headers target)
  if(NOT WD_PRECOMPILED_HEADERS)
    return()
  endif()
  if(NOT TARGET wd_test_pch)
    # Compiled like a test (same libraries, definitions and warnings), so that every test can use it.
    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/wd_test_pch.cpp" CONTENT "")
    add_library(wd_test_pch OBJECT "${CMAKE_CURRENT_BINARY_DIR}/wd_test_pch.cpp")
    target_link_libraries(wd_test_pch PRIVATE wendle_base GTest::gtest wd_warnings)
    target_compile_options(wd_test_pch PRIVATE ${WD_TEST_COMPILE_OPTIONS})
    target_compile_definitions(wd_test_pch PRIVATE WD_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
    target_precompile_headers(wd_test_pch PRIVATE ${WD_PCH_HEADERS} <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} REUSE_FROM wd_test_pch)
endfunction()
