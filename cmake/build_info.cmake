# The build id and time that the Settings dialog shows and the replay compares, taken from the commit
# so that they change with the commit and never with a build: the commit's first seven hexadecimal
# digits and its time (Unix seconds), or SOURCE_DATE_EPOCH where set, as reproducible builds give it.
# Outside a checkout of its own the id is 0000000 and the time 0.
#
#   wd_build_info(target)   compiles <generated>/ui/build_info.cpp (src/ui/build_info.h) into target
#
# The file is written only when its text changes, so a build with the same commit compiles nothing and
# links nothing again. CMake configures again when HEAD moves: on a commit, a checkout, a reset.
function(wd_build_info target)
  set(WD_BUILD_ID "0000000")
  set(WD_BUILD_TIME "0")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --path-format=absolute --show-toplevel
        --git-path HEAD --git-common-dir --symbolic-full-name HEAD
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE paths RESULT_VARIABLE paths_status
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%H%n%ct
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE commit RESULT_VARIABLE commit_status
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" paths "${paths}")
    list(LENGTH paths path_count)
    if(paths_status EQUAL 0 AND path_count EQUAL 4)
      list(GET paths 0 top)
      file(REAL_PATH "${CMAKE_SOURCE_DIR}" source_dir)
      file(REAL_PATH "${top}" top)
    endif()
    # A source tree unpacked inside some other repository is outside a checkout of its own.
    if(commit_status EQUAL 0 AND DEFINED top AND top STREQUAL source_dir
       AND commit MATCHES "^([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])[0-9a-f]*\n([0-9]+)$")
      set(WD_BUILD_ID "${CMAKE_MATCH_1}")
      set(WD_BUILD_TIME "${CMAKE_MATCH_2}")
      list(GET paths 1 head)
      list(GET paths 2 common)
      list(GET paths 3 ref)
      wd_configure_when_head_moves("${head}" "${common}" "${ref}")
    endif()
  endif()
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not a count of seconds")
    endif()
    set(WD_BUILD_TIME "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  # An older build folder holds the header that carried the values: without it, the files that included
  # it compile again, against src/ui/build_info.h.
  file(REMOVE "${CMAKE_BINARY_DIR}/generated/ui/build_info.h")
  set(out "${CMAKE_BINARY_DIR}/generated/ui/build_info.cpp")
  configure_file("${CMAKE_SOURCE_DIR}/src/ui/build_info.cpp.in" "${out}" @ONLY)
  target_sources(${target} PRIVATE "${out}")
endfunction()

# HEAD names the commit itself (detached) or a branch, whose commit is in the branch's own file or, once
# packed, in packed-refs; a commit on a packed branch writes the branch's file anew, which changes the
# folder it appears in. Only what exists is watched: a missing file would configure every build.
function(wd_configure_when_head_moves head common ref)
  set(watched "${head}")
  if(ref MATCHES "^refs/")
    if(EXISTS "${common}/${ref}")
      list(APPEND watched "${common}/${ref}")
    else()
      if(EXISTS "${common}/packed-refs")
        list(APPEND watched "${common}/packed-refs")
      endif()
      get_filename_component(folder "${common}/${ref}" DIRECTORY)
      while(NOT IS_DIRECTORY "${folder}" AND NOT folder STREQUAL common)
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
      list(APPEND watched "${folder}")
    endif()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched})
endfunction()
