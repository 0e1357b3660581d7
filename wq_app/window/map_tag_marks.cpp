#include "wq_app/window/map_tag_marks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_app/window/screen_lists.h"
#include "wq_app/window/session.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/marks/world_tags.h"
#include "wq_hud/warboard/arrival.h"
#include "wq_sim/airlift.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/space/space.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::app {
namespace {

constexpr f32 TAG_MARGIN = 96;

// The point `lift` over the ground at (x, z), when it lies within the margin of the screen.
std::optional<render::ScreenPoint> tag_point(const MatchSession& s, const CameraView& c, f32 x, f32 z, f32 w, f32 h,
                                             f32 lift = 0) {
  const render::Vec3 g = ground_point(s.view, x, z);
  const auto p = world_to_screen(c, {g.x, g.y + lift, g.z});
  if (!p || p->x < -TAG_MARGIN || p->x > w + TAG_MARGIN || p->y < -TAG_MARGIN || p->y > h + TAG_MARGIN) return std::nullopt;
  return p;
}

}  // namespace

FarTags far_tags(f32 distance, bool nuke_aim, bool wide) {
  if (distance < 460.0f) return {.all = true};
  const f32 t = std::clamp((distance - 550.0f) / 100.0f, 0.0f, 1.0f);
  return {.weapons = nuke_aim, .marked = wide, .contested_airports = t * t * (3.0f - 2.0f * t) > 0.99f};
}

void layout_unit_tags(MatchSession& s, const CameraView& c, f32 w, f32 h, f32 distance) {
  const sim::Match& m = s.match;
  std::vector<hud::UnitMark>& out = s.screen.unit_marks;
  out.clear();
  bool wide = s.controls.tool.kind == TOOL_LASERS;
  if (s.local_realm) {
    // The laser in orbit is in its striking state while it is aimed at a place.
    const std::optional<u32> laser = sim::laser_satellite_of(m, *s.local_realm);
    const auto* sat = laser && *laser < m.units.size() ? m.units[*laser].data.get_if<sim::UnitData::Satellite>() : nullptr;
    wide = wide || (sat && std::holds_alternative<sim::SatOrder::Tile>(sat->order.value));
  }
  const FarTags far = far_tags(distance, s.controls.tool.kind == TOOL_BOMB, wide);
  const f32 lift = 1.2f * s.view.unit_scale;
  for (const view::StructureTag& t : s.view.structure_tags) {
    const sim::UnitSlot slot = sim::unit_slot_index(m, t.unit);
    if (!slot.found) continue;
    const sim::Unit& u = m.units[slot.slot];
    const bool kept = far.all ||
                      (far.weapons && (u.kind == sim::UnitKind::MissileSilo || u.kind == sim::UnitKind::SamLauncher)) ||
                      (far.marked && s.view.marked_units.contains(t.unit)) ||
                      (far.contested_airports && u.alive && u.kind == sim::UnitKind::Airport &&
                       sim::airport_contested(m, u.tile));
    const auto p = kept ? tag_point(s, c, t.x, t.z, w, h, lift) : std::nullopt;
    if (!p) continue;
    out.push_back({.progress_shown = static_cast<f32>(t.building),
                   .progress = t.progress,
                   .slot = slot.slot,
                   .level = t.level,
                   .x = p->x,
                   .y = p->y,
                   .owner = t.owner,
                   .quiet = t.building == 0});
  }
}

void project_map_tags(MatchSession& s, f32 w, f32 h, f32 pixels_per_point) {
  ScreenLists& l = s.screen;
  const sim::Match& m = s.match;
  l.wanderburg_marks.clear();
  l.leader_marks.clear();
  // The plates' and bunker marks' pixels, in interface points, within the margin.
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  const auto in_points = [&](const render::ScreenPoint& at) -> std::optional<render::ScreenPoint> {
    const render::ScreenPoint p{at.x / ppp, at.y / ppp};
    if (p.x < -TAG_MARGIN || p.x > w + TAG_MARGIN || p.y < -TAG_MARGIN || p.y > h + TAG_MARGIN) return std::nullopt;
    return p;
  };
  for (const HullPlate& plate : l.hull_plates) {
    const view::FortressTag& t = plate.plate;
    const sim::UnitSlot slot = sim::unit_slot_index(m, t.unit);
    if (!slot.found) continue;
    const auto p = in_points(plate.at);
    if (!p) continue;
    hud::WanderburgMark mark{.state_text = t.status,
                             .state_ticks = t.held_ticks,
                             .slot = slot.slot,
                             .health = t.health,
                             .x = p->x,
                             .y = p->y,
                             .owner = t.owner,
                             .guns_cold = t.reloading != 0};
    if (const auto* f = m.units[slot.slot].data.get_if<sim::UnitData::Fortress>(); f && f->scuttle_at) {
      mark.scuttling = 1;
      mark.scuttle_seconds = *f->scuttle_at > m.tick ? (*f->scuttle_at - m.tick + 9) / 10 : 0;
    }
    if (const std::optional<sim::WanderburgCard> st = sim::wanderburg_state(m, slot.slot))
      mark.trend = st->state == 3 ? -1 : st->state == 4 ? 1 : 0;
    l.wanderburg_marks.push_back(mark);
  }
  for (const BunkerMark& bunker : l.bunker_marks) {
    const view::LeaderTag& t = bunker.mark;
    const sim::UnitSlot slot = sim::unit_slot_index(m, t.unit);
    if (!slot.found) continue;
    if (const auto p = in_points(bunker.at))
      l.leader_marks.push_back({.slot = slot.slot,
                                // The warning band stands for the nearest threat's distance.
                                .safety = t.reach > 0 ? std::min(static_cast<f32>(t.reach) / 30.0f, 1.0f) : 1.0f,
                                .safe_ticks = t.ticks_left,
                                .threat_tiles = t.reach,
                                .x = p->x,
                                .y = p->y,
                                .owner = t.owner,
                                .sister = t.form == 1,
                                .in_bunker = (t.inside & 1) != 0});
  }
}

