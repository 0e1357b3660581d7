#include "wq_hud/feed/wave_arms.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_game/texts/banner_texts.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/feed/arm_words.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/lists/lent_helpers.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/sides.h"

namespace wq::hud {
namespace {

namespace ev = sim::events;

constexpr u32 STAGE_GOLD = feed_rgba(255, 205, 82);
constexpr u8 LAYOUT_PHONE = 2;
constexpr std::array<std::string_view, 3> INVADER_NAMES{"Atlantis", "Aliens", "The Lunar Reich"};
constexpr std::array<std::string_view, 3> INVADER_ARRIVALS{"Atlantis has risen", "Aliens have landed",
                                                           "The Lunar Reich has landed"};

// The nations a wave leaving at the tick goes through, each once, in plan order.
std::vector<u16> wave_through_realms(const sim::Match& m, u32 at) {
  std::vector<u16> out;
  const auto& plan = m.modes->vs_ai_state.plan;
  if (!plan || plan->launch_at != at) return out;
  for (const sim::WaveEntry& e : plan->entries)
    if (e.through == 1 && std::ranges::find(out, e.via) == out.end()) out.push_back(e.via);
  return out;
}

// The victims' names; with a local realm among them it is taken out and put in front as "you".
std::vector<std::string> victim_names(const sim::Match& m, const std::vector<u16>& victims, std::optional<u16> local) {
  return local ? realm_list_text(m, victims, *local) : join_realm_names(m, victims);
}

u8 outsider_priority(const FeedTurn& turn) {
  return static_cast<u8>(turn.local ? FeedPriority::Alarm : FeedPriority::World);
}

void badge(Hud& hud, const std::string& text, u8 kind) { hud.feed_state.message_badges.emplace_back(text, kind); }

void wave_coming(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::WaveComing& e) {
  const sim::Realm* you = turn.local && *turn.local < m.players.size() ? &m.players[*turn.local] : nullptr;
  const bool team_zero = you && you->in_team && you->team == 0;
  const u8 priority = static_cast<u8>(team_zero ? FeedPriority::Alarm : FeedPriority::World);
  u32 colour = arms::PLAIN;
  if (you && you->in_team && m.settings.vs_ai) colour = you->team == 0 ? arms::BAD : arms::GOOD;
  const std::vector<std::string> from = join_realm_names(m, e.from);
  const std::vector<std::string> through = join_realm_names(m, wave_through_realms(m, e.at));
  post_feed_message(hud, priority, game::wave_from_line(e.at / 10, from, through), colour, turn.now);
}

void stage_won(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::StageWon& e) {
  std::optional<std::string> side_name;
  std::optional<sim::Side> side;
  if (e.winner != 0 && e.winner < m.players.size()) {
    side = sim::realm_side(m, e.winner);
    side_name = game::side_display_name(m, *side);
  }
  const bool ours = side && turn.local && sim::realm_side(m, *turn.local) == *side;
  post_feed_message(hud, static_cast<u8>(FeedPriority::World), game::stage_result_line(e.stage, e.name, side_name),
                     ours ? STAGE_GOLD : arms::PLAIN, turn.now);
}

void outsiders_warned(Hud& hud, const sim::Match& m, const FeedTurn& turn, const sim::Event& event,
                      const ev::OutsidersWarned& e) {
  if (const std::optional<u8> kind = invader_kind_of(m, e.who)) {
    const std::string text = game::invasion_schedule_line(*kind, e.at / 10, victim_names(m, e.victims, turn.local));
    badge(hud, text, *kind);
    const bool victim = turn.local && std::ranges::find(e.victims, *turn.local) != e.victims.end();
    post_feed_message(hud, outsider_priority(turn), text, victim ? arms::BAD : arms::PLAIN, turn.now);
    return;
  }
  for (const sim::Event& x : turn.events) {
    const auto* w = x.get_if<ev::OutsidersWarned>();
    if (w == nullptr || w->at != e.at || invader_kind_of(m, w->who)) continue;
    if (&x != &event) return;  // an earlier one of this arrival spoke for all
    break;
  }
  const std::vector<u16> warned = warned_outsiders_at(m, turn.events, e.at);
  post_feed_message(hud, outsider_priority(turn), game::arrive_at_line(join_realm_names(m, warned), e.at / 10),
                     arms::BAD, turn.now);
}

void outsiders_arrived(Hud& hud, const sim::Match& m, const FeedTurn& turn, const sim::Event& event,
                       const ev::OutsidersArrived& e) {
  if (const std::optional<u8> kind = invader_kind_of(m, e.who)) {
    const std::string text(INVADER_ARRIVALS[*kind]);
    badge(hud, text, *kind);
    const sim::LiveOutsider* o = sim::outsider_entry_of(m, e.who);
    const bool victim = turn.local && o && std::ranges::find(o->victims, *turn.local) != o->victims.end();
    post_feed_message(hud, outsider_priority(turn), text, victim ? arms::BAD : arms::PLAIN, turn.now);
    return;
  }
  for (const sim::Event& x : turn.events) {
    const auto* a = x.get_if<ev::OutsidersArrived>();
    if (a == nullptr || invader_kind_of(m, a->who)) continue;
    if (&x != &event) return;  // the first one of the tick spoke for all
    break;
  }
  const std::vector<u16> arrived = arrived_outsiders(m, turn.events);
  post_feed_message(hud, outsider_priority(turn), game::arrived_line(join_realm_names(m, arrived)), arms::BAD,
                     turn.now);
}

void outsider_kit(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::OutsiderKit& e) {
  if (e.who >= m.players.size()) return;
  const std::optional<u8> kind = invader_kind_of(m, e.who);
  const std::string name = kind ? std::string(INVADER_NAMES[*kind]) : m.players[e.who].name;
  const std::optional<std::string> text = hud.layout_class == LAYOUT_PHONE
                                              ? game::kit_line_short(name, e.kit)
                                              : game::kit_line_long(name, e.kit, e.projects);
  if (!text) return;
  std::optional<std::string> detail = game::kit_line_full(name, e.kit, e.projects);
  if (detail == text) detail.reset();
  if (kind) badge(hud, *text, *kind);
  if (turn.local)
    push_feed_message(hud, *text, arms::PLAIN, turn.now, FeedPriority::Alarm, std::nullopt, std::move(detail));
  else
    post_feed_message(hud, static_cast<u8>(FeedPriority::World), *text, arms::PLAIN, turn.now);
}

}  // namespace

std::vector<std::string> join_realm_names(const sim::Match& m, std::span<const u16> realms) {
  // The lent name lists say it the same way: one rule for both.
  return realm_name_list(m, realms);
}

std::vector<u16> warned_outsiders_at(const sim::Match& m, std::span<const sim::Event> events, u32 at) {
  std::vector<u16> out;
  for (const sim::Event& x : events)
    if (const auto* w = x.get_if<ev::OutsidersWarned>(); w != nullptr && w->at == at && !invader_kind_of(m, w->who))
      out.push_back(w->who);
  return out;
}

std::vector<u16> arrived_outsiders(const sim::Match& m, std::span<const sim::Event> events) {
  std::vector<u16> out;
  for (const sim::Event& x : events)
    if (const auto* a = x.get_if<ev::OutsidersArrived>(); a != nullptr && !invader_kind_of(m, a->who))
      out.push_back(a->who);
  return out;
}

std::optional<u8> invader_kind_of(const sim::Match& m, u16 realm) {
  // By how the invader comes (an island, landings, a drop), never by the name
  // its mode data gives it.
  const std::optional<InvaderBadge> badge = invader_badge_of(m, realm);
  if (!badge) return std::nullopt;
  return static_cast<u8>(*badge);
}

bool wave_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  if (const auto* w = event.get_if<ev::WaveComing>()) {
    wave_coming(hud, m, turn, *w);
  } else if (const auto* s = event.get_if<ev::StageWon>()) {
    stage_won(hud, m, turn, *s);
  } else if (const auto* o = event.get_if<ev::OutsidersWarned>()) {
    outsiders_warned(hud, m, turn, event, *o);
  } else if (const auto* a = event.get_if<ev::OutsidersArrived>()) {
    outsiders_arrived(hud, m, turn, event, *a);
  } else if (const auto* k = event.get_if<ev::OutsiderKit>()) {
    outsider_kit(hud, m, turn, *k);
  } else {
    return false;
  }
  return true;
}

}  // namespace wq::hud
