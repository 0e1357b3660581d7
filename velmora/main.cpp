// The velmora executable. Until the game's run modes exist it unpacks its maps,
// answers --version and says what it cannot do yet.

#include <cstdio>
#include <string_view>

#include "version.h"
#include "wq_app/bundle.h"
#include "wq_app/platform.h"
#include "wq_base/log.h"

int main(int argc, char** argv) {
  wq::log::init_from_env();
  wq::app::set_no_console(wq::app::detect_no_console());
  wq::app::install_panic_report();
  wq::app::unpack_maps();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--version" || arg == "-V") {
      std::printf("Velmora %s (%s)\n", VELMORA_VERSION, VELMORA_COMMIT);
      return 0;
    }
  }
  std::fprintf(stderr, "Error: this build of Velmora has no run mode yet: it can only print its version (--version)\n");
  return 1;
}
