#pragma once
// The phone's command card: the horizontal card in the bottom bar while the
// player holds something (an armed tool, a selected unit, the selected
// warships, the box select). It names what is held and its price, says what a
// tap does, and offers the buttons that finish or drop it. It reports the
// controls it drew and those tapped; the caller turns the taps into actions.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The card's control tags.
enum class CardTag : u64 { PutAway = 0, Lock = 1, PostPath = 2, Act = 31, Hold = 32, Patrol = 33 };
struct CardRegion {
  CardTag tag = CardTag::PutAway;
  ui::Rect rect;
  friend bool operator==(const CardRegion&, const CardRegion&) = default;
};

// Whether the card shows: a tool armed, a live unit selected, the box select
// on, or warships selected.
bool command_card_shown(const Hud& hud, const HudInput& input);

// The selected warships' count and how many of them hold their fire; none
// while a tool is armed, the box select is on or no warship is selected.
struct FleetCount {
  usize ships = 0, holding = 0;
  friend bool operator==(const FleetCount&, const FleetCount&) = default;
};
std::optional<FleetCount> command_card_fleet(const Hud& hud, const HudInput& input);

// The title block's words: the icon (255 none), the title, the shorter title
// a narrow card takes instead (empty: none), its price and the price's colour,
// the list price struck through beside a cheaper one, the second line and its
// colour.
struct CardTitle {
  u8 icon = 255;
  std::string title;
  std::string short_title;
  std::optional<f64> price;
  ui::Color32 price_colour;
  std::optional<f64> struck;
  std::string line;
  ui::Color32 line_colour;
};
CardTitle command_card_title(const Hud& hud, const HudInput& input);

// "Place {}" with the last word of a structure's name (a leading "The " put
// aside); empty when that word is the whole name.
std::string place_last_word(std::string_view name);

// The landing's caption while its boat would be a trireme.
std::string trireme_caption();

// Whether the "Open its card" button shows: nothing armed or held, the
// selected unit live and its card folded away.
bool open_card_shown(const Hud& hud, const HudInput& input);

// A warhead's price colour: amber, or the culture's colour (orange without a
// culture) moved toward white when the realm pays less than nobody would.
ui::Color32 warhead_price_colour(f64 realm_price, f64 nobody_price, std::optional<ui::Color32> culture);

// Whether the action button takes a tap: a live reticle, and for the cable a
// first post with no request pending.
bool command_card_act_enabled(const Hud& hud);

// The title block's text column between `left` and `right`: 10 s narrower (26 s
// more beside the "Open its card" caret), never below 10 points.
f32 card_text_column(f32 left, f32 right, f32 s, bool open_card);

// The icon, the title with its price (and the struck list price) and the second
// line, between the cursor `left` and the right edge the buttons left.
void card_title_block(ui::Ui& ui, const Hud& hud, const HudInput& input, ui::Rect rect, f32 s, f32 left, f32 right,
                      bool open_card);

// The lock toggle's face in the child area of its button: the padlock and
// "Lock", or "Locked" in amber while the tool stays armed.
void lock_toggle_body(ui::Ui& ui, bool locked, f32 s);

// Draws the card in `rect` at scale `s`, appending the controls drawn and tapped.
void phone_command_card(ui::Ui& ui, Hud& hud, const HudInput& input, ui::Rect rect, f32 s,
                        std::vector<CardRegion>& regions, std::vector<CardTag>& taps);

// The taps turned into actions, in order: Back, the lock flipped, the aim
// point fired, one stance order per selected warship.
void apply_command_card_taps(Hud& hud, const HudInput& input, std::span<const CardTag> taps, HudActions& actions);

}  // namespace wq::hud
