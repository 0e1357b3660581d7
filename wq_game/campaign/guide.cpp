#include "wq_game/campaign/guide.h"

#include <array>

namespace wq::game {

namespace {
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> FIXED{{
    {"DockTroops", "dock.troops"},
    {"DockAttack", "dock.attack"},
    {"DockKeep", "dock.keep"},
    {"ClockMinimap", "clock.minimap"},
    {"ClockPause", "clock.pause"},
    {"ClockSpeed", "clock.speed"},
    {"ClockRealms", "clock.realms"},
    {"ClockResearch", "clock.research"},
    {"RealmLastStand", "realm.laststand"},
    {"RealmAskAllies", "realm.askallies"},
    {"WarboardRetreat", "warboard.row.retreat"},
    {"WarboardRetaliate", "warboard.row.retaliate"},
    {"WarboardFocusAir", "warboard.focusair"},
    {"Requests", "requests"},
    {"Hand", "hand"},
}};
constexpr std::array<std::string_view, 23> UNIT_KIND_TAGS{
    "City",      "Port",    "DefensePost", "MissileSilo", "SamLauncher", "Factory",   "Airport",   "Train",
    "TradePlane", "Warship", "Transport",   "TradeShip",   "Nuke",        "Shell",     "Fighter",   "Reactor",
    "Laboratory", "LaunchPad", "Fortress",  "Satellite",   "Convoy",      "Stronghold", "Leader"};
constexpr std::array<std::string_view, 7> ARMS{"landing", "warship", "atom", "hydrogen", "mirv", "laser", "jam"};
}  // namespace

std::string_view fixed_control_name(guide::Fixed which) { return FIXED[static_cast<usize>(which)].second; }

std::optional<guide::Fixed> fixed_control_of(std::string_view tag) {
  for (usize i = 0; i < FIXED.size(); ++i)
    if (FIXED[i].first == tag) return static_cast<guide::Fixed>(i);
  return std::nullopt;
}

std::optional<std::string> guide_target_name(const GuideTarget& target) {
  using namespace guide;
  if (const auto* n = std::get_if<Named>(&target)) return n->name;
  if (const auto* t = std::get_if<DockTile>(&target)) {
    if (t->kind >= UNIT_KIND_TAGS.size()) return std::nullopt;
    return "dock.tile." + std::string(UNIT_KIND_TAGS[t->kind]);
  }
  if (const auto* a = std::get_if<DockArms>(&target)) {
    if (a->kind >= ARMS.size()) return std::nullopt;
    return "dock.arms." + std::string(ARMS[a->kind]);
  }
  if (const auto* c = std::get_if<Control>(&target)) return std::string(fixed_control_name(c->which));
  return std::nullopt;
}

bool is_map_target(const GuideTarget& target) {
  return std::holds_alternative<guide::TileSpot>(target) || std::holds_alternative<guide::TileArea>(target) ||
         std::holds_alternative<guide::UnitSpot>(target);
}

}  // namespace wq::game
