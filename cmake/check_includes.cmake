# Run by the build for one library: every quoted include that names a library's folder must name the
# library itself or one it links, directly or through another. Arguments: LIBRARY, FOLDER (the library's
# folder), ALLOWED (the folders it may include), LIBRARY_FOLDERS (every library's folder), both
# comma-separated, and STAMP (touched when the check passes).
string(REPLACE "," ";" allowed "${ALLOWED}")
string(REPLACE "," ";" libraries "${LIBRARY_FOLDERS}")
file(GLOB_RECURSE files "${FOLDER}/*.h" "${FOLDER}/*.cpp")
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]*)/.*$" "\\1" top "${line}")
    if(top STREQUAL line)
      continue()  # an include without a folder
    endif()
    list(FIND libraries "${top}" is_library)
    list(FIND allowed "${top}" is_allowed)
    if(is_library GREATER_EQUAL 0 AND is_allowed LESS 0)
      file(RELATIVE_PATH shown "${FOLDER}/.." "${file}")
      string(APPEND faults "\n  ${shown}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${LIBRARY} may include only its own folder and the libraries it links:${faults}")
endif()
file(TOUCH "${STAMP}")
