#include "wq_view/start_view.h"

#include <algorithm>
#include <cmath>

#include "wq_sim/game/match.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/setup/starts.h"
#include "wq_view/draw/realm_colour.h"

namespace wq::view {

namespace {

constexpr std::array<std::array<u8, 4>, 4> TEAM_COLOURS{{{232, 72, 78, 255}, {62, 130, 247, 255}, {58, 190, 104, 255},
                                                         {168, 108, 255, 255}}};
constexpr std::array<std::string_view, 4> TEAM_NAMES{"Red", "Blue", "Green", "Purple"};
constexpr f64 START_TURN = 6.283185307179586;

std::array<u8, 4> bytes_of(const ui::Rgba& c) {
  return {ui::channel_byte(c[0]), ui::channel_byte(c[1]), ui::channel_byte(c[2]), 255};
}

// The seats of the named places: (realm, point).
std::vector<std::pair<u16, u64>> seats_of(const sim::Match& match) {
  std::vector<std::pair<u16, u64>> seats;
  if (match.settings.start_gate) {
    for (const sim::DealtPreview& d : sim::spawn_candidates_view(match)) seats.emplace_back(d.realm, d.point);
    return seats;
  }
  for (u16 r = 1; r < match.players.size(); ++r)
    if (const std::optional<u64> p = sim::dealt_point_of(match, r)) seats.emplace_back(r, *p);
  return seats;
}

}  // namespace

std::pair<std::string_view, std::array<u8, 4>> start_team(u8 team) {
  const usize i = std::min<usize>(team, 3);
  return {TEAM_NAMES[i], TEAM_COLOURS[i]};
}

StartView build_start_view(const sim::Match& match, bool has_local_player, std::optional<u16> local,
                           const StartProjection& project, bool pointer_check, std::optional<u32> pointer_tile) {
  StartView v;
  if (!match.settings.starts) return v;
  const sim::Starts& starts = *match.settings.starts;
  const u32 width = match.map->width;
  // 1. The named places.
  if (!starts.points.empty()) {
    const std::vector<std::pair<u16, u64>> seats = seats_of(match);
    for (u64 i = 0; i < starts.points.size(); ++i) {
      const std::optional<u32> tile = sim::start_point_tile(match, i);
      if (!tile) continue;
      const auto at = project(static_cast<f32>(*tile % width) + 0.5f, static_cast<f32>(*tile / width) + 0.5f);
      if (!at) continue;
      StartLabel label{starts.points[i].name, false, {}, *at, false};
      const auto seat = std::ranges::find_if(seats, [&](const auto& s) { return s.second == i; });
      if (seat != seats.end() && seat->first < match.players.size()) {
        label.seated = true;
        label.colour = bytes_of(ui::realm_colour(match.players[seat->first]));
        label.own = has_local_player && local == seat->first;
      }
      v.labels.push_back(std::move(label));
    }
  }
  // 2. The local realm's side (none without a local player).
  const u16 me_id = has_local_player ? local.value_or(0) : u16{0};
  const sim::Realm* me = me_id != 0 && me_id < match.players.size() ? &match.players[me_id] : nullptr;
  const bool player = me != nullptr && me->kind == sim::RealmKind::Player;
  const i32 my_team = player && me->in_team ? i32{me->team} : -1;
  const bool vs_ai = match.settings.vs_ai;
  usize players = 0;
  for (usize r = 1; r < match.players.size(); ++r) players += match.players[r].kind == sim::RealmKind::Player;
  // 3. The circles, only when wholly on screen.
  for (const sim::Zone& z : starts.zones) {
    StartZone zone;
    bool whole = true;
    for (usize i = 0; i < START_CIRCLE_POINTS && whole; ++i) {
      const f64 t = START_TURN * static_cast<f64>(i) / static_cast<f64>(START_CIRCLE_POINTS);
      const f32 x = static_cast<f32>(z.x + 0.5 + z.r * std::cos(t));
      const f32 y = static_cast<f32>(z.y + 0.5 + z.r * std::sin(t));
      const auto at = project(x, y);
      if (!at) whole = false;
      else zone.outline.push_back(*at);
    }
    if (!whole) continue;
    zone.anchor = *std::ranges::min_element(zone.outline, {}, [](const ScreenPoint& p) { return p.second; });
    if (z.team) {
      if (!vs_ai) {
        const auto [name, colour] = start_team(*z.team);
        zone.label = name;
        zone.colour = colour;
        zone.own = my_team == i32{*z.team};
      } else if (*z.team != 0) {
        zone.label = "AI";
        zone.colour = TEAM_COLOURS[0];
      } else {
        // The sides of a match against the AI name the viewer already: no
        // circle of theirs is marked as the viewer's own.
        zone.label = players == 1 ? "You" : "Humans";
        zone.colour = TEAM_COLOURS[1];
      }
    } else {
      zone.label = "HOME";
      zone.colour = vs_ai ? TEAM_COLOURS[1] : TEAM_COLOURS[0];
      zone.own = player;
    }
    v.zones.push_back(std::move(zone));
  }
  // 4. The pointer's check, for circles without named places.
  if (pointer_check && pointer_tile && player && starts.points.empty() && !starts.zones.empty() &&
      *pointer_tile < match.tile_owner.size()) {
    const u32 t = *pointer_tile;
    if (const auto at = project(static_cast<f32>(t % width) + 0.5f, static_cast<f32>(t / width) + 0.5f)) {
      v.pointer = *at;
      v.pointer_state = sim::start_refusal(match, me_id, t) ? 0 : 1;
    }
  }
  return v;
}

}  // namespace wq::view
