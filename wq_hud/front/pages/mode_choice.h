#pragma once
// Choosing a mode on the set-up page: the banner numbers of the mode strip and
// their names, the one switch of mode that makes the rest of the set-up fit
// (map, sides, extra win, own team, arrival, peace and the opponents' counts,
// Classic's counts kept for the way back), the tap on a banner with its
// notices, and the lobby's fitting of a set-up to a mode.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_game/setup/match_setup.h"
#include "wq_hud/hud.h"

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

// Banner numbers of the mode strip: 0 classic, 1 doomsday, 2 whiteout, 3 flag,
// 4 tour, 5 disasters (no mode of its own), 6 neighbours.
inline constexpr u8 BANNER_DISASTERS = 5;
inline constexpr u8 BANNER_NEIGHBOURS = 6;
inline constexpr u8 BANNER_COUNT = 7;
inline constexpr u8 NO_BANNER = 255;

// By mode: "Classic", "Doomsday", "Whiteout", "Capture the flag", "Tour de
// Suisse", "Outside Threat".
inline constexpr std::array<std::string_view, 6> MODE_TITLES{"Classic",          "Doomsday",       "Whiteout",
                                                             "Capture the flag", "Tour de Suisse", "Outside Threat"};
// The most players a mode seats, by mode.
inline constexpr std::array<u32, 6> MODE_PLAYER_CAPS{16, 8, 8, 6, 6, 8};

// The mode of a banner (6 gives Outside Threat); none for disasters or a number
// past the strip.
std::optional<u8> mode_of_banner(u8 banner);
// The banner of a mode: the same number, 6 for Outside Threat.
u8 banner_of_mode(u8 mode);

// "Too many players: 9 of 8" when the players exceed the mode's cap.
std::optional<std::string> mode_player_refusal(u8 mode, u32 players);
// The modes a map offers, in order.
std::vector<u8> modes_on_map(std::string_view map);
// A map's name in a notice: "{name} ({mode})" for the neighbours map when it
// offers exactly one mode, else its name.
std::string map_label_with_mode(std::string_view map, std::string_view display_name);
// The map list's label of each map: its name as the map's thumbnail keeps it,
// by the rule above.
std::vector<std::string> map_list_labels(ui::Context& ctx, Hud& hud, std::span<const std::string> maps);

// The map step of a mode switch alone: the set-up's map is made one of `maps`
// that offers its mode.
void fit_map_to_mode(game::LobbySetup& setup, std::span<const std::string> maps);
// Switches the set-up to `mode` (0 to 5) as the set-up page does; `maps` is the
// page's map list.
// `available` gives the nations the new mode places on the set-up's (fitted)
// map at its detail; by default the maps' own data.
using AvailableNations = u32 (*)(const game::LobbySetup& setup);
u32 mode_nations_available(const game::LobbySetup& setup);
void set_setup_mode(game::LobbySetup& setup, ModeChoiceMemory& memory, std::span<const std::string> maps, u8 mode,
                    AvailableNations available = mode_nations_available);
// The same switch on the set-up page's record.
void apply_mode_choice(game::MatchChoices& choices, ModeChoiceMemory& memory, std::span<const std::string> maps,
                       u8 mode);
// A normalised copy of a lobby set-up: switched to `mode` when one is given
// (with the memory), else with its map fitted to its mode; then its sides,
// extra win, own team, arrival and peace settled for the mode.
game::LobbySetup fit_setup_to_mode(const game::LobbySetup& setup, std::span<const std::string> maps,
                                   std::optional<u8> mode, ModeChoiceMemory* memory);

// The lobby record of the page's choices, and the fields a mode switch
// changes written back.
game::LobbySetup lobby_setup_of(const game::MatchChoices& choices);
void take_mode_fields(game::MatchChoices& choices, const game::LobbySetup& setup);

// A tap on banner `banner` of the strip: "Coming soon" for disasters while it
// is not live, the player cap's refusal (with the check on), otherwise the
// mode is taken and a forced map switch is told ("No {} on {}: now {}", kind
// 3). Every notice lasts 4 seconds from `now`. True when the mode was taken.
bool mode_banner_tap(game::MatchChoices& choices, ModeChoiceMemory& memory, std::span<const u8> live,
                     std::optional<PanelToast>& toast, std::span<const std::string> maps, u8 banner,
                     bool players_check, u32 players, f64 now);

// A mode banner's notice over its banner while it lasts and its banner shows:
// the toast chip in the light colour, or warning red.
void draw_mode_toast(ui::Ui& ui, const Hud& hud, bool touch, f32 s);

// The capture options' banners: each name made live (a warning for disasters
// or an unknown name), then the tapped banner tapped, its notice kept.
void stage_mode_banners(Hud& hud, std::span<const std::string> live_names, std::optional<std::string_view> tap);

// The set-up page's map list: the installed maps, built-in ones first.
std::vector<std::string> page_map_list(const Hud& hud);

}  // namespace wq::hud
