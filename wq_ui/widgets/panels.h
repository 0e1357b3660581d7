#pragma once
// Panel frames and the HUD's floating panels: one box look (`BoxStyle`), a
// content body laid out inside it, and floating areas pinned to a corner or an
// edge of the (zoomed) screen whose rectangles are written down by name for the
// next frame. Beside them, the frame's named lists: the panels' rectangles
// (`PanelRects`), the named controls (lesson anchors) and the guide targets.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

struct BoxStyle {
  Stroke stroke;
  Vec2 margin;  // x left and right, y top and bottom
  Color32 fill;
  f32 corner_radius = 0;
  Color32 sheen_colour;  // only its colour bytes are used
  u8 kind = 0;           // the caller's preset tag
  bool sheen = false;    // a 2-point strip along the top edge
};

// The GUI frame's bytes: a radius rounded (halves away from zero) and clamped to
// 0..255, a margin rounded and clamped to -128..127; NaN gives 0.
u8 box_radius_byte(f32 radius);
i8 box_margin_byte(f32 margin);
// The sheen strip's colour: the colour bytes times 160/255, alpha 160.
Color32 sheen_strip_colour(Color32 sheen);

// The content laid out inside the box in the region; the box's response.
Response panel_frame_show(const BoxStyle& style, Ui& ui, const std::function<void(Ui&)>& body);

// The HUD's floating-panel look: margins from the stored UI metrics (12 x 10
// without), opaque fill on the foreground order, else (16, 20, 34, 248).
BoxStyle hud_panel_style(const Context& ctx, Order order, Color32 accent);

// The box of the menu popups (the realms list, the how-to-play help, the
// settings and the board sheet): a 1.5-point rim, 24-point margins, the panel
// fill, corners of 14, no sheen strip.
BoxStyle popup_style();
// A popup's frame over `sheet`: its own foreground layer under `id`, a click on
// it kept from the world, the popup box painted and the sheet recorded under
// `id` (it covers the world); the popup's ui, whose content the caller lays out.
Ui popup_shell(Context& ctx, std::string_view id, Rect sheet);

struct NamedRect {
  std::string name;
  Rect rect;
  friend bool operator==(const NamedRect&, const NamedRect&) = default;
};
using PanelRects = std::vector<NamedRect>;

// A framed panel in a floating area of its own (id from the name, not movable,
// hover sense), anchored by the alignment plus the offset to the HUD's screen;
// its rectangle is appended to the panel list under the name and returned.
Rect anchored_panel_with(Context& ctx, std::string_view name, Align2 align, Vec2 offset, Order order, Color32 accent,
                         const std::function<void(Ui&)>& body);
// The same on the middle order with the amber accent.
Rect anchored_panel(Context& ctx, std::string_view name, Align2 align, Vec2 offset, const std::function<void(Ui&)>& body);

// Appends a named rectangle to the panel list of this frame.
void register_anchor_rect(Context& ctx, std::string_view name, Rect rect);
// The panel list left by the previous frame (empty when none); leaves the panel,
// control and guide lists empty. Once at the start of every HUD frame.
PanelRects take_hud_lists(Context& ctx);
// A copy of the panel list as it stands.
PanelRects anchor_rects(const Context& ctx);
// A named control of this frame (the lesson spotlight's anchors).
void register_anchor(Context& ctx, std::string_view name, Rect rect);
std::optional<PanelRects> read_control_list(const Context& ctx);
// A guide target of this frame (for the campaign guide).
void register_guide_target(Context& ctx, std::string_view id, Rect rect);
PanelRects guide_targets(const Context& ctx);
// The first rectangle of a name in a list.
std::optional<Rect> find_named_rect(const PanelRects& list, std::string_view name);

}  // namespace wq::ui
