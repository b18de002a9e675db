// Durivov Wendle.
#include "base/platform.h"
#include "base/standard_descriptors.h"
#include "shell/run.h"

int main(int argc, char** argv) {
  // This comes first, before anything below it can open a descriptor of its own.
  wendle::fill_closed_standard_descriptors();
  wendle::name_current_thread("main");
  return wendle::run(argc, argv);
}
