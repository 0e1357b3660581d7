#pragma once
// The HUD's floating areas: each member opens the area its caller prepared (id,
// anchor or fixed place, order, interactable flag), wraps the caller's content
// in the HUD's box look or paints a body of its own, and closes the area. The
// members differ only in the constants of their box, which `area_box` keeps in
// one table.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/textures.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {
struct Galley;
}

namespace wq::hud {

// The boxed members, by area id.
enum class BoxedArea : u8 {
  CatchingUp,        // "catching_up"
  Pause,             // "pause"
  ReplayBar,         // "replay_bar"
  OrbitLayer,        // "orbit_layer"
  SpawnStrip,        // "spawn_strip", the form that records its rectangle
  SpawnStripScaled,  // "spawn_strip", the form sized by the caller's factor
  End,               // "end"
  RingCard,          // "ring_card"
  NetBanner,         // "net_banner"
};

// What a box depends on beside its member.
struct AreaLook {
  f32 scale = 1;                            // the caller's size factor (1 on the desktop)
  bool touch = false;                       // "end": the touch layout, at `scale`
  std::optional<ui::Color32> realm_colour;  // "ring_card": the card's realm colour
  bool red = false;                         // "net_banner": a status the banner writes in red
};

// The member's box: border 1.5, sheen rgb(255,179,71), and the member's radius,
// margin, sheen flag, border and fill.
ui::BoxStyle area_box(const ui::Context& ctx, BoxedArea member, const AreaLook& look = {});

// An area pinned like the HUD's corner panels: the alignment plus the offset to
// the HUD's screen, not movable, hover sense, kept on the screen.
ui::Area hud_pinned_area(const ui::Context& ctx, std::string_view id, ui::Align2 align, ui::Vec2 offset, ui::Order order);

// Opens the area, runs the content inside the member's box and closes it; the
// box's rectangle. The first "spawn_strip" form appends it to the control list.
using AreaContent = std::function<void(ui::Ui&)>;
ui::Rect boxed_area(const ui::Area& area, ui::Context& ctx, BoxedArea member, const AreaLook& look,
                    const AreaContent& content);

// The same for a box the caller chose (the panels outside the table).
ui::Rect styled_area(const ui::Area& area, ui::Context& ctx, const ui::BoxStyle& box, const AreaContent& content);

ui::Rect pause_area(const ui::Area& area, ui::Context& ctx, const AreaContent& content);
ui::Rect replay_bar_area(const ui::Area& area, ui::Context& ctx, const AreaContent& content);
// The area is `width` wide, the box's margins included.
ui::Rect orbit_layer_area(const ui::Area& area, ui::Context& ctx, f32 width, const AreaContent& content);
ui::Rect spawn_strip_area(const ui::Area& area, ui::Context& ctx, const AreaContent& content);
ui::Rect spawn_strip_scaled_area(const ui::Area& area, ui::Context& ctx, f32 scale, const AreaContent& content);
// `touch_scale` set: the touch layout's box at that scale.
ui::Rect end_area(const ui::Area& area, ui::Context& ctx, std::optional<f32> touch_scale, const AreaContent& content);
ui::Rect ring_card_area(const ui::Area& area, ui::Context& ctx, f32 scale, std::optional<ui::Color32> realm_colour,
                        const AreaContent& content);
ui::Rect net_banner_area(const ui::Area& area, ui::Context& ctx, bool red, const AreaContent& content);

// "{} s of the match to run" under a minute, else "{}:{:02} of the match to
// run", of the seconds left rounded (and kept within 0 and 2^32 - 1).
std::string catch_up_time_text(f32 seconds_left);
// The catch-up panel's body, 300 wide: "Catching up", the time still to run
// and a bar filled to `fraction` (nothing for 0, less or not a number; full past 1).
void catch_up_panel(ui::Ui& ui, f32 seconds_left, f32 fraction);
// The online catch-up window: the panel in the "catching_up" box.
ui::Rect hud_window(const ui::Area& area, ui::Context& ctx, f32 seconds_left, f32 fraction);

// "jam_static": the static over the rectangle at strength `strength` (0 to 1):
// a shade of the premultiplied bytes (8, 10, 18, 74 × strength) with corner
// radius 4 (clear at alpha 0), then, when
// the picture exists, the picture tinted grey at alpha 0.2745 × 255 × strength.
void jam_static_area(const ui::Area& area, ui::Context& ctx, ui::Rect rect, f32 strength,
                     std::optional<ui::TextureId> texture, ui::Vec2 offset, f32 k);

// Claims the rectangle as a clickable, focusable widget, so that clicks there go
// to the area and never to the world below ("jam_static_block" areas).
ui::Response jam_static_block_area(const ui::Area& area, ui::Context& ctx, ui::Rect rect);

// One line of text in the fixed HUD area `id` at `pos`: the text in the body
// font 13 × scale in `colour`, never broken; the line's rectangle. The area
// takes no pointer.
ui::Rect hud_overlay_line(ui::Context& ctx, std::string_view id, ui::Pos2 pos, std::string_view text,
                          ui::Color32 colour, f32 scale);

// The phone's air-focus chip: "{label} ×" in the caller's colour, at least
// 64 × s wide and 44 × s high, listed under "phone_air_focus_order"; a click
// clears the air focus. A caption wider than the area's room breaks onto
// further lines.
ui::Response phone_air_focus_order_area(const ui::Area& area, ui::Context& ctx, std::string_view label,
                                        ui::Color32 colour, f32 scale, HudActions& actions);

// "phone_research_page": fills `page` with rgb(10,13,22), runs the phone
// research page's body over it with the smallest text size 12 × `scale` and the
// text scale max(`scale`, 0.01) (both cells restored afterwards), and lists the
// page under "phone_research".
void phone_research_page_area(const ui::Area& area, ui::Context& ctx, ui::Rect page, f32 scale,
                              const AreaContent& body);

// "lesson_pin": the campaign lesson's callout over `pin` at size factor `s`
// with the left inset `inset`: a shadow 3 × s lower, the box in rgb(16,20,32)
// with a 1.5 border and a right-pointing triangle in rgb(255,214,140), and the
// laid-out text at (left + inset + 14 × s, top + inset) in its own colours. The
// widget log reads the pin as a label of `label`.
ui::Response lesson_pin_area(const ui::Area& area, ui::Context& ctx, ui::Rect pin, f32 s, f32 inset,
                             const std::shared_ptr<const ui::Galley>& text, std::string_view label);

}  // namespace wq::hud
