#include "wq_app/captures/msgshot.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/pickshot/research_scenes.h"
#include "wq_app/cli/options.h"
#include "wq_base/text.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/research.h"

namespace wq::app {
namespace {

constexpr f64 LAB_GOLD = 1'000'000'000.0;
constexpr u32 LAB_BUILD_TICKS = 202;

// The seat of a demo made the local realm; none printed as the option's refusal.
std::optional<u16> seat_for(Rig& rig, std::optional<u16>& local_realm, std::string_view option) {
  const std::optional<u16> seat = choose_scene_seat(rig.session.match, local_realm);
  if (!seat) {
    rig.line(fmt::format("{}: no realm to seat", option));
    return std::nullopt;
  }
  local_realm = *seat;
  return seat;
}

}  // namespace

void demo_labs(Rig& rig, std::optional<u16>& local_realm, std::string_view text, f32 px, f32 pz) {
  const std::optional<u16> seat = seat_for(rig, local_realm, "--demo-labs");
  if (!seat) return;
  sim::Match& m = rig.session.match;
  const bool going_up = text == "going-up";
  const u32 target = text == "part" ? 2 : 4;
  m.players[*seat].gold = std::max(m.players[*seat].gold, LAB_GOLD);
  for (u32 round = 0; round < 32 && sim::realm_lab_levels(m, *seat) < target; ++round) {
    std::optional<u32> site;
    f32 best = 0;
    for (u32 t = 0; t < m.tile_owner.size(); ++t) {
      if (m.tile_owner[t] != *seat || sim::build_refusal(m, *seat, sim::UnitKind::Laboratory, t)) continue;
      const f32 key = nearest_key(m.map->width, t, px, pz);
      if (!site || key < best) site = t, best = key;
    }
    if (!site) {
      rig.line("--demo-labs: nowhere to build");
      break;
    }
    order_and_tick(rig, *seat, sim::Action::Build{sim::UnitKind::Laboratory, *site});
    if (!(going_up && sim::realm_lab_levels(m, *seat) >= target)) run_ticks(rig, LAB_BUILD_TICKS);
  }
  if (!going_up) run_ticks(rig, LAB_BUILD_TICKS);
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != *seat || u.kind != sim::UnitKind::Laboratory) continue;
    const auto* s = u.data.get_if<sim::unit_data::Structure>();
    const u32 level = s ? s->level : 1, pending = s ? s->pending : 0;
    rig.line(fmt::format("lab at {}: level {} (target {}), ready {}", tile_pair(m, u.tile), level, level + pending,
                         pending == 0));
  }
  rig.line(fmt::format("{} holds {} lab levels, {} at speed (cap {})", realm_display_name(m, *seat),
                       sim::realm_lab_levels(m, *seat), sim::count_labs(m, *seat), 4));
}

