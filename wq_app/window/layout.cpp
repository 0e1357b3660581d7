#include "wq_app/window/layout.h"

#include <algorithm>
#include <cmath>

#include "wq_app/window/start.h"
#include "wq_base/numeric.h"
#include "wq_ui/gui/context.h"

namespace wq::app {

std::string_view layout_class_name(LayoutClass c) {
  switch (c) {
    case LayoutClass::Desktop: return "Desktop";
    case LayoutClass::Tablet: return "Tablet";
    case LayoutClass::Phone: return "Phone";
    case LayoutClass::PhonePage: return "PhonePage";
  }
  return "Desktop";
}

f32 layout_width_points(u32 width_px, f32 scale_factor, const UiSizeMode& mode) {
  const f32 w = static_cast<f32>(width_px);
  if (mode.mode == 1) {
    u32 n = sat_cast<u32>(std::round(static_cast<f64>(mode.logical_width) * mode.scale));
    if (n == 0) n = 1;
    return w / std::max(mode.scale * w / static_cast<f32>(n), 0.1f);
  }
  return w / std::max(scale_factor, 0.1f);
}

LayoutClass layout_class_for(f32 width_points, const LayoutSituation& s) {
  if (!s.touch_layouts) return LayoutClass::Desktop;
  const bool wide = width_points >= 1000.0f;
  if (wide) return LayoutClass::Tablet;
  if (s.menu_flag) return LayoutClass::Phone;
  if (s.match_runs && !s.overlay_page && !s.orbit_open) return LayoutClass::Phone;
  return s.overlay_page ? LayoutClass::Phone : LayoutClass::PhonePage;
}

u8 touch_variant_for(LayoutClass c) { return c == LayoutClass::Tablet ? 2 : 1; }

f32 desktop_ui_zoom(u32 width_px, u32 height_px, f32 scale_factor, const UiSizeMode& mode, LayoutClass c,
                    bool menu_flag) {
  if (menu_flag || mode.mode != 0 || c != LayoutClass::Desktop) return 1.0f;
  if (width_px == 0 || height_px == 0) return 1.0f;
  const f32 p = std::max(scale_factor, 0.1f);
  const f32 z = std::clamp(std::min(width_px / 1600.0f, height_px / 900.0f) * 0.9f, 1.0f, 1.35f);
  return std::max(z, p) / p;
}

f32 ui_size_factor(game::UiSize size) {
  switch (size) {
    case game::UiSize::Small:
      return 0.9f;
    case game::UiSize::Normal:
      return 1.0f;
    case game::UiSize::Large:
      return 1.15f;
  }
  return 1.0f;
}

std::optional<f32> wanted_pixels_per_point(f32 scale_factor, u32 w, u32 h, const std::optional<PhoneScreen>& phone,
                                           LayoutClass c, game::UiSize size, bool interface_only) {
  const f32 s = std::max(scale_factor, 0.1f);
  const f32 factor = ui_size_factor(size);
  if (w == 0 || h == 0) return std::nullopt;
  const f64 wd = w, hd = h;
  const auto [pw, ph] = phone ? phone_pixels(*phone) : std::pair<u32, u32>{0, 0};
  if (phone && pw != 0 && ph != 0) {
    if (c == LayoutClass::Phone) {
      const f64 v = phone->density * wd / std::max(pw, 1u);
      return std::max(static_cast<f32>(v * factor), 0.75f);
    }
    const f64 wr = wd / pw, hr = hd / ph;
    const f64 fit = hr < wr ? hr : wr;  // a pair without an order takes the width's ratio
    const f64 cap = std::min(std::max<f64>(phone->density, 1.0),
                             std::max<f64>(s, std::min<f64>(static_cast<f64>(pw) / 1280.0, static_cast<f64>(ph) / 720.0)));
    return static_cast<f32>(fit * cap);
  }
  if (c == LayoutClass::Desktop) {
    const f64 wr = wd / 1600.0, hr = hd / 900.0;
    const f32 r = static_cast<f32>(hr < wr ? hr : wr);
    if (interface_only) return std::max(s, std::min(r, 3.0f));
    return std::max(s, std::clamp(r * 0.9f, 1.0f, 1.35f));
  }
  if (c == LayoutClass::Phone) return std::max(s * factor, 0.75f);
  return s;
}

void apply_gui_zoom(ui::Context& ctx, f32 scale_factor, u32 w, u32 h, const std::optional<PhoneScreen>& phone,
                    LayoutClass c, game::UiSize size, bool interface_only) {
  const auto wanted = wanted_pixels_per_point(scale_factor, w, h, phone, c, size, interface_only);
  if (!wanted) return;
  const f32 zoom = *wanted / std::max(scale_factor, 0.1f);
  if (std::abs(zoom - ctx.zoom_factor()) > 0.0001f) ctx.set_zoom_factor(zoom);
}

std::optional<f32> gui_zoom_for_surface(f32 pixels_per_point, f32 scale_factor, std::pair<u32, u32> surface,
                                        std::pair<u32, u32> inner) {
  if (surface == inner) return std::nullopt;
  const f32 ppp = std::max(pixels_per_point, 0.1f);
  const bool wide = inner.first >= inner.second;
  const u32 longer = wide ? inner.first : inner.second;
  const u32 side = wide ? surface.first : surface.second;
  const f32 scaled = side != longer && longer != 0 ? ppp * (static_cast<f32>(side) / static_cast<f32>(longer)) : ppp;
  return scaled * scale_factor / ppp;
}

}  // namespace wq::app
