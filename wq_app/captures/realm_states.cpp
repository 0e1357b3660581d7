#include "wq_app/captures/realm_states.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/staging_queries.h"
#include "wq_app/headless/narration.h"
#include "wq_hud/hud.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

void learn(sim::Match& m, u16 realm, std::initializer_list<sim::TechId> techs) {
  if (realm >= m.realm_rules.size()) return;
  for (const sim::TechId t : techs) m.realm_rules[realm].research |= 1u << static_cast<u32>(t);
}

// A whole number of troops as the lines print it: truncated, negative as 0.
u64 whole(f64 v) { return v > 0 ? static_cast<u64>(v) : 0; }

bool alive_seated(const sim::Match& m, u16 realm) {
  return realm != 0 && realm < m.players.size() && m.players[realm].alive && m.players[realm].seated;
}

// Calls `visit(border tile, neighbour tile)` for each grid neighbour of the
// realm's border tiles, ascending, left, right, up, down.
template <class Visit>
void border_contacts(const sim::Match& m, u16 realm, Visit&& visit) {
  const sim::TileMap& map = *m.map;
  for (const u32 t : sim::border_tiles(m, realm)) {
    const i64 x = map.x_of(t), y = map.y_of(t);
    const std::pair<i64, i64> sides[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const auto& [nx, ny] : sides) {
      if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
      if (visit(t, static_cast<u32>(ny * map.width + nx))) return;
    }
  }
}

sim::UnitData satellite(sim::SatKind kind, f64 x, f64 y, u32 tick, sim::SatOrder order) {
  return sim::UnitData{sim::UnitData::Satellite{.kind = kind, .x = x, .y = y, .vx = 3.0, .vy = 0.0, .next_act = tick,
                                                .order = std::move(order)}};
}

std::string debug_id(std::optional<u32> v) { return v ? fmt::format("Some({})", *v) : std::string("None"); }

}  // namespace

void stage_research_lab(sim::Match& m, std::optional<u16> player, const SayLine& say) {
  if (!player) {
    say("--demo-research needs --hud-as-player");
    return;
  }
  const u16 realm = *player;
  if (realm >= m.players.size() || !m.players[realm].start) {
    say("--demo-research: no home tile");
    return;
  }
  const u32 home = *m.players[realm].start;
  // The laboratory stands beside whatever holds the tile: the tile keeps its link.
  const u32 link = m.tile_unit[home];
  sim::create_unit(m, sim::UnitKind::Laboratory, realm, home,
                   sim::UnitData{sim::UnitData::Structure{.level = 2, .cooldown_until = 0, .ready_at = m.tick}});
  m.tile_unit[home] = link;
  if (realm < m.realm_rules.size()) {
    sim::RealmRules& rules = m.realm_rules[realm];
    learn(m, realm, {sim::TechId::Enrichment, sim::TechId::Rocketry, sim::TechId::Logistics, sim::TechId::Engineering});
    rules.current = static_cast<u8>(sim::TechId::Satellites);
    rules.progress = sim::research_project_info(sim::TechId::Satellites).ticks * 2 / 5;
    rules.queue.push_back(static_cast<u8>(sim::TechId::Fortification));
    rules.picks[2] = static_cast<u8>(sim::PickKind::Garrison);  // the City's paths are third in the table
  }
  m.players[realm].gold = std::max(m.players[realm].gold, 2'000'000.0);
}

std::optional<BorderRival> first_border_rival(const sim::Match& m, u16 realm) {
  std::optional<BorderRival> found;
  border_contacts(m, realm, [&](u32 own, u32 other) {
    const u16 owner = m.tile_owner[other];
    if (owner == 0 || owner == realm || !alive_seated(m, owner)) return false;
    found = BorderRival{owner, own, other};
    return true;
  });
  return found;
}

