#pragma once
// A realm's culture chip wherever the HUD names its culture: the emblem and
// name with a hover card, the culture power's state, "Gotthard lost" for a
// Swiss realm without its stronghold and a line about a Supreme Leader's line
// in trouble. A click asks for a page of How to play. The leader's state comes
// in several lengths for the panels that show it beside a realm.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"

namespace wq::sim {
struct Match;
struct CultureCard;
}
namespace wq::ui {
class Ui;
class Painter;
struct Rect;
}

namespace wq::hud {

// While the realm mourns its dead leader (until his Sister rises), or while his
// Sister leads it; none for a living Leader, protected or not.
struct LeaderStateTag {
  std::string long_label;
  std::string short_label;
  std::string compact_label;
  std::string hover;
  ui::Color32 colour;
  friend bool operator==(const LeaderStateTag&, const LeaderStateTag&) = default;
};
std::optional<LeaderStateTag> leader_state_tag(const sim::Match& match, u16 realm);

// The line about the realm's Supreme Leader: its label, hover and colour: the
// line's end, the mourning after his death, the Bunker lost, the Sister's rule,
// else "SAFE m:ss" while the living Leader cannot die yet; none after that.
struct LeaderLine {
  std::string label;
  std::string hover;
  ui::Color32 colour;
  friend bool operator==(const LeaderLine&, const LeaderLine&) = default;
};
std::optional<LeaderLine> leader_line(const sim::Match& match, u16 realm);

// The power line's text and colour; none when the realm's power has no state.
struct PowerLine {
  std::string text;
  ui::Color32 colour;
  std::string page;  // the power's name: its page in How to play
  friend bool operator==(const PowerLine&, const PowerLine&) = default;
};
std::optional<PowerLine> culture_power_line(const sim::Match& match, u16 realm);

// A Swiss realm past the start phase without its stronghold.
bool gotthard_lost(const sim::Match& match, u16 realm);

// The culture's sigil in the chip's square, drawn by the sigil painter.
void culture_chip_sigil(ui::Painter& painter, const ui::Rect& square, u8 culture, ui::Color32 colour);

// The chip's hover card: the culture's lines, its free projects taken out of the
// passive line, then the heritage line (or, with the heritage layer off, the
// free projects on a line of their own).
std::string culture_chip_hover(const sim::Match& match, u8 culture, const sim::CultureCard& card);

// The chip's row body: the culture's chip (emblem and name with its hover
// card), its power's pips and line, "Gotthard lost" and the leader's line; a
// click on the chip or the power line writes the page of How to play it asks for.
void culture_chip_body(ui::Ui& row, const sim::Match& match, u16 realm, const sim::CultureCard& card,
                       std::optional<std::string>& page);
// The realm's culture chip in a row of its own; the page of How to play a click
// asks for. Draws nothing for a realm without a culture.
std::optional<std::string> realm_culture_chip(ui::Ui& ui, const sim::Match& match, u16 realm);

}  // namespace wq::hud
