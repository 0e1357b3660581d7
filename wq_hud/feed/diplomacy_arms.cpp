#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "wq_game/texts/banner_texts.h"
#include "wq_hud/feed/arm_ink.h"
#include "wq_hud/feed/feed.h"
#include "wq_hud/feed/world_arms.h"
#include "wq_hud/hud.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/prompts/realm_queries.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tiles.h"

namespace wq::hud {

namespace {

namespace ev = sim::events;

// Onlookers read alliances among this many leaders of the standings.
constexpr usize TOLD_LEADERS = 8;
// A coalition against one realm is told again only after this long.
constexpr f32 COALITION_QUIET_SECONDS = 300.0f;
constexpr u8 PHONE_LAYOUT = 2;

void alliance_formed(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::AllianceFormed& e) {
  if (turn.local && (*turn.local == e.a || *turn.local == e.b)) return;
  const std::vector<u16> standings = sim::standings_realm_view(m);
  const auto leading = [&](u16 r) {
    const auto it = std::ranges::find(standings, r);
    return it != standings.end() && static_cast<usize>(it - standings.begin()) < TOLD_LEADERS;
  };
  const std::optional<Coalition> coalition = hegemon_coalition(m, e.a, e.b);
  if (!(leading(e.a) && leading(e.b)) && !coalition) return;
  FeedState& s = hud.feed_state;
  const bool told_before = !s.alliance_pairs_told.insert({std::min(e.a, e.b), std::max(e.a, e.b)}).second;
  if (coalition) {
    const u16 t = coalition->leader;
    const auto last = s.coalitions_told.find(t);
    if (last == s.coalitions_told.end() || !(turn.now - last->second < COALITION_QUIET_SECONDS)) {
      s.coalitions_told[t] = turn.now;
      std::vector<std::string> names;
      for (u16 r : coalition->realms) names.push_back(arms::named_realm(m, r).name);
      const bool you = turn.local == t;
      arms::park_world_news(hud,
                      fmt::format("A coalition forms against {}: {}", you ? std::string("you") : arms::named_realm(m, t).name,
                                  join_names(names)),
                      std::nullopt, you ? arms::INK_RED : arms::INK_AMBER, turn.now, false);
      return;
    }
  }
  if (told_before) return;
  arms::park_world_news(hud, fmt::format("{} allied with {}", arms::named_realm(m, e.a).name, arms::named_realm(m, e.b).name),
                  std::nullopt, arms::INK_GREEN, turn.now, false);
}

void emote(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::Emote& e) {
  if (e.to) {
    if (!turn.local) return;
    if (*e.to != *turn.local && !sim::attack_between(m, e.player, *turn.local)) return;
  }
  push_feed_message(hud, fmt::format("{}: {}", arms::named_realm(m, e.player).name, e.text), arms::INK_WHITE, turn.now,
                    FeedPriority::Yours);
}

void merchant_held(Hud& hud, const sim::Match& m, const FeedTurn& turn, const ev::MerchantHeld& e) {
  if (!turn.local) return;
  const MapPoint at = arms::tile_middle(m, e.tile);
  if (e.owner == *turn.local)
    post_feed_message(hud, arms::P_YOURS, "Your trade ship was stopped by a warning shot.", arms::INK_RED, turn.now, at);
  else if (e.by == *turn.local)
    post_feed_message(hud, arms::P_YOURS, fmt::format("Warning shot: a trade ship of {} stops.", arms::named_realm(m, e.owner).name),
                       arms::INK_GREEN, turn.now, at);
}

}  // namespace

bool diplomacy_arm(Hud& hud, const sim::Match& m, FeedTurn& turn, const sim::Event& event, u8 /*priority*/) {
  const u8 loud = turn.local ? arms::P_ALARM : arms::P_WORLD;
  if (const auto* e = event.get_if<ev::AllianceRequested>()) {
    if (turn.local == e->to)
      post_feed_message(hud, arms::P_YOURS, fmt::format("{} asks you for an alliance", arms::named_realm(m, e->from).name), arms::INK_BLUE,
                         turn.now);
    return true;
  }
  if (const auto* e = event.get_if<ev::RenewalProposed>()) {
    if (turn.local == e->to)
      push_feed_message(hud, fmt::format("{} wants to renew your alliance", arms::named_realm(m, e->from).name), arms::INK_BLUE,
                        turn.now, FeedPriority::Yours);
    else if (turn.local == e->from)
      post_feed_message(hud, arms::P_CHATTER, fmt::format("Asked {} to renew", arms::named_realm(m, e->to).name), arms::INK_WHITE,
                         turn.now);
    return true;
  }
  if (const auto* e = event.get_if<ev::AllianceFormed>()) {
    alliance_formed(hud, m, turn, *e);
    return true;
  }
  if (event.get_if<ev::AllianceBroken>()) {
    // told by the diplomacy lines before the loop
    return true;
  }
  if (const auto* e = event.get_if<ev::Emote>()) {
    emote(hud, m, turn, *e);
    return true;
  }
  if (const auto* e = event.get_if<ev::MerchantHeld>()) {
    merchant_held(hud, m, turn, *e);
    return true;
  }
  if (event.get_if<ev::PeaceBegan>()) {
    post_feed_message(hud, loud,
                       hud.layout_class == PHONE_LAYOUT ? game::peace_short_line() : game::peace_on_arrival_line(),
                       arms::INK_GREEN, turn.now);
    return true;
  }
  if (event.get_if<ev::PeaceEnded>()) {
    post_feed_message(hud, loud, "The peace has ended", arms::INK_RED, turn.now);
    return true;
  }
  return false;
}

}  // namespace wq::hud
