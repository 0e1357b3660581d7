// The building card states, the Airport's cards and the research and rival
// states of `--picks-demo`.

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_helpers.h"
#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

using sim::TechId;

constexpr f32 CARD_DISTANCE = 55.0f;
constexpr f32 AIRPORT_DISTANCE = 80.0f;
constexpr u32 RESEARCH_WAIT_CAP = 300;

// The Research screen shown, on a project when given.
void show_research(Rig& rig, std::optional<TechId> project) {
  rig.hud.open_sheet = 2;
  if (project) rig.hud.research.selected = static_cast<i8>(*project);
}

}  // namespace

std::pair<u32, u32> research_pace(TechId project) {
  // The largest pace factor of the kinds 1 to 6 for the project, never below 1/1
  // (kind 0 always gives 1/1).
  constexpr std::array<u8, 6> KINDS{1, 2, 3, 4, 5, 6};
  const Fraction best = largest_research_factor(KINDS, static_cast<u8>(project), Fraction{1, 1});
  return {static_cast<u32>(best.num), static_cast<u32>(best.den)};
}

u32 research_wait_step(TechId project) {
  const auto [p, q] = research_pace(project);
  return 4 * ((4 * p + 3 * q - 1) / (3 * q));
}

std::vector<TechId> all_project_ids() {
  std::vector<TechId> all;
  for (u8 t = 0; t < sim::TECH_COUNT; ++t) all.push_back(static_cast<TechId>(t));
  return all;
}

PickshotFrame research_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  if (state == "research") {
    build_labs(rig, seat, 1);
    const std::optional<TechId> started = start_paid_research(rig, seat, TechId::Engineering);
    if (!started) return failed();
    const TechId tech = *started;
    const u8 p = static_cast<u8>(tech);
    const u32 step = research_wait_step(tech);
    const u32 work = sim::research_project_info(tech).ticks, done = m.realm_rules[seat].progress;
    u32 rem = work > done ? work - done : 0;
    if (rem > 0) --rem;
    if (step <= rem) run_ticks(rig, std::min(rem / step, RESEARCH_WAIT_CAP));
    if (m.realm_rules[seat].current != p) {
      rig.line(fmt::format("--picks-demo research: {} is no longer learning {}", realm_display_name(m, seat),
                           sim::research_project_info(tech).name));
      return failed();
    }
    show_research(rig, tech);
    rig.line(fmt::format("{} is learning {}", realm_display_name(m, seat), sim::research_project_info(tech).name));
    return failed();
  }
  if (state == "research-late" || state == "research-late-new") {
    build_labs(rig, seat, 2);
    grant_research(rig, seat, all_project_ids());
    for (const sim::PickKind k : {sim::PickKind::Garrison, sim::PickKind::Bastion, sim::PickKind::FreightHub})
      order_and_tick(rig, seat, sim::Action::ChooseUpgrade{k});
    top_up_gold(m, seat);
    // The late screen has seen every project finish; the new one shows them as news.
    if (state == "research-late") rig.hud.research.fresh = 0;
    show_research(rig, std::nullopt);
    rig.line(fmt::format("{} knows every project", realm_display_name(m, seat)));
    return failed();
  }
  if (state == "research-fortification") {
    show_research(rig, TechId::Fortification);
    return failed();
  }
  // "rival", "rival-jetage"
  const std::optional<u16> rival = nearest_rival(m, seat, px, pz);
  if (!rival) {
    rig.line(fmt::format("--picks-demo {}: no other realm", state));
    return failed();
  }
  if (state == "rival") {
    constexpr std::array LIST{TechId::Logistics, TechId::Engineering, TechId::Fortification};
    grant_research(rig, *rival, LIST);
    rig.line(fmt::format("{} finished Fortification", realm_display_name(m, *rival)));
  } else {
    constexpr std::array LIST{TechId::Aviation, TechId::JetAge};
    grant_research(rig, *rival, LIST);
    rig.line(fmt::format("{} finished Jet Age", realm_display_name(m, *rival)));
  }
  return failed();
}

PickshotFrame building_card_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  // A nation fixes the paths a finished project opens; the staged path is the seat's own.
  m.settings.no_bot_picks = true;
  std::vector<TechId> research{TechId::Engineering};
  sim::UnitKind kind = sim::UnitKind::City;
  std::string_view what = "city";
  if (state == "cracked-card") research.push_back(TechId::Fortification);
  if (state == "port-card") research = {TechId::Rocketry}, kind = sim::UnitKind::Port, what = "port";
  if (state == "silo-card") research = {TechId::Enrichment}, kind = sim::UnitKind::MissileSilo, what = "silo";
  grant_research(rig, seat, research);
  const std::optional<Placement> b = build_near_point(rig, seat, kind, px, pz);
  if (!b) {
    rig.line(fmt::format("--picks-demo {}: no {} tile", state, what));
    return failed();
  }
  if (state == "caps" || state == "cracked-card") {
    order_and_tick(rig, seat,
                   sim::Action::PickUpgrade{b->tile, state == "caps" ? sim::PickKind::Exchange : sim::PickKind::Shelter});
    run_ticks(rig, 110);
  }
  // A crack mends 1,800 ticks after its blast: cracked from now on.
  if (state == "cracked-card") m.blast_marks.insert_or_assign(b->tile, m.tick);
  if (state == "shift-all-city") rig.hud.shift_preview = shift_all_preview(m, seat, sim::PickKind::Garrison, *b, px, pz);
  rig.selection = b->unit;
  return staged_at(m.map->width, b->tile, CARD_DISTANCE);
}

PickshotFrame airport_states(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  sim::Match& m = rig.session.match;
  // A nation fixes the paths a finished project opens: Aviation would fix the
  // Airports on another path before their Airlift is ordered.
  m.settings.no_bot_picks = true;
  if (state == "captured-airlift") return captured_airlift(px, pz, rig, seat);
  if (state == "airlift-incoming") return incoming_airlift(px, pz, rig, seat);
  constexpr std::array AVIATION{TechId::Aviation};
  constexpr std::array JET_AGE{TechId::JetAge};
  grant_research(rig, seat, AVIATION);
  if (state != "airport-card") grant_research(rig, seat, JET_AGE);
  const std::optional<Placement> a = build_near_point(rig, seat, sim::UnitKind::Airport, px, pz);
  if (!a) {
    rig.line(fmt::format("--picks-demo {}: no airport tile", state));
    return failed();
  }
  if (state != "airport-card") {
    give_pick(rig, seat, a->tile, sim::PickKind::Airlift);
    hand_structure(rig, seat, a->tile, sim::UnitKind::Airport);
    m.players[seat].troops = std::max(m.players[seat].troops, 1'000'000.0);
    m.settings.spawn_immunity_ticks = 0;
  }
  rig.selection = a->unit;
  if (state == "airport-card" || state == "airport-card-jet") return staged_at(m.map->width, a->tile, AIRPORT_DISTANCE);
  return aim_airlift(state, px, pz, rig, seat, *a);
}

}  // namespace wq::app
