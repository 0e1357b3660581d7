#include "wq_game/maps/modesdata.h"

#include <map>
#include <mutex>
#include <string>

#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_base/utf8.h"
#include "wq_game/maps/catalogue.h"
#include "wq_sim/map.h"
#include "wq_sim/outsiders/outsider_land.h"

namespace wq::game {

namespace {

constexpr std::string_view LOG_TARGET = "wq_app::modesdata";

struct ModesCache {
  std::mutex lock;
  std::map<std::string, std::pair<SharedModes, u32>, std::less<>> entries;
};

ModesCache& cache() {
  static ModesCache c;
  return c;
}

// A mode data file is small; anything past this is not one.
constexpr u64 MODES_MAX_BYTES = u64{16} << 20;

bool valid_utf8(std::string_view text) {
  for (usize i = 0; i < text.size();) {
    const usize at = i;
    if (next_code_point(text, i) == U'\uFFFD' && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

u32 nation_count(std::string_view map, const sim::modes::ModesData& modes) {
  return sim::modes::is_empty(modes) ? 0 : map_nations(map);
}

}  // namespace

sim::modes::ModesData read_map_modes(std::string_view text, std::string_view map, std::string_view file) {
  return sim::modes::read_map_modes(
      text, map, [](const std::string& line) { log::warn(LOG_TARGET, "{}", line); }, file);
}

std::pair<SharedModes, u32> cached_map_modes(std::string_view map) {
  ModesCache& c = cache();
  std::lock_guard guard(c.lock);
  if (auto it = c.entries.find(map); it != c.entries.end()) return it->second;
  sim::modes::ModesData modes;
  auto bytes = read_regular_file(map_path(map) / "modes.json", MODES_MAX_BYTES);
  if (bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (valid_utf8(text)) modes = read_map_modes(text, map);
  }
  const u32 count = nation_count(map, modes);
  auto entry = std::make_pair(std::make_shared<const sim::modes::ModesData>(std::move(modes)), count);
  c.entries.emplace(std::string(map), entry);
  return entry;
}

void install_map_modes(std::string_view map, sim::modes::ModesData modes) {
  const u32 count = nation_count(map, modes);
  auto entry = std::make_pair(std::make_shared<const sim::modes::ModesData>(std::move(modes)), count);
  ModesCache& c = cache();
  std::lock_guard guard(c.lock);
  c.entries.insert_or_assign(std::string(map), std::move(entry));
}

std::optional<sim::Outsiders> map_mode_plan(std::string_view map, u32 grid, sim::Mode mode, u32 arrival_ticks,
                                            bool brutal) {
  if (mode != sim::Mode::Neighbours) return std::nullopt;
  const SharedModes modes = cached_map_modes(map).first;
  if (!modes->neighbours) return std::nullopt;
  return sim::modes::outsiders_plan(*modes->neighbours, arrival_ticks, brutal, grid);
}

// ---------------------------------------------------------------- nations left in the Neighbours mode

namespace {

struct CountCache {
  std::mutex lock;
  std::map<std::pair<std::string, i32>, u32, std::less<>> entries;
};

CountCache& count_cache() {
  static CountCache c;
  return c;
}

// A JSON integer within the signed 64-bit range.
std::optional<i64> json_integer(const json::Value& v) {
  const json::Number* n = v.as_number();
  if (n == nullptr) return std::nullopt;
  if (n->kind == json::Number::Kind::NegInt) return n->i;
  if (n->kind == json::Number::Kind::PosInt && n->u <= static_cast<u64>(INT64_MAX)) return static_cast<i64>(n->u);
  return std::nullopt;
}

u32 less_floor(u32 nations, u32 taken) { return nations > taken ? nations - taken : 0; }

}  // namespace

std::vector<sim::Position> nation_coordinates(std::span<const json::Value> nations) {
  std::vector<sim::Position> out;
  for (const json::Value& n : nations) {
    const json::Value* at = n.find("coordinates");
    const json::Value::Array* pair = at != nullptr ? at->as_array() : nullptr;
    if (pair == nullptr || pair->size() < 2) continue;
    const std::optional<i64> x = json_integer((*pair)[0]), y = json_integer((*pair)[1]);
    if (!x || !y) continue;
    out.push_back({static_cast<i32>(static_cast<u32>(*x)), static_cast<i32>(static_cast<u32>(*y))});
  }
  return out;
}

std::vector<Area> door_areas(std::span<const sim::modes::DoorAt> doors) {
  std::vector<Area> out;
  for (const sim::modes::DoorAt& d : doors) out.push_back(d.rings);
  return out;
}

u32 count_nations_in_areas(std::span<const sim::Position> nations, std::span<const Area> areas, i32 divisor) {
  const i32 d = divisor < 1 ? 1 : divisor;
  u32 count = 0;
  for (const sim::Position& p : nations) {
    const i64 tx = p.x / d, ty = p.y / d;
    for (const Area& area : areas) {
      if (sim::tile_in_rings(area, d, tx, ty)) {
        count += 1;
        break;
      }
    }
  }
  return count;
}

u32 mode_nation_count(std::string_view map, sim::Mode mode, u32 grid, u32 nations) {
  if (mode != sim::Mode::Neighbours) return nations;
  const i32 divisor = sim::modes::grid_divisor(grid);
  CountCache& c = count_cache();
  {
    std::lock_guard guard(c.lock);
    if (auto it = c.entries.find(std::pair{std::string(map), divisor}); it != c.entries.end()) {
      return less_floor(nations, it->second);
    }
  }
  std::vector<Area> areas;
  if (const auto& section = cached_map_modes(map).first->neighbours) {
    areas = door_areas(section->doors);
    if (!section->mountains.empty()) areas.push_back(section->mountains);
  }
  u32 taken = 0;
  if (!areas.empty()) {
    std::vector<sim::Position> positions;
    if (auto bytes = read_regular_file(map_path(map) / "manifest.json", sim::MANIFEST_MAX_BYTES)) {
      auto value = json::parse_tree(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      const json::Value* list = value ? value->find("nations") : nullptr;
      if (list != nullptr && list->as_array() != nullptr) positions = nation_coordinates(*list->as_array());
    }
    taken = count_nations_in_areas(positions, areas, divisor);
  }
  std::lock_guard guard(c.lock);
  c.entries.insert_or_assign(std::pair{std::string(map), divisor}, taken);
  return less_floor(nations, taken);
}

i32 start_seats(const sim::Settings& s, u32 map_nation_count) {
  const u64 seats = u64{s.humans.size()} + std::min<u64>(s.nations, map_nation_count);
  return static_cast<i32>(std::min<u64>(seats, INT32_MAX));
}

std::optional<sim::Starts> mode_places_for(std::string_view map, u32 grid, const sim::Settings& s) {
  const auto [modes, nations] = cached_map_modes(map);
  if (sim::modes::is_empty(*modes)) return std::nullopt;
  return sim::modes::mode_places_by_detail(*modes, s.mode, start_seats(s, nations), grid);
}

}  // namespace wq::game
