#include "wq_hud/areas/card_areas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_hud/areas/bodies.h"
#include "wq_hud/areas/framed.h"
#include "wq_hud/cards/airport_card.h"
#include "wq_hud/cards/building_card.h"
#include "wq_hud/cards/leader_card.h"
#include "wq_hud/cards/pass_card.h"
#include "wq_hud/cards/realm_card.h"
#include "wq_hud/cards/ship_cards.h"
#include "wq_hud/cards/stronghold_card.h"
#include "wq_hud/cards/structure_card.h"
#include "wq_hud/cards/wanderburg_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_hud/phone_record.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

constexpr u8 ORBIT_SHEET = 3;

// The selected card's contents by its family.
void card_contents(ui::Ui& body, CardFamily family, Hud& hud, const HudInput& in, u32 slot, bool own, HudActions& actions) {
  const sim::Match& m = *in.match;
  settle_scuttle_question(hud, m, in.local_realm, slot);
  switch (family) {
    case CardFamily::Leader: leader_card(body, hud, in, slot, actions); return;
    case CardFamily::OwnWarship: own_warship_card(body, hud, in, slot, actions); return;
    case CardFamily::OtherWarship: foreign_warship_card(body, hud, in, slot, actions); return;
    case CardFamily::TradeShip: foreign_trade_ship_card(body, hud, in, slot, actions); return;
    case CardFamily::Stronghold: stronghold_card(body, hud, in, slot, stronghold_figures(m, slot), actions); return;
    case CardFamily::StrongholdShort: pass_card(body, hud, in, slot, actions); return;
    case CardFamily::Airport: airport_card(body, hud, in, slot, actions); return;
    case CardFamily::Wanderburg: wanderburg_panel(body, hud, in, slot, actions); return;
    case CardFamily::None:
    case CardFamily::OwnSatellite:
    case CardFamily::Building: break;
  }
  building_card(body, {.match = m, .slot = slot, .hud = hud, .input = in, .actions = actions, .own = own, .demolish_unit = slot});
}

}  // namespace

void realm_card_window(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  hud.diplomacy_card_open = in.highlighted_realm && in.match;
  if (!hud.diplomacy_card_open) return;
  const u16 realm = *in.highlighted_realm;
  if (living_viewer(*in.match, in.local_realm, realm)) refresh_realm_readings(hud, *in.match, *in.local_realm);
  const f32 top = hud.columns.column_top > 0 ? hud.columns.column_top : hud.realm_panel_bottom + 12;
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  // The column's share for the card, else down to the screen's foot; the box's margins aside.
  const f32 room = hud.columns.realm_card_room > 0 ? hud.columns.realm_card_room : screen.height() - top - 12;
  const f32 margin_y = ui::hud_panel_style(ctx, ui::Order::Middle, ui::AMBER).margin.y;
  const f32 max_height = std::max(room - 2 * margin_y, 24.0f);
  f32 measured = 0;
  ui::anchored_panel(ctx, "card", ui::Align2::left_top(), {12, top}, [&](ui::Ui& ui) {
    player_card_body(ui, max_height, measured, [&](ui::Ui& inner) { realm_card_body(inner, hud, in, realm, actions); });
  });
  store_card_height(hud.realm_card_height, measured);
}

void structure_card(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  const sim::Match& m = *in.match;
  const std::optional<u32> slot = in.selected_unit;
  const CardFamily family = card_family(m, slot, in.local_realm);
  if (family == CardFamily::None) return;
  const bool phone = hud.layout_class == 2;
  // In the phone layout the card stands in the phone's sheet while the sheet
  // shows this unit; outside it only while the HUD asked for this unit's card.
  if (phone && family != CardFamily::OwnSatellite) {
    if (phone_unit_sheet(hud, *slot)) {
      structure_card_window(ctx, hud, in, *slot, actions);
      return;
    }
    if (hud.phone_selected_unit != sim::unit_id_of(m, *slot)) return;
  }
  if (family == CardFamily::OwnSatellite) {
    hud.open_sheet = ORBIT_SHEET;
    actions.push_back(hud_action::Select{std::nullopt});
    return;
  }
  const bool own = in.local_realm && *in.local_realm == m.units[*slot].owner;
  if (family == CardFamily::Building) {
    generic_structure_card(ctx, hud, in, *slot, own, actions);
    return;
  }
  structure_card_host(ctx, hud, [&](ui::Ui& body) { card_contents(body, family, hud, in, *slot, own, actions); });
}

