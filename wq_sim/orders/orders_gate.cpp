#include "wq_sim/orders/orders_gate.h"

#include <algorithm>

#include "wq_sim/game/match.h"

namespace wq::sim {

namespace {

bool holds(const std::vector<u8>& codes, u8 code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

std::optional<u32> target_tile(const Action& a) {
  return std::visit(
      [](const auto& x) -> std::optional<u32> {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Action::Spawn> || std::is_same_v<T, Action::Attack> ||
                      std::is_same_v<T, Action::Boat> || std::is_same_v<T, Action::Build> ||
                      std::is_same_v<T, Action::BuyWarship> || std::is_same_v<T, Action::Nuke> ||
                      std::is_same_v<T, Action::MoveWarship> || std::is_same_v<T, Action::SendFleet>)
          return x.tile;
        else
          return std::nullopt;
      },
      a.value);
}

}  // namespace

u8 action_category(const Action& action) {
  return std::visit(
      [](const auto& x) -> u8 {
        using T = std::remove_cvref_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Action::Spawn>) return 0;
        else if constexpr (std::is_same_v<T, Action::StartNow>) return 1;
        else if constexpr (std::is_same_v<T, Action::Attack>) return 2;
        else if constexpr (std::is_same_v<T, Action::Retreat> || std::is_same_v<T, Action::RetreatBoat>) return 3;
        else if constexpr (std::is_same_v<T, Action::Boat>) return 4;
        else if constexpr (std::is_same_v<T, Action::Build> || std::is_same_v<T, Action::RefitFortress> ||
                           std::is_same_v<T, Action::Demolish>)
          return 5;
        else if constexpr (std::is_same_v<T, Action::BuyWarship>) return 6;
        else if constexpr (std::is_same_v<T, Action::Nuke> || std::is_same_v<T, Action::AbortNuke>) return 7;
        else if constexpr (std::is_same_v<T, Action::SetTroopRatio>) return 8;
        else if constexpr (std::is_same_v<T, Action::SetAttackRatio>) return 9;
        else if constexpr (std::is_same_v<T, Action::SetAutoExpand> || std::is_same_v<T, Action::AutoExpand>) return 10;
        else if constexpr (std::is_same_v<T, Action::RequestAlliance> || std::is_same_v<T, Action::AcceptAlliance> ||
                           std::is_same_v<T, Action::RejectAlliance> || std::is_same_v<T, Action::BreakAlliance> ||
                           std::is_same_v<T, Action::ExtendAlliance> || std::is_same_v<T, Action::DeclineRenewal>)
          return 11;
        else if constexpr (std::is_same_v<T, Action::Embargo> || std::is_same_v<T, Action::EmbargoAll>) return 12;
        else if constexpr (std::is_same_v<T, Action::DonateTroops> || std::is_same_v<T, Action::DonateGold>) return 13;
        else if constexpr (std::is_same_v<T, Action::Research> || std::is_same_v<T, Action::CancelResearch>) return 14;
        else if constexpr (std::is_same_v<T, Action::Emote>) return 15;
        else if constexpr (std::is_same_v<T, Action::ShipStance> || std::is_same_v<T, Action::MoveWarship> ||
                           std::is_same_v<T, Action::SendFleet>)
          return 16;
        else if constexpr (std::is_same_v<T, Action::AirStance> || std::is_same_v<T, Action::AirFocus>) return 17;
        else if constexpr (std::is_same_v<T, Action::LastStand>) return 18;
        else if constexpr (std::is_same_v<T, Action::AskForAllies>) return 19;
        else return 20;
      },
      action.value);
}

bool step_allows_order(const OrderGate& gate, const Match& match, const Action& action) {
  const u8 code = action_category(action);
  if (gate.allowed && !holds(*gate.allowed, code)) return false;
  if (!gate.area) return true;
  if (gate.area_kinds && !holds(*gate.area_kinds, code)) return true;
  const std::optional<u32> tile = target_tile(action);
  if (!tile) return true;
  const u32 width = match.map ? match.map->width : 0;
  if (width == 0) return false;
  const i64 s = match.scenario_state ? std::max<i64>(match.scenario_state->scale, 1) : 1;
  const i64 cx = gate.area->x / s;
  const i64 cy = gate.area->y / s;
  const i64 r = gate.area->radius == 0 ? 0 : std::max<i64>(gate.area->radius / s, 1);
  const i64 dx = static_cast<i64>(*tile % width) - cx;
  const i64 dy = static_cast<i64>(*tile / width) - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace wq::sim