void stage_last_stand(sim::Match& m, std::optional<u16> player, std::string_view word, const SayLine& say) {
  if (!player) {
    say("--demo-last-stand needs --hud-as-player");
    return;
  }
  if (word != "paying" && word != "paid") {
    say(fmt::format("--demo-last-stand is paying or paid, not {}", word));
    return;
  }
  const u16 realm = *player;
  if (realm >= m.players.size()) return;
  const std::optional<BorderRival> attacker = first_border_rival(m, realm);
  sim::Realm& r = m.players[realm];
  const f64 people = r.troops + r.workers;
  if (word == "paying") {
    // The Last Stand holds the slider at all troops for its 60 s; 42 s are left.
    r.saved_troop_ratio = r.troop_ratio;
    r.troop_ratio = 1.0;
    r.last_stand_at = m.tick >= 180 ? m.tick - 180 : 0;
    r.troops = 0.3 * people;
    r.workers = 0.0;
  } else {
    r.saved_troop_ratio.reset();
    r.last_stand_at = m.tick >= 620 ? m.tick - 620 : 0;
    const f64 kept = people * 0.2;
    r.troops = kept * r.troop_ratio;
    r.workers = kept * (1.0 - r.troop_ratio);
  }
  if (attacker) {
    sim::Realm& a = m.players[attacker->realm];
    a.troops = std::max(a.troops, 8.0 * m.players[realm].troops);
    a.attack_ratio = 0.5;
    if (const sim::Refusal no = sim::order_attack(m, attacker->realm, attacker->border_tile))
      say(fmt::format("--demo-last-stand: no push from {}: {}", realm_name(m, attacker->realm), *no));
  }
  say(fmt::format("--demo-last-stand {}: {} at {} troops, {} coming", word, realm_name(m, realm),
                  whole(m.players[realm].troops), whole(sim::attack_troops_total(m, realm))));
}

std::optional<u16> stage_beam_sender(sim::Match& m, hud::Hud& hud, std::optional<u16> player,
                                     std::optional<u32> hover_tile, std::string_view word, const SayLine& say) {
  if (!player) {
    say("--demo-beam-sender needs --hud-as-player");
    return std::nullopt;
  }
  if (word != "aim" && word != "count" && word != "jam") {
    say(fmt::format("--demo-beam-sender is aim, count or jam, not {}", word));
    return std::nullopt;
  }
  const u16 realm = *player;
  std::optional<u16> target;
  if (hover_tile) {
    const u16 owner = m.tile_owner[*hover_tile];
    if (owner != 0 && owner != realm) target = owner;
  }
  if (!target)
    if (const auto rival = first_border_rival(m, realm)) target = rival->realm;
  if (!target) {
    say("--demo-beam-sender: no realm to beam");
    return std::nullopt;
  }
  m.diplomacy->blocked_pairs[{realm, *target}] = m.tick + 100'000;
  const u32 tile = m.players[*target].start.value_or(hover_tile.value_or(0));
  const sim::TileMap& map = *m.map;
  const f64 x = std::max<f64>(static_cast<f64>(map.x_of(tile)) - 60.0, 0.0), y = static_cast<f64>(map.y_of(tile));
  const sim::SatOrder order =
      word == "aim" ? sim::SatOrder{sim::SatOrder::Hold{}} : sim::SatOrder{sim::SatOrder::Realm{*target}};
  const u32 slot = sim::create_unit(m, sim::UnitKind::Satellite, realm, tile,
                                    satellite(sim::SatKind::Beam, x, y, m.tick, order));
  if (word == "count") {
    m.space->beam_assignments.push_back(
        sim::BeamWarning{.satellite = slot, .due = m.tick + 140, .tile = tile, .owner = realm, .victim = *target});
  } else if (word == "jam") {
    m.jam_ends[*target] = m.tick + 100;
    hud.own_jams[*target] = m.tick + 100;
  }
  say(fmt::format("--demo-beam-sender {}: {} beams {}", word, realm_name(m, realm), realm_name(m, *target)));
  return target;
}

