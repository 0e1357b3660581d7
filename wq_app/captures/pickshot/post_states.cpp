// The Defense Post states: a row of the seat's posts near the camera, and the
// moment of its paths that the state names; every unknown name lands here too.

#include <array>

#include <fmt/format.h>

#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/window/session.h"
#include "wq_hud/cards/path_section.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"

namespace wq::app {
namespace {

constexpr f32 POST_DISTANCE = 55.0f;
constexpr std::array ENGINEERING{sim::TechId::Engineering};

// The Research screen put away.
void put_research_away(Rig& rig) {
  if (rig.hud.open_sheet == 2) rig.hud.open_sheet = 0;
  rig.hud.research.fresh = 0;
}

// "enemy", "blown", "captured": a rival's post beside the seat's land.
PickshotFrame rival_post(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const std::optional<u16> rival = nearest_rival(m, seat, px, pz);
  if (!rival) {
    rig.line(fmt::format("--picks-demo {}: no other realm", state));
    return failed();
  }
  top_up_gold(m, *rival);
  grant_research(rig, *rival, ENGINEERING);
  const sim::PickKind pick = state == "captured" ? sim::PickKind::Battery : sim::PickKind::Scorched;
  const std::optional<Placement> q = build_post_facing(rig, seat, *rival, px, pz);
  if (!q) {
    rig.line(fmt::format("--picks-demo {}: no ground of {} beside {}'s to put a post on", state,
                         realm_display_name(m, *rival), realm_display_name(m, seat)));
    return failed();
  }
  order_and_tick(rig, *rival, sim::Action::PickUpgrade{q->tile, pick});
  run_ticks(rig, 90);
  put_research_away(rig);
  if (state == "enemy") {
    rig.selection = q->unit;
    return staged_at(m.map->width, q->tile, POST_DISTANCE);
  }
  m.players[seat].troops = 5'000'000.0;
  order_and_tick(rig, seat, sim::Action::SetAttackRatio{0.9});
  order_and_tick(rig, seat, sim::Action::Attack{q->tile});
  bool taken = false;
  for (u32 i = 0; i < 1500 && !taken; ++i) {
    run_ticks(rig, 1);
    const std::optional<u32> on = slot_on_tile(m, q->tile);
    taken = on && m.units[*on].owner == seat;
  }
  rig.line(fmt::format("{} took {}'s post: {}", realm_display_name(m, seat), realm_display_name(m, *rival), taken));
  if (state == "captured") {
    run_ticks(rig, 60);
    rig.selection = q->unit;
  } else {
    run_ticks(rig, 105);
    rig.selection = std::optional<u32>{};
  }
  return staged_at(m.map->width, q->tile, POST_DISTANCE);
}

}  // namespace

hud::Hud::ShiftPreview shift_all_preview(const sim::Match& m, u16 seat, sim::PickKind pick, Placement anchor, f32 px,
                                         f32 pz) {
  hud::Hud::ShiftPreview preview{.tiles = hud::shift_all_list(m, seat, pick, anchor.tile, px, pz),
                                 .unit = sim::unit_id_of(m, anchor.unit),
                                 .pick = static_cast<u8>(pick)};
  preview.price = sim::pick_price(m, seat, pick) * static_cast<f64>(preview.tiles.size());
  return preview;
}

std::optional<u32> ghost_post_tile(const sim::Match& m, u16 seat, u32 anchor) {
  std::optional<u32> best;
  f64 best_d = 0;
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != seat || m.tile_unit[t] != 0) continue;
    if (sim::build_refusal(m, seat, sim::UnitKind::DefensePost, t)) continue;
    const f64 d = sim::tile_distance(*m.map, anchor, t);
    if (!best || d < best_d) best = t, best_d = d;
  }
  return best;
}

PickshotFrame post_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  const std::vector<Placement> posts = build_posts_near(rig, seat, px, pz, 4, 14.0);
  grant_research(rig, seat, ENGINEERING);
  if (posts.empty()) {
    rig.line(fmt::format("--picks-demo {}: nowhere to build a post", state));
    return failed();
  }
  rig.line(fmt::format("{} knows Engineering and holds {} posts, the first at {}", realm_display_name(m, seat),
                       posts.size(), tile_pair(m, posts.front().tile)));
  const Placement p = posts.front();
  const PickshotFrame framed = staged_at(m.map->width, p.tile, POST_DISTANCE);
  if (state == "enemy" || state == "blown" || state == "captured") return rival_post(state, px, pz, rig, seat);
  if (state == "card" || state == "card-hover") {
    rig.selection = p.unit;
    rig.hud.card_hover = state == "card-hover";
  } else if (state == "shift-all") {
    rig.selection = p.unit;
    rig.hud.shift_preview = shift_all_preview(m, seat, sim::PickKind::Bastion, p, px, pz);
  } else if (state == "fitting" || state == "picked") {
    const bool fitting = state == "fitting";
    order_and_tick(rig, seat, sim::Action::PickUpgrade{p.tile, fitting ? sim::PickKind::Bastion : sim::PickKind::Battery});
    run_ticks(rig, fitting ? 30 : 90);
    rig.selection = p.unit;
  } else if (state == "waiting") {
    rig.selection = std::optional<u32>{};
  } else if (state == "sheet") {
    rig.selection = p.unit;
    rig.hud.heritage_sheet = sim::unit_id_of(m, p.unit);
    rig.hud.armed_pick = 255;
  } else if (state == "ghost") {
    rig.hud.heritage_sheet.reset();
    rig.placing = sim::UnitKind::DefensePost;
    const std::optional<u32> g = ghost_post_tile(m, seat, p.tile);
    rig.line(fmt::format("a free tile for the ghost: {}", g ? fmt::format("Some({})", tile_pair(m, *g)) : "None"));
    rig.selection = std::optional<u32>{};
  } else {
    rig.line(unknown_picks_state_line(state));
    rig.selection = std::optional<u32>{};
    return framed;
  }
  put_research_away(rig);
  return framed;
}

}  // namespace wq::app
