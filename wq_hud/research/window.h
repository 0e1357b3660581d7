#pragma once
// The phone research screen: the touch layouts' research page, which the HUD's
// sheet step runs in its framed page (`phone_research_page`, areas/frame_areas.h).

#include <array>
#include <vector>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/research/phone_header.h"
#include "wq_hud/research_record.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

inline constexpr u8 RESEARCH_SHEET = 2;  // the open sheet byte of the research screen

}  // namespace wq::hud

namespace wq::hud::research {

struct SheetMetrics;

// The phone page: an 866 × 395 board in design units, scaled by `s` and centred
// in the content less 24·c at the sides and 8·c above and below.
struct PhoneResearchLayout {
  std::array<ui::Rect, 8> tiles{};  // the building tiles, in the strip's order
  ui::Rect board, header, close, roads, side;
  ui::Rect room;  // the content less those margins, which the board is centred in
  f32 s = 1;
};

PhoneResearchLayout phone_research_layout(ui::Rect content, f32 c);
// The header band left of the close button. The page's texts keep a floor
// size, so on a small board the road labels can reach up past the roads' top
// and the page title (with "YOUR ROAD" under it on a culture road) can be
// taller than the header: the band then ends above the labels and reaches up
// into the room above the board by what it lacks, so that the title stays
// inside it, clear of the roads below.
PhoneHeaderBand phone_header_band(ui::Painter& painter, const PhoneResearchLayout& layout, bool road);
// NOW rows first..last-1 down the side area, 44·S high, 50·S apart.
std::vector<ui::Rect> phone_row_rects(const PhoneResearchLayout& layout, f32 s, usize first, usize last);
SheetMetrics phone_sheet_metrics(f32 s);

// One frame of the phone research page over `layout`: the close button, the
// building tiles, and the side area (the NOW rows, or the selected project's
// sheet with its back control and action button). Taps leave as `HudAction`s
// or changes of `state`; a tap on the close button sets `close`.
void phone_research_screen(ui::Ui& ui, const sim::Match& match, u16 realm, ResearchScreenState& state,
                           const PhoneResearchLayout& layout, f64 now, HudActions& out, bool& close);

}  // namespace wq::hud::research
