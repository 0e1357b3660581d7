// The heritage path an AI nation buys next: which of its buildings takes its
// culture's own path, and for a Seilbahn the post its cable aims at.
#include <algorithm>
#include <vector>

#include "wq_sim/bots/council.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/rails/trains.h"
#include "wq_sim/research.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

// The entry on the unit's tile when it is the unit's own.
const PickEntry* own_entry(const Match& match, const Unit& u) {
  const PickEntry* e = pick_on(match, u.tile);
  return e != nullptr && pick_matches_building(match, u.tile, *e) ? e : nullptr;
}

bool holds_heritage_gate(const Match& match, u16 realm, const HeritageProject& h) {
  return has_research(match, realm, h.opens_after) && has_research(match, realm, TechId::Heritage) &&
         research_code_met(match, realm, OWN_PROJECT);
}

bool is_live_building(const Unit& u, u16 realm, UnitKind kind) {
  if (!u.alive || u.owner != realm || u.kind != kind) return false;
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s == nullptr || s->pending == 0;
}

bool heritage_seated_alive(const Match& match, u16 realm) {
  return realm != 0 && realm < match.players.size() && match.players[realm].seated && match.players[realm].alive;
}

// The seated realm, neither the realm, its ally nor its teammate, with the most
// live SAM Launchers; the lower id on ties.
std::optional<u16> sam_rival(const Match& match, u16 realm) {
  std::vector<u32> counts(match.players.size(), 0);
  for (const Unit& u : match.units) {
    if (u.alive && u.kind == UnitKind::SamLauncher && u.owner < counts.size()) ++counts[u.owner];
  }
  std::optional<u16> best;
  for (u16 id = 1; id < counts.size(); ++id) {
    if (id == realm || !heritage_seated_alive(match, id) || realms_allied(match, realm, id) || same_team(match, realm, id)) continue;
    if (!best || counts[id] > counts[*best]) best = id;
  }
  return best;
}

bool cable_between(const Match& match, u32 a, u32 b) {
  const auto ab = match.cable_map.find(a);
  const auto ba = match.cable_map.find(b);
  return (ab != match.cable_map.end() && ab->second == b) || (ba != match.cable_map.end() && ba->second == a);
}

// The nearest other post of the realm with a live path of the realm that may
// take a new cable from the post; the lower tile on equal distances.
std::optional<u32> cable_partner(const Match& match, u16 realm, u32 post) {
  std::optional<u32> best;
  u64 best_d2 = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm || u.kind != UnitKind::DefensePost || u.tile == post) continue;
    if (post_pick_live(match, u.tile) != realm || cable_target_refusal(match, realm, post, u.tile)) continue;
    if (cable_between(match, post, u.tile)) continue;
    const u64 d2 = sq_tile_distance(*match.map, post, u.tile);
    if (!best || d2 < best_d2 || (d2 == best_d2 && u.tile < *best)) {
      best = u.tile;
      best_d2 = d2;
    }
  }
  return best;
}

struct Scored {
  f64 score = 0.0;
  u32 tile = 0;
  std::optional<u32> partner;
};

}  // namespace

