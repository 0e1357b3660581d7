#include "wq_hud/orders/tool_click.h"

#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/nukes/abort.h"
#include "wq_view/picking/target.h"

namespace wq::hud {

ToolClick tool_click_order(const sim::Match& match, u16 realm, u8 aim_mode, u8 aim_kind, u32 tile) {
  if (aim_mode == static_cast<u8>(AimMode::BuyWarship)) {
    if (const sim::Refusal r = sim::check_buy_warship(match, realm, tile)) return {std::string(*r)};
    return {sim::Action{sim::actions::BuyWarship{tile}}};
  }
  if (aim_mode != static_cast<u8>(AimMode::Build)) return {};
  const auto kind = static_cast<sim::UnitKind>(aim_kind);
  const view::BuildClick click = view::build_click(match, realm, kind, tile);
  if (!click.tile) return {click.refusal};
  return {sim::Action{sim::actions::Build{kind, *click.tile}}};
}

std::optional<FrontCentre> front_centre(const sim::Match& match, u16 a, u16 b) {
  constexpr usize WALKED = 64;
  if (!match.map || match.map->width == 0) return std::nullopt;
  for (const sim::AttackState& attack : match.attacks) {
    const bool between = (attack.attacker == a && attack.target == b) || (attack.attacker == b && attack.target == a);
    if (!between || attack.finished || attack.troops < 1) continue;
    if (attack.front.empty()) return std::nullopt;
    const u32 width = match.map->width;
    f64 x = 0, y = 0;
    usize n = 0;
    for (const u32 t : attack.front) {
      if (n == WALKED) break;
      x += static_cast<f64>(t % width);
      y += static_cast<f64>(t / width);
      ++n;
    }
    return FrontCentre{x / static_cast<f64>(n) + 0.5, y / static_cast<f64>(n) + 0.5, attack.front.size()};
  }
  return std::nullopt;
}

std::vector<u32> abortable_bomb_ids(const sim::Match& match, u16 realm) {
  std::vector<u32> out;
  for (u32 id = 0; id < match.units.size(); ++id)
    if (match.units[id].kind == sim::UnitKind::Nuke && !sim::abort_refusal(match, realm, id)) out.push_back(id);
  return out;
}

}  // namespace wq::hud
