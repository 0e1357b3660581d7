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

#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}  // namespace wq::sim

namespace wq::hud {

struct Hud;
struct BuildSite;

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
std::optional<ArmedToolHint> armed_tool_hint(const sim::Match& match, std::optional<u16> local, u8 kind, u8 choice);

// The armed building's price at its site and its list price (before a
// Foundry's discount): an upgrade's at the building it raises (a slot past the
// unit list is priced as a new building on the site's tile), else a new one's
// at the tile. A new Defense Post that takes the remembered path adds the
// path's price to both.
struct BuildPricePair {
  f64 price = 0, list = 0;
  friend bool operator==(const BuildPricePair&, const BuildPricePair&) = default;
};
BuildPricePair target_build_price(const Hud& hud, const sim::Match& match, u16 realm, sim::UnitKind kind,
                                  const BuildSite& site);

// The HUD's own hint for the armed tool, asked before the table's: "Post + {}"
// with the sum of both prices while a Defense Post is armed with a remembered
// path the realm can pay for; none otherwise.
std::optional<ArmedToolHint> armed_hint_override(const Hud& hud, const sim::Match& match, std::optional<u16> local,
                                                 u8 kind, u8 choice);

// The touch bar's hint for the armed tool this frame and the next-price text
// under it: the HUD's own hint, else the table's; with a building armed over
// a site, the hint's price is the one at the site and the list price, when it
// is higher, is the next-price text.
struct TouchBarHint {
  std::optional<ArmedToolHint> hint;
  std::optional<std::string> next_price;
  friend bool operator==(const TouchBarHint&, const TouchBarHint&) = default;
};
TouchBarHint touch_bar_hint(const Hud& hud, const sim::Match& match, u16 local, u8 kind, u8 choice);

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
