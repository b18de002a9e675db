// Durivov Wendle.
#include "base/platform.h"
#include "shell/run.h"

int main(int argc, char** argv) {
  wendle::name_current_thread("main");
  return wendle::run(argc, argv);
}
