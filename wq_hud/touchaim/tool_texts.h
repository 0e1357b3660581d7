#pragma once
// The armed tools' words, one table for the touch bar, the desktop HUD and the
// phone: each tool's name, its hint while armed (with a price where one goes
// with it) and the label of its confirm button; the silo row's line about the
// local realm's bombs still on their silos; and the caption naming a unit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}  // namespace wq::sim

namespace wq::hud {

// An armed tool's row: kinds 1 to 11 as the HUD's aim byte counts them.
struct ArmedToolRow {
  u8 kind = 0;
  std::string_view name;     // "Build", "Nuke", ...
  std::string_view hint;     // the fixed hint (empty: made from the match)
  bool price_shown = false;  // the hint carries a price
  std::optional<std::string_view> confirm;
};
// The row of a kind; none for 0 (no tool) and kinds above 11.
std::optional<ArmedToolRow> armed_tool_row(u8 kind);

struct ArmedToolHint {
  std::string text;
  bool has_price = false;
  f64 price = 0;
  friend bool operator==(const ArmedToolHint&, const ArmedToolHint&) = default;
};
// The hint while a tool is armed: "Place {}" with the building's name for Build
// (the choice is the structure kind), the weapon's name for a bomb (the choice
// is the weapon), the fixed texts of the others; the cable's in touch or mouse
// wording as the touch layout flag says. None for no tool.
std::optional<ArmedToolHint> armed_tool_hint(const sim::Match& match, std::optional<u16> local, u8 kind, u8 choice,
                                             bool touch);

// "Atom Bomb", "Hydrogen Bomb", "MIRV", "Warhead" by weapon index.
std::string_view weapon_name(u8 weapon);

// The silo row: the local realm's bombs waiting on their silos (ids, in unit
// order) and the line about the one that flies first.
struct SiloRowText {
  std::string text;
  std::vector<u32> nukes;
  friend bool operator==(const SiloRowText&, const SiloRowText&) = default;
};
std::optional<SiloRowText> silo_row_text(const sim::Match& match, std::optional<u16> local);

// The caption of a selected unit (by slot) for the local realm.
std::string touch_unit_caption(const sim::Match& match, std::optional<u16> local, u32 unit_slot);

}  // namespace wq::hud
