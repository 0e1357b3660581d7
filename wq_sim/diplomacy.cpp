#include "wq_sim/diplomacy.h"

#include <algorithm>

#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/map_helpers.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/vsai.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {

namespace {

using Refusal = std::optional<std::string_view>;

constexpr u32 ALLIANCE_TICKS = 3000;
constexpr u32 REQUEST_TICKS = 300;
constexpr u32 ASK_TICKS = 600;
constexpr u8 DONATION_FLOW = 4;  // the second byte of a donation's gold-flow record

constexpr std::array<std::string_view, 4> WEAK_PARTNER_LINES{
    "You are no use to us now.", "Our pact is over.", "We need stronger friends than you.",
    "You cannot even hold your own borders."};
constexpr std::array<std::string_view, 4> STRONG_PARTNER_LINES{
    "You have grown too strong to call a friend.", "Our pact is over.", "No realm should hold so much.",
    "We will not help you rule us all."};

bool present(const Realm& r) { return r.seated && r.alive; }

bool pair_is(u16 x, u16 y, u16 a, u16 b) { return (x == a && y == b) || (x == b && y == a); }

// The checks every order that names another realm opens with.
Refusal player_checks(const Match& m, u16 realm, u16 other) {
  if (other == 0 || other >= m.players.size()) return "no such player";
  if (other == realm) return "that is you";
  if (!present(m.players[other])) return "player is gone";
  return std::nullopt;
}

template <class M>
auto* find_alliance(M& m, u16 a, u16 b) {
  const auto it = std::find_if(m.diplomacy->alliances.begin(), m.diplomacy->alliances.end(),
                               [a, b](const Alliance& al) { return pair_is(al.a, al.b, a, b); });
  return it == m.diplomacy->alliances.end() ? nullptr : &*it;
}

bool ask_counts(const Match& m, const RenewalRequest& q) { return u64{m.tick} < u64{q.tick} + ASK_TICKS; }

void raise_opinion(Match& m, u16 of, u16 about, f64 amount) { m.diplomacy->opinion[{of, about}] += amount; }

void drop_requests_between(Match& m, u16 a, u16 b) {
  std::erase_if(m.diplomacy->alliance_requests, [a, b](const AllianceRequest& q) { return pair_is(q.asking, q.asked, a, b); });
}

void drop_asks_between(Match& m, u16 a, u16 b) {
  std::erase_if(m.diplomacy->renewal_requests, [a, b](const RenewalRequest& q) { return pair_is(q.asking, q.asked, a, b); });
}

// Step 1 of the upkeep: the peace ends at its tick, and until then keeps
// every alliance between present realms that reaches its end.
void peace_upkeep(Match& m) {
  if (!peace_holds(m)) return;
  Peace& peace = *m.diplomacy->peace;
  const auto of_peace = [&peace](const Alliance& al) {
    const std::pair<u16, u16> pair{std::min(al.a, al.b), std::max(al.a, al.b)};
    return std::find(peace.pairs.begin(), peace.pairs.end(), pair) != peace.pairs.end();
  };
  if (m.tick >= peace.until) {
    peace.ended = true;
    std::erase_if(m.diplomacy->alliances, of_peace);
    m.events.push_back(events::PeaceEnded{});
    return;
  }
  for (Alliance& al : m.diplomacy->alliances) {
    if (al.until > m.tick || !present(m.players[al.a]) || !present(m.players[al.b])) continue;
    al.since = m.tick;
    al.until = peace.until;
    peace.pairs.emplace_back(std::min(al.a, al.b), std::max(al.a, al.b));
    drop_asks_between(m, al.a, al.b);
  }
}

void expire_alliances(Match& m) {
  std::vector<std::pair<u16, u16>> expired;
  std::erase_if(m.diplomacy->alliances, [&m, &expired](const Alliance& al) {
    if (al.until <= m.tick) {
      expired.emplace_back(al.a, al.b);
      return true;
    }
    return !present(m.players[al.a]) || !present(m.players[al.b]);
  });
  for (const auto& [a, b] : expired) m.events.push_back(events::AllianceExpired{.a = a, .b = b});
}

void fade_feelings(Match& m) {
  if (m.tick % 10 != 0) return;
  for (auto& entry : m.diplomacy->opinion) {
    f64& g = entry.second;
    if (g < 0.0) g = std::min(g + 0.5, 0.0);
    else if (g > 0.0) g = std::max(g - 0.5, 0.0);
  }
}

}  // namespace

