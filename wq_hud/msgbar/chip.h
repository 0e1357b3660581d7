#pragma once
// The research chip at the message bar's right end: what it says (its items,
// its description and its hover lines), and its drawing.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_hud/msgbar_record.h"
#include "wq_sim/kinds.h"
#include "wq_ui/gui/ui.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

struct Hud;

inline constexpr f32 CHIP_WIDTH = 150;
inline constexpr f32 CHIP_WIDE = 210;  // with two items
inline constexpr f32 CHIP_HEIGHT = 46;

// The chip's items, its description and its width.
struct ChipList {
  std::vector<ChipItem> items;
  std::string label;
  f32 width = CHIP_WIDTH;
};

struct CurrentResearch {
  std::string short_name;
  u32 time_left = 0;  // ticks
};
std::optional<CurrentResearch> current_research(const sim::Match& match, u16 realm);
// Whether the building kind has a path still open to the realm's choice.
bool kind_has_open_path(const sim::Match& match, u16 realm, sim::UnitKind kind);
// The building kinds with a path open to the realm (cached for the tick), and
// the first of them in the chip's order (255 for none).
u32 paths_open_count(Hud& hud, const sim::Match& match, u16 realm);
// The clock panel's name for the same count.
u32 open_path_kinds(Hud& hud, const sim::Match& match, u16 realm);
u8 first_open_path_kind(const sim::Match& match, u16 realm);
// Points the research sheet at the paths of a building kind; a chooser already
// open on that kind stays as it is.
void open_path_choice(Hud& hud, const sim::Match& match, u16 realm, u8 kind);
std::string paths_waiting_text(u32 n);
std::string chip_label(const std::optional<std::string>& paths_text, u32 new_count,
                       const std::optional<CurrentResearch>& research, bool labs);
std::string chip_hover_lines(std::span<const ChipItem> items);
// Ticks as "m:ss", the seconds rounded up.
std::string chip_clock(u32 ticks);

// The chip for a living local realm, or none; also keeps the idle-labs watch.
std::optional<ChipList> build_chip_items(Hud& hud, const sim::Match& match, u16 realm, f32 now);

// Draws the chip in its rectangle; whether it was clicked this frame.
bool research_chip(ui::Ui& ui, const ChipList& chip, ui::Rect rect, f32 time);

}  // namespace wq::hud
