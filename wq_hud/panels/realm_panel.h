#pragma once
// The local realm's panel in the top-left corner: its status row (swatch, name,
// tags), the match clock line, the martial-law button while jammed, the ARMY
// card, the alarm line under attack and the crisis row of "Ask for allies" and
// "Last Stand". A viewer without a realm reads "SPECTATING".
//
// The texts and decisions are plain functions so that they can be checked
// without drawing; `realm_panel` lays them out.

#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/color.h"
#include "wq_sim/game/unit.h"
#include "wq_ui/widgets/icons.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

namespace realm_text {
inline constexpr std::string_view SPECTATING = "SPECTATING";
inline constexpr std::string_view SPECTATOR_HINT = "Right-click a country to inspect it, R for the list";
inline constexpr std::string_view ARMY = "ARMY";
inline constexpr std::string_view MARTIAL_LAW = "Declare martial law";
inline constexpr std::string_view ASK_FOR_ALLIES = "Ask for allies";
inline constexpr std::string_view ASK_HOVER =
    "Ask every neighbour at peace with you for an alliance at once. Nations answer as their rules say: the realm "
    "card tells you which would.";
inline constexpr std::string_view LAST_STAND = "Last Stand";
inline constexpr std::string_view BELL_HOVER = "The match clock: at the bell the realm with the most land wins.";
inline constexpr std::string_view MODE_BELL_HOVER = "The mode's own clock: when it rings the match is decided.";
inline constexpr std::string_view HEGEMONY_HOVER =
    "It holds a quarter of the bar and twice the next realm's land. If it still does when this runs out, it wins.";
}  // namespace realm_text

// The panel's colours.
inline constexpr ui::Color32 PANEL_PALE = ui::Color32::from_rgb(196, 204, 222);
inline constexpr ui::Color32 PANEL_GOLD = ui::Color32::from_rgb(255, 205, 82);
inline constexpr ui::Color32 PANEL_RED = ui::Color32::from_rgb(255, 92, 92);
inline constexpr ui::Color32 PANEL_GREEN = ui::Color32::from_rgb(94, 227, 111);
inline constexpr ui::Color32 ARMY_BLUE = ui::Color32::from_rgb(50, 110, 220);

// One label of the clock line: its text, colour, hover, and whether it is set in
// the display font (the hegemony's) rather than the body font.
struct ClockLine {
  std::string text;
  ui::Color32 colour;
  std::string_view hover;
  bool display = false;
  friend bool operator==(const ClockLine&, const ClockLine&) = default;
};

// The match clock of a Classic match: the bell's countdown with the leader, or a
// running hegemony's countdown (pulsing with `time`, seconds of the HUD clock);
// none outside Classic or once the match is decided.
std::optional<ClockLine> match_clocks_label(const sim::Match& match, f32 time);
// Draws that label with its hover text into `ui`; nothing when there is none.
void match_clocks(ui::Ui& ui, const sim::Match& match, f32 time);
// A spectator's clock: the Classic line, or in another mode the bell of that mode.
std::optional<ClockLine> spectator_clock_line(const sim::Match& match, f32 time);

// The ARMY card's value: "{} ready · {} out" while troops are out, else the troops alone.
std::string army_value(f64 troops, f64 out);
std::string army_hover(f64 troops, f64 cap);
// The bar's fill: troops over the cap, a cap below 1 taken as 1, within 0..1.
f32 army_fill(f64 troops, f64 cap);
// "UNDER ATTACK · {} enemy troops".
std::string under_attack_text(f64 enemy);
// The phone HUD's chip of the same alarm: "Under attack · {}".
std::string under_attack_chip_text(f64 enemy);
// The goal gauge's line over the phone HUD's header; none in Classic.
std::optional<std::string> phone_goal_text(const sim::Match& match, u16 realm);
std::string last_stand_hover();

