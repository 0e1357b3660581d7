#include "wq_app/captures/framing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/window/key_counts.h"
#include "wq_app/window/touch_input.h"
#include "wq_base/text.h"
#include "wq_game/texts/unit_names.h"
#include "wq_report/run_stats.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/unit.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/picking/pointer.h"

namespace wq::app {
namespace {

constexpr f32 FULL_TURN = 6.2831855f;

// The camera's target moves to (x, the ground height there, z) at `distance`.
void aim_camera(CaptureWorld& w, f32 x, f32 z, f32 distance) {
  w.camera.target = view::ground_height_at(w.view(), x, z);
  w.camera.distance = distance;
}

// `--focus-kind air`: the attack with the most live fighter wings on station
// over it (the greatest attack id of equals), its count and its first wing in
// unit order.
bool air_focus(CaptureWorld& w, f32 distance) {
  std::vector<KeyedPoint> wings;  // attack id and place of each wing on station
  for (const sim::Unit& u : w.match().units) {
    const sim::FighterJob::Support* job = report::on_station_job(u);
    if (job == nullptr) continue;
    const auto& f = *u.data.get_if<sim::UnitData::Fighter>();
    wings.push_back({job->attack, f.x, f.y});
  }
  const std::optional<hud::CountedEntry> busiest = most_frequent_key(wings);
  if (!busiest) return false;
  const f32 x = static_cast<f32>(busiest->record.x), z = static_cast<f32>(busiest->record.y);
  aim_camera(w, x, z, distance);
  w.say(fmt::format("focused on attack {}, {} wings on station at ({:.0f},{:.0f})", busiest->key, busiest->record.count,
                    x, z));
  w.framed_attacker.reset();
  return true;
}

// `--focus-kind front`: the running attack on a realm with more than one troop
// and the most front tiles (the later of equals).
bool front_focus(CaptureWorld& w, f32 distance) {
  const sim::Match& m = w.match();
  const std::optional<u32> widest = view::widest_running_attack(m);
  if (!widest) return false;
  const auto found = std::find_if(m.attacks.begin(), m.attacks.end(), [&](const sim::AttackState& a) { return a.id == *widest; });
  if (found == m.attacks.end()) return false;
  const sim::AttackState* best = &*found;
  const u32 width = m.map->width;
  f64 sx = 0, sz = 0;
  u32 counted = 0;
  for (const u32 t : best->front) {
    if (counted == 2000) break;
    sx += static_cast<f64>(t % width) + 0.5;
    sz += static_cast<f64>(t / width) + 0.5;
    ++counted;
  }
  const f64 n = std::max<u32>(counted, 1);
  const f32 cx = static_cast<f32>(sx / n), cz = static_cast<f32>(sz / n);
  aim_camera(w, cx, cz, distance);
  std::optional<u32> nearest;
  f64 nearest_d = 0;
  for (const u32 t : best->front) {
    const f64 dx = static_cast<f64>(t % width) + 0.5 - cx, dz = static_cast<f64>(t / width) + 0.5 - cz;
    const f64 d = dx * dx + dz * dz;
    if (!nearest || d < nearest_d) {
      nearest = t;
      nearest_d = d;
    }
  }
  const std::string near = nearest ? fmt::format("Some(({}, {}))", *nearest % width, *nearest / width) : "None";
  w.say(fmt::format("focused on the front of {} vs {} ({} border tiles, {:.0f} troops) at ({:.0f},{:.0f}), nearest on "
                    "it {}",
                    m.players[best->attacker].name, m.players[best->target].name, best->front.size(),
                    best->troops, cx, cz, near));
  w.framed_attacker = best->attacker;
  return true;
}

// `--focus-city`: the highest structure (of the `--focus-kind` kind).
void structure_focus(CaptureWorld& w, const Options& o, f32 distance) {
  w.framed_attacker.reset();
  const sim::Match& m = w.match();
  const std::optional<u32> slot =
      highest_unit_pick(m.units, o.focus_kind ? std::optional<std::string_view>(*o.focus_kind) : std::nullopt);
  if (!slot) return;
  const sim::Unit& u = m.units[*slot];
  const u32 width = m.map->width;
  aim_camera(w, static_cast<f32>(u.tile % width) + 0.5f, static_cast<f32>(u.tile / width) + 0.5f, distance);
  u32 level = 1;
  if (const auto* s = u.data.get_if<sim::UnitData::Structure>()) level = s->level;
  if (const auto* f = u.data.get_if<sim::UnitData::Fortress>()) level = f->level;
  w.say(fmt::format("focused on a level {} {} of {}", level, game::unit_kind_display_name(u.kind),
                    m.players[u.owner].name));
}

}  // namespace

f32 focus_pitch(f32 degrees) { return std::clamp(degrees * CAPTURE_DEGREE, 0.25f, 1.5f); }

f32 focus_yaw(f32 degrees) {
  f32 yaw = std::fmod(degrees * CAPTURE_DEGREE, FULL_TURN);
  if (yaw < 0) yaw += FULL_TURN;
  return yaw >= FULL_TURN ? 0.0f : yaw;
}

u32 settle_ticks(const std::optional<std::string>& focus_kind, bool gate_screen) {
  if (gate_screen) return 0;
  return !focus_kind || focus_word_kind(*focus_kind) == 0 ? 40 : 2;
}

void culture_seat(CaptureWorld& w, const Options& o) {
  if (!o.hud_as_player || !o.culture || !w.match().settings.cultures) return;
  const sim::Match& m = w.match();
  std::optional<u16> best;
  for (u16 id = 1; id < m.players.size(); ++id) {
    const sim::Realm& r = m.players[id];
    if (r.culture != *o.culture || !r.alive || !r.seated) continue;
    if (!best || r.tiles >= m.players[*best].tiles) best = id;
  }
  const std::string_view culture = sim::culture_name(static_cast<u8>(*o.culture));
  if (!best) {
    w.say(fmt::format("no realm dealt the {} is still standing; try another --seed", culture));
    return;
  }
  w.seat = best;
  w.say(fmt::format("the interface is {}'s, a {}", m.players[*best].name, culture));
}

render::Camera fitted_or_focus_camera(CaptureWorld& w, const Options& o) {
  const sim::TileMap& map = *w.match().map;
  render::Camera camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  if (o.focus) {
    camera.target = view::ground_height_at(w.view(), o.focus->x, o.focus->y);
    camera.distance = o.focus->distance;
    if (o.focus_pitch) camera.pitch = focus_pitch(*o.focus_pitch);
    if (o.focus_yaw) camera.yaw = focus_yaw(*o.focus_yaw);
  }
  return camera;
}

void frame_capture(CaptureWorld& w, const Options& o, bool no_settle) {
  w.camera = fitted_or_focus_camera(w, o);
  w.camera_tick = w.match().tick;
  w.framed_attacker.reset();
  culture_seat(w, o);
  if (o.focus_city) {
    const bool air = o.focus_kind && is_air_word(*o.focus_kind);
    const bool front = o.focus_kind && is_front_word(*o.focus_kind);
    bool framed = air && air_focus(w, *o.focus_city);
    if (!framed && front) framed = front_focus(w, *o.focus_city);
    if (!framed) structure_focus(w, o, *o.focus_city);
  }
  // The framed camera in the view and in the HUD (its compass needle).
  w.view().front_focus = {w.camera.target.x, w.camera.target.z};
  w.view().fronts.camera_distance = w.camera.distance;
  w.hud.camera_yaw = north_angle(w.camera, w.size.first, w.size.second);
  for (u32 i = settle_ticks(o.focus_kind, no_settle); i > 0; --i) capture_tick(w);
  w.say(fmt::format("front: {}", view::front_report(w.view().fronts)));
}

}  // namespace wq::app
