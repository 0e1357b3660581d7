#include "wq_hud/panels/culture_item.h"

#include <algorithm>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_sim/air/air.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/horse.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/map.h"

namespace wq::hud {

namespace {

// A silo this close to the pointer (in tiles) is taken as chosen.
constexpr f64 SILO_PICK_REACH = 2.5;
// Bombs a parade needs in its silo outside Doomsday.
constexpr u32 PARADE_BOMBS = 2;

constexpr std::string_view NO_CULTURE = "you have no culture";
constexpr std::string_view RUNNING = "it is already running";
constexpr std::string_view NO_CHARGE = "no charge left";
constexpr std::string_view WAIT_FOR_LAND = "wait until the land is claimed";
constexpr std::string_view OWN_LAND = "play it on your own land";
constexpr std::string_view NEED_ATTACK = "the Winged Hussars need one of your attacks on a realm";
constexpr std::string_view NOT_A_SILO = "that is not one of your silos";
constexpr std::string_view NO_BOMBER_AIRPORT = "you have no airport for the bombers";

u32 ceil_seconds(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }

// The ids of the realm's unfinished attacks on a realm.
bool owns_kind(const sim::Match& match, u16 realm, sim::UnitKind kind) {
  return std::ranges::any_of(match.units,
                             [&](const sim::Unit& u) { return u.alive && u.owner == realm && u.kind == kind; });
}

bool realm_structure(const sim::Match& match, u16 realm, u32 slot) {
  if (slot >= match.units.size()) return false;
  const sim::Unit& u = match.units[slot];
  return u.alive && u.owner == realm && u.data.get_if<sim::UnitData::Structure>() != nullptr;
}

std::optional<std::string_view> phase_refusal(ItemPhase phase) {
  switch (phase) {
    case ItemPhase::Running: return RUNNING;
    case ItemPhase::NoCharge: return NO_CHARGE;
    case ItemPhase::WaitForLand: return WAIT_FOR_LAND;
    case ItemPhase::Ready: break;
  }
  return std::nullopt;
}

ItemClick refused(std::string_view text) { return ItemClick{ItemClick::Refused{std::string(text)}}; }
ItemClick target(sim::ItemTarget t) { return ItemClick{ItemClick::Target{std::move(t)}}; }

bool bombs_short(const sim::Match& match, std::optional<u32> silo) {
  if (!silo || *silo >= match.units.size()) return false;
  return match.settings.mode != sim::Mode::Doomsday &&
         sim::ready_rounds_at(match, match.units[*silo].tile) < PARADE_BOMBS;
}

void set_caption(Hud& hud, std::string_view text, f32 now) { set_hud_notice(hud, text, now); }

}  // namespace

std::optional<CulturePowerState> culture_power_state(const sim::Match& match, u16 realm) {
  if (!match.settings.cultures || realm >= match.players.size()) return std::nullopt;
  const sim::Realm& r = match.players[realm];
  // An eliminated realm's power is unavailable, whatever charges it kept: one
  // that has lost its land, and one conquered whole, which loses its seat too.
  if (!r.alive && (r.seated || !match.spawn_phase)) return std::nullopt;
  const sim::CultureCard* card = sim::culture_by_id(r.culture);
  if (card == nullptr) return std::nullopt;
  CulturePowerState s;
  s.card = card;
  s.charges = sim::item_charges(r);
  s.max_charges = card->max_charges;
  const u32 now = match.tick;
  if (r.item_running && r.item_running->ends > now) {
    const sim::CultureItem& run = *r.item_running;
    s.phase = ItemPhase::Running;
    s.seconds_left = ceil_seconds(run.ends - now);
    const u32 span = run.ends > run.started ? run.ends - run.started : 1;
    s.running_left = static_cast<f32>(run.ends - now) / static_cast<f32>(span);
  } else if (match.spawn_phase) {
    s.phase = ItemPhase::WaitForLand;
  } else {
    s.phase = s.charges == 0 ? ItemPhase::NoCharge : ItemPhase::Ready;
  }
  const u32 next = sim::next_charge_at(r);
  if (s.charges < s.max_charges && next != 0) {
    const u32 left = next > now ? next - now : 0;
    const u32 full = std::max<u32>(sim::culture_item_recharge(match, realm), 1);
    s.recharge = ItemRecharge{ceil_seconds(left),
                              std::clamp(1.0f - static_cast<f32>(left) / static_cast<f32>(full), 0.0f, 1.0f)};
  }
  return s;
}

std::vector<u32> realm_silos(const sim::Match& match, u16 realm) {
  std::vector<u32> silos;
  for (u32 i = 0; i < match.units.size(); ++i) {
    const sim::Unit& u = match.units[i];
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::MissileSilo) silos.push_back(i);
  }
  return silos;
}

