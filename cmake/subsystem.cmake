# One library per subsystem, each with a level and a folder of its own under src/ (src/<folder>, inner
# folders included). A library may link and include only libraries of a lower level, so "calls go one
# way only" is checked by the build, not left to review: links when CMake configures, includes whenever
# a file of the folder changes (cmake/check_includes.cmake).
#
#   wd_subsystem(NAME LEVEL n SOURCES ... [DEPS ...] [PUBLIC_LIBS ...])
#
# Call it from the library's own folder. Level 0 is the base library; 1 sound and music, 2 simulation
# and saves, 3 drawing core, 4 painting, 5 interface, 6 shell and developer modes.
function(wd_subsystem name)
  cmake_parse_arguments(WD "" "LEVEL" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(allowed ${folder})
  foreach(dep IN LISTS WD_DEPS)
    get_target_property(dep_level ${dep} WD_LEVEL)
    if(dep_level STREQUAL "dep_level-NOTFOUND")
      message(FATAL_ERROR "${name}: ${dep} is not a subsystem library")
    endif()
    if(NOT dep_level LESS WD_LEVEL)
      message(FATAL_ERROR "${name} (level ${WD_LEVEL}) may not link ${dep} (level ${dep_level})")
    endif()
    get_target_property(dep_allowed ${dep} WD_INCLUDABLE)
    list(APPEND allowed ${dep_allowed})
  endforeach()
  add_library(${name} STATIC ${WD_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${WD_DEPS} ${WD_PUBLIC_LIBS} PRIVATE wd_warnings)
  target_compile_options(${name} PRIVATE ${WD_FUZZ_COVERAGE})
  wd_precompiled_headers(${name})
  list(REMOVE_DUPLICATES allowed)
  # What the library links, it and its users may include: its own folder and those of its links.
  set_target_properties(${name} PROPERTIES WD_LEVEL ${WD_LEVEL} WD_INCLUDABLE "${allowed}")

  # The include check runs before the library compiles. WD_LIBRARY_FOLDERS (src/CMakeLists.txt) names
  # every library's folder, so an include of a higher level is told from a generated one (embed/).
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h" "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp")
  string(REPLACE ";" "," allowed_text "${allowed}")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${name} -DFOLDER=${CMAKE_CURRENT_SOURCE_DIR}
      "-DALLOWED=${allowed_text}" "-DLIBRARY_FOLDERS=${WD_LIBRARY_FOLDERS}" -DSTAMP=${stamp}
      -P "${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake"
    DEPENDS ${checked} "${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake"
    COMMENT "Checking the includes of ${name}"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS "${stamp}")
  add_dependencies(${name} ${name}_includes)
endfunction()

define_property(TARGET PROPERTY WD_LEVEL BRIEF_DOCS "subsystem level" FULL_DOCS "subsystem level")
define_property(TARGET PROPERTY WD_INCLUDABLE BRIEF_DOCS "folders a user may include" FULL_DOCS "folders under src/ that a user of the library may include")

# Executables that use the WebGPU library need the .so beside them.
function(wd_copy_webgpu target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${WD_WEBGPU_SO}" "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
endfunction()
