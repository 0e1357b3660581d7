#pragma once
// The frame's pieces drawn through the HUD's painted areas: the jam static step
// (its "jam_static" areas over the panels and its "jam_static_block" areas) and
// the campaign lesson's "lesson_pin".

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/campaign/story/layout.h"
#include "wq_hud/hud.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct HudInput;
struct JamShake;

// The static over one panel, in its "jam_static" area on a layer of its own.
void jam_static_panel(ui::Context& ctx, ui::TextureId texture, const ui::NamedRect& panel, const JamShake& shake);
// A "jam_static_block" area over one piece of a panel that takes the pointer's clicks.
void jam_static_block_area(ui::Context& ctx, std::string_view panel, usize piece, ui::Rect rect);

// The jam static step: nothing unless the local realm is jammed now; else the
// static over every panel, the blocks over all but the war board, the realm
// panel and the dock's and the clock's holes, and the screen's veil and label.
void draw_jam_static(ui::Context& ctx, Hud& hud, const HudInput& in, const ui::PanelRects& panels);

}  // namespace wq::hud

namespace wq::hud::story {

// Draws the pin in the area "lesson_pin"; returns its rectangle.
ui::Rect show_lesson_pin(ui::Context& ctx, const StoryLayout& layout, std::string_view title,
                         std::optional<std::string_view> body);

}  // namespace wq::hud::story
