#include "wq_app/settings/config.h"

#include <algorithm>
#include <cstdlib>

namespace wq::app {

NetConfig default_net_config() { return NetConfig{.server = std::string(DEFAULT_RELAY_ADDRESS)}; }

bool env_is_one(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && std::string_view(v) == "1";
}

std::optional<ui::Rect> find_ui_anchor(const std::vector<AnchorEntry>& anchors, const AnchorKey& key) {
  for (const AnchorEntry& e : anchors) {
    if (e.key.kind != key.kind) continue;
    if (key.kind == 0 && e.key.sub != key.sub) continue;
    if (key.kind == 5 && e.key.object != key.object) continue;
    return e.rect;
  }
  return std::nullopt;
}

std::filesystem::path sibling_path(const std::filesystem::path& path, std::string name) {
  return path.parent_path() / std::move(name);
}

}  // namespace wq::app
