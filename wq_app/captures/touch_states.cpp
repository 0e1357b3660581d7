#include "wq_app/captures/touch_states.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/picking/target.h"

namespace wq::app {
namespace {

// The health of a warship put into the player's hand.
constexpr f64 HELD_WARSHIP_HEALTH = 1000.0;
// The charges the held culture card is given, unless it already has more.
constexpr u8 HELD_CARD_CHARGES = 2;
// The refusal that a send just refused shows.
constexpr std::string_view JUST_REFUSED = "they have only just arrived";

bool live_warship_of(const sim::Unit& u, u16 realm) {
  return u.alive && u.owner == realm && u.kind == sim::UnitKind::Warship;
}

bool owns_warship(const sim::Match& m, u16 realm) {
  return std::ranges::any_of(m.units, [&](const sim::Unit& u) { return live_warship_of(u, realm); });
}

// Select ships: the HUD player when it has a warship, else the first seated,
// living realm that has one.
void select_ships(CaptureWorld& w) {
  sim::Match& m = w.match();
  w.hud.select_ships_mode = true;
  if (w.hud_player && owns_warship(m, *w.hud_player)) return;
  for (u16 r = 1; r < m.players.size(); ++r) {
    if (!m.players[r].seated || !m.players[r].alive || !owns_warship(m, r)) continue;
    w.hud_player = r;
    w.session->local_realm = r;
    w.view().viewer = r;
    w.say(fmt::format("Select ships: as {}, who has a warship", m.players[r].name));
    return;
  }
  w.say("Select ships: nobody has a warship yet");
}

// The unit slot that the capture, its HUD and its view all take as selected.
void select_unit(CaptureWorld& w, std::optional<u32> slot) {
  w.selected_unit = slot;
  w.session->controls.selected_unit = slot;
  w.view().selected.reset();
  if (slot) w.view().selected = sim::unit_id_of(w.match(), *slot);
}

// A warship in the HUD player's hand: its first live one, else one put on the
// map's first ocean tile; no ocean at all leaves nothing selected.
void hold_warship(CaptureWorld& w) {
  if (!w.hud_player) return;
  sim::Match& m = w.match();
  const u16 player = *w.hud_player;
  for (u32 slot = 0; slot < m.units.size(); ++slot)
    if (live_warship_of(m.units[slot], player)) {
      select_unit(w, slot);
      return;
    }
  const sim::TileMap& map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t)
    if ((map.terrain[t] & sim::OCEAN_BIT) != 0) {
      select_unit(w, put_scene_unit(m, sim::UnitKind::Warship, player, t,
                                    sim::unit_data::Warship{
                                        .health = HELD_WARSHIP_HEALTH, .patrol_center = t, .patrol_target = t}));
      return;
    }
  select_unit(w, std::nullopt);
}

// The culture card held up: a ready item with charges, armed.
void hold_culture_card(CaptureWorld& w) {
  sim::Match& m = w.match();
  if (w.hud_player && hud::culture_power_state(m, *w.hud_player)) {
    sim::Realm& realm = m.players[*w.hud_player];
    if (sim::item_charges(realm) < HELD_CARD_CHARGES + 1) sim::item_charges(realm) = HELD_CARD_CHARGES;
    realm.item_running.reset();
  }
  w.session->controls.tool = ArmedTool{TOOL_CULTURE_ITEM, 0};
  w.hud.aim_mode = TOOL_CULTURE_ITEM;
  w.hud.aim_kind = 0;
}

// The HUD player as the aim asks for it: present while it is seated.
std::optional<u16> aiming_player(const CaptureWorld& w) {
  if (!w.hud_player || *w.hud_player >= w.match().players.size()) return std::nullopt;
  if (!w.match().players[*w.hud_player].seated) return std::nullopt;
  return w.hud_player;
}

std::string aim_text(const view::AimVerdict& v) {
  return fmt::format("Aim {{ rule: {}, attack: {}, land_ok: {}, open_land: {}, foe: {} }}", v.confirm, v.foreign,
                     v.land_reach, v.open_land, v.rival);
}

// The reticle at the point: its tile, the verdict there for the HUD player,
// and the names that stand on it (sea, row, flash, refusal); printed.
void place_reticle(const std::vector<std::string>& names, CaptureWorld& w, const render::Camera& camera, u32 width,
                   u32 height, ui::Pos2 point) {
  if (!w.view().renderer) return;
  const std::optional<render::GroundPoint> ground =
      ground_under_pointer(w.view(), camera, width, height, 1.0f, point.x, point.y);
  if (!ground) return;
  const auto has = [&](std::string_view n) { return std::ranges::find(names, n) != names.end(); };
  const sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  std::optional<u32> tile;
  const f32 fx = std::floor(ground->x), fz = std::floor(ground->z);
  if (fx >= 0 && fz >= 0 && fx < static_cast<f32>(map.width) && fz < static_cast<f32>(map.height))
    tile = static_cast<u32>(fx) + static_cast<u32>(fz) * map.width;
  hud::Hud& hud = w.hud;
  const std::optional<u16> player = aiming_player(w);
  const view::AimMode mode{static_cast<view::AimKind>(hud.aim_mode), hud.aim_kind};
  const view::AimVerdict v = view::aim_verdict(m, player, mode, tile, false, hud.quick_attack);
  hud::TargetState& t = hud.target;
  hud.touch_aim = std::pair{point.x, point.y};
  t.pointer = point;
  t.hovered_tile = tile;
  t.confirm = v.confirm;
  t.foreign = v.foreign;
  t.land_reach = v.land_reach;
  t.open_land = v.open_land;
  t.rival = v.rival;
  if (!names.empty()) {
    t.by_sea = list_has_sea(names) && v.foreign && v.land_reach;
    if (has("row")) {
      t.attack_row_open = true;
      t.row_opened_at = -1.0;
    }
    if (has("flash") && player)
      t.last_send = view::attack_preview(m, *player, tile, static_cast<f64>(hud.attack_share), t.by_sea, 0.0f);
    if (has("refusal")) {
      t.send_attempted = true;
      t.send_attempt_time = 0;
      hud.send_message = hud::HudHint{std::string(JUST_REFUSED), 0};
    }
  }
  w.say(fmt::format("the reticle at {}: {}, attack row {}", debug_pair(point), aim_text(v),
                    t.attack_row_open ? "open" : "shut"));
}

// A finger on the open ring's first wedge that may be taken, as the ring is
// laid out over the screen: a move there and a press.
void finger_on_ring(CaptureWorld& w, ui::RawInput& input, u32 width, u32 height) {
  const hud::Hud& hud = w.hud;
  const sim::Match& m = w.match();
  if (!hud.click_prompt || !w.hud_player || *w.hud_player >= m.players.size()) return;
  const std::vector<hud::RingWedge> wedges = hud::ring_wedges(m, *w.hud_player, *hud.click_prompt);
  const auto open = std::ranges::find_if(wedges, [](const hud::RingWedge& wedge) { return wedge.enabled; });
  if (open == wedges.end()) return;
  const usize k = static_cast<usize>(open - wedges.begin());
  const usize n = std::max<usize>(hud::build_bar_entry_count(m, *w.hud_player, *hud.click_prompt, false), 1);
  const f32 z = hud.menu_flag ? 1.0f : hud.hud_scale;
  const ui::Rect screen{{0, 0}, {static_cast<f32>(width) * z, static_cast<f32>(height) * z}};
  const hud::RingPlace place = hud::ring_place(hud, screen, {hud.click_prompt->x * z, hud.click_prompt->y * z});
  const hud::RingGeometry& ring = place.ring;
  const ui::Pos2 centre = place.centre;
  const f32 angle = (static_cast<f32>(k) + 0.5f) * 2.0f * std::numbers::pi_v<f32> / static_cast<f32>(n) -
                    std::numbers::pi_v<f32> / 2.0f;
  const f32 radius = (ring.inner + ring.outer) / 2.0f;
  const ui::Pos2 finger{(centre.x + radius * std::cos(angle)) / z, (centre.y + radius * std::sin(angle)) / z};
  input.events.push_back(ui::event::PointerMoved{finger});
  input.events.push_back(ui::event::PointerButton{finger, ui::PointerButton::Primary, true, {}});
  w.say(fmt::format("a finger on the ring's wedge {}: {}", k, open->label));
}

}  // namespace

