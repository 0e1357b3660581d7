#include "wq_app/captures/nukedshot.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/window/session.h"
#include "wq_base/numeric.h"
#include "wq_base/numfmt.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar_record.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/tile_searches.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

constexpr std::array<std::string_view, 3> NUKED_NAMES{"Atom Bomb", "Hydrogen Bomb", "MIRV"};
// The ticks an Atom or a Hydrogen Bomb is played on, the most any wait plays,
// and the ticks a MIRV plays on after its first warhead.
constexpr u32 NUKED_TICKS = 28;
constexpr u32 NUKED_MOST_TICKS = 600;
constexpr u32 NUKED_MIRV_AFTER = 10;
// The launch waits this many ticks on its silo.
constexpr u32 NUKED_HOLD = 20;
// The Go of a line zooms in from farther than this.
constexpr f32 NUKED_GO_FAR = 400.0f;
constexpr f32 NUKED_GO_ZOOM = 200.0f;

bool nuked_seated_alive(const sim::Match& m, u16 realm) {
  return realm != 0 && realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

std::pair<f32, f32> nuked_tile_centre(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(map.x_of(tile)) + 0.5f, static_cast<f32>(map.y_of(tile)) + 0.5f};
}

bool nuked_holds_warhead(const sim::Match& m, u16 owner) {
  for (const sim::Unit& u : m.units)
    if (u.alive && u.kind == sim::UnitKind::Nuke && u.owner == owner)
      if (const auto* n = u.data.get_if<sim::unit_data::Nuke>(); n && n->kind == sim::NukeKind::Warhead) return true;
  return false;
}

// The realm a bar notice is about, for the subjects that name one.
std::optional<u16> nuked_notice_realm(const hud::MsgBarEntry& e) {
  using hud::SubjectTag;
  switch (e.subject.tag) {
    case SubjectTag::Launch:
    case SubjectTag::Hit:
    case SubjectTag::Stopped:
    case SubjectTag::Attack:
    case SubjectTag::RealmNote:
    case SubjectTag::Landing:
    case SubjectTag::Defeat:
      return static_cast<u16>(e.subject.payload);
    default:
      return std::nullopt;
  }
}

}  // namespace

NukedValue nuked_value(std::string_view value) {
  NukedValue v;
  v.jump = value.size() >= 5 && value.ends_with("-jump");
  while (value.ends_with("-jump")) value.remove_suffix(5);
  if (value == "mirv") v.kind = sim::NukeKind::Mirv;
  else if (value == "hydrogen") v.kind = sim::NukeKind::Hydrogen;
  return v;
}

std::optional<u16> nuked_seat(const sim::Match& m, std::optional<u16> hud_player, f32 x, f32 z) {
  if (hud_player) return hud_player;
  const sim::TileMap& map = *m.map;
  const i32 cx = sat_cast<i32>(x), cz = sat_cast<i32>(z);
  if (cx >= 0 && cz >= 0 && static_cast<u32>(cx) < map.width && static_cast<u32>(cz) < map.height) {
    const u32 land = view::map_tile_accessor(map, static_cast<u32>(cx) + static_cast<u32>(cz) * map.width);
    if (const u16 owner = m.tile_owner[land]; nuked_seated_alive(m, owner)) return owner;
  }
  std::optional<u16> largest;
  for (u16 r = 1; r < m.players.size(); ++r)
    if (nuked_seated_alive(m, r) && (!largest || m.players[r].tiles >= m.players[*largest].tiles)) largest = r;
  return largest;
}

std::optional<u32> nuked_aim_tile(const sim::Match& m, u16 seat, f32 x, f32 z) {
  const sim::TileMap& map = *m.map;
  std::optional<std::pair<f32, u32>> best;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != seat) continue;
    const auto [cx, cz] = nuked_tile_centre(map, t);
    const f32 d = (cx - x) * (cx - x) + (cz - z) * (cz - z);
    if (!best || d < best->first) best = std::pair{d, t};
  }
  return best ? std::optional(best->second) : std::nullopt;
}

std::optional<std::optional<std::pair<f32, f32>>> realm_line_go_point(const hud::Hud& hud, u16 realm) {
  using GoPoint = std::optional<std::pair<f32, f32>>;
  const hud::MsgBarQueue& bar = hud.feed_state.msgbar;
  // The waiting notices, newest first among equals, are newer than those on show.
  for (const hud::MsgBarEntry& e : bar.waiting)
    if (nuked_notice_realm(e) == realm) return std::optional<GoPoint>(std::in_place, e.place);
  for (auto it = bar.lines.rbegin(); it != bar.lines.rend(); ++it)
    if (nuked_notice_realm(*it) == realm) return std::optional<GoPoint>(std::in_place, it->place);
  for (auto it = hud.messages.rbegin(); it != hud.messages.rend(); ++it)
    if (it->realm == realm) return std::optional<GoPoint>(std::in_place, it->place);
  return std::nullopt;
}

