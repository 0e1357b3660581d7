#pragma once
// Which interface layout the window draws (the desktop one or a touch one) and
// how large the interface is: the layout class from the window's width in points,
// the desktop interface zoom, and the GUI's pixels per point for a window.

#include <optional>
#include <utility>
#include <string_view>

#include "wq_app/cli/options.h"
#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"

namespace wq::ui {
class Context;
}

namespace wq::app {

enum class LayoutClass : u8 { Desktop, Tablet, Phone, PhonePage };
std::string_view layout_class_name(LayoutClass c);  // "Desktop", "Tablet", ...

// How the interface follows the window: mode 1 keeps a fixed logical width L at
// scale S; other modes follow the window's scale factor.
struct UiSizeMode {
  u32 mode = 0;
  f32 logical_width = 0;
  f32 scale = 1;
};

// The window's width in points for the layout class.
f32 layout_width_points(u32 width_px, f32 scale_factor, const UiSizeMode& mode);

// What decides the class besides the width.
struct LayoutSituation {
  bool touch_layouts = false;
  bool menu_flag = false;
  bool match_runs = false;
  bool overlay_page = false;
  bool orbit_open = false;
};
LayoutClass layout_class_for(f32 width_points, const LayoutSituation& s);

// The arrangement a class selects (2 for Tablet, else 1).
u8 touch_variant_for(LayoutClass c);

// The factor by which the desktop interface is enlarged: 1 on the front end, in a
// touch layout or a fixed-width mode; else the window's share of 1600 x 900,
// times 0.9, within 1 .. 1.35, over the scale factor.
f32 desktop_ui_zoom(u32 width_px, u32 height_px, f32 scale_factor, const UiSizeMode& mode, LayoutClass c,
                    bool menu_flag);

// The interface size's factor: small 0.9, normal 1, large 1.15.
f32 ui_size_factor(game::UiSize size);

// The pixels per point the interface wants in a window of w x h pixels (none for a
// zero size): see `apply_gui_zoom`.
std::optional<f32> wanted_pixels_per_point(f32 scale_factor, u32 w, u32 h, const std::optional<PhoneScreen>& phone,
                                           LayoutClass c, game::UiSize size, bool interface_only);

// Sets the GUI's zoom to the wanted pixels per point over the scale factor, when
// that differs from its zoom by more than 0.0001. `interface_only` is for pages
// with nothing of the world on them (the front end).
void apply_gui_zoom(ui::Context& ctx, f32 scale_factor, u32 w, u32 h, const std::optional<PhoneScreen>& phone,
                    LayoutClass c, game::UiSize size, bool interface_only);

// The viewport zoom of the GUI for a GPU surface that is not the window's inner
// size (a phone layout's scaled surface): the pixels per point (at least 0.1),
// times the surface's side over the window's longer side (the surface side
// taken along that longer side), times the window's scale factor, over the
// pixels per point again. None when the surface has the window's size.
std::optional<f32> gui_zoom_for_surface(f32 pixels_per_point, f32 scale_factor, std::pair<u32, u32> surface,
                                        std::pair<u32, u32> inner);

}  // namespace wq::app
