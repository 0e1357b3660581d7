// The version constants of the build, the only reader of the header that every
// build rewrites when the commit or the state of the tracked files changes: it
// is compiled alone, so a new commit recompiles this file and nothing else.
#include "version.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {

std::string_view game_version() { return VELMORA_VERSION; }
std::string_view build_tag() { return VELMORA_COMMIT; }
bool build_modified() { return VELMORA_MODIFIED != 0; }

}  // namespace wq::platform
