#include "wq_app/captures/pickshot/visuals3.h"

#include <algorithm>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "wq_app/captures/pickshot/airfocus.h"
#include "wq_app/captures/pickshot/part3.h"
#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_sim/event.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/picks/picks.h"

namespace wq::app {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

// Whose building each pick of a row goes on.
enum class Owners : u8 {
  Alternate,  // the seat at even positions (counting the row), the rival at odd ones
  RowEach,    // the seat's first row, the rival's second
  Seat,       // all the seat's
};
// How the sites lie around the owner's start tile.
enum class Layout : u8 {
  Spaced,  // rows of sites 32 apart, centred on the start
  Row14,   // one row of six, 14 apart
  Sparse,  // the nearest free sites to a 3 by 2 grid 60 apart, at least 60 from each other
};

struct VisualState {
  std::string_view name;
  std::array<PickKind, 6> picks{};
  u32 count = 0;
  u32 rows = 1;
  Owners owners = Owners::Alternate;
  Layout layout = Layout::Spaced;
  f32 distance = 0;
};

constexpr PickKind HUB = PickKind::FreightHub, ARMS = PickKind::ArmsWorks, FOUNDRY = PickKind::Foundry,
                   OBSERVATORY = PickKind::Observatory, PATENT = PickKind::PatentOffice,
                   SALVAGE = PickKind::SalvageYard;

constexpr VisualState VISUAL_STATES[] = {
    {"lab-tiers", {OBSERVATORY, PATENT, SALVAGE}, 3, 1, Owners::Alternate, Layout::Spaced, 110},
    {"factory-tiers", {HUB, ARMS, FOUNDRY}, 3, 2, Owners::RowEach, Layout::Spaced, 110},
    {"troop-chip", {HUB, ARMS, FOUNDRY}, 3, 1, Owners::Seat, Layout::Spaced, 145},
    {"foundry-band", {FOUNDRY}, 1, 1, Owners::Alternate, Layout::Spaced, 340},
    {"observatory-band", {OBSERVATORY}, 1, 1, Owners::Alternate, Layout::Spaced, 340},
    {"far-factory-lab", path_list, 6, 1, Owners::Seat, Layout::Row14, 650},
    {"far-factory-lab-sparse", path_list, 6, 1, Owners::Seat, Layout::Sparse, 650},
    {"visual-close-hub", {HUB}, 1, 1, Owners::Alternate, Layout::Spaced, 15},
    {"visual-close-arms", {ARMS}, 1, 1, Owners::Alternate, Layout::Spaced, 15},
    {"visual-close-foundry", {FOUNDRY}, 1, 1, Owners::Alternate, Layout::Spaced, 15},
    {"visual-close-observatory", {OBSERVATORY}, 1, 1, Owners::Alternate, Layout::Spaced, 15},
    {"visual-close-think-tank", {PATENT}, 1, 1, Owners::Alternate, Layout::Spaced, 15},
};
// Any other "visual-close-" name shows the Salvage Yard.
constexpr VisualState OTHER_CLOSE{"visual-close-", {SALVAGE}, 1, 1, Owners::Alternate, Layout::Spaced, 15};

constexpr u32 GROWTH_ROUNDS = 3;
constexpr u32 GROWTH_TICKS = 550;
constexpr u32 TRAIN_WAIT_TICKS = 12000;
constexpr u32 QUIET_WAIT_TICKS = 1000;
constexpr f64 SPARSE_SPACING = 60.0;
constexpr f32 SALVAGE_DISTANCE = 145.0f;

std::optional<VisualState> visual_state(std::string_view state) {
  for (const VisualState& s : VISUAL_STATES)
    if (s.name == state) return s;
  if (state.starts_with("visual-close-")) return OTHER_CLOSE;
  return std::nullopt;
}

// Three pushes from the realm's land into the free land nearest its start.
void grow_from_start(Rig& rig, u16 realm) {
  const std::optional<u32> start = rig.session.match.players.at(realm).start;
  if (!rig.check(start.has_value(), "the realm's start tile")) return;
  order_and_tick(rig, realm, sim::Action::SetAttackRatio{0.5});
  for (u32 round = 0; round < GROWTH_ROUNDS && !rig.fault; ++round) {
    const std::optional<u32> tile = free_land_beside(rig.session.match, realm, *start);
    if (!tile) continue;
    order_and_tick(rig, realm, sim::Action::Attack{*tile});
    run_ticks(rig, GROWTH_TICKS);
  }
}

// The owner's free tile where the kind may stand, at least 60 from every
// placed site, nearest the point; the lower tile of equals.
std::optional<u32> sparse_site(const sim::Match& m, u16 owner, UnitKind kind, f32 px, f32 py,
                               std::span<const u32> placed) {
  std::optional<u32> best;
  f32 best_key = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != owner || m.tile_unit[t] != 0 || sim::build_refusal(m, owner, kind, t)) continue;
    if (!std::ranges::all_of(placed, [&](u32 s) { return sim::tile_distance(*m.map, s, t) >= SPARSE_SPACING; }))
      continue;
    const f32 key = nearest_key(m.map->width, t, px, py);
    if (!best || key < best_key) best = t, best_key = key;
  }
  return best;
}

