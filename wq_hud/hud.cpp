#include "wq_hud/hud.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_hud/feed/passes.h"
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

void push_feed_message(Hud& hud, std::string text, u32 colour, f32 time, FeedPriority priority,
                       std::optional<MapPoint> place, std::optional<std::string> target) {
  std::vector<FeedMessage>& list = hud.feed;
  auto& log = hud.feed_state.message_log;
  const auto same = std::ranges::find(list.rbegin(), list.rend(), text, &FeedMessage::text);
  if (same != list.rend()) {
    ++same->count;
    same->time = time;
    if (place) same->place = place;
    if (target) same->target = std::move(target);
    if (log) log->push_back({std::move(text), place.has_value(), priority, false});
    return;
  }
  if (log) log->push_back({text, place.has_value(), priority, true});
  u8 badge = NO_BADGE;
  for (const auto& [badged, kind] : hud.feed_state.message_badges)
    if (badged == text) {
      badge = kind;
      break;
    }
  list.push_back({std::move(text), std::move(target), place, std::nullopt, colour, time, 1, priority, badge});
  while (list.size() > FEED_MESSAGES_KEPT) {
    // The lowest priority leaves, the oldest of it first; the new one may be it.
    auto out = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->priority < out->priority) out = it;
    list.erase(out);
  }
}

void push_feed_message(Hud& hud, std::string text, std::array<u8, 3> colour, u8 priority, f32 now) {
  push_feed_message(hud, std::move(text), feed_rgba(colour[0], colour[1], colour[2]), now,
                    static_cast<FeedPriority>(std::min<u8>(priority, 3)));
}

void reset_hud_match_state(Hud& hud) {
  hud.feed.clear();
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

void hud_event_feed(Hud& hud, const sim::Match& match, std::optional<u16> local_realm,
                    std::span<const sim::Event> events, f32 now) {
  run_event_feed(hud, match, local_realm, events, now);
}

}  // namespace wq::hud
