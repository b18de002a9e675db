// Which commit the program was built from and that commit's time. The Settings dialog shows both and
// the replay checks the id. Defined in the one generated file, so that a new commit compiles only it.
#pragma once

#include <string_view>

namespace wendle {

extern const std::string_view build_id;    // 7 lower-case hexadecimal digits
extern const std::string_view build_time;  // Unix seconds, UTC

}  // namespace wendle
