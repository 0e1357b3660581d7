#pragma once
// The NOW panel when it shows one project's sheet: the emblem disc (ringed while
// the project runs), the name and status, the body's marks, the queue hint and
// the one wide action button (its armed stop form after a first click).

#include <vector>

#include "wq_base/types.h"
#include "wq_hud/research/sheet.h"
#include "wq_ui/gui/geometry.h"

namespace wq::sim {
struct Match;
}
namespace wq::ui {
class Painter;
}

namespace wq::hud::research {

inline constexpr std::string_view ARMED_STOP_LABEL = "Click again to stop it";
inline constexpr std::string_view ARMED_STOP_NOTE = "Nothing is paid back";
inline constexpr std::string_view QUEUE_HINT_DESKTOP = "Shift-click to queue";
inline constexpr std::string_view QUEUE_HINT_PHONE = "Hold to queue";

// The button as shown: the armed form for a stop button after its first click.
SheetButton shown_sheet_button(const SheetButton& button, bool armed);

void paint_sheet(ui::Painter& painter, const sim::Match& match, u16 realm, ui::Rect panel, const SheetMetrics& metrics,
                 const ResearchSheet& sheet, const std::vector<SheetMark>& marks, bool armed, bool button_hovered,
                 bool title_hovered);

}  // namespace wq::hud::research
