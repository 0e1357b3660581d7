#include "wq_hud/keys.h"

#include <SDL_scancode.h>

#include "wq_sim/kinds.h"

namespace wq::hud {
namespace {

using sim::UnitKind;

constexpr u8 unit(UnitKind k) { return static_cast<u8>(k); }
constexpr u8 command(KeyCommand c) { return static_cast<u8>(c); }
constexpr u32 code(SDL_Scancode s) { return static_cast<u32>(s); }

}  // namespace

// clang-format off
const std::array<KeySheetRow, KEY_SHEET_ROWS> KEY_SHEET{{
    {"1", "City", KeyKind::Build, unit(UnitKind::City), code(SDL_SCANCODE_1), 0},
    {"2", "Factory", KeyKind::Build, unit(UnitKind::Factory), code(SDL_SCANCODE_2), 0},
    {"3", "Port", KeyKind::Build, unit(UnitKind::Port), code(SDL_SCANCODE_3), 0},
    {"4", "Airport", KeyKind::Build, unit(UnitKind::Airport), code(SDL_SCANCODE_4), 0},
    {"5", "Defence Post", KeyKind::Build, unit(UnitKind::DefensePost), code(SDL_SCANCODE_5), 0},
    {"6", "SAM Launcher", KeyKind::Build, unit(UnitKind::SamLauncher), code(SDL_SCANCODE_6), 0},
    {"7", "Missile Silo", KeyKind::Build, unit(UnitKind::MissileSilo), code(SDL_SCANCODE_7), 0},
    {"8", "Reactor", KeyKind::Build, unit(UnitKind::Reactor), code(SDL_SCANCODE_8), 0},
    {"9", "Laboratory", KeyKind::Build, unit(UnitKind::Laboratory), code(SDL_SCANCODE_9), 0},
    {"0", "Launch Pad", KeyKind::Build, unit(UnitKind::LaunchPad), code(SDL_SCANCODE_0), 0},
    {"K", "Wanderburg", KeyKind::Build, unit(UnitKind::Fortress), code(SDL_SCANCODE_K), 0},
    {"B", "Landing boat: each click sends one, stays armed", KeyKind::LandingBoat, 0, code(SDL_SCANCODE_B), 1},
    {"V", "Warship, near one of your ports", KeyKind::Warship, 0, code(SDL_SCANCODE_V), 1},
    {"N", "Atom bomb", KeyKind::Bomb, 0, code(SDL_SCANCODE_N), 1},
    {"H", "Hydrogen bomb", KeyKind::Bomb, 1, code(SDL_SCANCODE_H), 1},
    {"M", "MIRV", KeyKind::Bomb, 2, code(SDL_SCANCODE_M), 1},
    {"J", "Aim your lasers at a place: satellites and the Wanderburg's gun", KeyKind::Lasers, 0, code(SDL_SCANCODE_J), 1},
    {"P", "Jam a realm: aim your propaganda satellite; hover lights the realm, a click aims", KeyKind::Jam, 0,
     code(SDL_SCANCODE_P), 1},
    {"X", "Call off the push nearest the cursor; Shift+X calls off every push", KeyKind::Command,
     command(KeyCommand::CallOff), code(SDL_SCANCODE_X), 1},
    {"G", "Retaliate: attack the incoming attacker nearest the cursor back", KeyKind::Command,
     command(KeyCommand::Retaliate), code(SDL_SCANCODE_G), 1},
    {"F", "The card of the realm under the cursor: alliance, embargo, gifts, target; again puts it away; Shift+F "
          "turns its air focus on or off",
     KeyKind::Command, command(KeyCommand::RealmCard), code(SDL_SCANCODE_F), 1},
    {"Y", "Accept the first alliance ask waiting on you (or renew); Shift+Y declines it", KeyKind::Command,
     command(KeyCommand::AnswerAlliance), code(SDL_SCANCODE_Y), 1},
    {"I", "Use your culture's item: first press takes up the card, a second plays one with no aim; or click the map "
          "(Winged Hussars and Military Parade: click or drop on the target)",
     KeyKind::Command, command(KeyCommand::CultureItem), code(SDL_SCANCODE_I), 1},
    {"R", "Realms: everyone alive, wars and alliances", KeyKind::Panel, 1, code(SDL_SCANCODE_R), 2},
    {"T", "Research: the projects and the building paths", KeyKind::Panel, 2, code(SDL_SCANCODE_T), 2},
    {"O", "Orbit: your craft, and where their guns point", KeyKind::Panel, 3, code(SDL_SCANCODE_O), 2},
    {"F1", "This sheet", KeyKind::Panel, 4, code(SDL_SCANCODE_F1), 2},
    {"Space", "Pause and unpause", KeyKind::Command, command(KeyCommand::Pause), code(SDL_SCANCODE_SPACE), 3},
    {"+", "Faster", KeyKind::Command, command(KeyCommand::Faster), code(SDL_SCANCODE_EQUALS), 3},
    {"-", "Slower", KeyKind::Command, command(KeyCommand::Slower), code(SDL_SCANCODE_MINUS), 3},
    {"]", "Attack share up ten percent", KeyKind::Command, command(KeyCommand::ShareUp),
     code(SDL_SCANCODE_RIGHTBRACKET), 3},
    {"[", "Attack share down ten percent", KeyKind::Command, command(KeyCommand::ShareDown),
     code(SDL_SCANCODE_LEFTBRACKET), 3},
    {"U", "Upgrade the selected structure, or refit your Wanderburg", KeyKind::Command, command(KeyCommand::Upgrade),
     code(SDL_SCANCODE_U), 1},
    {"C", "Centre on your realm; with Shift, face north", KeyKind::Command, command(KeyCommand::Centre),
     code(SDL_SCANCODE_C), 3},
    {"L", "Sound off and on; the volume is in the menu (Esc)", KeyKind::Command, command(KeyCommand::Sound),
     code(SDL_SCANCODE_L), 3},
    {"F11", "Full screen on and off", KeyKind::Command, command(KeyCommand::FullScreen), code(SDL_SCANCODE_F11), 3},
    {"Home", "Frame the whole world", KeyKind::Command, command(KeyCommand::FrameWorld), code(SDL_SCANCODE_HOME), 3},
    {"Esc", "Back: cancel, close, then the menu", KeyKind::Command, command(KeyCommand::Back),
     code(SDL_SCANCODE_ESCAPE), 3},
}};
// clang-format on

const KeySheetRow* key_sheet_row(u32 c) {
  for (const KeySheetRow& row : KEY_SHEET)
    if (row.code == c) return &row;
  return nullptr;
}

}  // namespace wq::hud
