#include "wq_hud/hud.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_sim/event.h"
#include "wq_sim/orders.h"

namespace wq::hud {

Hud new_hud(std::vector<std::string> map_folders, game::MatchChoices choices, bool front_end_shown) {
  Hud hud;
  hud.front_end_shown = front_end_shown;
  hud.map_folders = std::move(map_folders);
  hud.match_choices = std::move(choices);
  return hud;
}

f32 feed_line_fade(f32 time, f32 now) { return std::clamp((time - now + 12.0f - 0.5f) * 0.5f, 0.0f, 1.0f); }

std::string feed_line_text(const FeedMessage& m) {
  return m.count < 2 ? m.text : fmt::format("{}  x{}", m.text, m.count);
}

void show_hud_hint(Hud& hud, std::string text, f32 now) { hud.hint = HudHint{std::move(text), now}; }

void reset_hud_match_state(Hud& hud) {
  hud.feed.clear();
  msgbar_reset(hud.feed_state.msgbar);
  hud.chip_items.reset();
  hud.hint.reset();
  hud.cursor_chip.reset();
  hud.card_lines.clear();
  hud.click_prompt.reset();
  hud.pause_open = false;
  hud.surrender_armed = false;
  hud.slider_moved = false;
  hud.jam_list.clear();
  hud.tracked_satellites.clear();
  hud.troop_share_realm.reset();
  hud.dock_rect.reset();
  hud.clock_report.reset();
  hud.dock_report.reset();
}

}  // namespace wq::hud