void apply_touch_states(const std::vector<std::string>& names, CaptureWorld& w, const render::Camera& camera,
                        ui::RawInput& input, u32 width, u32 height, std::optional<ui::Pos2> reticle) {
  const auto has = [&](std::string_view n) { return std::ranges::find(names, n) != names.end(); };
  hud::Hud& hud = w.hud;
  if (has("ships")) select_ships(w);
  if (has("share")) {
    hud.target.share_panel_open = true;
    hud.share_drawer_open = true;
  }
  if (has("board")) {
    hud.show_every_row = true;
    hud.sheet = 1;  // the war board
  }
  if (has("build")) hud.drawer = 0;
  if (has("arms")) hud.drawer = 1;
  if (has("realm")) hud.sheet = 0;
  if (has("held") || has("hidden")) hold_warship(w);
  // The HUD keeps one mark for a card put away to its chip: the menu's and a send's alike.
  if (has("hidden") || has("fold")) hud.dismissed_unit = w.selected_unit;
  if (has("card")) hold_culture_card(w);
  if (has("lock")) {
    const ArmedTool& tool = w.session->controls.tool;
    hud.tool_locked_for = {tool.kind, tool.argument};
    hud.tool_locked = true;
  }
  if (has("quick")) hud.quick_attack = true;
  // The attack tag's "Tap the target again" line shows only with hint; it rests otherwise.
  hud.second_tap_hints = has("hint") ? 0 : 4;
  if (names.empty()) hud.target.by_sea = false;
  if (reticle) place_reticle(names, w, camera, width, height, *reticle);
  finger_on_ring(w, input, width, height);
}

}  // namespace wq::app
