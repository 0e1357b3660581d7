#include "wq_app/captures/pickshot/kit.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/capture_world.h"
#include "wq_audio/sfx.h"
#include "wq_base/panic.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/hud.h"
#include "wq_sim/bots/nation_late.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/kinds.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/research.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

// A float's bits as a signed integer ordered as IEEE total order.
i32 total_order_bits(f32 v) {
  const i32 bits = std::bit_cast<i32>(v);
  return bits < 0 ? bits ^ 0x7fffffff : bits;
}
bool key_before(f32 a, u32 ta, f32 b, u32 tb) {
  const i32 ka = total_order_bits(a), kb = total_order_bits(b);
  return ka != kb ? ka < kb : ta < tb;
}

const sim::TileMap& map_of(const sim::Match& m) {
  WQ_ASSERT(m.map && m.map->width != 0);
  return *m.map;
}

bool is_rival_of(const sim::Realm& r, u16 realm) {
  return r.id != realm && r.id != 0 && r.seated && r.alive && r.start.has_value() && r.kind != sim::RealmKind::Tribe;
}

}  // namespace

namespace {

// The tile is a rail station site for `from`, whose rail reaches `reach`.
bool station_site(const sim::Match& m, u16 realm, u32 from, f64 reach, u32 t) {
  constexpr f64 STATION_MIN_DISTANCE = 15.0;
  const f64 d = sim::tile_distance(*m.map, t, from);
  return d >= STATION_MIN_DISTANCE && d <= reach && !sim::build_refusal(m, realm, sim::UnitKind::City, t);
}

}  // namespace

std::optional<u32> rail_station_site(const sim::Match& m, u16 realm, u32 from) {
  const f64 reach = sim::rail_reach(m, from);
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (station_site(m, realm, from, reach, t)) return t;
  return std::nullopt;
}

std::vector<u32> station_sites(const sim::Match& m, u32 from, u16 realm) {
  const f64 reach = sim::rail_reach(m, from);
  std::vector<u32> out;
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (station_site(m, realm, from, reach, t)) out.push_back(t);
  return out;
}

void instant_build(Rig& rig, u16 realm, sim::UnitKind kind, u32 tile) {
  rig.session.match.settings.instant_build = true;
  push_order(rig, realm, sim::Action::Build{kind, tile});
  run_ticks(rig, 1);
  rig.session.match.settings.instant_build = false;
}

SceneOutcome staged_at(u32 width, u32 tile, f32 distance) {
  const auto [x, z] = audio::tile_centre(width, tile);
  return {FrameKind::Staged, {x, z, distance}};
}

Rig staging_rig(CaptureWorld& w) { return Rig{*w.session, w.hud, w.audio, say_of(w), w.gpu}; }

void run_ticks(Rig& rig, u32 count) {
  for (u32 i = 0; i < count && !rig.fault; ++i) {
    if (rig.tick)
      rig.tick();
    else
      session_tick(rig.session, rig.hud, rig.audio, rig.gpu);
    ++rig.ticks_run;
  }
}

void push_order(Rig& rig, u16 realm, sim::Action action) { rig.session.pending.push_back({realm, std::move(action)}); }

void order_and_tick(Rig& rig, u16 realm, sim::Action action) {
  push_order(rig, realm, std::move(action));
  run_ticks(rig, 1);
}

void top_up_gold(sim::Match& m, u16 realm) {
  WQ_ASSERT(realm < m.players.size());
  m.players[realm].gold = std::max(m.players[realm].gold, GOLD_FLOOR);
}

void grant_research(Rig& rig, u16 realm, std::span<const sim::TechId> projects) {
  WQ_ASSERT(realm < rig.session.match.players.size() && realm < rig.session.match.realm_rules.size());
  rig.session.match.settings.instant_research = true;
  for (const sim::TechId p : projects) {
    const u32 bit = 1u << static_cast<u32>(p);
    if ((rig.session.match.realm_rules[realm].research & bit) != 0) continue;
    order_and_tick(rig, realm, sim::Action::Research{p});
    rig.session.match.realm_rules[realm].research |= bit;
  }
  run_ticks(rig, 3);
  rig.session.match.settings.instant_research = false;
}

std::vector<sim::TechId> open_projects(const sim::Match& m, u16 realm) { return sim::open_research(m, realm); }

