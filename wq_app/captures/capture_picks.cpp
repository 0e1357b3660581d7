#include "wq_app/captures/capture_picks.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "wq_base/text.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/game/unit.h"

namespace wq::app {

namespace {

u8 colour_byte(f32 v) { return static_cast<u8>(std::clamp(v * 255.0f, 0.0f, 255.0f)); }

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

std::vector<Color32> palette_colours(u16 first, u16 last) {
  std::vector<Color32> out;
  for (u32 i = first; i <= last; ++i) {
    const f32 hue = std::fmod(static_cast<f32>(i) * 137.508f, 360.0f);
    static constexpr f32 SAT[3] = {0.75f, 0.85f, 0.60f}, LIGHT[3] = {0.50f, 0.38f, 0.62f};
    const u32 band = (i / 3) % 3;
    const f32 s = SAT[band], l = LIGHT[band];
    const f32 c = (1.0f - std::fabs(2.0f * l - 1.0f)) * s;
    const f32 x = c * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const f32 m = l - c / 2.0f;
    f32 r = 0, g = 0, b = 0;
    switch (static_cast<u32>(hue / 60.0f)) {
      case 0: r = c, g = x; break;
      case 1: r = x, g = c; break;
      case 2: g = c, b = x; break;
      case 3: g = x, b = c; break;
      case 4: r = x, b = c; break;
      default: r = c, b = x; break;
    }
    out.push_back(Color32::from_rgb(colour_byte(r + m), colour_byte(g + m), colour_byte(b + m)));
  }
  return out;
}

std::optional<std::string_view> bomber_scene_name(std::string_view text) {
  return one_of(text, {"bomber-down", "bomber-sortie"});
}

std::optional<std::string_view> pause_scene_name(std::string_view text) {
  return one_of(text, {"paused", "resuming", "pause-vote", "pause-asked", "menu-online"});
}

}  // namespace wq::app