void demo_tribes(Rig& rig, std::optional<u16>& local_realm, u32 n, f32 px, f32 pz) {
  const std::optional<u16> seat = seat_for(rig, local_realm, "--demo-tribes");
  if (!seat) return;
  const sim::Match& m = rig.session.match;
  std::vector<std::pair<f32, u16>> tribes;
  for (const sim::Realm& r : m.players)
    if (r.id != 0 && r.kind == sim::RealmKind::Tribe && r.seated && r.alive)
      if (const std::optional<std::pair<f32, u16>> near = nearest_realm_tile_sq(m, px, pz, r.id)) tribes.push_back(*near);
  // Squares are never negative nor NaN: their order is the total order.
  std::ranges::stable_sort(tribes, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (u32 k = 0; k < std::min<usize>(n, tribes.size()); ++k) {
    const sim::Realm& tribe = m.players[tribes[k].second];
    const sim::Event e{sim::events::PlayerConquered{tribe.id, *seat, tribe.gold}};
    hud::hud_event_feed(rig.hud, m, local_realm, std::span(&e, 1), 0.5f * static_cast<f32>(k));
    rig.line(fmt::format("{} took {}: {:.0f} gold", realm_display_name(m, *seat), tribe.name, tribe.gold));
  }
}

void demo_research_done(Rig& rig, std::optional<u16>& local_realm, std::string_view list) {
  const std::optional<u16> seat = seat_for(rig, local_realm, "--demo-research-done");
  if (!seat) return;
  sim::Match& m = rig.session.match;
  u32 k = 0;
  for (const std::string_view piece : comma_pieces(list)) {
    if (const std::optional<sim::TechId> tech = research_by_name(piece)) {
      m.realm_rules.at(*seat).research |= 1u << static_cast<u32>(*tech);
      const sim::Event e{sim::events::ResearchDone{*seat, *tech}};
      hud::hud_event_feed(rig.hud, m, local_realm, std::span(&e, 1), static_cast<f32>(k));
      rig.line(fmt::format("{} finished {}", realm_display_name(m, *seat),
                           sim::research_project_name(*tech, m.players[*seat].culture)));
    } else {
      rig.line(fmt::format("--demo-research-done: no project {}", piece));
    }
    ++k;
  }
}

void stage_bar_research(Rig& rig, std::optional<u16>& local_realm) {
  sim::Match& m = rig.session.match;
  const std::optional<u16> seat = choose_scene_seat(m, local_realm);
  if (!seat) return;
  local_realm = *seat;
  if (sim::count_realm_units(m, *seat, sim::UnitKind::Laboratory) == 0) {
    const f64 kept = m.players.at(*seat).gold;
    top_up_gold(m, *seat);
    build_labs(rig, *seat, 1);
    m.players[*seat].gold = kept;
  }
  sim::RealmRules& rules = m.realm_rules.at(*seat);
  const auto listed = [](const std::vector<u8>& list, u8 p) { return std::ranges::find(list, p) != list.end(); };
  const auto learnt = [&](u8 p) { return (rules.research & (1u << p)) != 0; };
  std::vector<u8> list;
  if (rules.current != sim::NO_BYTE) list.push_back(rules.current);
  while (list.size() < 3) {
    std::optional<u8> next;
    for (u8 p = 0; p < sim::TECH_COUNT && !next; ++p) {
      if (p == static_cast<u8>(sim::TechId::Heritage) || learnt(p) || listed(list, p)) continue;
      const auto& needs = sim::research_project_info(static_cast<sim::TechId>(p)).needs;
      if (std::ranges::all_of(needs, [&](sim::TechId n) { return learnt(static_cast<u8>(n)) || listed(list, static_cast<u8>(n)); }))
        next = p;
    }
    if (!next) break;
    list.push_back(*next);
  }
  if (list.empty()) {
    rules.current = sim::NO_BYTE;
    rules.queue.clear();
    return;
  }
  if (rules.current == sim::NO_BYTE)
    rules.progress = 2 * sim::research_project_info(static_cast<sim::TechId>(list[0])).ticks / 5;
  rules.current = list[0];
  rules.queue.assign(list.begin() + 1, list.end());
}

void stage_capture_bar(CaptureWorld& w, const Options& o) {
  if (!o.capture_bar || o.research_state || o.research_choice) return;
  Rig rig = staging_rig(w);
  std::optional<u16>& local = w.session->local_realm;
  stage_bar_research(rig, local);
  if (rig.fault) w.staging_fault = rig.fault;
  if (local) {
    w.seat = local;
    w.hud_player = local;
    w.view().viewer = local;
  }
}

void stage_message_demos(CaptureWorld& w, const Options& o) {
  if (!o.demo_labs && !o.demo_tribes && !o.demo_research_done) return;
  Rig rig = staging_rig(w);
  const f32 px = w.camera.target.x, pz = w.camera.target.z;
  std::optional<u16>& local = w.session->local_realm;
  if (o.demo_labs) demo_labs(rig, local, *o.demo_labs, px, pz);
  if (o.demo_tribes) demo_tribes(rig, local, *o.demo_tribes, px, pz);
  if (o.demo_research_done) demo_research_done(rig, local, *o.demo_research_done);
  if (local) {
    w.seat = local;
    w.hud_player = local;
    w.view().viewer = local;
  }
}

}  // namespace wq::app
