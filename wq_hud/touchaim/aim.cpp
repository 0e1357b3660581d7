#include "wq_hud/touchaim/aim.h"

#include <algorithm>

#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/warboard/counter.h"
#include "wq_sim/air/air.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"

namespace wq::hud {

namespace {

// A button of the table at squeeze m: from its own width toward 44 points.
f32 squeezed_width(f32 w, f32 m, f32 s) { return (w - (w - 44) * m) * s; }

AttackRowLayout lay_out_row(ui::Rect row, f32 s, RouteMode mode, f32 m, const AttackRowWidths& t) {
  AttackRowLayout out;
  out.route = mode;
  const f32 top = row.min.y, bottom = row.max.y;
  const auto cell = [&](f32 left, f32 right) { return ui::Rect{{left, top}, {right, bottom}}; };
  const f32 gap = t[8] * s;
  out.cancel = cell(row.min.x, row.min.x + t[0] * s);
  f32 x = row.max.x;
  const auto take = [&](f32 w) {
    const ui::Rect r = cell(x - w, x);
    x -= w;
    return r;
  };
  out.share = take(squeezed_width(t[7], m, s));
  out.send = take(squeezed_width(t[6], m, s));
  x -= gap;
  out.all = take(squeezed_width(t[5], m, s));
  x -= gap;
  out.probe = take(squeezed_width(t[4], m, s));
  if (mode == RouteMode::Pair) {
    x -= gap;
    out.sea = take(squeezed_width(t[2], m, s));
    out.land = take(squeezed_width(t[1], m, s));
  } else if (mode == RouteMode::Toggle) {
    x -= gap;
    out.toggle = take(squeezed_width(t[3], m, s));
  }
  out.info = cell(out.cancel.max.x + 8 * s, x - 8 * s);
  out.info_visible = true;
  return out;
}

}  // namespace

bool attack_aim_mode(u8 mode) {
  return mode == static_cast<u8>(AimMode::NoAim) || mode == static_cast<u8>(AimMode::Landing);
}

bool own_unit_selected(std::optional<u32> selected, const sim::Match& match, std::optional<u16> local) {
  if (!selected || *selected >= match.units.size() || !local) return false;
  if (*local >= match.players.size() || !match.players[*local].seated) return false;
  const sim::Unit& u = match.units[*selected];
  return u.alive && u.owner == *local;
}

bool aim_armed(const Hud& hud, const HudInput& input) {
  if (input.match == nullptr || !input.local_realm || *input.local_realm >= input.match->players.size()) return false;
  const sim::Match& m = *input.match;
  const sim::Realm& realm = m.players[*input.local_realm];
  if (!realm.seated || !realm.alive || view::match_waiting(m)) return false;
  const TargetState& t = hud.target;
  if (!t.pointer || !t.foreign || !attack_aim_mode(hud.aim_mode)) return false;
  if (own_unit_selected(input.selected_unit, m, input.local_realm) || !input.selected_ships.empty()) return false;
  return !hud.select_ships_mode && !aim_held_elsewhere(hud);
}

bool aim_held_elsewhere(const Hud& hud) {
  if (hud.pointer_mode == 2 || hud.overlay != 0) return true;
  const bool build_pending =
      hud.phone_build_pick || (hud.tray_pick && hud.tray_pick->first == static_cast<u8>(AimMode::Build));
  if (build_pending) return true;
  if (hud.layout_class != 2) return false;
  const bool page = hud.open_overlay && hud.open_overlay->tag != OverlayTag::UnitCard &&
                    hud.open_overlay->tag != OverlayTag::RealmCard;
  return page || hud.drawer != DRAWER_CLOSED || hud.sheet != SHEET_NONE || hud.sheet_rect.has_value();
}

AirTagTap air_tag_tap(const TargetState& state, bool enabled, f32 x, f32 y, const sim::Match& match,
                      std::optional<u16> local) {
  if (!enabled) return air_tap::NoHit{};
  const auto strip = std::ranges::find(state.targets, HudTargetKind::AirFocus, &HudTarget::kind);
  if (strip == state.targets.end() || !strip->rect.contains({x, y})) return air_tap::NoHit{};
  if (!state.hovered_tile || *state.hovered_tile >= match.tile_owner.size() || !local) return air_tap::Nothing{};
  const u16 owner = match.tile_owner[*state.hovered_tile];
  if (owner == 0) return air_tap::Nothing{};
  if (live_air_focus(match, *local) == owner) {
    if (const auto refusal = sim::air_focus_refusal(match, *local, false, owner))
      return air_tap::Refused{std::string(*refusal)};
    return air_tap::Order{{std::nullopt}};
  }
  if (const auto refusal = sim::check_air_focus(match, *local, owner)) return air_tap::Refused{std::string(*refusal)};
  return air_tap::Order{{owner}};
}

AttackRowLayout attack_row_layout(ui::Rect row, f32 s, bool land_reach, f32 wanted, const AttackRowWidths& table) {
  RouteMode mode = RouteMode::None;
  if (land_reach) mode = wanted > lay_out_row(row, s, RouteMode::Pair, 0, table).info.width() ? RouteMode::Toggle : RouteMode::Pair;
  f32 m = 0;
  AttackRowLayout out = lay_out_row(row, s, mode, m, table);
  f32 l = out.info.width();
  if (wanted > l) {
    while (l < 0 && m < 1) {
      m = std::min(1.0f, m + 0.1f);
      out = lay_out_row(row, s, mode, m, table);
      l = out.info.width();
    }
    out.squeezed = true;
    if (l < 90 * s) out.info_visible = false;
  }
  return out;
}

}  // namespace wq::hud
