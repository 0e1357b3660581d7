#pragma once
// One shown message of the bar in its row: accent bar, icon, coloured text, the
// count of waiting messages and, with a target point, the "Go" button. It
// slides in, fades out, and answers the target when clicked.

#include <optional>
#include <string>

#include "wq_hud/msgbar_record.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/icons.h"

namespace wq::hud {

// The seconds left of an entry: its lifetime less its age, and no more than the
// time to its leaving tick.
f32 entry_remaining(const MsgBarEntry& entry, u32 tick);

struct LineFades {
  f32 fade_in = 0;  // the first quarter second
  f32 content = 0;  // text, icon, accent, count: out from 0.6 to 0.2 s before the end
  f32 panel = 0;    // hover highlight and button fill: out over the last 0.2 s
  f32 lift = 0;     // points the row is drawn above its place
};
LineFades line_fades(const MsgBarEntry& entry, u32 tick);

// The accent colour and icon of a body kind.
struct LineLook {
  Color32 accent;
  ui::IconKind icon = ui::IconKind::Fronts;
};
LineLook line_look(const MsgBody& body);

// The hover text of a line with a target: the full text when the row was cut,
// the names of several launchers, attackers or tribes, and the override text.
std::optional<std::string> line_hover(const MsgBarEntry& entry, const std::string& full_text, bool cut);

// Draws the line; the target when the row or its "Go" was clicked.
std::optional<BarPoint> msgbar_line(ui::Ui& ui, const MsgBarEntry& entry, std::optional<BarPoint> target,
                                    const std::optional<std::string>& count_tag, ui::Rect row, usize i, u32 tick);

}  // namespace wq::hud