// One building of the pick's kind for the owner about its start, raised to
// level 3 when asked, its pick in force; the site, none after a failed check.
std::optional<u32> stage_site(Rig& rig, const VisualState& s, u16 owner, u32 row, u32 k, bool level3,
                              std::span<const u32> placed) {
  sim::Match& m = rig.session.match;
  const PickKind pick = s.picks[k];
  const UnitKind kind = sim::pick_building(pick);
  const std::optional<u32> start = m.players.at(owner).start;
  if (!rig.check(start.has_value(), "the realm's start tile")) return std::nullopt;
  const auto [cx, cy] = centre_of(m, *start);
  f32 px = cx, py = cy;
  if (s.layout == Layout::Row14) {
    px += 14.0f * static_cast<f32>(k % 6) - 35.0f;
    py += 14.0f * static_cast<f32>(k / 6) - 28.0f;
  } else if (s.layout == Layout::Sparse) {
    const f32 gx = cx + 60.0f * static_cast<f32>(k % 3) - 60.0f, gy = cy + 60.0f * static_cast<f32>(k / 3) - 30.0f;
    const std::optional<u32> site = sparse_site(m, owner, kind, gx, gy, placed);
    if (!rig.check(site.has_value(), "six legal sparse sites at least60 tiles apart")) return std::nullopt;
    std::tie(px, py) = centre_of(m, *site);
  } else {
    px += 32.0f * (static_cast<f32>(k) - static_cast<f32>(s.count - 1) / 2.0f);
    py += 32.0f * (static_cast<f32>(row) - static_cast<f32>(s.rows - 1) / 2.0f);
  }
  const std::optional<Placement> built = build_nearest(rig, owner, kind, px, py);
  if (!rig.check(built.has_value(), "legal attachment building")) return std::nullopt;
  if (level3) {
    m.settings.instant_build = true;
    for (int i = 0; i < 2; ++i) order_and_tick(rig, owner, sim::Action::Build{kind, built->tile});
    m.settings.instant_build = false;
  }
  give_pick(rig, owner, built->tile, pick);
  if (!rig.check(sim::part3_pick_live(m, built->tile, pick),
                 "assertion failed: rig.session.game.part3_pick_live(tile, pick)"))
    return std::nullopt;
  return built->tile;
}

// The Arms Works' train run to a new station of the seat's; the tile it
// delivered troops at.
std::optional<u32> troop_train_arrival(Rig& rig, u16 me, std::span<const u32> sites) {
  sim::Match& m = rig.session.match;
  const auto works = std::ranges::find_if(sites, [&](u32 t) {
    const sim::PickEntry* p = sim::pick_on(m, t);
    return p != nullptr && p->kind == ARMS;
  });
  if (!rig.check(works != sites.end(), "legal rail station")) return std::nullopt;
  const std::optional<u32> station = rail_station_site(m, me, *works);
  if (!rig.check(station.has_value(), "legal rail station")) return std::nullopt;
  m.settings.instant_build = true;
  order_and_tick(rig, me, sim::Action::Build{UnitKind::City, *station});
  m.settings.instant_build = false;
  order_and_tick(rig, me, sim::Action::SetTroopRatio{0.0});
  const auto delivered = [&]() -> std::optional<u32> {
    for (const sim::Event& e : m.events)
      if (const auto* d = e.get_if<sim::events::TroopsDelivered>(); d && d->owner == me && d->troops > 0)
        return d->tile;
    return std::nullopt;
  };
  std::optional<u32> at;
  for (u32 i = 0; i < TRAIN_WAIT_TICKS && !rig.fault && !at; ++i) {
    run_ticks(rig, 1);
    at = delivered();
  }
  if (!rig.check(at.has_value(), "actual troop train arrival")) return std::nullopt;
  return at;
}

