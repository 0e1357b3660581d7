#pragma once
// The one colour of each realm, wherever it is shown: its territory tint and its
// labels on the map, its rows in the panels, its chips in the lobby and on the end
// screen. Pure functions of the realm record: the same answer on every machine
// and every frame.

#include <array>

#include "wq_base/color.h"
#include "wq_base/types.h"

namespace wq::sim {
struct Realm;
}

namespace wq::ui {

// Red, green, blue, alpha, each 0..1 (alpha always 1).
using Rgba = std::array<f32, 4>;

// The drawing colour: the fixed colour of an outsider named "fr", "de", "it",
// "lunar", "aliens" or "atlantis" (by its outsider key, matched exactly), else
// the palette colour of its colour index and kind.
Rgba realm_colour(const sim::Realm& realm);

// The palette colour of a colour index and a realm kind (0 player, 1 tribe, 2
// nation): the player of index 0 is (0.25, 0.55, 1.0); every other index walks
// the colour wheel by the golden angle, tribes paler, the others in three bands
// of saturation and lightness.
Rgba realm_palette_colour(u16 index, u8 kind);

// A channel of 0..1 as a byte: times 255, clamped to 0..255, the fraction cut off.
u8 channel_byte(f32 v);
// The colour's red, green and blue as bytes (`channel_byte`), opaque.
Color32 opaque_colour(const Rgba& colour);

// The drawing colour lightened for text on dark ground (`label_colour` of it).
Color32 realm_label_colour(const sim::Realm& realm);
// A colour with its saturation at most 0.75 and its lightness at least 0.68; opaque.
Color32 label_colour(const Rgba& colour);

}  // namespace wq::ui
