#pragma once
// The "BUILDINGS" strip of the research screen: per building kind with paths,
// where the realm stands (not open yet and after which project, open to choose,
// chosen, or chosen and waiting for its project), the line written beside the
// heading while the pointer rests on its card, the card's model and its painter.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

// The eight kinds of the strip, in its order.
inline constexpr std::array<u8, 8> STRIP_KINDS{0, 5, 1, 6, 2, 4, 3, 16};
// Openers besides the projects: after a first project of one's own, no paths in this match.
inline constexpr u8 OPENS_AFTER_OWN = 16;
inline constexpr u8 NO_PATHS_HERE = 17;

namespace path_state {
struct Locked {
  u8 opener = NO_PATHS_HERE;
  friend bool operator==(const Locked&, const Locked&) = default;
};
struct Choose {
  std::array<bool, 3> waits{};
  friend bool operator==(const Choose&, const Choose&) = default;
};
struct Chosen {
  u8 path = 0;
  u8 slot = 0;
  bool fortified = false;
  friend bool operator==(const Chosen&, const Chosen&) = default;
};
struct Reserved {
  u8 path = 0;
  u8 slot = 0;
  u8 project = 0;
  friend bool operator==(const Reserved&, const Reserved&) = default;
};
}  // namespace path_state
using PathState = std::variant<path_state::Locked, path_state::Choose, path_state::Chosen, path_state::Reserved>;

struct PathDot {
  u32 kind = 0;  // 0 ring, 1 ring with a centre, 2 disc, 3 crossed disc, 4 dashed gold ring
  ui::Color32 colour;
  friend bool operator==(const PathDot&, const PathDot&) = default;
};

struct PathRow {
  std::string label;
  std::optional<std::string> note;
  std::array<PathDot, 3> dots{};
  ui::Color32 fill;
  ui::Color32 icon_colour;
  ui::Color32 label_colour;
  bool fortified = false;
  u8 state = 0;          // 0 Locked, 1 Choose, 2 Chosen, 3 Reserved
  u8 culture = 255;      // the realm's culture when this kind carries its heritage path
  u8 lock_project = 254; // 254 no lock badge, 255 a first project of one's own, else the project
  u8 emblem = 255;       // 255 the building's icon, else the path whose emblem shows
  friend bool operator==(const PathRow&, const PathRow&) = default;
};

PathState path_state_of(const sim::Match& match, u16 realm, u8 kind);
std::string path_line(const sim::Match& match, u16 realm, u8 kind);
PathRow path_row(const sim::Match& match, u16 realm, u8 kind);
void paint_path_row(ui::Painter& painter, ui::Rect rect, f32 s, u8 kind, const PathRow& row, bool hovered, f64 time);
void paint_path_dot(ui::Painter& painter, ui::Pos2 centre, f32 s, const PathDot& dot);

// The phone's building tiles under the research roads: no texts, the kind's
// icon or the chosen path's emblem, the lock badge, the culture's mark and the
// three path dots; a tile whose paths can be chosen pulses every 2 s.
struct PhoneTilePulse {
  u8 dashes = 0;  // the dashed outline's alpha, 110 to 255
  u8 glow = 0;    // the outer glow's alpha, 14 to 44
};
PhoneTilePulse phone_tile_pulse(f64 now);
// One tile at scale `s`; `pressed` lightens it 7 %.
void paint_phone_tile(ui::Painter& painter, ui::Rect tile, f32 s, u8 kind, const PathRow& row, bool pressed, f64 now);
// The eight tiles in building order.
void paint_phone_tiles(ui::Painter& painter, const sim::Match& match, u16 realm, std::span<const ui::Rect, 8> tiles, f32 s,
                       std::optional<usize> pressed, f64 now);

}  // namespace wq::hud::research
