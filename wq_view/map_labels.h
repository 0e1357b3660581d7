#pragma once
// The names written on the map in the neighbours mode (the outsider realms'
// regions and "MOUNTAINS" over a closed range): the order in which they claim
// their places on the screen, and their text colours, red for an outsider
// that has been announced and comes through a door.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_base/color.h"

namespace wq::sim {
struct Match;
}

namespace wq::view {

struct MapLabel {
  std::pair<f32, f32> anchor{0, 0};  // the label's centre on the screen, pixels
  u32 area = 0;                      // tiles of what it names
  u16 realm = 0;
  u8 large = 0;     // placed first, may move from its anchor, may be larger
  u8 mountain = 0;  // "MOUNTAINS"
  friend bool operator==(const MapLabel&, const MapLabel&) = default;
};

// Every index of the list: large ones first, then the larger area, the lower
// realm id and the earlier index.
std::vector<usize> label_order(std::span<const MapLabel> labels);

inline constexpr Color32 MOUNTAIN_LABEL_COLOUR = Color32::from_rgb(206, 210, 218);
inline constexpr Color32 ON_ITS_WAY_COLOUR = Color32::from_rgb(255, 92, 92);
inline constexpr Color32 UNKNOWN_REALM_LABEL_COLOUR = Color32::from_rgb(255, 255, 255);

// One colour per label in list order, appended to `out`.
void map_label_colour(const sim::Match& match, std::span<const MapLabel> labels, std::vector<Color32>& out);

}  // namespace wq::view
