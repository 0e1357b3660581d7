#pragma once
// The wedges of the right-click ring over a map target: a front of the realm's
// attack, the sea, the realm's own land or foreign land. Each wedge offers one
// order (or a realm's card), and says why not when it cannot be taken. The list
// is built from the match alone; it draws nothing and changes nothing.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/hud.h"
#include "wq_sim/orders/orders.h"
#include "wq_ui/widgets/icons.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct RingWedge {
  std::string label;
  std::string detail;  // what the order does, or why it is refused
  std::optional<sim::Action> first_order;
  std::optional<sim::Action> second_order;
  std::optional<u32> inspect_unit;
  std::string hotkey;  // empty for none
  std::optional<u16> realm_card;
  std::array<u8, 3> colour{};
  bool enabled = false;
  ui::IconKind icon = ui::IconKind::City;
};

// The accent colours of the wedges.
namespace ring_colour {
inline constexpr std::array<u8, 3> RED{0xff, 0x5c, 0x5c};
inline constexpr std::array<u8, 3> GREEN{0x5e, 0xe3, 0x6f};
inline constexpr std::array<u8, 3> AMBER{0xff, 0xb3, 0x47};
inline constexpr std::array<u8, 3> BLUE{0x4a, 0x8c, 0xe0};
inline constexpr std::array<u8, 3> VIOLET{0x9e, 0x5c, 0xe0};
inline constexpr std::array<u8, 3> GOLD{0xff, 0xcd, 0x52};
}  // namespace ring_colour

// The wedges for the realm's ring opened on `target`, in ring order. The realm
// must be one of the match's realms.
std::vector<RingWedge> ring_wedges(const sim::Match& match, u16 realm, const RingTarget& target);

// "Inspect {kind}" for another realm's structure or ship under a tile target:
// its choice selects the unit (by slot) and sends nothing. None for a front,
// and when no unit of another realm is near.
std::optional<RingWedge> inspect_entry(const sim::Match& match, u16 realm, const RingTarget& target);

// How many entries the realm's ring offers on `target`: its wedges, and the
// Inspect entry unless `no_inspect` is set (the capture runs count them).
usize build_bar_entry_count(const sim::Match& match, u16 realm, const RingTarget& target, bool no_inspect);

// The icon of a building kind, as the ring and the dock's Build tray draw it.
ui::IconKind build_kind_icon(sim::UnitKind kind);
// What a warhead's blast does (the ring's and the Arsenal tray's line); empty
// for a kind that is not launched by a player.
std::string_view warhead_help(sim::NukeKind kind);

// The coast a landing boat from a water tile would reach: the first land the
// realm does not hold met over water (the simulation's walk by sea).
std::optional<u32> nearest_coast(const sim::Match& match, u16 realm, u32 water);

}  // namespace wq::hud
