#pragma once
// What the capture run picks and names: the highest structure that
// `--select-kind` and `--focus-city` act on, and the staging names it
// recognises.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Unit;
}

namespace wq::app {

// The level a unit's state carries (a structure's, a Wanderburg's); 1 for a
// state that carries none.
u32 structure_level(const sim::Unit& unit);

// The slot of the live unit with the highest (level, id) whose kind's display
// name equals `kind_name` without regard to ASCII case, or of the highest City
// when no kind is named; none when no unit qualifies. The owner is not looked at.
std::optional<u32> highest_unit_pick(std::span<const sim::Unit> units, std::optional<std::string_view> kind_name);

// The colours of the indices `first` to `last`, inclusive and ascending, well
// apart by the golden angle: the palette that the nations' colours walk
// (`ui::realm_palette_colour` of a nation), as red, green, blue and alpha
// bytes, alpha 255. Empty when `first` is above `last`.
std::vector<std::array<u8, 4>> golden_palette(u16 first, u16 last);

// The two Bomber Wing scenes that take their own staging path.
std::optional<std::string_view> bomber_scene_name(std::string_view text);
// The screens that stage an online pause card (or the online menu).
std::optional<std::string_view> pause_scene_name(std::string_view text);

}  // namespace wq::app