// ---------------------------------------------------------------- queries

f64 feeling_of(const Match& match, u16 a, u16 b) {
  const auto it = match.diplomacy->opinion.find({a, b});
  return it == match.diplomacy->opinion.end() ? 0.0 : it->second;
}

const Alliance* pair_alliance(const Match& match, u16 a, u16 b) { return find_alliance(match, a, b); }

std::vector<Alliance> alliances_of(const Match& match, u16 realm) {
  std::vector<Alliance> found;
  for (const Alliance& al : match.diplomacy->alliances) {
    if (al.a == realm || al.b == realm) found.push_back(al);
  }
  return found;
}

bool alliance_requested(const Match& match, u16 from, u16 to) {
  return std::any_of(match.diplomacy->alliance_requests.begin(), match.diplomacy->alliance_requests.end(),
                     [from, to](const AllianceRequest& q) { return q.asking == from && q.asked == to; });
}

bool renewal_asked(const Match& match, u16 from, u16 to) {
  return std::any_of(match.diplomacy->renewal_requests.begin(), match.diplomacy->renewal_requests.end(), [&](const RenewalRequest& q) {
    return q.asking == from && q.asked == to && ask_counts(match, q);
  });
}

bool renewal_declined(const Match& match, u16 a, u16 b) {
  const Alliance* al = pair_alliance(match, a, b);
  if (al == nullptr) return false;
  return std::any_of(match.diplomacy->declined_renewals.begin(), match.diplomacy->declined_renewals.end(), [&](const DeclinedRenewal& d) {
    return d.declining == a && d.asking == b && d.tick == al->since;
  });
}

bool embargoed(const Match& match, u16 a, u16 b) { return match.diplomacy->blocked_pairs.contains({a, b}); }

bool pair_blocked_either_way(const Match& match, u16 a, u16 b) {
  if (a == 0 || b == 0 || a == b) return false;
  return embargoed(match, a, b) || embargoed(match, b, a);
}

// ---------------------------------------------------------------- alliances

std::optional<std::string_view> request_alliance(Match& match, u16 realm, u16 to) {
  if (match.players[realm].outsider) return "the neighbours do not talk";
  if (to >= match.players.size()) return "no such player";
  if (match.players[to].outsider) return "the neighbours do not talk";
  if (const Refusal no = player_checks(match, realm, to)) return no;
  if (realms_allied(match, realm, to)) return "already allied";
  if (alliance_requested(match, realm, to)) return "request already sent";
  if (alliance_requested(match, to, realm)) return accept_alliance(match, realm, to);
  if (match.players[to].kind == RealmKind::Tribe || match.players[realm].kind == RealmKind::Tribe) {
    return "tribes do not make alliances";
  }
  const Realm& r = match.players[realm];
  if (opposite_vs_ai_sides(match, realm, to)) return "the AI side does not ally with you";
  if (match.tick < r.traitor_until) return "nobody trusts a traitor";
  match.diplomacy->alliance_requests.push_back(AllianceRequest{.tick = match.tick, .asking = realm, .asked = to});
  match.events.push_back(events::AllianceRequested{.from = realm, .to = to});
  return std::nullopt;
}

std::optional<std::string_view> accept_alliance(Match& match, u16 realm, u16 from) {
  if (match.players[realm].outsider) return "the neighbours do not talk";
  if (from >= match.players.size()) return "no such player";
  if (match.players[from].outsider) return "the neighbours do not talk";
  if (const Refusal no = player_checks(match, realm, from)) return no;
  if (!alliance_requested(match, from, realm)) return "no such request";
  std::erase_if(match.diplomacy->alliance_requests,
                [realm, from](const AllianceRequest& q) { return q.asking == from && q.asked == realm; });
  if (realms_allied(match, realm, from)) return std::nullopt;
  form_alliance(match, from, realm, match.tick, match.tick + ALLIANCE_TICKS);
  match.events.push_back(events::AllianceFormed{.a = from, .b = realm});
  return std::nullopt;
}

std::optional<std::string_view> reject_alliance(Match& match, u16 realm, u16 from) {
  if (!alliance_requested(match, from, realm)) return "no such request";
  std::erase_if(match.diplomacy->alliance_requests,
                [realm, from](const AllianceRequest& q) { return q.asking == from && q.asked == realm; });
  match.events.push_back(events::AllianceRejected{.from = from, .by = realm});
  return std::nullopt;
}

