# Warnings for our own code only; third-party headers are included as SYSTEM.
add_library(wd_warnings INTERFACE)
target_compile_options(wd_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)

# CI turns every warning into an error, so that the code stays free of them.
option(WD_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" OFF)
if(WD_WARNINGS_AS_ERRORS)
  target_compile_options(wd_warnings INTERFACE -Werror)
endif()
