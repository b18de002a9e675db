# Third-party libraries: Debian packages through CMake configs or pkg-config, and the WebGPU library
# that scripts/setup extracts from its pinned npm package.
find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)

set(WD_WEBGPU_SO "${WD_THIRD_PARTY}/webgpu/libwebgpu_wrapper.so")
if(NOT EXISTS "${WD_WEBGPU_SO}")
  message(FATAL_ERROR "${WD_WEBGPU_SO} is missing: run scripts/setup")
endif()
add_library(wd_webgpu SHARED IMPORTED GLOBAL)
set_target_properties(wd_webgpu PROPERTIES IMPORTED_LOCATION "${WD_WEBGPU_SO}" IMPORTED_NO_SONAME ON)

set(WD_FONT_FILE "${WD_THIRD_PARTY}/font/Nunito_900Black.ttf")
if(NOT EXISTS "${WD_FONT_FILE}")
  message(FATAL_ERROR "${WD_FONT_FILE} is missing: run scripts/setup")
endif()