std::optional<HudAction> arm_culture_item(Hud& hud, const sim::Match& match, u16 realm, f32 now) {
  const std::optional<CulturePowerState> state = culture_power_state(match, realm);
  if (!state) return std::nullopt;
  if (hud.aim_mode == static_cast<u8>(AimMode::CultureItem)) {
    disarm_culture_item(hud);
    if (state->card->aim == 0 && state->phase == ItemPhase::Ready)
      return HudAction{hud_action::Order{sim::actions::UseItem{sim::ItemTarget::Nothing{}}}};
    return std::nullopt;
  }
  if (const std::optional<std::string_view> no = phase_refusal(state->phase)) {
    set_caption(hud, *no, now);
    return std::nullopt;
  }
  switch (state->card->aim) {
    case 1:
      if (collect_open_attack_ids(match, realm).empty()) {
        set_caption(hud, NEED_ATTACK, now);
        return std::nullopt;
      }
      break;
    case 2: {
      const std::vector<u32> silos = realm_silos(match, realm);
      if (silos.empty()) {
        set_caption(hud, NOT_A_SILO, now);
        return std::nullopt;
      }
      hud.chosen_silo = silos.size() == 1 ? std::optional<u32>(silos[0]) : std::nullopt;
      break;
    }
    case 3:
      if (state->card->item == sim::ItemKind::FreedomDelivery && !owns_kind(match, realm, sim::UnitKind::Airport)) {
        set_caption(hud, NO_BOMBER_AIRPORT, now);
        return std::nullopt;
      }
      break;
    default: break;
  }
  hud.aim_mode = static_cast<u8>(AimMode::CultureItem);
  return std::nullopt;
}