// The forces row's tag of the realm's Wanderburg: the gun's word or countdown,
// the plating share, the line it explains itself with, and the unit to open.
struct WanderburgTag {
  std::string gun;
  ui::Color32 gun_colour;
  std::string plating;
  ui::Color32 plating_colour;
  std::string line;
  u32 unit = 0;
};
// The tag for a gun state (as `wanderburg_gun_state` packs it), the hull and its full plating.
WanderburgTag wanderburg_tag_of(u64 gun_state, const sim::UnitData::Fortress& hull, f64 full_health, u32 unit);
// The tag of the realm's Wanderburg; none without one.
std::optional<WanderburgTag> wanderburg_tag(const sim::Match& match, u16 realm);
std::string martial_law_hover();

// The status row's tags, left to right: headings, the team's label, the jam
// and martial-law headings and the "CAN CONTINUE" chip with its hover.
enum class TagLook : u8 { Heading, TeamChip, Chip, Jam };
struct StatusTag {
  std::string text;
  ui::Color32 colour;
  TagLook look = TagLook::Heading;
  std::string_view hover = {};
  friend bool operator==(const StatusTag&, const StatusTag&) = default;
};
inline constexpr ui::Color32 PANEL_AMBER = ui::Color32::from_rgb(255, 179, 71);
inline constexpr std::string_view CAN_CONTINUE_HOVER =
    "The match is decided, but you can keep playing. Continue playing waits in the pause menu (Esc).";
// `end_state` is the tag of the HUD's end-of-match record, 2 while it holds none.
std::vector<StatusTag> status_tags(const sim::Match& match, u16 realm, u32 end_state = 2);

// ---- the growth stop

// The short chip of what stops the realm growing, and its hover; none while it grows.
struct GrowthStopChip {
  std::string label;
  std::string hover;
  friend bool operator==(const GrowthStopChip&, const GrowthStopChip&) = default;
};
std::optional<GrowthStopChip> growth_stop_chip(const sim::Match& match, u16 realm);

// What the crisis block shows for a playing realm.
enum class CrisisBlock : u8 { None, Crisis, CrisisAfterLastStand, LastStandUsed };
CrisisBlock crisis_block(const sim::Match& match, u16 realm);

// ---- the economy row

inline constexpr ui::Color32 POPULATION_BLUE = ui::Color32::from_rgb(120, 200, 255);
inline constexpr ui::Color32 NOTE_ORANGE = ui::Color32::from_rgb(235, 150, 60);

// One chip of the economy row: its icon and ink, the value, an optional note and
// the hover.
struct EconomyChip {
  ui::IconKind icon = ui::IconKind::Coin;
  ui::Color32 ink;
  std::string value;
  std::optional<std::string> note;
  ui::Color32 note_colour;
  std::string hover;
  friend bool operator==(const EconomyChip&, const EconomyChip&) = default;
};

// A number chip: the count in light ink and, with a gain, "▲{gain}" in green.
EconomyChip count_chip(ui::IconKind kind, u32 count, u32 gain, std::string hover);
// The realms the realm fights: the other side of each running attack (not
// finished, at least one troop, on a realm's land) that it runs or suffers,
// in ascending order, each once.
std::vector<u16> fighting_realms(const sim::Match& match, u16 realm);

std::string gold_hover(bool in_play, f64 rate);
std::string population_hover(f64 ready, f64 workers, f64 out, f64 cap);
// The growth note's sentence and whether it is the free one (more than a
// quarter of the cap still open).
std::pair<std::string_view, bool> growth_sentence(f64 ready, f64 workers, f64 cap);
std::string city_hover(u32 levels, u32 cities, f64 per_level, u32 building);
// The realm's gold per second: its workers' (none while its Last Stand's
// price runs) and a tenth of the income of the last ten seconds, the HUD's
// list of (tick, amount).
f64 gold_rate(const sim::Match& match, u16 realm, std::span<const std::pair<u32, f64>> recent_income);
inline constexpr ui::Color32 WARHEAD_LIME = ui::Color32::from_rgb(190, 255, 90);
inline constexpr std::string_view WARHEADS_HOVER =
    "Warheads in your silos. Reactors breed them and convoys deliver them.";
