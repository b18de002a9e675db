// A close request for a window on an X server that runs no window manager: the WM_DELETE_WINDOW
// message a window manager would send when the player clicks the close button.
#pragma once

#include <string>

namespace wendle::test {

bool send_close_request(const std::string& display, unsigned long window);

}  // namespace wendle::test