void stage_orbit_front(sim::Match& m, std::optional<u16> player, std::string_view word, const PlayTick& tick,
                       const SayLine& say) {
  if (!player) {
    say("--demo-orbit-front needs --hud-as-player");
    return;
  }
  if (word != "ready" && word != "sent") {
    say(fmt::format("--demo-orbit-front is ready or sent, not {}", word));
    return;
  }
  const u16 realm = *player;
  if (realm >= m.players.size()) return;
  learn(m, realm,
        {sim::TechId::Rocketry, sim::TechId::Satellites, sim::TechId::LaserSatellite, sim::TechId::Propaganda});
  // The neighbour with the most contacts along the border (ties to the lower
  // id), and the first contact of each.
  std::map<u16, std::pair<u32, std::pair<u32, u32>>> contacts;
  border_contacts(m, realm, [&](u32 own, u32 other) {
    const u16 owner = m.tile_owner[other];
    if (owner == 0 || owner == realm || !alive_seated(m, owner)) return false;
    auto [it, fresh] = contacts.try_emplace(owner, 0, std::pair{own, other});
    ++it->second.first;
    return false;
  });
  std::optional<u16> neighbour;
  u32 most = 0;
  for (const auto& [other, c] : contacts)
    if (c.first > most) {
      most = c.first;
      neighbour = other;
    }
  if (!neighbour) {
    say("--demo-orbit-front: no neighbour");
    return;
  }
  const auto [own_tile, their_tile] = contacts[*neighbour].second;
  tick({sim::Intent{*neighbour, sim::Action::Attack{own_tile}}, sim::Intent{realm, sim::Action::Attack{their_tile}}});
  const sim::TileMap& map = *m.map;
  const u32 at = m.players[realm].start.value_or(own_tile);
  const f64 x = static_cast<f64>(map.x_of(at)), y = static_cast<f64>(map.y_of(at));
  sim::create_unit(m, sim::UnitKind::Satellite, realm, at,
                   satellite(sim::SatKind::Laser, x + 0.5, y + 0.5, m.tick, sim::SatOrder::Hold{}));
  sim::create_unit(m, sim::UnitKind::Satellite, realm, at,
                   satellite(sim::SatKind::Beam, x + 6.5, y + 0.5, m.tick, sim::SatOrder::Hold{}));
  std::optional<u32> incoming;
  for (const sim::AttackState& a : m.attacks)
    if (!incoming && !a.finished && a.attacker == *neighbour && a.target == realm) incoming = a.id;
  const std::vector<u32> pushes = active_attack_ids(m, realm);
  say(fmt::format("{} at war with {}: incoming {}, pushes [{}]", realm_name(m, realm), realm_name(m, *neighbour),
                  debug_id(incoming), fmt::join(pushes, ", ")));
  if (word != "sent" || !incoming) return;
  const std::optional<u32> laser = sim::laser_satellite_of(m, realm);
  if (!laser) return;
  // The neighbour is open to the laser's strikes for the scene.
  m.diplomacy->blocked_pairs[{realm, *neighbour}] = m.tick + 1500;
  tick({sim::Intent{realm, sim::Action::UnitOrder{*laser, sim::SatOrder::Front{*incoming}}}});
  const auto laser_run = [&]() -> const sim::StrikeWarning* {
    for (const sim::StrikeWarning& s : m.space->satellite_aims)
      if (s.owner == realm && !s.fired) return &s;
    return nullptr;
  };
  for (u32 i = 0; i < 400 && laser_run() == nullptr; ++i) tick({});
  std::optional<u32> fires, middle;
  if (const sim::StrikeWarning* run = laser_run()) {
    fires = run->due;
    if (!run->path.empty()) middle = run->path[run->path.size() / 2];
  }
  for (u32 i = 0; i < 60; ++i) tick({});
  say(fmt::format("the laser's run told: fires at {}, over {}", debug_id(fires), debug_id(middle)));
}

void stage_nuke_aim(sim::Match& m, u16 player, sim::NukeKind bomb, u32 target, const SayLine& say) {
  if (player >= m.players.size()) return;
  const sim::TileMap& map = *m.map;
  const bool mirv = bomb == sim::NukeKind::Mirv;
  const i64 tx = map.x_of(target), ty = map.y_of(target);
  const i64 silo_x = std::max<i64>(tx - (mirv ? 450 : 180), 2);
  u32 silo = silo_x < map.width ? static_cast<u32>(ty * map.width + silo_x) : target;
  silo = view::map_tile_accessor(map, silo);
  sim::create_unit(m, sim::UnitKind::MissileSilo, player, silo,
                   sim::UnitData{sim::UnitData::Structure{.level = 2}});
  m.ready_rounds[silo] = 12;
  m.players[player].gold = std::max(m.players[player].gold, 50'000'000.0);
  learn(m, player, {sim::TechId::Thermonuclear, sim::TechId::Mirv});
  const i64 sam_x = tx + (mirv ? 40 : -30);
  const i64 sam_y = std::clamp<i64>(ty + (mirv ? -145 : 40), 1, std::max<i64>(i64{map.height} - 2, 1));
  const u16 owner = m.tile_owner[target];
  if (sam_x >= 0 && sam_x < map.width && owner != 0 && owner != player) {
    const u32 spot = static_cast<u32>(sam_y * map.width + sam_x);
    const u32 land = view::map_tile_accessor(map, spot);
    sim::create_unit(m, sim::UnitKind::SamLauncher, owner, land, sim::UnitData{sim::UnitData::Structure{.level = 3}});
    say(fmt::format("--demo-aim: a ready SAM of {}'s at ({},{})", realm_name(m, owner), map.x_of(land), map.y_of(land)));
  }
  say(fmt::format("--demo-aim: a loaded silo at ({},{}) for {}", map.x_of(silo), map.y_of(silo), realm_name(m, player)));
}

}  // namespace wq::app
