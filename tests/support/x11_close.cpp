/*
 * Asks a window's program to close it, with a WM_DELETE_WINDOW message sent over a short-lived X
 * connection.
 */
#include "support/x11_close.h"

#include <X11/Xlib.h>

namespace wendle::test {

bool send_close_request(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // An empty mask sends it to the client that created the window; a nonzero result doesn't prove
  // delivery.
  const Status sent = XSendEvent(d, window, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return sent != 0;
}

}  // namespace wendle::test
