#include "wq_app/captures/scene_support.h"

#include <algorithm>
#include <array>
#include <iterator>

#include <fmt/format.h>

#include "wq_app/captures/option_words.h"
#include "wq_app/window/map_orders.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/war/fronts.h"

namespace wq::app {
namespace {

constexpr std::array<f32, 4> RING_GREEN{0.3686f, 0.8902f, 0.4353f, 0.55f};
constexpr std::array<f32, 4> RING_RED{1.0f, 0.3608f, 0.3608f, 0.55f};

// How many of the tiles the realm holds now.
u64 held_by(std::span<const u32> tiles, std::span<const u16> owners, u16 realm) {
  return static_cast<u64>(std::ranges::count_if(tiles, [&](u32 t) { return t < owners.size() && owners[t] == realm; }));
}

std::string push_text(std::string_view what, u64 inside, u64 front_in, u64 outside, u64 front_out) {
  const f64 deep_in = static_cast<f64>(inside) / static_cast<f64>(std::max<u64>(front_in, 1));
  const f64 deep_out = static_cast<f64>(outside) / static_cast<f64>(std::max<u64>(front_out, 1));
  return fmt::format("taken in the {} {} ({:.1f} tiles deep over its {} front tiles), outside it within {:.0f} tiles {} "
                     "({:.1f} deep over {})",
                     what, inside, deep_in, front_in, 90.0, outside, deep_out, front_out);
}

}  // namespace

ScriptedPointer scripted_pointer_step(u64 state, f64 time, u8 kind, f32 x, f32 y, std::vector<ui::Event>& events) {
  static constexpr u64 QUIET[] = {3, 7, 10, 12, 27};
  if (std::ranges::find(QUIET, state) == std::end(QUIET)) {
    const ui::Pos2 at{x, y};
    switch (kind) {
      case 0:
        events.push_back(ui::event::PointerMoved{at});
        events.push_back(ui::event::PointerButton{at, ui::PointerButton::Primary, true, {}});
        break;
      case 1: events.push_back(ui::event::PointerMoved{at}); break;
      case 2:
        events.push_back(ui::event::PointerButton{at, ui::PointerButton::Primary, false, {}});
        events.push_back(ui::event::PointerGone{});
        break;
      default: break;
    }
  }
  return ScriptedPointer{state, kind, x, y, time};
}

std::vector<MarkerRing> marker_ring(const sim::TileMap& map, u32 tile, f32 a, f32 b, bool good) {
  return {MarkerRing{static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f, a, b,
                     good ? RING_GREEN : RING_RED}};
}

std::vector<MarkerRing> green_marker_ring(const sim::TileMap& map, u32 tile, f32 a, f32 b) {
  return marker_ring(map, tile, a, b, true);
}

std::vector<std::string> siege_contributor_lines(const sim::Match& m, std::span<const sim::DiscEntry> disc) {
  std::vector<std::string> out;
  for (const sim::DiscEntry& e : disc)
    out.push_back(fmt::format("{} brings {:.0f} to the disc, erodes with {:.1f}% of its land, weight {:.3f}",
                              realm_name_or_nobody(m, e.realm), e.pressure, e.share * 100.0, e.lean));
  return out;
}

std::string disc_report(const SpearheadTally& a, std::span<const u16> owners) {
  return push_text("disc", held_by(a.inside, owners, a.pusher), a.front_in, held_by(a.outside, owners, a.pusher),
                   a.front_out);
}

std::string breach_report(const BreachTally& t, const sim::Match& m) {
  const bool open = std::ranges::any_of(m.space->breaches, [&](const sim::Breach& b) {
    return b.realm == t.pusher && b.victim == t.victim && sim::fortress_command_ready(m, b);
  });
  return push_text("breach", held_by(t.in_breach, m.tile_owner, t.pusher), t.front_in_breach,
                   held_by(t.beside_breach, m.tile_owner, t.pusher), t.front_beside_breach) +
         (open ? "; the breach open" : "; the breach shut");
}

std::string beam_progress_text(std::span<const sim::Sweep> sweeps) {
  std::vector<hud::CaptureBeam> beams;
  beams.reserve(sweeps.size());
  for (const sim::Sweep& s : sweeps) beams.push_back({s.step, s.path.size()});
  std::string out;
  hud::beam_list_text(out, beams);
  return out;
}

bool nuked_shot_ok(const sim::Match& m, u16 seat, std::pair<f32, f32> point, bool nations_only, u32 tile) {
  const u16 owner = m.tile_owner[tile];
  if (owner == 0 || owner == seat || owner >= m.players.size() || sim::realms_are_friends(m, seat, owner)) return false;
  const sim::Realm& r = m.players[owner];
  if (!r.seated || !r.alive) return false;
  const sim::TileMap& map = *m.map;
  const f32 dx = static_cast<f32>(map.x_of(tile)) + 0.5f - point.first;
  const f32 dy = static_cast<f32>(map.y_of(tile)) + 0.5f - point.second;
  if (dx * dx + dy * dy < 48400.0f) return false;
  if (m.tile_unit[tile] != 0) return false;
  return !nations_only || r.kind == sim::RealmKind::Nation;
}

std::optional<u32> nuked_shot_target(const sim::Match& m, u16 seat, std::pair<f32, f32> point, bool nations_only,
                                     u32 first, u32 last) {
  const sim::TileMap& map = *m.map;
  std::optional<std::pair<f32, u32>> best;
  for (u32 t = first; t < std::min<u32>(last, map.tile_count()); ++t) {
    if (!nuked_shot_ok(m, seat, point, nations_only, t)) continue;
    const f32 dx = static_cast<f32>(map.x_of(t)) + 0.5f - point.first;
    const f32 dy = static_cast<f32>(map.y_of(t)) + 0.5f - point.second;
    if (!best || dx * dx + dy * dy < best->first) best = std::pair{dx * dx + dy * dy, t};
  }
  return best ? std::optional(best->second) : std::nullopt;
}

std::set<u32> tiles_attacked_in(const sim::Match& m, u16 realm) {
  std::set<u32> out;
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && a.target == realm) out.insert(a.front.begin(), a.front.end());
  return out;
}

