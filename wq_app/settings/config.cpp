#include "wq_app/settings/config.h"

#include <algorithm>
#include <cstdlib>

namespace wq::app {

NetConfig default_net_config() { return NetConfig{.server = std::string(DEFAULT_RELAY_ADDRESS)}; }

bool env_is_one(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && std::string_view(v) == "1";
}

std::filesystem::path sibling_path(const std::filesystem::path& path, std::string name) {
  return path.parent_path() / std::move(name);
}

}  // namespace wq::app