// The part 3 scenes' Salvage capture, framed on the tile the seat's Salvage
// Yard earned from.
PickshotFrame salvage_chip(f32 px, f32 pz, Rig& rig, u16 me) {
  const PickshotFrame card = part3_scene("salvage-card", px, pz, rig, me);
  if (!rig.check(card.kind != FrameKind::Failed, "legal Salvage capture")) return failed();
  const sim::Match& m = rig.session.match;
  std::optional<u32> tile;
  for (const sim::Event& e : m.events)
    if (const auto* s = e.get_if<sim::events::Salvaged>(); s && s->owner == me) {
      tile = s->tile;
      break;
    }
  if (!rig.check(tile.has_value(), "actual salvage event")) return failed();
  rig.selection = std::optional<u32>{};
  return staged_at(m.map->width, *tile, SALVAGE_DISTANCE);
}

}  // namespace

u32 trains_in_motion(const sim::Match& m) {
  return static_cast<u32>(
      std::ranges::count_if(m.units, [](const sim::Unit& u) { return u.alive && u.kind == UnitKind::Train; }));
}

PickshotFrame stage_visuals3(std::string_view state, f32 px, f32 pz, Rig& rig, u16 me) {
  if (state == "salvage-chip") return salvage_chip(px, pz, rig, me);
  const std::optional<VisualState> s = visual_state(state);
  if (!s) return not_mine();
  sim::Match& m = rig.session.match;
  m.settings.no_bot_picks = true;
  learn_project(rig, me, TechId::Engineering);
  learn_project(rig, me, TechId::Logistics);
  const std::optional<u16> rival = nearest_rival(m, me, px, pz);
  if (rival) {
    top_up_gold(m, *rival);
    learn_project(rig, *rival, TechId::Engineering);
    learn_project(rig, *rival, TechId::Logistics);
  }
  // The match is quieted first: with its gold floored a nation's own turn
  // would spend it on buildings of its choosing and reach the Laboratory's cap
  // before the staging does, and a seat taken off its turns alone is overrun
  // by the nations about it. Every seated realm takes no bot turn from here
  // on and every running attack is called back.
  for (const u16 r : seated_realms(m)) m.players[r].kind = sim::RealmKind::Player;
  for (const auto& [attacker, id] : running_attack_list(m)) order_and_tick(rig, attacker, sim::Action::Retreat{id});
  grow_from_start(rig, me);
  if (rival) grow_from_start(rig, *rival);
  const u16 other = rival.value_or(me);
  std::vector<u32> sites;
  for (u32 row = 0; row < s->rows && !rig.fault; ++row)
    for (u32 k = 0; k < s->count && !rig.fault; ++k) {
      const u16 owner = s->owners == Owners::Seat      ? me
                        : s->owners == Owners::RowEach ? (row == 0 ? me : other)
                                                       : ((k + row) % 2 == 0 ? me : other);
      const bool level3 = s->owners == Owners::RowEach && row == 1;
      if (const std::optional<u32> site = stage_site(rig, *s, owner, row, k, level3, sites)) sites.push_back(*site);
    }
  if (rig.fault || sites.empty()) return failed();
  const u32 middle = sites[sites.size() / 2];
  const bool band = state.ends_with("band");
  if (band) rig.hud.hovered_tile = middle;
  if (state == "troop-chip") {
    const std::optional<u32> at = troop_train_arrival(rig, me, sites);
    if (!at) return failed();
    rig.selection = std::optional<u32>{};
    return staged_at(m.map->width, *at, s->distance);
  }
  rig.selection = std::optional<u32>{};
  if (state == "lab-tiers" || state == "factory-tiers") {
    for (u32 i = 0; i < QUIET_WAIT_TICKS && !rig.fault && trains_in_motion(m) > 0; ++i) run_ticks(rig, 1);
    if (!rig.check(trains_in_motion(m) == 0, "quiet real-tick train frame")) return failed();
    rig.hud.messages.clear();
  }
  if (band) return staged_at(m.map->width, middle, s->distance);
  f32 sx = 0, sy = 0;
  for (const u32 t : sites) {
    const auto [x, y] = centre_of(m, t);
    sx += x, sy += y;
  }
  const f32 n = static_cast<f32>(sites.size());
  return {FrameKind::Staged, {sx / n, sy / n, s->distance}};
}

}  // namespace wq::app