void learn_project(Rig& rig, u16 realm, sim::TechId project) {
  sim::Match& m = rig.session.match;
  const u32 bit = 1u << static_cast<u32>(project);
  if ((m.realm_rules.at(realm).research & bit) != 0) return;
  top_up_gold(m, realm);
  m.settings.instant_research = true;
  order_and_tick(rig, realm, sim::Action::Research{project});
  m.settings.instant_research = false;
  rig.check((m.realm_rules[realm].research & bit) != 0,
            fmt::format("real research order for {}", json::EnumNames<sim::TechId>::names[static_cast<u8>(project)]));
}

void ensure_own_project(Rig& rig, u16 realm) {
  sim::Match& m = rig.session.match;
  if (sim::own_research_count(m, realm) == 0) {
    const bool was = m.settings.instant_research;
    m.settings.instant_research = true;
    const u32 gifts = sim::culture_unique_mask(static_cast<u8>(m.players.at(realm).culture));
    const std::vector<sim::TechId> open = open_projects(m, realm);
    std::optional<sim::TechId> chosen;
    if (const sim::HeritageProject* h = sim::culture_heritage(m.players[realm].culture);
        h && std::ranges::find(open, h->opens_after) != open.end())
      chosen = h->opens_after;
    for (const sim::TechId t : open)
      if (!chosen && t != sim::TechId::Heritage && (gifts & (1u << static_cast<u32>(t))) == 0) chosen = t;
    if (!rig.check(chosen.has_value(), "a real non-gift project for the fixture")) {
      m.settings.instant_research = was;
      return;
    }
    learn_project(rig, realm, *chosen);
    m.settings.instant_research = was;
  }
  rig.check(sim::own_research_count(m, realm) > 0, "the fixture learned a project of its own");
}

std::optional<sim::TechId> start_paid_research(Rig& rig, u16 realm, sim::TechId preferred) {
  sim::Match& m = rig.session.match;
  if (!rig.check(!m.settings.instant_research, "capture needs a real clock")) return std::nullopt;
  const u32 gifts = sim::culture_unique_mask(static_cast<u8>(m.players.at(realm).culture));
  const auto gift = [&](sim::TechId t) { return (gifts & (1u << static_cast<u32>(t))) != 0; };
  if (const u8 running = m.realm_rules.at(realm).current; running != sim::NO_BYTE) {
    const auto tech = static_cast<sim::TechId>(running);
    if (!rig.check((m.realm_rules[realm].research & (1u << running)) == 0,
                   "assertion failed: !rig.session.game.has_tech(pid, tech)"))
      return std::nullopt;
    if (!rig.check(!gift(tech), "a gift cannot be learning")) return std::nullopt;
    return tech;
  }
  top_up_gold(m, realm);
  const auto allowed = [&](sim::TechId t) {
    return t != sim::TechId::Heritage && !gift(t) && !sim::check_research(m, realm, t);
  };
  std::optional<sim::TechId> project;
  if (allowed(preferred)) project = preferred;
  for (u8 t = 0; !project && t < sim::TECH_COUNT; ++t)
    if (allowed(static_cast<sim::TechId>(t))) project = static_cast<sim::TechId>(t);
  if (!rig.check(project.has_value(), "an available unknown project for the real learning capture")) return std::nullopt;
  order_and_tick(rig, realm, sim::Action::Research{*project});
  if (!rig.check(m.realm_rules[realm].current == static_cast<u8>(*project), "accepted paid research"))
    return std::nullopt;
  const bool paid = std::ranges::any_of(m.events, [&](const sim::Event& e) {
    const auto* s = e.get_if<sim::events::ResearchStarted>();
    return s && s->owner == realm && s->tech == *project && s->fee > 0;
  });
  if (!rig.check(paid, "actual paid start event")) return std::nullopt;
  return project;
}

u32 pick_wait_ticks(sim::PickKind pick) {
  using P = sim::PickKind;
  switch (pick) {
    case P::Bastion: case P::Battery: case P::Scorched: return 310;
    case P::Radar: case P::Flak: case P::Autoloader: return 380;
    case P::HardenedHangars: case P::ForwardStrip: case P::Airlift: return 380;
    case P::FastReload: case P::HardenedSilo: case P::DeepMagazine: return 430;
    case P::Pyramid: case P::ParadeSquare: return 430;
    case P::WingedArmoury: case P::TriremePens: case P::BomberWing: return 380;
    default: return 330;
  }
}