std::vector<hud::NukeTag> prepare_nuke_tags(const MatchSession& s, const CameraView& c, f32 w, f32 h) {
  const sim::Match& m = s.match;
  std::vector<hud::NukeTag> out;
  std::vector<u16> launchers;
  for (usize i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    if (!u.alive || u.kind != sim::UnitKind::Nuke) continue;
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!n || u.owner >= m.players.size()) continue;
    const u32 mw = m.map->width;
    const f32 x = static_cast<f32>(n->x), z = static_cast<f32>(n->y);
    const f32 tx = static_cast<f32>(n->target % mw) + 0.5f, tz = static_cast<f32>(n->target / mw) + 0.5f;
    const f32 speed = n->kind == sim::NukeKind::Warhead ? 20.0f : 10.0f;
    const f32 wait = n->launch_at > m.tick ? static_cast<f32>(n->launch_at - m.tick) : 0.0f;
    const f32 eta = (std::hypot(tx - x, tz - z) / speed + wait) / 10.0f;
    const bool at_us = !s.local_realm || sim::realms_are_friends(m, *s.local_realm, n->target_owner);
    const auto known = std::find(launchers.begin(), launchers.end(), u.owner);
    if (known != launchers.end()) {
      hud::NukeTag& tag = out[static_cast<usize>(known - launchers.begin())];
      ++tag.count;
      tag.eta = std::min(tag.eta, eta);
      tag.at_us = tag.at_us || at_us;
      continue;
    }
    launchers.push_back(u.owner);
    hud::NukeTag tag{.count = 1, .eta = eta, .target_point = {tx, tz}, .launcher = u.owner, .at_us = at_us ? u8{1} : u8{0}};
    if (const auto p = ground_to_screen(s.view, c, x, z)) tag.screen_point = {p->x, p->y};
    else tag.near = 2;  // off the screen
    out.push_back(tag);
  }
  std::erase_if(out, [&](const hud::NukeTag& t) {
    return t.near == 2 || t.screen_point.first < 0 || t.screen_point.second < 0 || t.screen_point.first > w ||
           t.screen_point.second > h;
  });
  return out;
}

namespace {

// A plane's tag stands this high over the ground where the view has not drawn it.
constexpr f32 PLANE_TAG_HEIGHT = 6;
constexpr f32 HUB_MARKER_RADIUS = 6;
constexpr f32 PLANE_MARKER_RADIUS = 8;
constexpr f32 BOAT_MARKER_RADIUS = 5;

}  // namespace

