#include "wq_hud/phone/frame.h"

#include <algorithm>
#include <utility>

#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone/air_focus_line.h"
#include "wq_hud/phone/folded_chip.h"
#include "wq_hud/phone/pieces.h"
#include "wq_hud/phone/realm_card_sheet.h"
#include "wq_hud/gauges/goal_look.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/warboard/fit.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

PhoneLayout phone_hud_layout(ui::Rect screen, f32 s, bool culture_slot) {
  PhoneHudLayout l;
  l.power_on = culture_slot;
  l.scale = s;
  l.screen = screen;
  const ui::Pos2 m{screen.max.x - 24 * s, screen.max.y - 8 * s};
  l.inner = {{screen.min.x + 24 * s, screen.min.y + 8 * s}, m};
  const ui::Pos2 in = l.inner.min;
  l.power = {{m.x - 64 * s, m.y - 88 * s}, m};
  l.top_bar = {in, {l.inner.max.x, in.y + 44 * s}};
  l.strip = {{in.x, in.y + 52 * s}, {l.inner.max.x, in.y + 96 * s}};
  l.minimap = {{in.x, m.y - 80 * s}, {in.x + 132 * s, m.y}};
  // The bar and the drawer end 8 s short of the culture slot, else at the inner edge.
  const f32 right = culture_slot ? l.power.min.x - 8 * s : m.x;
  l.bottom_bar = {{in.x + 140 * s, m.y - 56 * s}, {right, m.y}};
  l.drawer_area = {{in.x + 140 * s, m.y - 164 * s}, {right, m.y - 64 * s}};
  // The middle ends 8 s above the highest of the minimap, the bar and the slot.
  f32 highest = std::min(l.minimap.min.y, l.bottom_bar.min.y);
  if (culture_slot) highest = std::min(highest, l.power.min.y);
  const f32 top = in.y + 104 * s;
  l.middle = {{in.x, top}, {m.x, std::max(top, highest - 8 * s)}};
  return l;
}

void phone_layout_cable_adjust(PhoneLayout& l) {
  const f32 s = l.scale;
  l.bottom_bar.min.y -= 20 * s;
  // Not clamped again: on a low screen the middle may end above its top.
  l.middle.max.y = std::min(l.middle.max.y, l.bottom_bar.min.y - 8 * s);
}

PhoneLayout phone_hud_layout_for(ui::Rect screen, f32 s, bool culture_slot, bool cable_aim) {
  PhoneLayout l = phone_hud_layout(screen, s, culture_slot);
  if (cable_aim) phone_layout_cable_adjust(l);
  return l;
}

TopLayout phone_top_layout(const PhoneHudLayout& layout, std::optional<ui::Rect> sheet) {
  const ui::Rect& play = layout.middle;
  TopLayout out{play.min.x, play.min.y, play.max.x, std::nullopt};
  if (sheet) out.right_limit = sheet->min.x;
  return out;
}

PhonePanelLayout phone_panel_layout(ui::Rect content, std::optional<f32> touch_scale, bool power_available,
                                    bool cable_aim) {
  const f32 s = touch_scale.value_or(1.0f);
  const PhoneHudLayout l = phone_hud_layout_for(content, s, power_available, cable_aim);
  const f32 corner_top = power_available ? l.power.min.y : l.minimap.min.y;
  return PhonePanelLayout{.top = l.strip.max.y,
                          .scale = s,
                          .cards_top = l.middle.min.y,
                          .cards_bottom = l.middle.max.y,
                          .ring_top = l.strip.max.y,
                          .ring_bottom = std::min(corner_top, l.bottom_bar.min.y)};
}

namespace {

bool unit_card_candidate(const Hud& hud, const HudInput& input) {
  if (!input.selected_unit || !input.match) return false;
  const u32 slot = *input.selected_unit;
  const sim::Match& m = *input.match;
  if (slot >= m.units.size() || !m.units[slot].alive) return false;
  const sim::Unit& u = m.units[slot];
  if (u.kind == sim::UnitKind::Satellite && input.local_realm && u.owner == *input.local_realm) return false;
  return hud.dismissed_unit != slot;
}

// Closes an overlay that lost to the top one.
void close_overlay(Hud& hud, const PhoneOverlay& o, HudActions& actions) {
  switch (o.tag) {
    case OverlayTag::Menu:
      hud.pause_open = false;
      // The menu had paused the match: closing it resumes at the speed shown.
      if (hud.paused) actions.push_back(hud_action::SetSpeed{hud.game_speed});
      hud.paused = false;
      return;
    case OverlayTag::Settings:
    case OverlayTag::Explain:
    case OverlayTag::Realms: hud.open_sheet = 0; return;
    case OverlayTag::UnitCard: hud.dismissed_unit = o.payload; return;
    case OverlayTag::RealmCard: hud.dismissed_realm_card = static_cast<u16>(o.payload); return;
    case OverlayTag::Sheet: hud.sheet = SHEET_NONE; return;
  }
}

}  // namespace