bool give_pick(Rig& rig, u16 realm, u32 tile, sim::PickKind pick) {
  order_and_tick(rig, realm, sim::Action::PickUpgrade{tile, pick});
  for (u32 n = pick_wait_ticks(pick); n > 0; --n) {
    if (sim::pick_live_on(rig.session.match, tile, pick)) return true;
    run_ticks(rig, 1);
  }
  return false;
}

std::optional<u32> free_land_beside(const sim::Match& m, u16 realm, u32 toward) {
  const sim::TileMap& map = map_of(m);
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != 0 || !map.is_land(t)) continue;
    const u32 x = map.x_of(t), y = map.y_of(t);
    const bool beside = (x > 0 && m.tile_owner[t - 1] == realm) || (x + 1 < map.width && m.tile_owner[t + 1] == realm) ||
                        (y > 0 && m.tile_owner[t - map.width] == realm) ||
                        (y + 1 < map.height && m.tile_owner[t + map.width] == realm);
    if (!beside) continue;
    const f64 d = sim::tile_distance(map, t, toward);
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

void grow_toward(Rig& rig, u16 realm, u32 toward, u32 times) {
  for (u32 round = 0; round < times && !rig.fault; ++round) {
    const std::optional<u32> best = free_land_beside(rig.session.match, realm, toward);
    if (!best) return;
    order_and_tick(rig, realm, sim::Action::SetAttackRatio{0.5});
    order_and_tick(rig, realm, sim::Action::Attack{*best});
    run_ticks(rig, 1000);
  }
}

void hand_structure(Rig& rig, u16 realm, u32 tile, sim::UnitKind kind) {
  WQ_ASSERT(realm < rig.session.match.players.size());
  sim::tile_owner_change(rig.session.match, tile, realm);
  for (sim::Unit& u : rig.session.match.units)
    if (sim::is_building_kind(u.kind) && u.tile == tile && u.kind == kind) {
      u.owner = realm;
      return;
    }
}

std::vector<std::pair<u16, u32>> running_attack_list(const sim::Match& m) {
  std::vector<std::pair<u16, u32>> running;
  for (const sim::AttackState& at : m.attacks)
    if (!at.finished) running.emplace_back(at.attacker, at.id);
  return running;
}

void clear_staging_marks(Rig& rig) {
  rig.selection = std::optional<u32>{};
  rig.hud.open_sheet = 0;
  rig.hud.messages.clear();
}

std::optional<u32> slot_on_tile(const sim::Match& m, u32 tile) {
  const u32 link = m.tile_unit.at(tile);
  if (link == 0) return std::nullopt;
  return link - 1;
}

f32 nearest_key(u32 width, u32 tile, f32 px, f32 py) {
  WQ_ASSERT(width != 0);
  const auto [x, y] = audio::tile_centre(width, tile);
  const f32 dx = x - px, dy = y - py;
  return dx * dx + dy * dy;
}

void sort_nearest_first(u32 width, std::vector<u32>& tiles, f32 px, f32 py) {
  std::vector<std::pair<f32, u32>> keyed;
  keyed.reserve(tiles.size());
  for (const u32 t : tiles) keyed.emplace_back(nearest_key(width, t, px, py), t);
  std::ranges::sort(keyed, [](const auto& a, const auto& b) { return key_before(a.first, a.second, b.first, b.second); });
  for (usize i = 0; i < keyed.size(); ++i) tiles[i] = keyed[i].second;
}

std::vector<u32> disk_tiles(const sim::Match& m, u32 centre, u32 radius) {
  const sim::TileMap& map = map_of(m);
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), r = radius;
  std::vector<u32> out;
  for (i64 y = std::max<i64>(0, cy - r); y <= std::min<i64>(map.height - 1, cy + r); ++y)
    for (i64 x = std::max<i64>(0, cx - r); x <= std::min<i64>(map.width - 1, cx + r); ++x)
      if ((y - cy) * (y - cy) + (x - cx) * (x - cx) <= r * r) out.push_back(static_cast<u32>(y * map.width + x));
  return out;
}

bool realm_within_radius(const sim::Match& m, u32 centre, u32 radius, u16 realm) {
  return std::ranges::any_of(disk_tiles(m, centre, radius), [&](u32 t) { return m.tile_owner.at(t) == realm; });
}