f32 generic_structure_card(ui::Context& ctx, Hud& hud, const HudInput& in, u32 slot, bool own, HudActions& actions) {
  return structure_card_host(ctx, hud,
                             [&](ui::Ui& body) { card_contents(body, CardFamily::Building, hud, in, slot, own, actions); });
}

std::optional<ui::Rect> phone_unit_sheet(const Hud& hud, u32 slot) {
  if (hud.layout_class != 2 || !hud.sheet_rect || !hud.open_overlay) return std::nullopt;
  if (hud.open_overlay->tag != OverlayTag::UnitCard || hud.open_overlay->payload != slot) return std::nullopt;
  return hud.sheet_rect;
}

void structure_card_window(ui::Context& ctx, Hud& hud, const HudInput& in, u32 slot, HudActions& actions) {
  const sim::Match& m = *in.match;
  const CardFamily family = card_family(m, slot, in.local_realm);
  const std::optional<ui::Rect> sheet = phone_unit_sheet(hud, slot);
  if (family == CardFamily::None || !sheet) return;
  const bool own = in.local_realm && *in.local_realm == m.units[slot].owner;
  const StructureCardPlace place{.docked = true, .rect = *sheet, .scale = hud.touch_scale.value_or(1.0f)};
  structure_card_area(ctx, place, [&](ui::Ui& body) { card_contents(body, family, hud, in, slot, own, actions); });
  // Its grip's swipe puts the sheet away (the phone HUD takes the request).
  if (take_panel_close(ctx)) hud.dismiss_request = true;
}

StructureCardPlace structure_card_place(const ui::Context& ctx, const Hud& hud) {
  StructureCardPlace place;
  if (hud.layout_class == 2 && hud.sheet_rect) {
    place.docked = true;
    place.rect = *hud.sheet_rect;
    place.scale = hud.touch_scale.value_or(1.0f);
  }
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const f32 baseline = hud.columns.card_baseline > 0 ? hud.columns.card_baseline : screen.height() - 12;
  place.x = hud.columns.card_left.value_or(12.0f);
  place.y = screen.height() - baseline;
  place.room = std::max(hud.columns.card_room - 24, 24.0f);
  return place;
}

RetaliateCardPlacement retaliate_card_placement(const ui::Context& ctx, const Hud& hud) {
  RetaliateCardPlacement place;
  if (hud.layout_class == 2 && hud.sheet_rect) {
    place.docked = true;
    place.area = hud.sheet_rect;
    place.scale = hud.phone_layout ? hud.phone_layout->scale : 1.0f;
  }
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  place.bottom = hud.columns.card_baseline > 0 ? hud.columns.card_baseline : screen.max.y - 12;
  place.width = std::max(hud.columns.card_room - 24, 24.0f);
  return place;
}

f32 structure_card_area(ui::Context& ctx, const StructureCardPlace& place, const std::function<void(ui::Ui&)>& content) {
  if (place.docked) {
    hud_panel_window(ctx, "structure", place.rect, std::nullopt, place.scale, true, true, content);
    return 0;
  }
  // A floating area whose bottom-left corner sits on the card baseline.
  f32 measured = 0;
  ui::anchored_panel(ctx, "structure", {ui::Align::Min, ui::Align::Max}, {place.x, -place.y},
                     [&](ui::Ui& ui) { card_scroll_body(ui, place.room, measured, content); });
  return measured;
}

f32 structure_card_host(ui::Context& ctx, Hud& hud, const std::function<void(ui::Ui&)>& content) {
  const f32 height = structure_card_area(ctx, structure_card_place(ctx, hud), content);
  store_card_height(hud.structure_card_height, height);
  return height;
}

std::array<f32, 3> share_widths(const std::array<std::optional<f32>, 3>& wants, f32 available) {
  std::array<f32, 3> out{};
  std::vector<usize> wanting;
  for (usize i = 0; i < wants.size(); ++i)
    if (wants[i]) wanting.push_back(i);
  if (wanting.empty()) return out;
  std::stable_sort(wanting.begin(), wanting.end(), [&](usize a, usize b) { return *wants[a] < *wants[b]; });
  f32 left = std::max(available - 8 * static_cast<f32>(wanting.size() - 1), 0.0f);
  for (usize k = 0; k < wanting.size(); ++k) {
    const f32 fair = left / static_cast<f32>(wanting.size() - k);
    const f32 want = *wants[wanting[k]];
    if (want <= fair) {
      out[wanting[k]] = want;
      left -= want;
      continue;
    }
    for (usize rest = k; rest < wanting.size(); ++rest) out[wanting[rest]] = std::max(fair, 48.0f);
    break;
  }
  return out;
}

}  // namespace wq::hud
