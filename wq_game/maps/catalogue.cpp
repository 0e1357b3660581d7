#include "wq_game/maps/catalogue.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_platform/platform.h"

namespace wq::game {
namespace {

namespace fs = std::filesystem;

// True when an entry exists at `p` and its metadata can be read.
bool has_entry(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::status(p, ec)) && !ec;
}

// The map's manifest.json as one generic JSON value, or none.
std::optional<json::Value> read_manifest_value(std::string_view map) {
  auto bytes = read_regular_file(map_path(map) / "manifest.json", sim::MANIFEST_MAX_BYTES);
  if (!bytes) return std::nullopt;
  auto value = json::parse_tree(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!value) return std::nullopt;
  return std::move(*value);
}

// A whole non-negative JSON integer kept to its low 32 bits.
std::optional<u32> low_u32(const json::Value* v) {
  if (v == nullptr) return std::nullopt;
  const json::Number* n = v->as_number();
  if (n == nullptr || n->kind != json::Number::Kind::PosInt) return std::nullopt;
  return static_cast<u32>(n->u);
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or of its
// longest well-formed beginning (at least 1) with `valid` false.
usize utf8_sequence(std::string_view s, bool& valid) {
  const u8 c = static_cast<u8>(s[0]);
  valid = false;
  if (c < 0x80) {
    valid = true;
    return 1;
  }
  usize len = 0;
  u8 lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  for (usize i = 1; i < len; ++i) {
    if (i >= s.size()) return i;
    const u8 b = static_cast<u8>(s[i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return i;
  }
  valid = true;
  return len;
}

// The bytes of a folder name as UTF-8 text, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    bool valid = false;
    const usize n = utf8_sequence(s, valid);
    if (valid)
      out.append(s.substr(0, n));
    else
      out += "\xEF\xBF\xBD";
    s.remove_prefix(n);
  }
  return out;
}

bool campaign_identifier(std::string_view map) {
  return !map.empty() && std::all_of(map.begin(), map.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

fs::path assets_dir() {
  std::vector<fs::path> candidates;
  if (auto root = platform::unpacked_assets_root()) candidates.push_back(*root);
  candidates.push_back("assets");
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) candidates.push_back(exe.parent_path() / "assets");
  for (const auto& c : candidates)
    if (has_entry(c / "maps")) return c;
  return "assets";
}

bool is_map_folder_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

fs::path map_path(std::string_view map) { return assets_dir() / "maps" / fs::path(map); }

std::vector<std::string> map_folder_names(const fs::path& maps) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::directory_iterator it(maps, ec);
  if (ec) return out;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::path& folder = it->path();
    if (!has_entry(folder / "manifest.json")) continue;
    auto manifest = sim::read_manifest(folder);
    if (manifest && manifest->campaign) continue;
    out.push_back(lossy_utf8(folder.filename().native()));
  }
  return out;
}

std::vector<std::string> list_map_folders() {
  std::vector<std::string> out = map_folder_names(assets_dir() / "maps");
  std::stable_sort(out.begin(), out.end());
  return out;
}

std::string map_display_name(std::string_view map) {
  if (map == "switzerlandneighbours") return "Switzerland";
  auto value = read_manifest_value(map);
  if (!value) return std::string(map);
  const json::Value* name = value->find("name");
  if (name == nullptr || !name->is_string()) return std::string(map);
  return *name->as_string();
}

u32 map_nations(std::string_view map) {
  auto value = read_manifest_value(map);
  if (!value) return 0;
  const json::Value* nations = value->find("nations");
  if (nations == nullptr || !nations->is_array()) return 0;
  return static_cast<u32>(nations->as_array()->size());
}

std::pair<u32, u32> map_size(std::string_view map, sim::Resolution resolution) {
  auto value = read_manifest_value(map);
  if (!value) return {0, 0};
  const char* key = resolution == sim::Resolution::Full ? "map" : resolution == sim::Resolution::Quarter ? "map4x" : "map16x";
  const json::Value* dims = value->find(key);
  if (dims == nullptr) return {0, 0};
  auto width = low_u32(dims->find("width"));
  auto height = low_u32(dims->find("height"));
  if (!width || !height) return {0, 0};
  return {*width, *height};
}

Result<sim::TileMap> load_campaign_map(std::string_view map, sim::Resolution resolution) {
  auto refuse = [&] { return fail("\"" + std::string(map) + "\" is not a campaign map"); };
  if (!campaign_identifier(map)) return refuse();
  const fs::path folder = map_path(map);
  auto manifest = sim::read_manifest(folder);
  if (!manifest || !manifest->campaign) return refuse();
  return sim::load_map_grid(folder, resolution);
}

}  // namespace wq::game
