#include "wq_app/settings/config.h"

#include <algorithm>
#include <cstdlib>

namespace wq::app {

NetConfig default_net_config() { return NetConfig{.server = std::string(DEFAULT_RELAY_ADDRESS)}; }

void set_flag_key(std::map<std::string, bool>& map, std::string_view key, bool value) {
  auto good = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; };
  if (key.empty() || key.size() > 40 || !std::all_of(key.begin(), key.end(), good)) return;
  if (auto it = map.find(std::string(key)); it != map.end()) {
    it->second = value;
    return;
  }
  if (map.size() >= 32) return;
  map.emplace(std::string(key), value);
}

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
