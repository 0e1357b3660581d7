#include "wq_hud/marks/aim_marks.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/text.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/rules.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/unit_reach.h"
#include "wq_view/picking/picks.h"

namespace wq::hud {

namespace {

using sim::UnitKind;

constexpr f64 WANDERBURG_AIM_REACH = 60.0;
constexpr u32 JAM_SECONDS = sim::JAM_TICKS / sim::TICKS_A_SECOND;
constexpr std::array<u8, 3> RED{255, 92, 92}, LIME{190, 255, 90}, GREEN{94, 227, 111};

std::string_view name_of(const sim::Match& match, u16 realm) {
  return realm < match.players.size() ? std::string_view(match.players[realm].name) : std::string_view("?");
}

// An aim's refusal as the chip words it: peace points at the embargo.
std::string aim_refusal(const sim::Match& match, std::string_view no) {
  if (no == "you are at peace with them") return fmt::format("{} \u00b7 right-click their land: {}", no, "Embargo and burn");
  return game::invader_wording(invaders_in_play(match), no);
}

ChipLine esc_cancels(std::string line, std::array<u8, 3> colour) {
  return {fmt::format("{}  \u00b7  Esc cancels", line), colour};
}

}  // namespace

std::vector<u32> aim_target_structures(const sim::Match& match, u16 realm) {
  std::vector<u32> out;
  const std::optional<u32> fortress = sim::fortress_of(match, realm);
  const bool anywhere = sim::laser_satellite_of(match, realm).has_value();
  if (!fortress && !anywhere) return out;
  for (u32 slot = 0; slot < match.units.size(); ++slot) {
    const sim::Unit& u = match.units[slot];
    if (!u.alive || !sim::is_building_kind(u.kind) || !sim::hostile_to(match, realm, u.owner)) continue;
    if (!anywhere && sim::tile_distance(*match.map, match.units[*fortress].tile, u.tile) > WANDERBURG_AIM_REACH)
      continue;
    out.push_back(slot);
  }
  return out;
}

std::optional<JamTarget> jam_prompt_line(const sim::Match& match, u16 realm, u16 target) {
  if (target == 0 || target >= match.players.size()) return std::nullopt;
  const sim::Realm& r = match.players[target];
  if (!r.seated || !r.alive) return std::nullopt;
  const std::string_view name = r.name;
  const auto jam = sim::free_propaganda_craft(match, realm, target);
  if (jam) return JamTarget{fmt::format("{}  \u00b7  Jam for {} s  \u00b7  Esc cancels", name, JAM_SECONDS), true};
  if (jam.error() == "you are not at war with them")
    return JamTarget{fmt::format("{}  \u00b7  not at war: attack or embargo them first", name), false};
  return JamTarget{fmt::format("{}  \u00b7  {}", name, jam.error()), false};
}

PointerLine pointer_line_of(ChipLine chip) {
  return PointerLine{std::move(chip.text), {chip.colour[0], chip.colour[1], chip.colour[2], 255}};
}

ChipLine jam_prompt(const sim::Match& match, u16 realm, std::optional<u32> tile) {
  const u16 target = tile && *tile < match.tile_owner.size() ? match.tile_owner[*tile] : 0;
  const std::optional<JamTarget> t = jam_prompt_line(match, realm, target);
  if (!t) return {"Choose a realm to jam  \u00b7  Esc cancels", LIME};
  if (t->can_jam) return {t->text, GREEN};
  return esc_cancels(t->text, RED);
}

PointerLine beam_hover_text(const sim::Match& match, u16 realm, u32 tile) {
  return pointer_line_of(jam_prompt(match, realm, tile));
}

std::string aim_summary(const sim::Match& match, u16 realm, u32 tile) {
  std::optional<std::string> laser;
  if (const std::optional<u32> craft = sim::laser_satellite_of(match, realm))
    if (const std::optional<u32> fire = sim::flight_entry_of(match, *craft, sim::SatOrder{sim::SatOrder::Tile{tile}}))
      laser = fmt::format("Your laser flies there and fires in {}", game::format_clock(*fire > match.tick ? *fire - match.tick : 0));
  const std::optional<u32> fort = sim::fortress_of(match, realm);
  if (!fort) return laser ? *laser : std::string("No laser in orbit and no Wanderburg");
  const sim::Unit& u = match.units[*fort];
  const f64 d = sim::tile_distance(*match.map, u.tile, tile);
  const auto* hull = u.data.get_if<sim::UnitData::Fortress>();
  std::string gun;
  if (d > WANDERBURG_AIM_REACH)
    gun = fmt::format("the Wanderburg is out of reach \u00b7 {:.0f} tiles, it reaches {:.0f}", d, WANDERBURG_AIM_REACH);
  else if (hull != nullptr && hull->hold)
    gun = fmt::format("the Wanderburg burns it if you release its gun within {}:{:02}", 2, 30);
  else
    gun = "the Wanderburg burns it when its gun is ready";
  if (laser) return fmt::format("{}; {}", *laser, gun);
  return capitalize_first(gun);
}

std::string aim_target_text(const sim::Match& match, u16 owner, bool front, u32 attack, bool side, u8 relation) {
  const std::string_view name = name_of(match, owner);
  const sim::AttackState* a = front ? sim::attack_by_id(match, attack) : nullptr;
  if (a == nullptr || a->finished) return fmt::format("{}'s ground", name);
  switch (relation) {
    case 0:
      return fmt::format("{}'s {} assault", name, game::format_compact_number(a->troops));
    case 1: return fmt::format("{}'s line before your push", name);
    case 2:
      if (side)
        return fmt::format("{}'s {} push on {}", name, game::format_compact_number(a->troops),
                           name_of(match, a->target));
      return fmt::format("{}'s line before {}'s push", name, name_of(match, a->attacker));
    default: return fmt::format("{}'s ground", name);
  }
}

ChipLine wanderburg_aim_prompt(const sim::Match& match, u16 realm, u32 tile) {
  const std::optional<u32> slot = sim::fortress_of(match, realm);
  if (!slot) return esc_cancels("You have no Wanderburg", RED);
  const auto target = sim::check_fortress_aim(match, realm, tile);
  if (!target) return esc_cancels(fmt::format("Aim the Wanderburg: {}", aim_refusal(match, target.error())), RED);
  const bool front = target->kind == sim::TARGET_FRONT;
  u8 relation = 255;
  if (const sim::AttackState* a = front ? sim::attack_by_id(match, target->attack) : nullptr)
    relation = sim::side_role(sim::front_side(match, realm, *a, false, 0));
  const std::string words = aim_target_text(match, target->foe, front, target->attack, target->side == 1, relation);
  const sim::AimPreview reach = sim::aim_preview(match, *slot, tile, front, target->attack);
  if (reach.kind == sim::TARGET_NONE) return esc_cancels(fmt::format("Aim the Wanderburg: {}", words), LIME);
  if (reach.within_reach)
    return esc_cancels(fmt::format("Aim the Wanderburg: {} \u00b7 {:.0f} tiles", words, reach.distance), LIME);
  return esc_cancels(fmt::format("Aim the Wanderburg: {} \u00b7 out of reach \u00b7 {:.0f} tiles, it reaches {:.0f}",
                                 words, reach.distance, WANDERBURG_AIM_REACH),
                     RED);
}

WanderburgOrder fortress_march_check(const sim::Match& match, u16 realm, u32 slot, u32 tile) {
  const sim::TileMap& map = *match.map;
  if (slot >= match.units.size() || match.units[slot].owner != realm ||
      match.units[slot].kind != UnitKind::Fortress || !match.units[slot].alive)
    return {std::nullopt, "not your fortress", false};
  const u32 here = match.units[slot].tile;
  if (tile >= map.tile_count() || !map.is_land(tile)) return {std::nullopt, "it cannot swim", false};
  if (const auto closed = sim::closed_land_refusal(match, tile)) return {std::nullopt, std::string(*closed)};
  if (!sim::same_landmass(map, here, tile))
    return {std::nullopt, "it cannot cross the sea"};
  if (tile == here) return {std::nullopt, "it is already there"};
  // An order names its unit by slot, as the step reads it (online play turns
  // slots into ids on the way out and back).
  return {sim::Action{sim::actions::MoveFortress{slot, tile}}, ""};
}

std::string wanderburg_move_hint(const sim::Match& match, u16 realm, u32 slot, u32 tile) {
  const WanderburgOrder o = fortress_march_check(match, realm, slot, tile);
  if (!o.order) return fmt::format("Wanderburg: {}", o.refusal);
  return fmt::format("Wanderburg: click to march here · {:.0f} tiles",
                     sim::tile_distance(*match.map, match.units[slot].tile, tile));
}

}  // namespace wq::hud
