#include "wq_app/captures/diploshot.h"

#include <algorithm>
#include <bit>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/cli/options.h"
#include "wq_hud/hud.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

using sim::Action;
using sim::RealmKind;

constexpr f64 GIFT_GOLD = 50'000.0;

bool seated_and_alive(const sim::Realm& r) { return r.seated && r.alive; }
bool live_nation(const sim::Realm& r) { return seated_and_alive(r) && r.kind == RealmKind::Nation; }

std::pair<f32, f32> spawn_point(const sim::Match& m, u16 realm) {
  const std::optional<u32> start = m.players[realm].start;
  if (!start) return {0.0f, 0.0f};
  return {static_cast<f32>(*start % m.map->width), static_cast<f32>(*start / m.map->width)};
}
f32 spawn_distance(const sim::Match& m, std::pair<f32, f32> from, u16 realm) {
  const auto [x, y] = spawn_point(m, realm);
  return (x - from.first) * (x - from.first) + (y - from.second) * (y - from.second);
}

std::string team_text(const sim::Realm& r) { return r.in_team ? fmt::format("Some({})", r.team) : "None"; }

// The realm's side for the another-team state: none, a team (0 to 255) or itself (256 + id).
std::optional<u32> side_of(const sim::Match& m, const sim::Realm& r) {
  if (r.outsider) return std::nullopt;
  if (r.in_team) return r.team;
  const bool sides = m.settings.vs_ai || (m.settings.teams != 0 && !m.settings.team_of.empty());
  if (sides && r.kind == RealmKind::Nation) return 256u + r.id;
  return std::nullopt;
}

// The nearest realm of those the filter lets through, the earlier of equal distances.
template <class Filter>
std::optional<u16> nearest_of(const sim::Match& m, u16 seat, Filter filter) {
  const std::pair<f32, f32> from = spawn_point(m, seat);
  std::optional<u16> best;
  f32 best_d = 0;
  for (const sim::Realm& r : m.players) {
    if (r.id == 0 || r.id == seat || !r.start || !filter(r)) continue;
    const f32 d = spawn_distance(m, from, r.id);
    if (!best || d < best_d) best = r.id, best_d = d;
  }
  return best;
}

// Every other live nation with a spawn tile, nearest the seat's spawn point first.
std::vector<u16> nearest_nations(const sim::Match& m, u16 seat) {
  const std::pair<f32, f32> from = spawn_point(m, seat);
  std::vector<std::pair<f32, u16>> list;
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.id != seat && live_nation(r) && r.start) list.emplace_back(spawn_distance(m, from, r.id), r.id);
  std::ranges::stable_sort(list, [](const auto& a, const auto& b) {
    const auto key = [](f32 v) {
      const i32 bits = std::bit_cast<i32>(v);
      return bits < 0 ? bits ^ 0x7fffffff : bits;
    };
    return key(a.first) < key(b.first);
  });
  std::vector<u16> ids;
  for (const auto& [d, id] : list) ids.push_back(id);
  return ids;
}

// The first tile in index order that the realm owns and that touches the seat's land.
std::optional<u32> first_touching_tile(const sim::Match& m, u16 realm, u16 seat) {
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == realm && sim::tile_touches_realm(m, seat, t)) return t;
  return std::nullopt;
}

struct Cast {
  std::optional<u16> war, ally, embargo, asked, declined, traitor, partner, allys_ally, neutral;
  std::vector<u16> incoming;
};

Cast deal_cast(const sim::Match& m, u16 seat) {
  std::vector<u16> list = nearest_nations(m, seat);
  Cast c;
  const auto war = std::ranges::find_if(list, [&](u16 r) { return first_touching_tile(m, r, seat).has_value(); });
  if (war != list.end()) {
    c.war = *war;
    list.erase(war);
  }
  const auto at = [&](usize i) { return i < list.size() ? std::optional(list[i]) : std::nullopt; };
  c.ally = at(0), c.embargo = at(1), c.asked = at(2), c.declined = at(3);
  for (usize i = 4; i < 7 && i < list.size(); ++i) c.incoming.push_back(list[i]);
  c.traitor = at(7), c.partner = at(8), c.allys_ally = at(9), c.neutral = at(10);
  return c;
}