void push_unique_code(std::vector<u8>& codes, u8 code) {
  if (code != 5 && std::ranges::find(codes, code) == codes.end()) codes.push_back(code);
}

std::set<u16> realms_attacked_by(const sim::Match& m, u16 realm) {
  std::set<u16> out;
  for (const sim::AttackState& a : m.attacks)
    if (!a.finished && a.attacker == realm && a.target != 0) out.insert(a.target);
  return out;
}

std::set<u16> keys_in_state(const std::map<u16, u8>& states, u8 state) {
  std::set<u16> out;
  for (const auto& [key, value] : states)
    if (value == state) out.insert(key);
  return out;
}

PicksDemoClose picks_demo_close_factor(std::string_view state, f32 distance, bool phone) {
  static constexpr std::string_view KEEP[] = {"cut", "chain-400", "chain-far"};
  static constexpr std::string_view NEAR[] = {"chain", "water-gap", "chain-near", "trench-hover"};
  static constexpr std::string_view CLOSE[] = {"tiers",      "mines",     "hatch",    "spark",  "tarp",
                                               "blow",       "crater",    "battery-fire", "belt-armed", "belt-spent",
                                               "fuse-2",     "fuse-6",    "fuse-9",   "scorched-ring", "map-fitting"};
  if (std::ranges::find(KEEP, state) != std::end(KEEP)) return {true, distance};
  if (std::ranges::find(NEAR, state) != std::end(NEAR)) return {true, phone ? 0.6f * distance : distance};
  return {false, phone && std::ranges::find(CLOSE, state) != std::end(CLOSE) ? 0.45f * distance : distance};
}

hud::NetFormPage net_form_state(const net::NetForm& saved) { return hud::NetFormPage{.form = saved}; }

std::vector<std::string> disc_lines(const sim::Match& m, std::span<const sim::DiscEntry> disc) {
  std::vector<std::string> out;
  out.reserve(disc.size());
  for (const sim::DiscEntry& e : disc) {
    const std::string_view name =
        e.realm == 0 || e.realm >= m.players.size() ? std::string_view("nobody") : std::string_view(m.players[e.realm].name);
    out.push_back(fmt::format("{} brings {:.0f} to the disc, erodes with {:.1f}% of its land, weight {:.3f}", name,
                              e.pressure, e.share * 100.0, e.lean));
  }
  return out;
}

std::string hash_text(u64 hash) { return fmt::format("{:016x}", hash); }

std::string match_hash_text(const sim::Match& m) { return hash_text(sim::match_state_hash(m)); }

std::optional<std::string> install_scene_state(const hud::SamThreatEstimate& scene, view::View& view) {
  mark_bomb_aim(view.marks, scene);
  return hud::sam_threat_chip(scene, view);
}

}  // namespace wq::app
