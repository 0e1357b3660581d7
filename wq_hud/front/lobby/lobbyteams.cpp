#include "wq_hud/front/lobby/lobbyteams.h"

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_game/texts/modewords.h"

namespace wq::hud {
namespace {

constexpr u64 PHONE_LIMIT = 3'000'000;
constexpr u64 BUDGET_PHONE_LIMIT = 1'500'000;

std::string millions(u64 weight) { return fmt::format("{:.1f}", static_cast<f64>(weight) / 1'000'000.0); }

bool too_heavy(u8 tier, u64 weight) {
  return weight > PHONE_LIMIT || (tier == TIER_BUDGET_PHONE && weight > BUDGET_PHONE_LIMIT);
}

}  // namespace

std::optional<std::string> heavy_map_note(u8 tier, u64 weight, bool show_on_desktop) {
  if (tier < TIER_PHONE) {
    if (weight > PHONE_LIMIT && show_on_desktop)
      return fmt::format("Heavy for phones: {} million tiles. Quarter detail suits them.", millions(weight));
    return std::nullopt;
  }
  if (weight > PHONE_LIMIT)
    return fmt::format("Heavy for phones: {} million tiles, a lot for the phone to draw. Quarter detail suits a phone.",
                       millions(weight));
  if (tier == TIER_BUDGET_PHONE && weight > BUDGET_PHONE_LIMIT)
    return fmt::format("Heavy for a budget phone: {} million tiles, a lot for it to draw. Quarter detail suits it.",
                       millions(weight));
  return std::nullopt;
}

u64 map_weight(std::string_view map, u8 detail) {
  auto [width, height] = game::map_size(map, static_cast<sim::Resolution>(std::min<u8>(detail, 2)));
  return static_cast<u64>(width) * height;
}

bool lighten_for_phone(u8 tier, game::LobbySetup& s, const MapWeight& weight) {
  if (tier < TIER_PHONE || !too_heavy(tier, weight(s.map, s.resolution))) return false;
  s.map = "europe";
  s.resolution = 1;
  s.tribes = 100;
  s.nations = 12;
  s.difficulty = 0;
  s.mode = 0;
  s.sides = 0;
  s.extra_win = 0;
  s.early_grace_on = true;
  s.strength = 0;
  s.arrival_minute = 15;
  return true;
}

const ThreatCard& world_threat_card() {
  static const ThreatCard card{
      "Atlantis rises from the Atlantic at the arrival time, with its own army, research and buildings.",
      "Five minutes later aliens land in four realms; five minutes after that the Lunar Reich drops on the biggest "
      "player, or the biggest realm when no player is left. The invaders are an overwhelming force: they go for the "
      "players first, crush the small realms they border, and grow from the land they take and, from Medium up, on "
      "their own; their land can be taken.",
      game::invader_rule_line("the Lunar Reich drops", "the world")};
  return card;
}

const ThreatCard& switzerland_threat_card() {
  static const ThreatCard card{
      "Their land stays dark and closed until they arrive: nothing may start, land, fall or be taken there, not even "
      "a bomb. The mountains in the east stay closed all match.",
      "They arrive as an overwhelming force, with research and buildings; they grow from the land they take and, "
      "from Medium up, on their own. They go for the players first and crush the small realms they border. Nobody "
      "beats them alone. Their land is never cut off as a pocket.",
      game::invader_rule_line("they arrive", "Switzerland")};
  return card;
}

}  // namespace wq::hud