std::optional<std::string_view> extend_alliance(Match& match, u16 realm, u16 with) {
  if (const Refusal no = player_checks(match, realm, with)) return no;
  if (peace_allies(match, realm, with)) return "the peace cannot be renewed";
  const bool asked = renewal_asked(match, with, realm);
  Alliance* al = find_alliance(match, realm, with);
  if (al == nullptr) return "not allied";
  const u32 since = al->since;
  const auto declined = [since](u16 by, u16 from) {
    return [since, by, from](const DeclinedRenewal& d) {
      return d.declining == by && d.asking == from && d.tick == since;
    };
  };
  if (std::any_of(match.diplomacy->declined_renewals.begin(), match.diplomacy->declined_renewals.end(), declined(with, realm))) {
    return "they declined to renew";
  }
  std::erase_if(match.diplomacy->declined_renewals, declined(realm, with));
  if (asked) {
    al->since = match.tick;
    al->until = match.tick + ALLIANCE_TICKS;
    drop_asks_between(match, realm, with);
    match.events.push_back(events::AllianceFormed{.a = realm, .b = with});
    return std::nullopt;
  }
  const bool asking = std::any_of(match.diplomacy->renewal_requests.begin(), match.diplomacy->renewal_requests.end(),
                                  [realm, with](const RenewalRequest& q) { return q.asking == realm && q.asked == with; });
  if (asking) return std::nullopt;
  match.diplomacy->renewal_requests.push_back(RenewalRequest{.asking = realm, .asked = with, .tick = match.tick});
  match.events.push_back(events::RenewalProposed{.from = realm, .to = with});
  return std::nullopt;
}

std::optional<std::string_view> decline_renewal(Match& match, u16 realm, u16 with) {
  if (const Refusal no = player_checks(match, realm, with)) return no;
  const Alliance* al = pair_alliance(match, realm, with);
  if (al == nullptr) return "not allied";
  if (!renewal_asked(match, with, realm)) return "no renewal asked";
  std::erase_if(match.diplomacy->renewal_requests,
                [realm, with](const RenewalRequest& q) { return q.asking == with && q.asked == realm; });
  const DeclinedRenewal record{.declining = realm, .asking = with, .tick = al->since};
  if (std::find(match.diplomacy->declined_renewals.begin(), match.diplomacy->declined_renewals.end(), record) ==
      match.diplomacy->declined_renewals.end()) {
    match.diplomacy->declined_renewals.push_back(record);
  }
  match.events.push_back(events::RenewalDeclined{.by = realm, .from = with});
  return std::nullopt;
}

std::optional<std::string_view> break_with_parting_line(Match& match, u16 realm, u16 with) {
  const bool known = with < match.players.size();
  const std::array<std::string_view, 4>* lines = known ? &parting_lines(match, with) : nullptr;
  if (const Refusal no = break_alliance(match, realm, with)) return no;
  nation_reply_line(match, realm, *lines, with);
  return std::nullopt;
}

std::optional<std::string_view> ask_allies_refusal(Match& match, u16 realm) {
  u32 sent = 0;
  for (const LandNeighbour& n : land_neighbours(match, realm)) {
    const u16 o = n.owner;
    if (o == 0 || o == realm || o >= match.players.size()) continue;
    const Realm& r = match.players[o];
    if (realms_allied(match, realm, o) || same_team(match, realm, o) || attack_between(match, realm, o)) continue;
    if (!present(r) || r.surrendered_at || r.kind == RealmKind::Tribe || alliance_requested(match, realm, o)) continue;
    const usize before = match.diplomacy->alliance_requests.size();
    if (!request_alliance(match, realm, o) && match.diplomacy->alliance_requests.size() > before) sent += 1;
  }
  if (sent == 0) return "no neighbour at peace with you to ask";
  return std::nullopt;
}

void form_alliance(Match& match, u16 a, u16 b, u32 start, u32 end) {
  match.diplomacy->alliances.push_back(Alliance{.since = start, .until = end, .a = a, .b = b});
  for (AttackState& q : match.attacks) {
    if (q.finished || q.retreating || !pair_is(q.attacker, q.target, a, b)) continue;
    pull_back(match, q, retreat_terms(match, 1, q));
  }
  match.diplomacy->blocked_pairs.erase({a, b});
  match.diplomacy->blocked_pairs.erase({b, a});
  if (match.players[b].air_focus == a) set_air_focus(match, b, std::nullopt);
  if (match.players[a].air_focus == b) set_air_focus(match, a, std::nullopt);
  raise_opinion(match, b, a, 20.0);
  raise_opinion(match, a, b, 20.0);
}