// Orders given together, then one tick.
void orders_and_tick(Rig& rig, std::initializer_list<sim::Intent> orders) {
  for (const sim::Intent& i : orders) rig.session.pending.push_back(i);
  run_ticks(rig, 1);
}
// `from` asks `to` for an alliance and `to` accepts in the same tick.
void ally_pair(Rig& rig, u16 from, u16 to) {
  orders_and_tick(rig, {{from, Action::RequestAlliance{to}}, {to, Action::AcceptAlliance{from}}});
}

std::string names_list(const sim::Match& m, std::span<const u16> ids) {
  std::string s = "[";
  for (usize i = 0; i < ids.size(); ++i) s += (i ? ", " : "") + m.players[ids[i]].name;
  return s + "]";
}

std::string_view channel_name(hud::FeedPriority p) {
  switch (p) {
    case hud::FeedPriority::World: return "World";
    case hud::FeedPriority::Chatter: return "Chatter";
    case hud::FeedPriority::Yours: return "Yours";
    default: return "Alarm";
  }
}

void renewal_report(Rig& rig, std::string_view word, u16 seat, std::optional<u16> ally) {
  const sim::Match& m = rig.session.match;
  const std::vector<hud::FeedMessage>& feed = rig.hud.messages;
  for (usize k = 0; k < std::min<usize>(3, feed.size()); ++k) {
    const hud::FeedMessage& e = feed[feed.size() - 1 - k];
    rig.line(fmt::format("{} feed: {} {}", word, channel_name(e.priority), e.text));
  }
  std::vector<std::string> declined, asks;
  for (const sim::DeclinedRenewal& d : m.diplomacy->declined_renewals)
    declined.push_back(fmt::format("({} declined {}, since {})", d.declining, d.asking, d.tick));
  for (const sim::RenewalRequest& r : m.diplomacy->renewal_requests)
    asks.push_back(fmt::format("({} asked {} at {})", r.asking, r.asked, r.tick));
  std::string alliance = "None";
  if (ally)
    if (const sim::Alliance* a = sim::pair_alliance(m, seat, *ally))
      alliance = fmt::format("Some(({}, {}))", a->since, a->until > m.tick ? a->until - m.tick : 0);
  rig.line(fmt::format("{}: declined [{}], renewal asks [{}], alliance (created, left) {}", word,
                       fmt::join(declined, ", "), fmt::join(asks, ", "), alliance));
}

// The realms whose alliance request to the realm waits, ascending.
std::set<u16> requests_to_realm(const sim::Match& m, u16 realm) {
  std::set<u16> asking;
  for (const sim::AllianceRequest& q : m.diplomacy->alliance_requests)
    if (q.asked == realm && sim::alliance_requested(m, q.asking, realm)) asking.insert(q.asking);
  return asking;
}

void role_report(Rig& rig, u16 seat, const Cast& c) {
  const sim::Match& m = rig.session.match;
  const std::pair<std::string_view, std::optional<u16>> rows[] = {{"ally", c.ally},       {"asked", c.asked},
                                                                  {"war", c.war},         {"traitor", c.traitor},
                                                                  {"embargo", c.embargo}, {"neutral", c.neutral}};
  for (const auto& [role, realm] : rows) {
    if (!realm) continue;
    const u16 r = *realm;
    rig.line(fmt::format("{}: {} (allied {}, at war {}, traitor {}, embargoed {}, asked {})", role, m.players[r].name,
                         sim::realms_allied(m, seat, r), sim::attack_between(m, seat, r),
                         m.tick < m.players[r].traitor_until, sim::embargoed(m, seat, r),
                         sim::alliance_requested(m, seat, r)));
  }
  rig.line(fmt::format("asking the seat: {{{}}}", fmt::join(requests_to_realm(m, seat), ", ")));
}

