#include "wq_app/modesdata.h"

#include <map>
#include <mutex>
#include <string>

#include "wq_app/catalogue.h"
#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_base/utf8.h"

namespace wq::app {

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

sim::modes::ModesData read_map_modes(std::string_view text, std::string_view map) {
  return sim::modes::read_map_modes(text, map, [](const std::string& line) { log::warn(LOG_TARGET, "{}", line); });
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

}  // namespace wq::app
