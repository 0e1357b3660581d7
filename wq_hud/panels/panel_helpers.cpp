#include "wq_hud/panels/panel_helpers.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_hud/hud.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

bool unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

}  // namespace

std::string compact_key(std::string_view text) {
  std::string out;
  usize i = 0;
  while (i < text.size()) {
    const usize at = i;
    const char32_t c = next_code_point(text, i);
    if (unicode_space(c)) continue;
    for (usize k = at; k < i; ++k) {
      const char b = text[k];
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
    }
  }
  return out;
}

std::optional<ui::Pos2> hud_pointer_pos(const Hud& hud, const ui::Context& ctx) {
  const ui::PointerState& pointer = ctx.input().pointer;
  if (pointer.hover_pos) return pointer.hover_pos;
  if (hud.touch_scale) return pointer.interact_pos;
  return std::nullopt;
}

std::string grouped_count(u64 n) {
  std::string digits = fmt::format("{}", n);
  std::string out;
  for (usize i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

u32 landmass_rivals(const sim::Match& match, u32 landmass, u16 realm) {
  if (!match.map || landmass == 0) return 0;
  return sim::realms_on_landmass(match, realm, landmass);
}

void landmass_caption(Hud& hud, const sim::Match& match, u16 realm, u32 tile) {
  const sim::TileMap* map = match.map.get();
  const u32 landmass = map && tile < map->land_labels.size() ? map->land_labels[tile] : 0;
  Hud::LandmassCache& cache = hud.landmass_cache;
  if (!(cache.valid && cache.tick == match.tick && cache.landmass == landmass && cache.realm == realm))
    cache = {true, match.tick, landmass, realm, landmass_rivals(match, landmass, realm)};
  if (landmass == 0) {
    hud.landmass_caption_text.reset();
    return;
  }
  const u64 tiles = landmass < map->land_sizes.size() ? map->land_sizes[landmass] : 0;
  hud.landmass_caption_text = fmt::format("bound to this landmass: {} tiles, {} {}", grouped_count(tiles),
                                          cache.rivals, cache.rivals == 1 ? "rival" : "rivals");
}

void set_hud_notice(Hud& hud, std::string_view text, f32 now) { set_hud_notice_owned(hud, std::string(text), now); }

void set_hud_notice_owned(Hud& hud, std::string text, f32 now) { hud.notice = HudNotice{std::move(text), now, true}; }

}  // namespace wq::hud