std::vector<Intent> heritage_pick_orders(const Match& match, u16 realm) {
  const Culture c = realm_culture(match, realm);
  const HeritageProject* heritage = culture_heritage(c);
  if (heritage == nullptr || match.settings.part3_off.heritage || !holds_heritage_gate(match, realm, *heritage)) {
    return {};
  }
  const PickKind h = heritage->path;
  const UnitKind kind = pick_building(h);
  const u32 limit = h == PickKind::Seilbahn ? 3 : 1;
  u32 carried = 0;
  std::vector<const Unit*> candidates;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    const PickEntry* e = own_entry(match, u);
    if (e != nullptr && e->kind == h) ++carried;
    if (is_live_building(u, realm, kind)) candidates.push_back(&u);
  }
  if (carried >= limit) return {};

  std::optional<u16> target;
  if (h == PickKind::TriremePens || h == PickKind::BomberWing) {
    if (const auto choice = nation_attack_choice(match, realm); choice && heritage_seated_alive(match, choice->realm)) {
      target = choice->realm;
    }
  }
  const std::optional<u16> rival = h == PickKind::ParadeSquare ? sam_rival(match, realm) : std::nullopt;
  const bool every_silo_carries = std::all_of(candidates.begin(), candidates.end(),
                                              [&](const Unit* u) { return own_entry(match, *u) != nullptr; });
  const PickDef def = pick_def_in_match(match, h);

  std::vector<Scored> scored;
  std::vector<u32> airports;
  for (const Unit* u : candidates) {
    if (h == PickKind::Seilbahn) {
      const PickEntry* any = pick_on(match, u->tile);
      if ((any != nullptr && any->tarp && match.tick < any->active_at) || captured_this_tick(match, u->tile)) continue;
    }
    if (const PickEntry* own = own_entry(match, *u)) {
      const bool fixed = realm_pick_choice(match, realm, kind) == static_cast<u8>(own->kind);
      const bool replaceable = !own->changed &&
                               (fixed || (own->kind == PickKind::FastReload && every_silo_carries) ||
                                (h == PickKind::Seilbahn && own->kind == PickKind::Bastion &&
                                 post_trench_links(match, u->tile) == 0));
      if (!replaceable) continue;
    }
    if (check_pick(match, realm, u->tile, h, def, false)) continue;
    switch (h) {
      case PickKind::Pyramid: {
        const auto* s = u->data.get_if<UnitData::Structure>();
        const u32 level = s != nullptr ? s->level : 1;
        if (level >= 4) scored.push_back({-static_cast<f64>(level), u->tile, std::nullopt});
        break;
      }
      case PickKind::Seilbahn: {
        if (post_trench_links(match, u->tile) > 1) break;
        if (const auto partner = cable_partner(match, realm, u->tile)) scored.push_back({0.0, u->tile, partner});
        break;
      }
      case PickKind::TriremePens: {
        if (!target) break;
        if (const std::optional<u64> d2 = border_distance_sq(match, u->tile, *target, true)) {
          scored.push_back({static_cast<f64>(*d2), u->tile, std::nullopt});
        }
        break;
      }
      case PickKind::BomberWing:
        airports.push_back(u->tile);
        break;
      case PickKind::ParadeSquare:
        if (rival) {
          const std::optional<u64> d2 = border_distance_sq(match, u->tile, *rival, false);
          scored.push_back({d2 ? static_cast<f64>(*d2) : -1.0, u->tile, std::nullopt});
        }
        break;
      case PickKind::WingedArmoury: {
        // More than one rail to the realm's Cities; the most rails first.
        const u32 rails = city_rails_at(match, realm, u->index);
        if (rails > 1) scored.push_back({-static_cast<f64>(rails), u->tile, std::nullopt});
        break;
      }
      default:
        break;
    }
  }
  if (h == PickKind::BomberWing) {
    if (!target) return {};
    std::vector<std::pair<f64, u32>> ranked;
    for (u32 tile : airports) {
      const std::optional<u64> d2 = border_distance_sq(match, tile, *target, false);
      ranked.emplace_back(d2 ? static_cast<f64>(*d2) : 0.0, tile);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (ranked.size() < 2) return {};
    scored.push_back({0.0, ranked[1].second, std::nullopt});
  }
  if (scored.empty()) return {};
  std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
    return a.score < b.score || (a.score == b.score && a.tile < b.tile);
  });
  const Scored& best = scored.front();
  std::vector<Intent> orders{{realm, Action::PickUpgrade{.tile = best.tile, .pick = h}}};
  if (best.partner) orders.push_back({realm, Action::AimCable{.post = best.tile, .partner = *best.partner}});
  return orders;
}

}  // namespace wq::sim