void stage_nuked(CaptureWorld& w, std::string_view value, bool focus_given) {
  sim::Match& m = w.match();
  const sim::TileMap& map = *m.map;
  const f32 fx = w.camera.target.x, fz = w.camera.target.z;
  // 1. The seat.
  const std::optional<u16> seat = nuked_seat(m, w.hud_player, fx, fz);
  if (!seat) {
    w.say("--demo-nuked: no realm to seat");
    return;
  }
  w.seat = *seat;
  w.hud_player = *seat;
  w.session->local_realm = *seat < m.players.size() ? std::optional<u16>(*seat) : std::nullopt;
  w.view().viewer = w.session->local_realm;
  // 2. The kind and the jump.
  const NukedValue v = nuked_value(value);
  // 3. The aim.
  const std::optional<u32> aim = nuked_aim_tile(m, *seat, fx, fz);
  if (!aim) {
    w.say("--demo-nuked: the seat holds no land");
    return;
  }
  const auto [ax, ay] = nuked_tile_centre(map, *aim);
  // 4. The silo: a nation's land first, any realm's after.
  std::optional<u32> found = nuked_shot_target(m, *seat, {ax, ay}, true, 0, static_cast<u32>(map.tile_count()));
  if (!found) found = nuked_shot_target(m, *seat, {ax, ay}, false, 0, static_cast<u32>(map.tile_count()));
  if (!found) {
    w.say("--demo-nuked: no hostile land far enough off");
    return;
  }
  const u32 silo = view::map_tile_accessor(map, *found);
  const u16 launcher = m.tile_owner[silo];
  // 5. The launch.
  const u32 t0 = m.tick;
  const u32 slot = put_scene_unit(m, sim::UnitKind::MissileSilo, launcher, silo,
                                  sim::unit_data::Structure{.level = 1, .cooldown_until = 0, .ready_at = 0, .pending = 0, .reloads = {}});
  m.tile_unit[silo] = slot + 1;
  put_scene_unit(m, sim::UnitKind::Nuke, launcher, silo,
                 sim::unit_data::Nuke{.kind = v.kind,
                                      .x = static_cast<f64>(map.x_of(silo)) + 0.5,
                                      .y = static_cast<f64>(map.y_of(silo)) + 0.5,
                                      .target = *aim,
                                      .target_owner = *seat,
                                      .from = silo,
                                      .launch_at = t0 + NUKED_HOLD,
                                      .doomed_at = 0,
                                      .doomed_by = 0,
                                      .rolled = {},
                                      .cost = 0.0});
  const sim::Event launched(sim::events::NukeLaunched{
      .owner = launcher, .kind = v.kind, .target = *aim, .target_owner = *seat, .cost = 0, .silo = silo});
  const std::span<const sim::Event> told(&launched, 1);
  turn_view_and_sound(*w.session, told, 0.0f, false, false);
  hud::hud_event_feed(w.hud, m, w.hud_player, told, 0.0f);
  // 6. Playing on.
  u32 played = 0;
  while (played < NUKED_MOST_TICKS) {
    if (v.kind == sim::NukeKind::Mirv ? nuked_holds_warhead(w.match(), launcher) : played >= NUKED_TICKS) break;
    capture_tick(w);
    ++played;
  }
  if (v.kind == sim::NukeKind::Mirv)
    for (u32 i = 0; i < NUKED_MIRV_AFTER; ++i) capture_tick(w);
  w.say(fmt::format("{} launched {} at the seat from its silo at ({},{}), aimed at ({},{}); {} ticks on",
                    w.match().players[launcher].name, NUKED_NAMES[static_cast<usize>(v.kind)], map.x_of(silo),
                    map.y_of(silo), fmt_fixed(ax, 0), fmt_fixed(ay, 0), w.match().tick - t0));
  // 7. The camera.
  if (!v.jump) {
    if (!focus_given) {
      w.camera.target = view::ground_height_at(w.view(), ax, ay);
      w.view().front_focus = {ax, ay};
    }
    return;
  }
  const std::optional<std::optional<std::pair<f32, f32>>> line = realm_line_go_point(w.hud, launcher);
  if (!line || !*line) {
    w.say("--demo-nuked: no launch line to go from");
    return;
  }
  const auto [gx, gy] = **line;
  w.camera.target = view::ground_height_at(w.view(), gx, gy);
  w.view().front_focus = {gx, gy};
  if (w.camera.distance > NUKED_GO_FAR) w.camera.distance = NUKED_GO_ZOOM;
  view::push_silo_ring_for(w.view(), w.match(), gx, gy, launcher);
  w.say(fmt::format("went to the silo at ({},{}) as the feed's Go does", fmt_fixed(gx, 0), fmt_fixed(gy, 0)));
}

}  // namespace wq::app
