#pragma once
// The neighbours' names and arrows over the map in the neighbours mode: each
// outsider's name (with its countdown once it is on its way) in a dark box
// underlined in its colour, placed so that no label covers a panel, the
// selection card or another label; and pulsing arrows in the realms' colours.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_view/neighbours.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
struct Galley;
struct NamedRect;
}  // namespace wq::ui

namespace wq::hud {

// "MOUNTAINS"; the realm's name in upper case, with " · m:ss" to its arrival
// while it is on its way (a Landings invader: the countdown alone); empty for
// a realm outside the list.
std::string neighbour_label_text(const sim::Match& match, const view::MapLabel& label);
// The label's font size: 0.3 of the on-screen radius of a disc of its area,
// at least 12, at most 17 (19 for a major label), times the scale.
f32 neighbour_label_size(f32 clip_height, f32 camera_distance, u32 area, bool major, f32 scale);
// Each label's text laid out on one line in the display font at its size
// (`neighbour_label_size` over the painter's clip) and its colour.
std::vector<std::shared_ptr<const ui::Galley>> outsider_label_galleys(ui::Painter& painter, const sim::Match& match,
                                                                      std::span<const view::MapLabel> labels,
                                                                      std::span<const ui::Color32> colours,
                                                                      f32 camera_distance, f32 scale);

struct PlacedNeighbourLabel {
  bool placed = false;
  ui::Rect box = ui::Rect::nothing();
  friend bool operator==(const PlacedNeighbourLabel&, const PlacedNeighbourLabel&) = default;
};
// Where each label's box goes (list order), the labels taken in their order:
// a minor label on its anchor or not at all, a major one at the first free of
// its candidates, else the first inside the clip and off the panels, else on
// its anchor.
std::vector<PlacedNeighbourLabel> place_map_labels(std::span<const view::MapLabel> labels,
                                                   std::span<const ui::Vec2> box_sizes, ui::Rect clip,
                                                   std::span<const ui::NamedRect> anchors,
                                                   std::span<const ui::Rect> cards);

void draw_neighbour_labels(ui::Painter& painter, const sim::Match& match, const view::NeighbourMarks& marks,
                           f32 camera_distance, std::span<const ui::Rect> cards, std::span<const ui::NamedRect> anchors,
                           f32 scale);

// The arrow's pulse alpha at that time, 170 to 240.
u8 neighbour_arrow_alpha(f32 anim_time);
// The arrow head's length: 20 × scale, at most half the arrow.
f32 neighbour_arrow_head(f32 length, f32 scale);
void draw_neighbour_arrows(ui::Painter& painter, const sim::Match& match, const view::NeighbourMarks& marks,
                           f32 anim_time, f32 scale);

}  // namespace wq::hud
