#include <algorithm>
#include <functional>
#include <iterator>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/pickshot/airfocus.h"
#include "wq_app/captures/pickshot/airhead.h"
#include "wq_app/captures/pickshot/airvisuals.h"
#include "wq_app/captures/pickshot/culturevisuals.h"
#include "wq_app/captures/pickshot/heritage.h"
#include "wq_app/captures/pickshot/map.h"
#include "wq_app/captures/pickshot/part2.h"
#include "wq_app/captures/pickshot/part3.h"
#include "wq_app/captures/pickshot/picks_demo.h"
#include "wq_app/captures/pickshot/sams.h"
#include "wq_app/captures/pickshot/specials3.h"
#include "wq_app/captures/pickshot/trench.h"
#include "wq_app/captures/pickshot/visuals3.h"
#include "wq_app/captures/pickshot/warning.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/cli/options.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/screen_lists.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/hud.h"
#include "wq_view/view.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_render/camera.h"

namespace wq::app {
namespace {

using SceneStager = PickshotFrame (*)(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat);

// The picked-moment scenes in the order a state is offered to them. A slot
// without a stager declines every state; a slot with a name filter sees only
// the states it lets through; a final slot's answer ends the dispatch even
// when it frames nothing.
struct SceneSlot {
  std::string_view name;
  SceneStager stage = nullptr;
  bool (*takes)(std::string_view) = nullptr;
  bool final = false;
};

bool state_in(std::string_view s, std::span<const std::string_view> names) {
  return std::ranges::find(names, s) != names.end();
}
bool state_in(std::string_view s, std::initializer_list<std::string_view> names) {
  return state_in(s, std::span<const std::string_view>(names.begin(), names.size()));
}

constexpr std::string_view AIR_VISUAL_STATES[] = {
    "decoy-far",     "pens-tiers",    "bomber-down",    "decoy-badge",    "contested-dot",   "bomber-parked",
    "bomber-sortie", "sweep-circling", "trireme-at-sea", "trireme-detail", "focused-raid-far"};
bool air_visual_state(std::string_view s) {
  return state_in(s, AIR_VISUAL_STATES) || (s.size() >= 12 && s.starts_with("pens-detail-"));
}

constexpr SceneSlot SCENES[] = {
    {"stage_airhead", stage_airhead, nullptr, false},
    {"airvisuals_scene", airvisuals_scene, air_visual_state, false},
    {"stage_warning_shot", stage_warning_shot, is_warning_shot_scene, true},
    {"culturevisuals_scene", culturevisuals_scene, nullptr, false},
    {"stage_visuals3", stage_visuals3, nullptr, false},
    {"stage_airfocus", stage_airfocus, nullptr, false},
    {"stage_specials", stage_specials, nullptr, false},
    {"stage_heritage", stage_heritage, nullptr, false},
    {"part3_scene", part3_scene, nullptr, false},
    {"part2_scene", part2_scene, nullptr, false},
    {"map_scene", map_scene, nullptr, false},
    {"stage_trench", stage_trench, nullptr, false},
    {"sams_scene", sams_scene, nullptr, false},
};

// The state groups the scenes leave to the dispatcher.
constexpr std::string_view RESEARCH_STATES[] = {"research", "research-late", "research-late-new",
                                                "research-fortification", "rival", "rival-jetage"};
constexpr std::string_view BUILDING_CARD_STATES[] = {"caps",      "city-card",    "port-card",
                                                     "silo-card", "cracked-card", "shift-all-city"};
constexpr std::string_view AIRPORT_STATES[] = {"airport-card",    "airport-card-jet", "airlift-aim",     "airlift-posted",
                                               "airlift-refused", "captured-airlift", "airlift-incoming"};


// The state offered to the scenes in their order, then to the state groups.
PickshotFrame offer_picks_demo(std::string_view state, f32 px, f32 pz, Rig& rig, u16 seat) {
  for (const SceneSlot& slot : SCENES) {
    if (slot.takes && !slot.takes(state)) continue;
    if (!slot.stage) continue;
    const PickshotFrame f = slot.stage(state, px, pz, rig, seat);
    if (slot.final || f.kind != FrameKind::NotMine) return f;
  }
  if (state_in(state, RESEARCH_STATES)) return research_states(state, px, pz, rig, seat);
  if (state_in(state, BUILDING_CARD_STATES)) return building_card_states(state, px, pz, rig, seat);
  if (state_in(state, AIRPORT_STATES)) return airport_states(state, px, pz, rig, seat);
  return post_states(state, px, pz, rig, seat);
}

}  // namespace

std::string unknown_picks_state_line(std::string_view state) {
  return fmt::format(
      "--picks-demo: no state {}; try card, card-hover, fitting, picked, sheet, enemy, captured, shift-all, ghost, "
      "waiting, research, rival, blown, or v06 city-tiers, port-tiers, airport-tiers, silo-tiers, cracked, "
      "shelter-band, battery-fire, harbour-ring, airlift-apron, airlift-flight, airlift-landing, far, spark; or on "
      "the map tiers, map-fitting, tarp, scorched-ring, belt-armed, belt-spent, mines, fuse-9, fuse-2, fuse-6, blow, "
      "crater, hatch, count, count-plain, or the trench lines chain, chain-near, chain-400, chain-far, water-gap, cut, "
      "trench-hover, or the SAM's sam-tiers, sam-far, sam-radar, sam-flak, sam-auto",
      state);
}

namespace {

}  // namespace

PickshotFrame stage_picks_demo(std::string_view state, f32 px, f32 pz, Rig& rig, std::optional<u16>& local_realm) {
  sim::Match& m = rig.session.match;
  const std::optional<u16> seat = choose_scene_seat(m, local_realm);
  if (!seat) {
    rig.line("--picks-demo: no realm to seat");
    return failed();
  }
  local_realm = *seat;
  top_up_gold(m, *seat);
  const PickshotFrame f = offer_picks_demo(state, px, pz, rig, *seat);
  if (rig.new_seat) local_realm = *rig.new_seat;
  return f;
}

std::optional<f32> sam_scene_distance(std::string_view state, f32 d, bool phone) {
  f32 factor = 0;
  if (state == "sam-far" || state == "sam-radar")
    factor = 1.0f;
  else if (state == "sam-flak" || state == "sam-auto")
    factor = 0.6f;
  else if (state == "sam-tiers")
    factor = 0.8f;
  else
    return std::nullopt;
  return phone ? d * factor : d;
}

f32 picks_demo_distance(std::string_view state, f32 d, bool phone) {
  if (state_in(state, {"lab-tiers", "troop-chip", "salvage-chip", "factory-tiers"})) return phone ? d * 0.65f : d;
  if (state.size() >= 15 && state.starts_with("far-factory-lab")) return d;
  if (const std::optional<f32> air = airhead_distance(state, d, phone)) return *air;
  if (const std::optional<f32> part2 = part2_distance(state, d, phone)) return *part2;
  if (const std::optional<f32> trench = trench_distance(state, d, phone)) return *trench;
  if (const std::optional<f32> sam = sam_scene_distance(state, d, phone)) return *sam;
  // The map's rule answers for every other state.
  return picks_demo_close_factor(state, d, phone).distance;
}

namespace {

// Strictly inside the middle of the picture, clear of the panels around it.
bool boat_in_clear_middle(std::optional<ui::Pos2> p, u32 width, u32 height) {
  const f32 w = static_cast<f32>(width), h = static_cast<f32>(height);
  return p && p->x > 0.2f * w && p->x < 0.75f * w && p->y > 0.25f * h && p->y < 0.7f * h;
}

// One line for each live boat of the realm: where it is drawn on the capture's
// screen at 0.3 above the sea, and whether that is in the clear middle.
void say_boats_on_screen(const render::Camera& camera, std::pair<u32, u32> size, const sim::Match& m, u16 realm,
                         const std::function<void(std::string_view)>& say) {
  const auto [width, height] = size;
  for (usize slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    if (!u.alive || u.owner != realm || u.kind != sim::UnitKind::Transport) continue;
    const u32 id = sim::unit_id_of(m, static_cast<u32>(slot));
    const auto [x, z] = unit_map_position(u, m.map->width);
    const std::optional<render::ScreenPoint> p =
        render::project_to_screen(camera, width, height, {static_cast<f32>(x), 0.3f, static_cast<f32>(z)});
    const std::optional<ui::Pos2> on = p ? std::optional(ui::Pos2{p->x, p->y}) : std::nullopt;
    say(fmt::format("real boat{} {} projection {}", id,
                    boat_in_clear_middle(on, width, height) ? "central" : "off the clear middle", debug_point(on)));
  }
}

}  // namespace

void turn_picks_demo_camera(render::Camera& camera, std::pair<u32, u32> size, std::string_view state,
                            const sim::Match& match, std::optional<u16> hud_player,
                            const std::function<void(std::string_view)>& say) {
  // A scene on the water is seen from the sea's level, not the sea bed's.
  if (state_in(state, {"trireme-at-sea", "warning-shot", "warning-shot-far"}))
    camera.target.y = std::max(camera.target.y, 0.0f);
  if (state_in(state, {"bomber-down", "trireme-detail", "bomber-sortie"})) camera.yaw = std::numbers::pi_v<f32> / 2;
  // A warning shot is seen across its line of fire.
  if (const std::optional<WarningWatch> watch = start_warning_watch(state, match, hud_player))
    if (const std::optional<f32> yaw = warning_watch_yaw(*watch, match)) camera.yaw = *yaw;
  if (state == "trireme-detail") {
    camera.yaw = std::numbers::pi_v<f32> / 4;
    camera.pitch = std::numbers::pi_v<f32> / 6;
  } else if (state == "trireme-at-sea") {
    camera.yaw = std::numbers::pi_v<f32> / 2;
    if (hud_player) say_boats_on_screen(camera, size, match, *hud_player, say);
  }
}

void stage_picks_demo_capture(CaptureWorld& w, const Options& o) {
  if (!o.picks_demo) return;
  Rig rig = staging_rig(w);
  rig.marks = &w.view().event_marks;
  rig.overlay = &w.view().marks;
  const f32 px = w.camera.target.x, pz = w.camera.target.z;
  const PickshotFrame f = stage_picks_demo(*o.picks_demo, px, pz, rig, w.session->local_realm);
  if (rig.fault) {
    w.staging_fault = rig.fault;
    return;
  }
  if (w.session->local_realm) {
    w.seat = w.session->local_realm;
    w.hud_player = w.seat;
    w.view().viewer = w.seat;
  }
  if (rig.selection) {
    w.selected_unit = *rig.selection;
    w.session->controls.selected_unit = *rig.selection;
  }
  if (rig.target_realm) w.view().highlight = *rig.target_realm;
  if (rig.airlift) {
    // The aim armed from the Airport as a click on its card would, and shown
    // onto the hovered tile.
    w.session->controls.tool = ArmedTool{TOOL_AIRLIFT, 0};
    w.hud.aim_mode = hud::AIRLIFT_MODE;
    w.hud.chosen_airport = rig.airlift->airport;
    hud::airlift_aim(w.hud, w.view().marks.airlift, w.match(), w.session->local_realm, rig.airlift->hovered);
    w.view().marks.airhead = airhead_marks_of_tool(w.hud, w.view().marks.airlift, w.match(), w.session->local_realm);
  }
  if (rig.placing) {
    w.session->controls.tool = ArmedTool{TOOL_BUILD, static_cast<u8>(*rig.placing)};
    w.hud.aim_mode = TOOL_BUILD;
    w.hud.aim_kind = static_cast<u8>(*rig.placing);
  }
  // A scene's own HUD aim (the landing boat's, the cable's) arms the tool.
  if (w.hud.aim_mode == TOOL_LANDING_BOAT || w.hud.aim_mode == TOOL_CABLE)
    w.session->controls.tool = ArmedTool{w.hud.aim_mode, 0};
  if (f.kind != FrameKind::Staged || o.focus) return;
  const std::string_view state = *o.picks_demo;
  move_capture_camera(w, f.focus.x, f.focus.z, picks_demo_distance(state, f.focus.distance, o.phone.has_value()));
  turn_picks_demo_camera(w.camera, w.size, state, w.match(), w.hud_player, say_of(w));
}

}  // namespace wq::app
