#include "wq_hud/realm_relation.h"

#include <fmt/format.h>

#include <algorithm>

#include "wq_base/panic.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

std::optional<u32> left_until(u32 now, u32 end) {
  if (now < end) return end - now;
  return std::nullopt;
}

std::optional<u32> request_left(const sim::DiplomacyRecord& d, u16 from, u16 to, u32 now) {
  for (const sim::AllianceRequest& r : d.alliance_requests) {
    if (r.asking != from || r.asked != to) continue;
    const u64 end = u64{r.tick} + REQUEST_ANSWER_TICKS;
    return end > now ? static_cast<u32>(end - now) : 0u;
  }
  return std::nullopt;
}


bool lives(const sim::Realm& r) { return r.seated && r.alive; }

}  // namespace

RealmRelation realm_relation(const sim::Match& m, u16 a, u16 b) {
  if (a >= m.players.size() || b >= m.players.size())
    panic("the realm relation asked of a realm outside the match");
  const sim::DiplomacyRecord& d = *m.diplomacy;
  const sim::Realm& me = m.players[a];
  const sim::Realm& them = m.players[b];
  const u32 now = m.tick;
  RealmRelation r;
  const sim::Alliance* alliance = sim::pair_alliance(m, a, b);
  if (alliance) r.alliance_left = alliance->until > now ? alliance->until - now : 0u;
  r.their_traitor_left = left_until(now, them.traitor_until);
  r.my_traitor_left = left_until(now, me.traitor_until);
  if (const auto it = d.blocked_pairs.find({a, b}); it != d.blocked_pairs.end())
    r.my_embargo_left = left_until(now, it->second);
  r.my_request_left = request_left(d, a, b, now);
  r.their_request_left = request_left(d, b, a, now);
  for (const sim::RenewalRequest& q : d.renewal_requests) {
    const u64 end = u64{q.tick} + RENEWAL_ASK_TICKS;
    if (q.asking == a && q.asked == b && now < end) {
      r.my_renewal_left = static_cast<u32>(end - now);
      break;
    }
  }
  r.same_team = a != b && me.in_team && them.in_team && me.team == them.team;
  r.at_war = sim::attack_between(m, a, b);
  r.they_are_tribe = them.kind == sim::RealmKind::Tribe;
  r.my_air_on_them = me.air_focus == b && lives(them);
  r.their_air_on_me = them.air_focus == a && lives(me);
  r.they_embargo_me = sim::embargoed(m, b, a);
  r.they_ask_renewal = sim::renewal_asked(m, b, a);
  r.they_declined_renewal = sim::renewal_declined(m, b, a);
  r.peace_holds = sim::peace_holds(m);
  r.peace_blocks_renewal = sim::peace_allies(m, a, b);
  return r;
}

RelationTag relation_tag(const RealmRelation& r) {
  if (r.same_team) return {"TEAMMATE", ui::SKY_BLUE};
  if (r.alliance_left) return {fmt::format("ALLY \u00b7 {} LEFT", game::format_clock(*r.alliance_left)), ui::SKY_BLUE};
  if (r.at_war) return {"AT WAR", ui::ALERT_RED};
  if (r.their_request_left)
    return {fmt::format("ASKS TO ALLY \u00b7 {}", game::format_clock(*r.their_request_left)), ui::SKY_BLUE};
  if (r.my_request_left)
    return {fmt::format("ASKED \u00b7 WAITING {}", game::format_clock(*r.my_request_left)), ui::SKY_BLUE};
  if (r.they_are_tribe) return {"TRIBE", ui::DIM_TEXT};
  return {"NEUTRAL", ui::DIM_TEXT};
}

}  // namespace wq::hud