std::optional<u16> stage_teammate(Rig& rig, u16 seat) {
  const sim::Match& m = rig.session.match;
  const std::optional<u16> mate = nearest_of(m, seat, [&](const sim::Realm& r) { return seated_and_alive(r) && sim::same_team(m, seat, r.id); });
  if (mate)
    rig.line(fmt::format("--demo-diplo: {} seated, teammate {} (team {}, allied {})", m.players[seat].name,
                         m.players[*mate].name, team_text(m.players[*mate]), sim::realms_allied(m, seat, *mate)));
  else
    rig.line("--demo-diplo teammate: the seat has no teammate (give --teams)");
  run_ticks(rig, 40);
  return mate;
}

std::optional<u16> stage_another_team(Rig& rig, u16 seat) {
  const sim::Match& m = rig.session.match;
  const std::optional<u32> mine = side_of(m, m.players[seat]);
  const std::optional<u16> other = nearest_of(m, seat, [&](const sim::Realm& r) {
    if (!live_nation(r)) return false;
    const std::optional<u32> side = side_of(m, r);
    return side.has_value() && side != mine;
  });
  if (other) {
    const std::optional<std::string_view> refusal = sim::alliance_refusal(m, *other, seat);
    rig.line(fmt::format("--demo-diplo: {} seated (team {}), {} of team {}: {}", m.players[seat].name,
                         team_text(m.players[seat]), m.players[*other].name, team_text(m.players[*other]),
                         refusal ? *refusal : "none"));
  } else {
    rig.line("--demo-diplo another-team: no nation of another team (give --teams)");
  }
  run_ticks(rig, 40);
  return other;
}

void stage_outcomes(Rig& rig, u16 seat, const Cast& c) {
  sim::Match& m = rig.session.match;
  std::optional<RealmKind> asked_kind;
  if (c.asked) {
    asked_kind = m.players[*c.asked].kind;
    m.players[*c.asked].kind = RealmKind::Player;
    order_and_tick(rig, seat, Action::RequestAlliance{*c.asked});
    run_ticks(rig, 280);
  }
  if (c.ally) {
    ally_pair(rig, seat, *c.ally);
    orders_and_tick(rig, {{seat, Action::ExtendAlliance{*c.ally}}, {*c.ally, Action::ExtendAlliance{seat}}});
  }
  if (c.declined)
    orders_and_tick(rig, {{seat, Action::RequestAlliance{*c.declined}}, {*c.declined, Action::RejectAlliance{seat}}});
  if (c.traitor) {
    ally_pair(rig, *c.traitor, seat);
    order_and_tick(rig, *c.traitor, Action::BreakAlliance{seat});
  }
  run_ticks(rig, 25);
  if (c.asked) m.players[*c.asked].kind = *asked_kind;
}

}  // namespace

