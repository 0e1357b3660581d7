#pragma once
// The realms' names over the map: a full label (name and troops), a troop chip
// or a coloured dot per realm, placed biggest and nearest to the player first,
// never over a HUD panel, over each other or off screen. Labels are not
// clickable: the layer only paints and returns what it placed.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/color.h"
#include "wq_base/types.h"
#include "wq_hud/input.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui

namespace wq::hud {

// A realm's kind as its card names it: "Player", "Tribe", "Invader",
// "Neighbour" or "Nation".
std::string_view realm_kind_word(const sim::Match& match, u16 realm);

enum class LabelStyle : u8 { Full, Chip, Dot };  // a lower style shows more

struct LabelHit {
  u16 realm = 0;
  LabelStyle style = LabelStyle::Full;
  ui::Rect rect;
  friend bool operator==(const LabelHit&, const LabelHit&) = default;
};

// A leader's state that the label shows: in mourning, or the sister ruling.
enum class LeaderTag : u8 { None, Mourning, SisterRules };

struct LabelCandidate {
  f32 x = 0, y = 0;
  u32 land = 0;
  u8 priority = 4;  // lower is placed first
  u16 realm = 0;
  f32 radius = 0;  // the realm's land as a disc seen from the camera, in points
  bool team = false;
  u8 team_number = 0;
  bool you = false, tribe = false, fought = false, friends = false, targeted = false, leader_tagged = false,
       hovered = false;
  LabelStyle style = LabelStyle::Full;  // the preferred one
  bool show_count = false;
  u32 fighters = 0;
};

// Paints a leader's tag over a realm's label at the label's anchor for its name
// size: the Sister's rule, or the mourning with the ticks left.
using LeaderMarkPainter = void (*)(ui::Painter& painter, ui::Pos2 at, f32 name_size, bool sister, u32 value);

// What the labels of one frame read.
struct RealmLabelInputs {
  const sim::Match& match;
  std::span<const RealmAnchor> anchors;
  std::optional<u16> local;
  f32 camera_distance = 0;
  std::optional<ui::Pos2> pointer;
  std::span<const ui::NamedRect> avoid;  // the HUD panels' areas
  std::span<const ui::Rect> occupied;    // already taken by the caller
  std::span<const u16> targets;          // the realms marked as targets
  LeaderMarkPainter leader_mark = nullptr;  // none: no leader tag is painted
  // Where the player's own label is painted, when not with the others: a layer
  // over the map's marks, so that no icon or badge covers it.
  ui::Painter* own_painter = nullptr;
};

// The realms that qualify for a label, in placement order; `screen_height` sets the focal length.
std::vector<LabelCandidate> label_candidates(const RealmLabelInputs& in, f32 screen_height);
// The union rectangle of a label in that style (all its parts and the room kept for its marks).
ui::Rect measure_label(ui::Context& ctx, const sim::Match& match, const LabelCandidate& c, LabelStyle style);
// The screen the labels must lie within: the GUI's screen, times the HUD zoom.
ui::Rect label_screen(ui::Context& ctx);
// Places and paints the labels; the hits in drawing order.
std::vector<LabelHit> realm_labels(ui::Painter& painter, ui::Context& ctx, const RealmLabelInputs& in);
// The room the player's own label and troop chip take where `realm_labels`
// puts them (clear of `occupied` as it is then), before anything else is
// placed; none without an own label on the screen.
std::optional<ui::Rect> own_label_room(ui::Context& ctx, const RealmLabelInputs& in);

// The fighters under each realm's label, by realm id: the HUD's air strength of
// the realm (the planes in the airports it holds and those of its wings).
std::vector<u32> realm_fighter_counts(const sim::Match& match);
// The text centred on the point over eight dark copies around it.
void outlined_text(ui::Painter& p, ui::Pos2 at, std::string_view text, const ui::FontId& font, ui::Color32 colour);
// An icon with a count beside it, centred on the point; nothing when its box
// meets a label already placed (edges touching count). Returns whether it
// painted; the caller adds the new box to its list.
bool icon_count_label(ui::Painter& painter, ui::Pos2 centre, f32 size, u32 count, ui::Color32 colour,
                      std::span<const ui::Rect> placed, bool outline);
// A teammate's pill: a ring in the team's colour and the team's name tag beside it.
void team_tag(ui::Painter& painter, ui::Rect pill, const sim::Match& match, u8 team);

// The leader tag of a realm at the match's tick, with its value (ticks).
std::pair<LeaderTag, u32> leader_tag_of(const sim::Match& match, u16 realm);
// A label's base, name and second sizes for its projected radius.
struct LabelSizes {
  f32 base = 12, name = 12, second = 12;
  friend bool operator==(const LabelSizes&, const LabelSizes&) = default;
};
LabelSizes label_sizes(f32 radius, bool you);

}  // namespace wq::hud
