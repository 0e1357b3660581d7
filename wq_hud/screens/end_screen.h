#pragma once
// The end of a match on screen: the end card (the result's title and line, with the match's story and the way
// out when it is decided): its buttons, the chronicle's rows with their play
// button, the invaders' emblems and the headline of a match against the AI.
// Nothing here changes the match: the buttons push `HudAction`s or set a HUD flag.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/screens/end_lines.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;
struct ChronicleEntry;

// The end screen's buttons for this frame, top to bottom.
enum class EndButton : u8 { Leave, PlayOn, KeepWatching, WatchReplay, Quit };
std::vector<EndButton> end_button_list(const Hud& hud, const HudInput& input, const sim::Match& match);
std::string_view end_button_label(EndButton button, const Hud& hud);
// The buttons side by side, as the lower column's row lays them out.
void end_buttons(ui::Ui& ui, Hud& hud, const HudInput& input, const sim::Match& match, std::optional<f32> scale,
                 HudActions& actions);

// "12:05 · {text}": whole minutes, then the seconds with two digits.
std::string chronicle_row_text(u32 seconds, std::string_view text);
void chronicle_row(ui::Ui& ui, u32 seconds, const ChronicleEntry& entry, std::optional<f32> scale,
                   const HudInput& input, HudActions& actions);

// An invader's outcome: "never came", its land share ("12.5%") or "out".
std::string invader_outcome(const sim::Match& match, u16 realm);
void invader_emblems(ui::Ui& ui, std::span<const std::pair<u16, InvaderBadge>> emblems, const sim::Match& match,
                     std::optional<f32> scale);

// The watched realm's name in a replay: the local realm's, else "nobody".
std::string replay_watched_name(const sim::Match& match, std::optional<u16> local_realm);

// The end card's heading: its title and line, and once the match is decided
// the invaders' badges; the lower column (the chronicle and the buttons' row)
// follows it.
void end_card_heading(ui::Ui& ui, const EndCardText& card, const sim::Match& match);

}  // namespace wq::hud
