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
#include "wq_sim/fortress/fortress.h"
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

ui::Color32 wanderburg_health_colour(f32 share, bool hit_flash) {
  if (hit_flash) return ui::ALERT_RED;
  if (share > 0.6f) return ui::OK_GREEN;
  if (share > 0.3f) return ui::Color32::from_rgb(235, 150, 60);
  return ui::ALERT_RED;
}



}  // namespace wq::hud
