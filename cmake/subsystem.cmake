# One library per subsystem, each with a level. A library may link only libraries of a lower level, so
# "calls go one way only" is checked when the build is configured, not left to review.
#
#   wd_subsystem(NAME LEVEL n [SOURCES ...] [DEPS ...] [PUBLIC_LIBS ...])
#
# Level 0 is the base library; 1 sound and music, 2 simulation and saves, 3 drawing core, 4 painting,
# 5 interface, 6 shell and developer modes.
function(wd_subsystem name)
  cmake_parse_arguments(WD "" "LEVEL" "SOURCES;DEPS;PUBLIC_LIBS" ${ARGN})
  foreach(dep IN LISTS WD_DEPS)
    get_target_property(dep_level ${dep} WD_LEVEL)
    if(dep_level STREQUAL "dep_level-NOTFOUND")
      message(FATAL_ERROR "${name}: ${dep} is not a subsystem library")
    endif()
    if(NOT dep_level LESS WD_LEVEL)
      message(FATAL_ERROR "${name} (level ${WD_LEVEL}) may not link ${dep} (level ${dep_level})")
    endif()
  endforeach()
  if(WD_SOURCES)
    add_library(${name} STATIC ${WD_SOURCES})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${WD_DEPS} ${WD_PUBLIC_LIBS} PRIVATE wd_warnings)
  else()
    # Headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${WD_DEPS} ${WD_PUBLIC_LIBS})
  endif()
  set_target_properties(${name} PROPERTIES WD_LEVEL ${WD_LEVEL})
endfunction()

define_property(TARGET PROPERTY WD_LEVEL BRIEF_DOCS "subsystem level" FULL_DOCS "subsystem level")

# Executables that use the WebGPU library need the .so beside them.
function(wd_copy_webgpu target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${WD_WEBGPU_SO}" "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
  set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
endfunction()
