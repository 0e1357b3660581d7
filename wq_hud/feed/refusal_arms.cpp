#include "wq_hud/feed/refusal_arms.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/space/space.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;

constexpr std::string_view CULTURE_CHOSEN = "your culture is already chosen";
constexpr std::string_view NATIONS_AT_PEACE = "nations and you are at peace";
constexpr std::string_view AT_PEACE_WITH_THEM = "you are at peace with them";
constexpr std::string_view JAMMED = "your country is jammed";
constexpr std::string_view START_GRACE = "they are in their start grace";
constexpr std::string_view NO_FREE_LAND = "no free land";
// A nation's focus notices come at most once a minute per pair.
constexpr u32 FOCUS_NOTICE_TICKS = 600;


// Some outsider realm of the match is of an invader kind (it rises as an
// island, lands or drops); the neighbours behind their doors are not.
bool match_has_invaders(const sim::Match& m) {
  for (u16 r = 0; r < m.players.size(); ++r)
    if (invader_badge_of(m, r)) return true;
  return false;
}

struct NoteAndLine {
  std::string note;
  std::string line;
};

NoteAndLine peace_refusal(const sim::Match& m, u16 you) {
  const u32 grace = m.settings.early_grace_ticks;
  const sim::Realm& r = arms::named_realm(m, you);
  const u64 end = u64{r.entered_at} + grace;
  if (r.kind == sim::RealmKind::Player && grace != 0 && m.tick < end) {
    const u32 rem = static_cast<u32>(end - m.tick);
    return {fmt::format("{} for {} more", NATIONS_AT_PEACE, game::format_clock(rem)),
            fmt::format("At peace with nations until {}", game::clock_text_down(static_cast<u32>(end)))};
  }
  const std::vector<u32> others = others_arrival_peace(m, you);
  if (others.empty()) return {std::string(NATIONS_AT_PEACE), std::string(NATIONS_AT_PEACE)};
  const u32 longest = *std::ranges::max_element(others);
  std::string note = others.size() == 1 ? fmt::format("{} for {} more", START_GRACE, game::format_clock(longest))
                                        : fmt::format("{} for at most {} more", START_GRACE, game::format_clock(longest));
  return {std::move(note), fmt::format("They are at peace until {}", game::clock_text_down(longest + m.tick))};
}

}  // namespace

std::vector<u32> others_arrival_peace(const sim::Match& m, u16 local) {
  std::vector<u32> out;
  const u32 grace = m.settings.early_grace_ticks;
  if (grace == 0) return out;
  for (u16 j = 1; j < m.players.size(); ++j) {
    const sim::Realm& r = m.players[j];
    if (j == local || r.kind != sim::RealmKind::Player) continue;
    const u64 end = u64{r.entered_at} + grace;
    if (m.tick < end) out.push_back(static_cast<u32>(end - m.tick));
  }
  return out;
}

void refusal_note_arm(Hud& hud, const sim::Match& m, const FeedTurn& turn, const sim::Event& event) {
  const auto* r = event.get_if<ev::Refused>();
  if (!r || r->reason == CULTURE_CHOSEN || !turn.local || r->player != *turn.local) return;
  const u16 you = *turn.local;
  NoteAndLine told;
  if (r->reason == NATIONS_AT_PEACE) {
    told = peace_refusal(m, you);
  } else if (r->reason == AT_PEACE_WITH_THEM) {
    told = {std::string(r->reason), fmt::format("{} · right-click their land: {}", r->reason, "Embargo and burn")};
  } else if (r->reason == JAMMED) {
    const auto [jammed, until] = sim::jammed_until(m, you);
    const u32 rem = jammed && until > m.tick ? until - m.tick : 0;
    std::string text = fmt::format("{} · {}", r->reason, game::format_clock(rem));
    told = {text, text};
  } else {
    std::string text = game::invader_wording(match_has_invaders(m), r->reason);
    told = {text, text};
  }
  // The note stands at the pointer as the answer to what the player aimed at;
  // "no free land" answers only the game's own Keep expanding (no order of the
  // player's is refused so), which asks again every two seconds: it is told in
  // the list alone, not over whatever the pointer rests on.
  if (r->reason != NO_FREE_LAND) set_refusal_caption(hud, told.note, turn.now);
  push_feed_message(hud, std::move(told.line), arms::INK_RED, turn.now, FeedPriority::Yours);
}

void cable_refusal_pass(Hud& hud, u16 local, std::span<const sim::Event> events) {
  if (hud.aim_mode != static_cast<u8>(AimMode::Cable) || !hud.cable_needs_pick) return;
  for (const sim::Event& e : events)
    if (const auto* r = e.get_if<ev::Refused>(); r && r->player == local) {
      // The tool ends as Esc ends it: no anchor, and the hover back to its rest.
      leave_cable_mode(hud);
      return;
    }
}

void air_focus_pass(Hud& hud, const sim::Match& m, u16 local, std::span<const sim::Event> events, f32 now) {
  FeedState& s = hud.feed_state;
  for (const sim::Event& e : events) {
    const auto* f = e.get_if<ev::AirFocused>();
    if (!f) continue;
    const bool focused = f->on == local;
    if (!focused && f->was != local) continue;
    if (s.focus_notice_realm != local || (s.focus_notice_tick && *s.focus_notice_tick > m.tick))
      s.focus_notice_times.clear();
    s.focus_notice_realm = local;
    s.focus_notice_tick = m.tick;
    const sim::Realm& by = arms::named_realm(m, f->by);
    if (by.kind == sim::RealmKind::Nation) {
      const auto it = s.focus_notice_times.find({f->by, local});
      if (it != s.focus_notice_times.end() && it->second <= m.tick && m.tick < it->second + FOCUS_NOTICE_TICKS) continue;
      s.focus_notice_times[{f->by, local}] = m.tick;
    }
    if (focused)
      push_feed_message(hud, fmt::format("{}'s air force is focused on you", by.name), arms::INK_GOLD, now,
                        FeedPriority::Alarm);
    else
      push_feed_message(hud, fmt::format("{} released its air focus on you", by.name), arms::INK_GREY, now,
                        FeedPriority::Yours);
  }
}

}  // namespace wq::hud