std::optional<KeyedTile> border_tile_facing(const sim::Match& m, u32 start, u32 end, u16 r, u16 x, f32 px, f32 py,
                                            std::optional<KeyedTile> best) {
  const u32 width = map_of(m).width;
  for (u32 t = start; t < end; ++t) {
    if (m.tile_owner.at(t) != r || !realm_within_radius(m, t, 1, x)) continue;
    const f32 key = nearest_key(width, t, px, py);
    if (!best || key_before(key, t, best->key, best->tile)) best = KeyedTile{t, key};
  }
  return best;
}

std::optional<BoatClaim> realm_tile_claim_result(sim::Match& match, u16 realm, u32 tile) {
  if (!sim::realm_tile_claim(match, realm, tile)) return std::nullopt;
  const sim::BoatPlan plan = sim::plan_boat(match, realm, tile);
  if (plan.refusal || !plan.route) return std::nullopt;
  return BoatClaim{plan.landing, plan.launch_land};
}

std::optional<BoatClaim> claim_result_cached(ClaimCache& cache, sim::Match& match, u16 realm, u32 tile) {
  if (cache.valid && cache.realm == realm && cache.tile == tile && cache.tick == match.tick) return cache.result;
  cache = ClaimCache{.valid = true, .realm = realm, .tile = tile, .tick = match.tick,
                     .result = realm_tile_claim_result(match, realm, tile)};
  return cache.result;
}

void cable_link_click(hud::Hud& hud, view::WorldMarks& overlay, const sim::Match& match, std::optional<u16> seat,
                      bool check, u32 tile) {
  if (hud.aim_mode != static_cast<u8>(hud::AimMode::Cable) || !hud.cable_anchor || !seat) return;
  const u32 anchor = *hud.cable_anchor;
  const bool captured = std::ranges::any_of(match.events, [&](const sim::Event& e) {
    const auto* c = e.get_if<sim::events::UnitCaptured>();
    return c != nullptr && c->tile == anchor;
  });
  if (captured) {
    hud::leave_cable_mode(hud);
    overlay.cable_ring.reset();
    overlay.cable_lines.clear();
    return;
  }
  const hud::CablePreview verdict =
      check ? hud::cable_verdict(match, *seat, anchor, tile) : hud::CablePreview{std::nullopt, anchor, tile, 0};
  hud::show_cable_aim(overlay, match, verdict);
  hud.cable_preview = verdict;
}

namespace {

// The realm's own tile nearest the point where `kind` may be built (only
// tiles without a unit when `empty_only`), built there at once; the new
// structure, or none.
std::optional<Placement> build_at_nearest_site(Rig& rig, u16 realm, sim::UnitKind kind, f32 px, f32 py,
                                               bool empty_only) {
  const sim::Match& m = rig.session.match;
  const u32 width = map_of(m).width;
  std::optional<u32> best;
  f32 best_key = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != realm || (empty_only && m.tile_unit[t] != 0) || sim::build_refusal(m, realm, kind, t))
      continue;
    const f32 key = nearest_key(width, t, px, py);
    if (!best || key_before(key, t, best_key, *best)) best = t, best_key = key;
  }
  if (!best) return std::nullopt;
  instant_build(rig, realm, kind, *best);
  const std::optional<u32> unit = slot_on_tile(m, *best);
  if (unit && m.units[*unit].owner == realm && m.units[*unit].kind == kind) return Placement{*unit, *best};
  return std::nullopt;
}

}  // namespace

std::optional<Placement> build_near_point(Rig& rig, u16 realm, sim::UnitKind kind, f32 px, f32 py) {
  return build_at_nearest_site(rig, realm, kind, px, py, false);
}

std::optional<Placement> build_nearest(Rig& rig, u16 realm, sim::UnitKind kind, f32 px, f32 py) {
  // The realm pays as any build does: short of gold, no tile passes and
  // nothing changes.
  return build_at_nearest_site(rig, realm, kind, px, py, true);
}

std::optional<u32> build_post_at(Rig& rig, u16 realm, u32 tile) {
  instant_build(rig, realm, sim::UnitKind::DefensePost, tile);
  const std::optional<u32> unit = slot_on_tile(rig.session.match, tile);
  if (unit && rig.session.match.units[*unit].owner == realm) return unit;
  return std::nullopt;
}

