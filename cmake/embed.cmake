# Turns files into byte arrays compiled into a target.
#
#   wd_embed(TARGET target NAME symbol FILE path)
#
# gives `extern const std::span<const unsigned char> symbol` in <generated>/embed/symbol.h, inside the
# namespace wendle::assets.
function(wd_embed)
  cmake_parse_arguments(E "" "TARGET;NAME;FILE" "" ${ARGN})
  set(out_dir "${CMAKE_BINARY_DIR}/generated/embed")
  set(out_cpp "${out_dir}/${E_NAME}.cpp")
  set(out_h "${out_dir}/${E_NAME}.h")
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_h}"
    COMMAND ${CMAKE_COMMAND} -DIN=${E_FILE} -DOUT_CPP=${out_cpp} -DOUT_H=${out_h} -DNAME=${E_NAME}
            -P "${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake"
    DEPENDS "${E_FILE}" "${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake"
    COMMENT "Embedding ${E_FILE}"
    VERBATIM)
  target_sources(${E_TARGET} PRIVATE "${out_cpp}" "${out_h}")
  target_include_directories(${E_TARGET} PUBLIC "${CMAKE_BINARY_DIR}/generated")
endfunction()