void note_attack(Match& match, u16 attacker, u16 target) {
  if (attacker == 0 || attacker == target) return;
  static constexpr std::array<f64, 4> DROP{60.0, 70.0, 80.0, 100.0};
  const auto difficulty = std::min<usize>(static_cast<usize>(match.settings.difficulty), DROP.size() - 1);
  lower_opinion(match, target, attacker, DROP[difficulty]);
  match.players[target].last_attacker = LastAttacker{.attacker = attacker, .tick = match.tick};
  match.recent_hits[{target, attacker}] = match.tick;
  drop_requests_between(match, attacker, target);
}

// ---------------------------------------------------------------- gifts and embargoes

std::optional<std::string_view> donate(Match& match, u16 realm, u16 to, f64 troops, f64 gold) {
  if (const Refusal no = player_checks(match, realm, to)) return no;
  if (!realms_allied(match, realm, to) && !same_team(match, realm, to)) {
    return "you can only donate to allies and teammates";
  }
  Realm& giver = match.players[realm];
  const auto cut = [](f64 amount, f64 held) { return std::min(amount >= 0.0 ? amount : 0.0, std::max(held, 0.0)); };
  troops = cut(troops, giver.troops);
  gold = cut(gold, giver.gold);
  if (troops < 1.0 && gold < 1.0) return "nothing to give";
  Realm& taker = match.players[to];
  giver.troops -= troops;
  giver.gold -= gold;
  taker.troops += troops;
  taker.gold += gold;
  log_flow(match, to, DONATION_FLOW, gold);
  raise_opinion(match, to, realm, 10.0);
  match.events.push_back(events::Donation{.from = realm, .to = to, .troops = troops, .gold = gold});
  return std::nullopt;
}

void embargo_all(Match& match, u16 realm, bool on) {
  for (usize id = 1; id < match.players.size(); ++id) {
    if (id == realm || !present(match.players[id])) continue;
    const std::pair<u16, u16> key{realm, static_cast<u16>(id)};
    if (on) {
      match.diplomacy->blocked_pairs[key] = match.tick + EMBARGO_TICKS;
    } else {
      match.diplomacy->blocked_pairs.erase(key);
    }
  }
  match.events.push_back(events::Embargo{.by = realm, .target = 0, .on = on});
}

std::optional<std::string_view> apply_embargo(Match& match, u16 realm, u16 target, bool on) {
  if (const Refusal no = player_checks(match, realm, target)) return no;
  if (on) {
    match.diplomacy->blocked_pairs[{realm, target}] = match.tick + EMBARGO_TICKS;
  } else {
    match.diplomacy->blocked_pairs.erase({realm, target});
  }
  match.events.push_back(events::Embargo{.by = realm, .target = target, .on = on});
  return std::nullopt;
}

// ---------------------------------------------------------------- parting lines

f64 win_progress(const Match& match, u16 realm) { return realm_win_share(match, realm); }

const std::array<std::string_view, 4>& parting_lines(const Match& match, u16 partner) {
  return win_progress(match, partner) >= 0.25 ? STRONG_PARTNER_LINES : WEAK_PARTNER_LINES;
}

// ---------------------------------------------------------------- the tick

void diplomacy_upkeep(Match& match) {
  const u64 now = match.tick;
  peace_upkeep(match);
  expire_alliances(match);
  std::erase_if(match.diplomacy->alliance_requests,
                [now](const AllianceRequest& q) { return u64{q.tick} + REQUEST_TICKS <= now; });
  std::erase_if(match.diplomacy->renewal_requests, [now](const RenewalRequest& q) { return u64{q.tick} + ASK_TICKS <= now; });
  std::erase_if(match.diplomacy->declined_renewals, [&match](const DeclinedRenewal& d) {
    return std::none_of(match.diplomacy->alliances.begin(), match.diplomacy->alliances.end(), [&d](const Alliance& al) {
      return pair_is(al.a, al.b, d.declining, d.asking) && al.since == d.tick;
    });
  });
  std::erase_if(match.diplomacy->blocked_pairs, [now](const auto& entry) { return entry.second <= now; });
  fade_feelings(match);
}

}  // namespace wq::sim