std::vector<PhoneOverlay> overlay_candidates(const Hud& hud, const HudInput& input) {
  std::vector<PhoneOverlay> out;
  if (hud.pause_open) out.push_back({OverlayTag::Menu, 0});
  switch (hud.open_sheet) {
    case 1: out.push_back({OverlayTag::Realms, 0}); break;
    case 4: out.push_back({OverlayTag::Explain, 0}); break;
    case 5: out.push_back({OverlayTag::Settings, 0}); break;
    default: break;
  }
  if (unit_card_candidate(hud, input)) out.push_back({OverlayTag::UnitCard, *input.selected_unit});
  if (input.highlighted_realm && hud.dismissed_realm_card != input.highlighted_realm)
    out.push_back({OverlayTag::RealmCard, *input.highlighted_realm});
  if (hud.sheet != SHEET_NONE) out.push_back({OverlayTag::Sheet, hud.sheet});
  return out;
}

std::optional<PhoneOverlay> apply_one_overlay(Hud& hud, std::span<const PhoneOverlay> candidates, HudActions& actions) {
  auto was_there = [&](const PhoneOverlay& o) { return std::ranges::find(hud.last_overlays, o) != hud.last_overlays.end(); };
  auto candidate = [&](const PhoneOverlay& o) { return std::ranges::find(candidates, o) != candidates.end(); };
  std::optional<PhoneOverlay> top;
  for (const PhoneOverlay& o : candidates)
    if (!was_there(o)) {
      top = o;
      break;
    }
  if (!top) {
    if (hud.open_overlay && candidate(*hud.open_overlay)) top = hud.open_overlay;
    else if (!candidates.empty()) top = candidates.front();
  }
  hud.last_overlays.assign(candidates.begin(), candidates.end());
  for (const PhoneOverlay& o : candidates)
    if (o != top) close_overlay(hud, o, actions);
  hud.open_overlay = top;
  return top;
}

ui::Rect overlay_rect(const PhoneHudLayout& l, bool narrow) {
  const f32 s = l.scale;
  const f32 width = l.screen.width();
  f32 w = std::min({std::clamp(0.46f * width, 340 * s, 420 * s), 0.5f * width, l.inner.width()});
  if (narrow) w = std::min(280 * s, w);
  return {{l.inner.max.x - w, l.top_bar.max.y + 8 * s}, l.inner.max};
}

f32 speed_after_tap(u8 shown, bool paused) {
  if (paused) return static_cast<f32>(shown);
  switch (shown) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
  }
}

void apply_top_bar_codes(Hud& hud, std::span<const TopBarCode> codes, const sim::Match& match,
                         std::optional<u16> local, HudActions& actions) {
  for (const TopBarCode& c : codes) {
    if (c.code == CODE_END) return;
    switch (c.code) {
      case CODE_MENU:
        hud.pause_open = true;
        // An offline match pauses while its menu is open.
        if (!hud.online_status && !hud.paused) actions.push_back(hud_action::TogglePause{});
        hud.paused = !hud.online_status;
        break;
      case CODE_REALMS:
      case CODE_RESEARCH: {
        const u8 panel = c.code == CODE_REALMS ? 1 : 2;
        hud.open_sheet = hud.open_sheet == panel ? 0 : panel;
        hud.panel_scroll = 0;
        break;
      }
      case CODE_PAUSE: actions.push_back(hud_action::TogglePause{}); break;
      case CODE_SPEED: actions.push_back(hud_action::SetSpeed{speed_after_tap(c.payload, hud.paused)}); break;
      case CODE_REALM_SHEET:
        hud.sheet = hud.sheet == SHEET_REALM ? SHEET_NONE : SHEET_REALM;
        hud.drawer = DRAWER_CLOSED;
        break;
      case CODE_LOOK_AT_GOAL:
        if (local)
          if (const std::optional<MapLook> at = goal_look_target(match, *local))
            actions.push_back(hud_action::LookAt{at->first, at->second});
        break;
      default: break;
    }
  }
}

void take_dismiss_request(Hud& hud, HudActions& actions) {
  if (!std::exchange(hud.dismiss_request, false)) return;
  if (hud.open_overlay) close_overlay(hud, *hud.open_overlay, actions);
  hud.open_overlay.reset();
  hud.drawer = DRAWER_CLOSED;
  hud.sheet = SHEET_NONE;
  hud.sheet_rect.reset();
  hud.share_drawer_open = false;
}

namespace {

// The card of the local realm's own warship, Wanderburg or leader folds to its
// chip on a tap on the map; the leader is the unit at the slot its record names.
bool own_force_card(const sim::Match& match, std::optional<u16> local, u32 slot) {
  if (!local || slot >= match.units.size()) return false;
  const sim::Unit& u = match.units[slot];
  if (!u.alive || u.owner != *local) return false;
  using K = sim::UnitKind;
  if (u.kind == K::Warship || u.kind == K::Fortress) return true;
  if (u.index >= match.units.size()) return false;
  const sim::Unit& named = match.units[u.index];
  return named.alive && named.owner == *local && named.kind == K::Leader;
}

}  // namespace

