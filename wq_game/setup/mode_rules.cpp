#include "wq_game/setup/mode_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_sim/modes/modes_data.h"
#include "wq_sim/rules.h"

namespace wq::game {
namespace {

u8 row_of(u8 mode) { return std::min<u8>(mode, MODE_OUTSIDE_THREAT); }

constexpr std::string_view NAMES[MODE_COUNT] = {"Classic",          "Doomsday",       "Whiteout",
                                                "Capture the flag", "Tour de Suisse", "Outside Threat"};
constexpr std::string_view WORDS[MODE_COUNT] = {"classic", "doomsday", "whiteout", "flag", "tour", "neighbours"};

constexpr u8 TWO_THREE_FOUR[] = {2, 3, 4};
constexpr u8 TWO_FOUR[] = {2, 4};
constexpr u8 TWO_THREE[] = {2, 3};
constexpr std::string_view LATER = "Coming in a later version";
constexpr std::string_view ONE_GOAL = "one goal per mode";

const ModeLobbyRules RULES[MODE_COUNT] = {
    {MODE_CLASSIC, TWO_THREE_FOUR, "this mode plays 2, 3 or 4 teams", LATER, std::nullopt},
    {MODE_DOOMSDAY, TWO_FOUR, "this mode plays 2 or 4 teams", ONE_GOAL, "every nation launch would land on you"},
    {MODE_WHITEOUT, TWO_FOUR, "this mode plays 2 or 4 teams", ONE_GOAL, "the snow already does the AI's job"},
    {MODE_FLAG, {}, LATER, ONE_GOAL, LATER},
    {MODE_TOUR, TWO_THREE, "this mode plays 2 or 3 teams", ONE_GOAL, "the AI cannot race"},
    {MODE_OUTSIDE_THREAT, TWO_THREE_FOUR, "this mode plays 2, 3 or 4 teams", ONE_GOAL, std::nullopt},
};

constexpr u16 PLAYER_LIMITS[MODE_COUNT] = {16, 8, 8, 6, 6, 8};

bool is_one_of(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::ranges::find(keys, key) != keys.end();
}

}  // namespace

std::string_view mode_name(u8 mode) { return NAMES[row_of(mode)]; }
std::string_view mode_lobby_word(u8 mode) { return WORDS[row_of(mode)]; }

bool mode_on_map(u8 mode, std::string_view map) {
  const std::string key = sim::map_key(map);
  switch (mode) {
    case MODE_CLASSIC: return key != "switzerlandneighbours";
    case MODE_DOOMSDAY:
      return is_one_of(key, {"switzerland", "greece", "yugoslavia", "egypt", "blacksea", "britannia", "usa"});
    case MODE_WHITEOUT: return is_one_of(key, {"switzerland", "greece", "yugoslavia"});
    case MODE_FLAG:
    case MODE_TOUR: return key == "switzerland";
    case MODE_OUTSIDE_THREAT: return is_one_of(key, {"switzerlandneighbours", "world"});
    default: return false;
  }
}

std::string_view preferred_map(u8 mode) {
  switch (row_of(mode)) {
    case MODE_CLASSIC: return "europe";
    case MODE_DOOMSDAY: return "blacksea";
    case MODE_OUTSIDE_THREAT: return "switzerlandneighbours";
    default: return "switzerland";
  }
}

const ModeLobbyRules& mode_lobby_rules(u8 mode) { return RULES[row_of(mode)]; }

bool is_builtin_map_key(std::string_view key) { return std::ranges::find(BUILTIN_MAP_KEYS, key) != BUILTIN_MAP_KEYS.end(); }

std::vector<std::string> other_map_keys(std::span<const std::string> keys) {
  std::vector<std::string> out;
  for (const std::string& key : keys)
    if (!is_builtin_map_key(key)) out.push_back(key);
  return out;
}

std::vector<std::string> setup_map_list(std::span<const std::string> installed) {
  std::vector<std::string> out;
  for (std::string_view key : BUILTIN_MAP_KEYS)
    if (std::ranges::find(installed, key) != installed.end()) out.emplace_back(key);
  for (std::string& key : other_map_keys(installed))
    if (std::ranges::find(out, key) == out.end()) out.push_back(std::move(key));
  return out;
}

bool map_offers_invaders(std::string_view map) {
  const SharedModes modes = cached_map_modes(map).first;
  return modes->neighbours && sim::modes::neighbours_bring_invaders(*modes->neighbours);
}

std::vector<std::string> maps_for_mode(std::span<const std::string> maps, u8 mode) {
  std::vector<std::string> out;
  for (const std::string& map : maps)
    if (mode_on_map(mode, map) && (mode != MODE_OUTSIDE_THREAT || map_offers_invaders(map))) out.push_back(map);
  return out;
}

std::vector<std::string> map_choice_list(const LobbySetup& setup, std::span<const std::string> installed) {
  return maps_for_mode(setup_map_list(installed), setup.mode);
}

std::optional<MapSwitch> repair_map_for_mode(LobbySetup& setup, std::span<const std::string> installed) {
  const std::vector<std::string> offered = map_choice_list(setup, installed);
  if (offered.empty() || std::ranges::find(offered, setup.map) != offered.end()) return std::nullopt;
  const std::string_view preferred = preferred_map(setup.mode);
  const bool has_preferred = std::ranges::find(offered, preferred) != offered.end();
  MapSwitch change{setup.map, has_preferred ? std::string(preferred) : offered.front()};
  setup.map = change.to;
  return change;
}

u16 mode_player_limit(u8 mode) { return PLAYER_LIMITS[row_of(mode)]; }

std::optional<std::string> too_many_players_refusal(u8 mode, usize members) {
  const u16 limit = mode_player_limit(mode);
  if (members <= limit) return std::nullopt;
  return shorten_for_phone(fmt::format("too many players: {} of {}", members, limit));
}

u8 mode_from_name(std::string_view name) {
  static constexpr std::string_view banners[] = {"classic", "doomsday", "whiteout", "flag",
                                                 "tour",    "disasters", "neighbours"};
  std::string lower(name);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  for (usize i = 0; i < std::size(banners); ++i)
    if (lower == banners[i]) return static_cast<u8>(i);
  return 255;
}

std::string arrival_minutes_text() {
  std::string out;
  for (usize i = 0; i < arrival_minutes.size(); ++i) {
    if (i > 0) out += i + 1 == arrival_minutes.size() ? " or " : ", ";
    append_int(out, static_cast<u64>(arrival_minutes[i]));
  }
  return out;
}

}  // namespace wq::game
