#pragma once
// How the desktop pages host the match set-up panel: the set-up is first
// brought back within its mode's rules (sides, extra win, own team, arrival
// minute and peace), then drawn as the desktop match panel, unscrolled or on
// a scroll plate. The touch pages host the touch panel (`match_settings_panel`
// of the front end) and the settings form on the same plate.

#include <functional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/geometry.h"

namespace wq::game {
struct LobbySetup;
struct MatchChoices;
}
namespace wq::ui {
class Ui;
struct Style;
}

namespace wq::hud {

struct Hud;

// The set-up's name on the Singleplayer page's plate and the settings form's.
inline constexpr std::string_view SETUP_PLATE = "single_body";
inline constexpr std::string_view SETTINGS_PLATE = "settings_body";

// The unscrolled host: the panel at the cursor, `width` wide or the available
// width when that is less, editable or read only, on `choices` in place.
void setup_host_body(ui::Ui& ui, f32 width, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                     HudActions& actions);
// The same for a lobby's set-up; true when the player changed it (which then
// holds the change). The extra win keeps its kind when the panel only turns it
// on or off.
bool setup_host_body(ui::Ui& ui, f32 width, Hud& hud, game::LobbySetup& setup, bool editable, HudActions& actions);

// The lobby set-up a panel's edited choices make of `setup`: the set-up's name
// stays, and so does its extra win's kind when the choices only keep it on or off.
game::LobbySetup setup_with_choices(const game::LobbySetup& setup, const game::MatchChoices& choices);

// The set-up brought within its mode's rules: sides the mode refuses become
// free for all, a refused extra win turns off, the own team stays picked only
// with teams and below the count, an arrival other than 5, 10, 15 or 20
// minutes becomes 15, and humans against the AI make no peace on arrival.
void settle_match_choices(game::MatchChoices& choices);

// A scroll plate over `plate`: a scroll area named `name` (at least 64 points
// high), its content `width` wide at most, the fades at its ends in the plate
// colour. Its largest offset is kept each frame under "plate_scroll_most"
// salted with the name; while the capture aid `--page-scroll` PX is set the
// plate opens at min(PX, that offset of the last frame, 0 on the first). The
// inner body gets the scroll area's UI and the UI's own style, which the plate
// replaces by its own while it is drawn. Returns the height of the fades.
using PlateInner = std::function<void(ui::Ui& inner, const ui::Style& saved)>;
f32 scroll_plate(ui::Ui& ui, ui::Rect plate, f32 width, std::string_view name, const PlateInner& inner);
// The plate of the match set-up (named SETUP_PLATE).
f32 scroll_plate(ui::Ui& ui, ui::Rect plate, f32 width, Hud& hud, game::MatchChoices& choices, bool editable,
                 HudActions& actions);
// Its inner body: the UI's own style back (`saved`), the content
// min(width, the plate's width) wide, then the set-up panel.
void setup_plate_body(ui::Ui& ui, const ui::Style& saved, ui::Rect plate, f32 width, Hud& hud,
                      game::MatchChoices& choices, bool editable, HudActions& actions);

}  // namespace wq::hud