// The fighters chip's hover.
std::string fighters_hover(u32 ready, u32 airborne, u32 covered, u32 fronts);
// Gold, population, city levels, warships, then the fighters (with an airport),
// research (a project running) and warheads (stocked, or a reactor), left to right.
std::vector<EconomyChip> economy_chips(const sim::Match& match, u16 realm,
                                       std::span<const std::pair<u32, f64>> recent_income);

// ---- the forces row

inline constexpr std::string_view SATELLITES_HOVER =
    "Satellites go where they are sent: aimed at a place, over a fight, at a realm, or on Auto over your main front. "
    "Click to open them.";
inline constexpr std::string_view WARSHIPS_HOVER =
    "Warships patrol and fight on their own unless held. Click to open one and change it.";

// A button of the forces row: how many, the word and its colour.
struct ForceChip {
  u32 count = 0;
  std::string label;
  ui::Color32 colour;
  friend bool operator==(const ForceChip&, const ForceChip&) = default;
};
// The realm's satellites: "{} AIMED", "HELD", "{} HELD" or "AUTO"; none without one.
std::optional<ForceChip> satellite_chip(const sim::Match& match, u16 realm);
// The realm's warships: "HELD", "{} HELD" or "PATROL"; none without one.
std::optional<ForceChip> warship_chip(const sim::Match& match, u16 realm);

// ---- the used Last Stand

inline constexpr std::string_view LAST_STAND_USED = "Last Stand \u00b7 used";
inline constexpr std::string_view LAST_STAND_USED_HOVER = "Once a match, and yours is used. Pressing it again does nothing.";
inline constexpr std::string_view LAST_STAND_PRICE_HOVER =
    "Your Last Stand's price. When it ends you grow and earn again, and your troop slider goes back.";
// "no growth or gold {}" while the price of the realm's Last Stand runs.
std::optional<std::string> last_stand_price_line(const sim::Match& match, u16 realm);

// ---- the threat rows and the beam line

inline constexpr ui::Color32 PANEL_LIME = ui::Color32::from_rgb(190, 255, 90);
inline constexpr std::string_view BEAM_LANDED_HOVER = "Your beam has landed: their country is jammed for these seconds.";
inline constexpr std::string_view BEAM_COMING_HOVER =
    "Your propaganda beam lands then, told to everyone 15 s before: time your attacks to it.";
// The line of a hostile Wanderburg and its colour.
std::pair<std::string, ui::Color32> wanderburg_threat_line(const sim::Match& match, const WanderburgThreat& threat);
// The rows' threats: the first two of the list, an urgent one's colour pulled
// towards light with the HUD clock.
std::vector<std::pair<std::string, ui::Color32>> threat_rows(const sim::Match& match,
                                                             const std::vector<WanderburgThreat>& threats, f32 clock);
// A beam or a laser strike announced on the realm: the sender's name, whether
// it is a propaganda beam (else a laser) and the whole seconds until it lands
// (rounded up).
struct IncomingBeam {
  std::string attacker;
  bool beam = false;
  u32 seconds = 0;
  friend bool operator==(const IncomingBeam&, const IncomingBeam&) = default;
};
// The announced beams and laser strikes still to land on the realm, soonest
// first (the beams before the strikes at the same second).
std::vector<IncomingBeam> incoming_beams(const sim::Match& match, u16 realm);
// "{}'s beam over you in m:ss" (or "laser"), red under 30 s, else lime.
std::pair<std::string, ui::Color32> incoming_beam_line(const IncomingBeam& entry);
// "{realm} jammed · {time}" for a landed beam, "{realm} jammed in {time}" for one on its way.
std::string realm_jam_label(const JamTimer& beam, std::string_view realm);
// One heading per beam of the local realm's propaganda satellites, green once
// landed and amber on its way, with the hover that says what it means.
void propaganda_beam_row(ui::Ui& ui, const std::vector<JamTimer>& beams, const sim::Match& match);

void realm_panel(ui::Ui& ui, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud
