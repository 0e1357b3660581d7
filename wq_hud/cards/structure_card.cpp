#include "wq_hud/cards/structure_card.h"

#include <algorithm>
#include <cmath>

#include "wq_hud/cards/airport_card.h"
#include "wq_hud/cards/building_card.h"
#include "wq_hud/cards/leader_card.h"
#include "wq_hud/cards/pass_card.h"
#include "wq_hud/cards/ship_cards.h"
#include "wq_hud/cards/stronghold_card.h"
#include "wq_hud/cards/wanderburg_card.h"
#include "wq_hud/hud.h"
#include "wq_hud/input.h"
#include "wq_sim/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

namespace {

using sim::UnitKind;

constexpr f32 HEIGHT_SWAY = 4.0f;
constexpr u8 ORBIT_SHEET = 3;
constexpr f32 SELECTED_CARD_WIDTH = 336;  // the columns leave 360 for the card and its frame

}  // namespace

CardFamily card_family(const sim::Match& m, std::optional<u32> slot, std::optional<u16> local) {
  if (!slot || *slot >= m.units.size()) return CardFamily::None;
  const sim::Unit& u = m.units[*slot];
  if (!u.alive) return CardFamily::None;
  const bool own = local && *local == u.owner;
  switch (u.kind) {
    case UnitKind::Leader:
      return u.data.get_if<sim::UnitData::Leader>() != nullptr ? CardFamily::Leader : CardFamily::None;
    case UnitKind::Stronghold: {
      const auto* s = u.data.get_if<sim::UnitData::Stronghold>();
      if (s == nullptr) return CardFamily::None;
      return static_cast<u8>(s->keep) == 2 ? CardFamily::StrongholdShort : CardFamily::Stronghold;
    }
    case UnitKind::Fortress: return CardFamily::Wanderburg;
    case UnitKind::Airport: return CardFamily::Airport;
    case UnitKind::TradeShip: return CardFamily::TradeShip;
    case UnitKind::Warship: return own ? CardFamily::OwnWarship : CardFamily::OtherWarship;
    case UnitKind::Satellite: return own ? CardFamily::OwnSatellite : CardFamily::Building;
    default: return CardFamily::Building;
  }
}

bool store_card_height(f32& stored, f32 measured) {
  if (std::abs(measured - stored) <= HEIGHT_SWAY) return false;
  stored = measured;
  return true;
}

StrongholdFigures stronghold_figures(const sim::Match& m, u32 slot) {
  const sim::Unit& u = m.units[slot];
  StrongholdFigures f;
  if (const auto* s = u.data.get_if<sim::UnitData::Stronghold>()) {
    f.state = static_cast<u8>(s->keep);
    f.charges_left = s->hits < 3 ? 2 - std::min<u32>(s->hits, 2) : 0;
  }
  f.reach = f.state == 1 ? 5.0f : 40.0f;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target != u.owner || a.attacker == 0 || a.committed < 1.0) continue;
    const bool near = std::any_of(a.front.begin(), a.front.end(), [&](u32 t) {
      return sim::tile_distance(*m.map, t, u.tile) <= static_cast<f64>(f.reach);
    });
    if (near) ++f.attacks_near;
  }
  return f;
}

AirportLevel airport_level_figures(const sim::Match& m, u32 slot) {
  const auto* s = m.units[slot].data.get_if<sim::UnitData::Structure>();
  const u32 level = std::clamp<u32>(s != nullptr ? s->level : 1, 1, 10);
  return {level, level * 10};
}

f32 wanderburg_health_share(const sim::Match& m, u32 slot) {
  const auto* f = m.units[slot].data.get_if<sim::UnitData::Fortress>();
  const f64 full = sim::fortress_full_health(m, slot);
  if (f == nullptr || full <= 0) return 0;
  return static_cast<f32>(f->health / full);
}

ui::Color32 wanderburg_health_colour(f32 share, std::optional<f32> recent_damage) {
  if (recent_damage && *recent_damage > share) return ui::ALERT_RED;
  if (share > 0.6f) return ui::OK_GREEN;
  if (share > 0.3f) return ui::Color32::from_rgb(235, 150, 60);
  return ui::ALERT_RED;
}

u32 wanderburg_card_unit(Hud& hud, const sim::Match& m, u32 slot, bool own) {
  const bool keeps = hud.pinned_wanderburg == slot && own && m.units[slot].data.get_if<sim::UnitData::Fortress>() != nullptr;
  if (!keeps) hud.pinned_wanderburg.reset();
  return slot;
}


void structure_card(ui::Context& ctx, Hud& hud, const HudInput& in, HudActions& actions) {
  const sim::Match& m = *in.match;
  const std::optional<u32> slot = in.selected_unit;
  const CardFamily family = card_family(m, slot, in.local_realm);
  if (family == CardFamily::None) return;
  const bool phone = hud.layout_class == 2;
  // In the phone layout a card shows only while the unit sheet shows this unit.
  if (phone && family != CardFamily::OwnSatellite && hud.phone_selected_unit != slot) return;
  if (family == CardFamily::OwnSatellite) {
    hud.open_panel = ORBIT_SHEET;
    actions.push_back(hud_action::Select{std::nullopt});
    return;
  }
  const bool own = in.local_realm && *in.local_realm == m.units[*slot].owner;

  // The generic host: a floating area whose bottom-left corner sits on the card baseline.
  const ui::Rect screen = ui::hud_screen_rect(ctx);
  const f32 left = hud.columns.card_left.value_or(12.0f);
  const f32 baseline = hud.columns.card_baseline > 0 ? hud.columns.card_baseline : screen.height() - 12;
  const f32 drop = screen.height() - baseline;
  const f32 room = std::max(hud.columns.card_room - 24, 24.0f);
  const ui::Rect rect = ui::anchored_panel_with(
      ctx, "structure", {ui::Align::Min, ui::Align::Max}, {left, -drop}, ui::Order::Middle, ui::AMBER, [&](ui::Ui& ui) {
        // The card is as wide as its column and takes at most the room under the columns.
        const ui::Pos2 at = ui.available_rect_before_wrap().min;
        ui::Ui body = ui.child_ui(ui::Rect{at, {at.x + SELECTED_CARD_WIDTH, at.y + room}}, ui::Layout::top_down());
        if (family == CardFamily::Leader) {
          leader_card(body, hud, in, *slot, actions);
        } else if (family == CardFamily::OwnWarship) {
          own_warship_card(body, hud, in, *slot, actions);
        } else if (family == CardFamily::OtherWarship) {
          foreign_warship_card(body, hud, in, *slot, actions);
        } else if (family == CardFamily::TradeShip) {
          trade_ship_card(body, hud, in, *slot, actions);
        } else if (family == CardFamily::Stronghold) {
          stronghold_card(body, hud, in, *slot, stronghold_figures(m, *slot), actions);
        } else if (family == CardFamily::StrongholdShort) {
          pass_card(body, hud, in, *slot, actions);
        } else if (family == CardFamily::Airport) {
          airport_card(body, hud, in, *slot, actions);
        } else if (family == CardFamily::Wanderburg) {
          wanderburg_card(body, hud, in, wanderburg_card_unit(hud, m, *slot, own), actions);
        } else {
          building_card(body, {.match = m, .slot = *slot, .hud = hud, .input = in, .actions = actions, .own = own,
                               .demolish_unit = *slot});
        }
        ui.advance_cursor_after_rect(body.min_rect().union_with(ui::Rect{at, {at.x + SELECTED_CARD_WIDTH, at.y}}));
      });
  store_card_height(hud.structure_card_height, rect.height());
}

}  // namespace wq::hud
