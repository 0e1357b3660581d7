#include "wq_app/captures/capture_picks.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "wq_base/text.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/game/unit.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::app {

namespace {

std::optional<std::string_view> one_of(std::string_view text, std::initializer_list<std::string_view> names) {
  for (const std::string_view n : names)
    if (text == n) return text;
  return std::nullopt;
}

}  // namespace

u32 structure_level(const sim::Unit& u) {
  if (const auto* s = u.data.get_if<sim::UnitData::Structure>()) return s->level;
  if (const auto* f = u.data.get_if<sim::UnitData::Fortress>()) return f->level;
  return 1;
}

std::optional<u32> highest_unit_pick(std::span<const sim::Unit> units, std::optional<std::string_view> kind_name) {
  std::optional<u32> best;
  std::pair<u32, u32> best_key{0, 0};
  for (const sim::Unit& u : units) {
    if (!u.alive) continue;
    const bool wanted = kind_name ? ascii_iequals(game::unit_kind_display_name(u.kind), *kind_name)
                                  : u.kind == sim::UnitKind::City;
    if (!wanted) continue;
    const std::pair<u32, u32> key{structure_level(u), u.index};
    if (!best || key > best_key) {
      best = u.index;
      best_key = key;
    }
  }
  return best;
}

std::optional<std::string_view> bomber_scene_name(std::string_view text) {
  return one_of(text, {"bomber-down", "bomber-sortie"});
}

std::optional<std::string_view> pause_scene_name(std::string_view text) {
  return one_of(text, {"paused", "resuming", "pause-vote", "pause-asked", "menu-online"});
}

std::vector<std::array<u8, 4>> golden_palette(u16 first, u16 last) {
  // Each channel in whole bytes, cut toward zero.
  constexpr u8 NATION = 2;
  std::vector<std::array<u8, 4>> out;
  for (u32 i = first; i <= last; ++i) {
    const ui::Rgba c = ui::realm_palette_colour(static_cast<u16>(i), NATION);
    out.push_back({ui::channel_byte(c[0]), ui::channel_byte(c[1]), ui::channel_byte(c[2]), 255});
  }
  return out;
}

}  // namespace wq::app
