// The velmora executable: the process's entry around the main body.

#include <string>
#include <vector>

#include "wq_app/main/windowed.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return wq::app::exit_code(wq::app::run_main(args));
}