std::optional<u16> stage_diplomacy(std::string_view word, Rig& rig, std::optional<u16>& local_realm,
                                   const std::function<void()>& digest) {
  sim::Match& m = rig.session.match;
  // A. The seat: the local realm unless a tribe, else the largest nation.
  std::optional<u16> seat;
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && live_nation(r) && (!seat || r.tiles >= m.players[*seat].tiles)) seat = r.id;
  if (local_realm && *local_realm < m.players.size()) {
    const sim::Realm& l = m.players[*local_realm];
    if (seated_and_alive(l) && l.kind != RealmKind::Tribe) seat = *local_realm;
  }
  if (!seat) {
    rig.line("--demo-diplo: no realm to seat");
    return std::nullopt;
  }
  local_realm = *seat;
  m.players[*seat].kind = RealmKind::Player;
  // B. A clean slate.
  for (const sim::Alliance& a : sim::alliances_of(m, *seat))
    order_and_tick(rig, *seat, Action::BreakAlliance{a.a == *seat ? a.b : a.a});
  m.players[*seat].traitor_until = 0;
  if (word == "teammate") return stage_teammate(rig, *seat);
  if (word == "another-team") return stage_another_team(rig, *seat);

  // E. The cast.
  Cast c = deal_cast(m, *seat);
  const auto [sx, sy] = spawn_point(m, *seat);
  rig.line(fmt::format("--demo-diplo: {} seated at ({}, {}); {}", m.players[*seat].name, sx, sy,
                       names_list(m, c.incoming)));
  const bool renew_declined = word == "renew-declined" || word == "renew-declined-asker";
  if (renew_declined) {
    c.embargo.reset(), c.war.reset(), c.traitor.reset(), c.declined.reset(), c.asked.reset();
  } else if (c.war && std::ranges::find(rig.hud.marked_realms, *c.war) == rig.hud.marked_realms.end()) {
    rig.hud.marked_realms.push_back(*c.war);
  }
  if (word == "outcomes") {
    stage_outcomes(rig, *seat, c);
    return std::nullopt;
  }
  rig.hud.realms_only_yours = word == "realms";
  const u16 me = *seat;
  if (c.ally) {
    ally_pair(rig, me, *c.ally);
    if (c.allys_ally) ally_pair(rig, *c.ally, *c.allys_ally);
  }
  if (c.embargo) order_and_tick(rig, me, Action::Embargo{*c.embargo, true});
  if (c.war)
    if (const std::optional<u32> tile = first_touching_tile(m, *c.war, me)) order_and_tick(rig, me, Action::Attack{*tile});
  if (c.traitor && c.partner) {
    ally_pair(rig, *c.traitor, *c.partner);
    order_and_tick(rig, *c.traitor, Action::BreakAlliance{*c.partner});
  }
  if (c.declined)
    orders_and_tick(rig, {{me, Action::RequestAlliance{*c.declined}}, {*c.declined, Action::RejectAlliance{me}}});
  if (c.ally && !renew_declined) order_and_tick(rig, me, Action::DonateGold{*c.ally, GIFT_GOLD});
  run_ticks(rig, 40);
  // One batch of requests and renewals.
  std::optional<RealmKind> ally_kind;
  if (c.asked) rig.session.pending.push_back({me, Action::RequestAlliance{*c.asked}});
  if (word == "renew" || word == "realms" || word == "incoming")
    for (const u16 r : c.incoming) rig.session.pending.push_back({r, Action::RequestAlliance{me}});
  if (c.ally && (word == "renew" || word == "renew-declined")) rig.session.pending.push_back({*c.ally, Action::ExtendAlliance{me}});
  if (c.ally && word == "renew-declined-asker") {
    ally_kind = m.players[*c.ally].kind;
    m.players[*c.ally].kind = RealmKind::Player;
    rig.session.pending.push_back({me, Action::ExtendAlliance{*c.ally}});
  }
  run_ticks(rig, 1);
  if (renew_declined) {
    if (c.ally) {
      if (word == "renew-declined")
        order_and_tick(rig, me, Action::DeclineRenewal{*c.ally});
      else
        order_and_tick(rig, *c.ally, Action::DeclineRenewal{me});
    } else {
      run_ticks(rig, 1);
    }
    if (digest) digest();
    renewal_report(rig, word, me, c.ally);
    if (ally_kind) m.players[*c.ally].kind = *ally_kind;
  }
  std::optional<u16> subject;
  if (word == "ally" || renew_declined) subject = c.ally;
  else if (word == "asked") subject = c.asked;
  else if (word == "war") subject = c.war;
  else if (word == "traitor") subject = c.traitor;
  else if (word == "embargo") subject = c.embargo;
  else if (word == "neutral") subject = c.neutral;
  else if (word == "incoming" && !c.incoming.empty()) subject = c.incoming.front();
  role_report(rig, me, c);
  return subject;
}

void stage_diplo_demo(CaptureWorld& w, const Options& o) {
  if (!o.demo_diplo) return;
  Rig rig = staging_rig(w);
  MatchSession& s = *w.session;
  const std::function<void()> digest = [&w, &s] {
    const AdvanceServices services{.hud = &w.hud, .audio = &w.audio};
    while (s.deferred) run_deferred_tick_work(s, services);
  };
  const std::optional<u16> subject = stage_diplomacy(*o.demo_diplo, rig, s.local_realm, digest);
  if (s.local_realm) {
    w.seat = s.local_realm;
    w.hud_player = s.local_realm;
    w.view().viewer = s.local_realm;
  }
  view::set_flag_highlight(w.view(), w.match(), subject.has_value(), subject.value_or(0));
}

}  // namespace wq::app