bool put_away_sheet(Hud& hud, const sim::Match& match, std::optional<u16> local) {
  if (hud.layout_class != 2) return false;
  if (!hud.open_overlay) return false;
  const PhoneOverlay top = *hud.open_overlay;
  if (top.tag == OverlayTag::UnitCard) {
    if (own_force_card(match, local, top.payload)) {
      // The card folds instead of closing; the tap goes on.
      hud.dismissed_unit = top.payload;
      return false;
    }
    hud.open_overlay.reset();
    hud.sheet_rect.reset();
    hud.released_unit = top.payload;
    return true;
  }
  // Any other overlay closes with its own effect when the frame takes the
  // request: the menu resumes the match, a realm card notes its realm as put
  // away, a panel or a sheet closes.
  hud.dismiss_request = true;
  return true;
}

void phone_hud_frame(ui::Ui& ui, Hud& hud, const HudInput& input, std::optional<u16> local, HudActions& actions) {
  const sim::Match& match = *input.match;
  const f32 s = hud.touch_scale.value_or(1.0f);
  const bool power = local && phone_power_shown(match, *local);
  const PhoneHudLayout layout =
      phone_hud_layout_for(ui.ctx().screen_rect(), s, power, hud.aim_mode == static_cast<u8>(AimMode::Cable));
  hud.phone_hud_layout = layout;
  hud.element_list.clear();
  // The pause menu offers the orbit view once the realm knows Satellites.
  hud.orbit_flag = local && sim::has_research(match, *local, sim::TechId::Satellites);

  // Sheets that depend on the seat.
  if (local) {
    if (hud.sheet == SHEET_WAR_BOARD && !war_board_has_rows(match, *local, hud.hull_marks)) hud.sheet = SHEET_NONE;
  } else {
    hud.drawer = DRAWER_CLOSED;
    hud.sheet = SHEET_NONE;
    hud.share_drawer_open = false;
  }
  if (hud.aim_mode != 0) hud.drawer = DRAWER_CLOSED;

  // Selections kept only while they last.
  if (hud.dismissed_unit && hud.dismissed_unit != input.selected_unit) hud.dismissed_unit.reset();
  if (hud.dismissed_realm_card && hud.dismissed_realm_card != input.highlighted_realm) hud.dismissed_realm_card.reset();
  if (hud.narrow_card && hud.narrow_card != input.selected_unit) hud.narrow_card.reset();

  const std::vector<PhoneOverlay> candidates = overlay_candidates(hud, input);
  const std::optional<PhoneOverlay> top = apply_one_overlay(hud, candidates, actions);
  if (top) {
    const bool narrow = top->tag == OverlayTag::UnitCard && hud.narrow_card == top->payload;
    hud.sheet_rect = overlay_rect(layout, narrow);
    hud.drawer = DRAWER_CLOSED;
    hud.share_drawer_open = false;
  } else {
    hud.sheet_rect.reset();
  }
  // A selection card folded away leaves its chip where it stood, while nothing covers the room.
  hud.folded_chip.reset();
  if (!top && input.selected_unit && hud.dismissed_unit == input.selected_unit)
    hud.folded_chip = folded_chip_rect(overlay_rect(layout, false), s);
  hud.speed_group_rect.reset();
  hud.goals_rect.reset();
  hud.chat_row_rect.reset();

  PhonePieces pieces{ui, hud, input, local, actions, layout};
  if (!input.replay_playing) {
    const TopBarResult bar = phone_top_bar(pieces);
    hud.speed_group_rect = bar.speed_group;
    if (bar.goals_tapped) {
      hud.sheet = hud.sheet == SHEET_GOALS ? SHEET_NONE : SHEET_GOALS;
      hud.drawer = DRAWER_CLOSED;
    }
    apply_top_bar_codes(hud, bar.codes, match, local, actions);
  }
  phone_strip_cards(pieces);
  if (local)
    phone_air_focus_order(ui.ctx(), hud, match, *local,
                          {.left = layout.strip.min.x, .right = layout.strip.max.x, .anchor_y = layout.strip.max.y, .scale = s},
                          actions);
  phone_minimap_panel(pieces);
  phone_bottom_bar(pieces);
  if (hud.folded_chip && input.selected_unit) folded_card_chip(ui.ctx(), hud, input, *input.selected_unit);
  if (top && top->tag == OverlayTag::RealmCard) realm_card_sheet(pieces, static_cast<u16>(top->payload));
  if (top && top->tag == OverlayTag::Sheet) {
    if (top->payload == SHEET_REALM && local) phone_realm_sheet(pieces);
    if (top->payload == SHEET_GOALS) {
      if (hud.campaign_run) phone_goals_sheet(pieces);
      else hud.sheet = SHEET_NONE;
    }
  }
}

}  // namespace wq::hud