std::vector<hud::WorldTag> collect_world_labels(const MatchSession& s, const CameraView& c, f32 w, f32 h) {
  const sim::Match& m = s.match;
  std::vector<hud::WorldTag> out;
  if (w <= 0 || h <= 0) return out;
  const u32 mw = m.map->width;
  const auto tile_centre = [&](u32 tile) {
    return std::pair{static_cast<f32>(tile % mw) + 0.5f, static_cast<f32>(tile / mw) + 0.5f};
  };
  // The airlift's labels, the drops in the air and then the valid hubs, and
  // the view's words over the hubs: each whose place projects, on the screen
  // or off it.
  for (const sim::AirliftFlight& f : m.air->drop_records) {
    if (m.tick < f.leave || m.tick >= f.arrive) continue;  // on the ground yet, or down
    std::optional<render::ScreenPoint> p;
    // A realm has at most one drop in the air: its plane is the view's label of that realm.
    const auto drawn = std::find_if(s.view.airlift.labels.begin(), s.view.airlift.labels.end(),
                                    [&](const view::PlaneLabel& l) { return l.realm == f.owner; });
    if (drawn != s.view.airlift.labels.end()) {
      p = world_to_screen(c, {drawn->x, drawn->y, drawn->z});
    } else {
      const auto [tx, tz] = hud::flight_position(f, *m.map, m.tick);
      const f32 x = static_cast<f32>(tx) + 0.5f, z = static_cast<f32>(tz) + 0.5f;
      render::Vec3 at = ground_point(s.view, x, z);
      at.y += PLANE_TAG_HEIGHT;
      p = world_to_screen(c, at);
    }
    if (!p) continue;
    hud::WorldTag tag{.kind = hud::WorldTag::Landing{.troops = f.troops,
                                                     .ticks_left = f.arrive - m.tick,
                                                     .flight_ticks = f.arrive - f.leave},
                      .x = p->x, .y = p->y, .radius = PLANE_MARKER_RADIUS,
                      .realm_a = static_cast<i16>(f.owner), .realm_b = static_cast<i16>(f.victim)};
    // Just after SAMs cut into the plane its tag shows the troops left and the cut.
    if (drawn != s.view.airlift.labels.end() && drawn->hit == 1)
      tag.kind = hud::WorldTag::Troops{.landing_known = true,
                                       .ticks_left = f.arrive - m.tick,
                                       .cut_shown = true,
                                       .cut = drawn->hit_value,
                                       .troops = drawn->troops};
    out.push_back(std::move(tag));
  }
  for (const sim::Airhead& hub : m.air->airheads) {
    if (!sim::supply_hub_valid(m, hub)) continue;
    const auto [x, z] = tile_centre(hub.tile);
    if (const auto p = ground_to_screen(s.view, c, x, z))
      out.push_back({.kind = hud::WorldTag::Hub{}, .x = p->x, .y = p->y, .radius = HUB_MARKER_RADIUS,
                     .realm_a = static_cast<i16>(hub.owner), .realm_b = static_cast<i16>(hub.victim)});
  }
  // The words over the Supply Hubs: reinforced, linked up, taken or lost.
  for (const view::HubLabel& label : s.view.hub_labels)
    if (const auto p = ground_to_screen(s.view, c, label.x, label.z))
      out.push_back(hud::hub_label_tag(label, p->x, p->y, HUB_MARKER_RADIUS));
  // The shares lost at places, in the local realm's colours.
  const i16 local = static_cast<i16>(s.local_realm.value_or(0));
  for (const view::LossMark& loss : s.view.loss_marks)
    if (const auto p = ground_to_screen(s.view, c, loss.x, loss.z))
      out.push_back({.kind = hud::WorldTag::Floating{.text = fmt::format(
                         "-{}%", ui::format_trimmed_number(std::round(static_cast<f64>(loss.fraction) * 100.0)))},
                     .x = p->x, .y = p->y, .realm_a = local});
  // Then the boats' troop tags, within the margin.
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.kind != sim::UnitKind::Transport) continue;
    const auto* t = u.data.get_if<sim::UnitData::Transport>();
    if (!t || t->returning || t->troops <= 0) continue;
    const auto [x, z] = unit_map_position(u, mw);
    const auto p = tag_point(s, c, static_cast<f32>(x), static_cast<f32>(z), w, h);
    if (!p) continue;
    hud::WorldTag::Troops troops{.troops = t->troops};
    if (const std::optional<u32> left = hud::steps_to_finish(m, u)) {
      troops.landing_known = true;
      troops.ticks_left = *left;
    }
    if (const std::optional<u32> cut = sim::boat_cut_percent(*t)) {
      troops.cut_shown = true;
      troops.cut = *cut;
    }
    out.push_back({.kind = troops, .x = p->x, .y = p->y, .radius = BOAT_MARKER_RADIUS,
                   .realm_a = static_cast<i16>(u.owner), .realm_b = static_cast<i16>(t->target)});
  }
  return out;
}

std::optional<hud::StartPins> start_pins_of(const view::StartView& v) {
  if (v.labels.empty() || v.fade <= 0) return std::nullopt;
  hud::StartPins pins;
  for (const view::StartLabel& l : v.labels) {
    hud::StartPin pin{.label = l.name, .x = l.at.first, .y = l.at.second, .highlighted = l.own};
    if (l.seated) pin.colour = ui::Color32::from_rgb(l.colour[0], l.colour[1], l.colour[2]);
    pins.pins.push_back(std::move(pin));
  }
  pins.marker = {v.pointer.first, v.pointer.second};
  if (v.pointer_state != 2) pins.marker_state = v.pointer_state == 1;
  pins.fade = v.fade;
  return pins;
}

}  // namespace wq::app