std::optional<u32> silo_under_pointer(const sim::Match& match, const std::vector<u32>& silos, u32 tile) {
  std::optional<std::pair<f64, u32>> best;
  for (u32 slot : silos) {
    if (slot >= match.units.size()) continue;
    const f64 d = sim::tile_distance(*match.map, match.units[slot].tile, tile);
    if (d <= SILO_PICK_REACH && (!best || d < best->first)) best = {d, slot};
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<u32> parade_silo_for(const sim::Match& match, u16 realm, u32 tile) {
  const u32 need = match.settings.mode == sim::Mode::Doomsday ? 0 : PARADE_BOMBS;
  std::optional<std::pair<f64, u32>> best;
  for (u32 slot : realm_silos(match, realm)) {
    const sim::Unit& u = match.units[slot];
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    if (s != nullptr && s->pending != 0) continue;
    if (sim::ready_rounds_at(match, u.tile) < need) continue;
    const f64 d = sim::tile_distance(*match.map, u.tile, tile);
    if (!best || d < best->first) best = {d, slot};
  }
  if (!best) return std::nullopt;
  return best->second;
}

ItemClick item_target_at(const sim::Match& match, u16 realm, std::optional<u32> chosen_silo, u32 tile,
                         std::optional<u32> attack, bool no_silo_pick) {
  const std::optional<CulturePowerState> state = culture_power_state(match, realm);
  if (!state) return refused(NO_CULTURE);
  if (const std::optional<std::string_view> no = phase_refusal(state->phase)) return refused(*no);
  const sim::TileMap& map = *match.map;
  const bool own_land = tile < map.tile_count() && map.is_land(tile) && match.tile_owner[tile] == realm;
  switch (state->card->aim) {
    case 0:
      return own_land ? target(sim::ItemTarget::Nothing{}) : refused(OWN_LAND);
    case 1: {
      const std::vector<u32> ids = collect_open_attack_ids(match, realm);
      if (attack && std::ranges::find(ids, *attack) != ids.end()) return target(sim::ItemTarget::Attack{*attack});
      return refused(NEED_ATTACK);
    }
    case 2: {
      if (!no_silo_pick)
        if (const std::optional<u32> near = silo_under_pointer(match, realm_silos(match, realm), tile))
          return ItemClick{ItemClick::ChooseSilo{*near}};
      std::optional<u32> silo;
      if (chosen_silo && realm_structure(match, realm, *chosen_silo))
        silo = chosen_silo;
      else
        silo = parade_silo_for(match, realm, tile);
      if (!silo) return refused(NOT_A_SILO);
      if (const std::optional<std::string_view> no = sim::check_parade_launch(match, realm, *silo, tile))
        return refused(*no);
      return target(sim::ItemTarget::SiloAt{*silo, tile});
    }
    case 3: {
      // The horse needs a port of the realm that reaches the beach by sea. The
      // search writes only the sea router's memos, exact caches beside the
      // match state that the order's own search reads the same way, so the
      // match itself is not changed.
      const std::optional<std::string_view> no =
          state->card->item == sim::ItemKind::TrojanHorse
              ? sim::check_port_reach(const_cast<sim::Match&>(match), realm, tile).refusal
              : sim::check_item_aim(match, realm, state->card->item, tile).refusal;
      if (no) return refused(*no);
      return target(sim::ItemTarget::Tile{tile});
    }
    default:
      return own_land ? target(sim::ItemTarget::Tile{tile}) : refused(OWN_LAND);
  }
}

ItemAimMarks item_aim_marks(const sim::Match& match, u16 realm, std::optional<u32> chosen_silo, u32 tile,
                            std::optional<u32> attack, bool no_silo_pick) {
  ItemAimMarks marks;
  const u64 width = std::max<u64>(match.map->width, 1);
  marks.x = static_cast<f32>(tile % width) + 0.5f;
  marks.y = static_cast<f32>(tile / width) + 0.5f;
  const ItemClick click = item_target_at(match, realm, chosen_silo, tile, attack, no_silo_pick);
  if (const auto* pick = std::get_if<ItemClick::ChooseSilo>(&click.value)) {
    marks.silo = pick->silo;
    marks.hint = "a click chooses this silo";
  } else if (const auto* t = std::get_if<ItemClick::Target>(&click.value)) {
    marks.valid = true;
    if (const auto* a = std::get_if<sim::ItemTarget::Attack>(&t->target.value)) marks.attack = a->attack;
    if (const auto* s = std::get_if<sim::ItemTarget::SiloAt>(&t->target.value)) {
      marks.silo = s->silo;
      marks.bombs_short = bombs_short(match, s->silo);
    }
    if (std::holds_alternative<sim::ItemTarget::Tile>(t->target.value)) {
      const sim::CultureCard* card = sim::culture_by_id(match.players[realm].culture);
      if (card != nullptr && card->item == sim::ItemKind::FreedomDelivery)
        if (const std::optional<u32> from = sim::nearest_ready_airport(match, realm, tile))
          if (*from < match.tile_unit.size() && match.tile_unit[*from] != 0) marks.airport = match.tile_unit[*from] - 1;
    }
  } else {
    marks.hint = std::get<ItemClick::Refused>(click.value).text;
    const std::optional<CulturePowerState> state = culture_power_state(match, realm);
    if (state && state->card->aim == 2) {
      marks.silo = chosen_silo ? chosen_silo : parade_silo_for(match, realm, tile);
      marks.bombs_short = bombs_short(match, marks.silo);
    }
  }
  return marks;
}

void disarm_culture_item(Hud& hud) {
  hud.aim_mode = static_cast<u8>(AimMode::NoAim);
  hud.chosen_silo.reset();
  hud.item_aim.reset();
}

std::optional<HudAction> use_culture_item(Hud& hud, const sim::Match& match, u16 realm, u32 tile,
                                          std::optional<u32> attack, bool no_silo_pick, f32 now) {
  if (!culture_power_state(match, realm)) {
    disarm_culture_item(hud);
    return std::nullopt;
  }
  const ItemClick click = item_target_at(match, realm, hud.chosen_silo, tile, attack, no_silo_pick);
  if (const auto* t = std::get_if<ItemClick::Target>(&click.value)) {
    disarm_culture_item(hud);
    return HudAction{hud_action::Order{sim::actions::UseItem{t->target}}};
  }
  if (const auto* pick = std::get_if<ItemClick::ChooseSilo>(&click.value)) {
    hud.chosen_silo = pick->silo;
    return std::nullopt;
  }
  set_caption(hud, std::get<ItemClick::Refused>(click.value).text, now);
  return std::nullopt;
}

}  // namespace wq::hud