std::vector<Placement> build_posts_near(Rig& rig, u16 realm, f32 px, f32 py, u64 n, f64 spacing) {
  const sim::Match& m = rig.session.match;
  std::vector<u32> candidates;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == realm) candidates.push_back(t);
  sort_nearest_first(map_of(m).width, candidates, px, py);
  std::vector<Placement> posts;
  for (const u32 t : candidates) {
    if (posts.size() >= n) break;
    const bool spaced = std::ranges::all_of(posts, [&](const Placement& p) {
      return sim::tile_distance(*m.map, p.tile, t) >= spacing;
    });
    if (!spaced || sim::build_refusal(m, realm, sim::UnitKind::DefensePost, t)) continue;
    if (const std::optional<u32> unit = build_post_at(rig, realm, t)) posts.push_back({*unit, t});
  }
  return posts;
}

std::optional<Placement> build_post_facing(Rig& rig, u16 x, u16 r, f32 px, f32 py) {
  const sim::Match& m = rig.session.match;
  std::vector<u32> candidates;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == r && !sim::build_refusal(m, r, sim::UnitKind::DefensePost, t) &&
        realm_within_radius(m, t, 5, x))
      candidates.push_back(t);
  if (candidates.empty()) return std::nullopt;
  sort_nearest_first(map_of(m).width, candidates, px, py);
  const u32 t = candidates.front();
  if (const std::optional<u32> unit = build_post_at(rig, r, t)) return Placement{*unit, t};
  return std::nullopt;
}

std::optional<u16> choose_scene_seat(const sim::Match& m, std::optional<u16> local) {
  if (local) return local;
  std::optional<u16> best;
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.seated && r.alive && (!best || r.tiles >= m.players[*best].tiles)) best = r.id;
  return best;
}

std::optional<u16> nearest_rival(const sim::Match& m, u16 realm, f32 px, f32 py) {
  if (m.players.size() < 2) return std::nullopt;
  bool any_border = false;
  for (const sim::Realm& r : m.players)
    if (is_rival_of(r, realm) && sim::borders_realm(m, realm, r.id)) any_border = true;
  const u32 width = map_of(m).width;
  std::vector<std::optional<f32>> keys(m.players.size());
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    const u16 owner = m.tile_owner[t];
    if (owner == 0 || owner >= keys.size()) continue;
    const f32 key = nearest_key(width, t, px, py);
    if (!keys[owner] || total_order_bits(key) < total_order_bits(*keys[owner])) keys[owner] = key;
  }
  std::optional<u16> best;
  for (const sim::Realm& r : m.players) {
    if (!is_rival_of(r, realm) || !keys[r.id] || (any_border && !sim::borders_realm(m, realm, r.id))) continue;
    if (!best || total_order_bits(*keys[r.id]) < total_order_bits(*keys[*best])) best = r.id;
  }
  return best;
}

std::optional<std::pair<f32, u16>> nearest_realm_tile_sq(const sim::Match& m, f32 px, f32 py, u16 realm) {
  const u32 width = map_of(m).width;
  std::optional<u32> best;
  f32 best_key = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != realm) continue;
    const f32 key = nearest_key(width, t, px, py);
    if (!best || key_before(key, t, best_key, *best)) best = t, best_key = key;
  }
  if (!best) return std::nullopt;
  return std::pair{best_key, realm};
}

std::string realm_display_name(const sim::Match& m, u16 realm) {
  WQ_ASSERT(realm < m.players.size());
  return m.players[realm].name;
}

std::string tile_pair(const sim::Match& m, u32 tile) {
  const sim::TileMap& map = map_of(m);
  return fmt::format("({}, {})", map.x_of(tile), map.y_of(tile));
}

std::string pick_option_text(u8 pick) {
  if (pick == sim::NO_BYTE) return "None";
  WQ_ASSERT(pick < json::EnumNames<sim::PickKind>::names.size());
  return fmt::format("Some({})", json::EnumNames<sim::PickKind>::names[pick]);
}

u32 level_on_tile(const sim::Match& m, u32 tile) {
  const std::optional<u32> slot = slot_on_tile(m, tile);
  return slot && m.units[*slot].alive ? structure_level(m.units[*slot]) : 0;
}

std::string point_text(f32 x, f32 y) { return fmt::format("({}, {})", x, y); }

std::vector<OptionItem> option_items(std::string_view text) {
  std::vector<OptionItem> items;
  usize at = text.find(':');
  while (at != std::string_view::npos) {
    const usize from = at + 1;
    at = text.find(':', from);
    const std::string_view item = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    const usize eq = item.find('=');
    items.push_back({item.substr(0, eq), eq == std::string_view::npos ? std::nullopt : std::optional(item.substr(eq + 1))});
  }
  return items;
}

}  // namespace wq::app
