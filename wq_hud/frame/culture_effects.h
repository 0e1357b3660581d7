#pragma once
// The culture powers that run on the map, shown for every realm: the green
// pulse where a realm just served Dates and Milk, the countdown tag of a
// running Réduit beside its own land and of a running Winged Hussars above the
// front label of the attack they ride with, and the marks of the frame (a
// delivery's drop point and airport, a parade's silo and strike point, a
// horse's landing, the gates opening, a plane shot down, the places of a
// Réduit or a pulse and those the aiming player can pick), the pairs joined by
// a dashed red line. Drawn in one background layer under the panels, it takes
// no input and pushes no action; everything is read from the match and the
// frame's screen lists.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Context;
}

namespace wq::hud {

struct CultureMark;
struct FrontLabel;
struct RealmAnchor;
struct UnitMark;

// "{power} {m:ss}" of the power's name and the seconds left, rounded up.
std::string power_countdown_text(std::string_view power, u32 ticks_left);
// Where each realm's Réduit tag stands, by realm id below `realms`: above the
// one of its Réduit marks that lies nearest the screen's centre (the first of
// equals); none without such a mark. One pass over the marks.
std::vector<std::optional<ui::Pos2>> reduit_tag_points(std::span<const CultureMark> marks, usize realms,
                                                       ui::Pos2 centre);

// A stronghold's name tag on the screen: its owner and its box.
struct StrongholdTag {
  u16 realm = 0;
  ui::Rect rect;
};
// The tags of the strongholds among the frame's unit marks, in mark order.
std::vector<StrongholdTag> stronghold_tags(ui::Context& ctx, const sim::Match& match, std::span<const UnitMark> marks);

// A power's tag and where it stands, for this frame.
struct PowerTag {
  std::string text;
  ui::Pos2 at;
  u16 realm = 0;
  bool ring = false;  // a ring round the front label it stands over
  ui::Pos2 ring_at;
  bool over_stronghold = false;  // a Réduit's tag over its stronghold's: it hides the places under it
};
// The tags of the realms' running Réduits and Winged Hussars, in realm order;
// none while the match plays without cultures. A Réduit's tag stands 14 above
// its realm's first stronghold tag, else over its place nearest the centre; the
// Hussars' 26 above their front's label, or just above the chips stacked on it.
std::vector<PowerTag> culture_power_tags(ui::Context& ctx, const sim::Match& match, std::span<const CultureMark> marks,
                                         std::span<const FrontLabel> fronts,
                                         std::span<const StrongholdTag> strongholds, ui::Rect screen);

// The on-screen radius of a disc as large as the realm, for its Dates and Milk
// pulse: between 18 and 220 points.
f32 pulse_ring_radius(u32 tiles, f32 screen_height, f32 camera_distance);

// A mark a link starts or ends at: its kind and, for kind 5, its sub-kind (the
// mark's `aux`) and progress, for kind 7 its progress. Kind 255 is no mark.
struct MarkLinkKey {
  u8 kind = 255;
  u8 sub = 0;
  f32 progress = 0;
};
struct MarkLinkEntry {
  MarkLinkKey from, to;
};
// The layer's table: each parade silo to its strike point, each delivery's
// airport to its drop point.
inline constexpr MarkLinkEntry MARK_LINKS[2] = {{{2}, {3}}, {{1}, {0}}};
// For each mark in list order that matches an entry's `from`: its index and
// the entry's partner key; entries whose partner is kind 255 give nothing.
std::vector<std::pair<usize, MarkLinkKey>> mark_link_pairs(std::span<const CultureMark> marks,
                                                           std::span<const MarkLinkEntry> table);
// The dashes of a link from a to b: every other of n equal pieces, n the
// length over 14 (2 below 3, at most 80).
std::vector<std::pair<ui::Pos2, ui::Pos2>> link_dashes(ui::Pos2 a, ui::Pos2 b);

// What the layer reads for one frame.
struct EffectsFrame {
  const sim::Match* match = nullptr;
  std::span<const CultureMark> marks;
  std::span<const FrontLabel> fronts;
  std::span<const RealmAnchor> anchors;
  std::span<const UnitMark> unit_marks;  // the strongholds' tags are read from them
  std::span<const ui::Rect> avoided;     // screen areas the tags keep clear of
  f32 seconds = 0;                    // the HUD's clock
  f32 camera_distance = 1;
};

// Paints the frame's culture effects into the layer "culture_effects".
void culture_effects_layer(ui::Context& ctx, const EffectsFrame& frame);

}  // namespace wq::hud
