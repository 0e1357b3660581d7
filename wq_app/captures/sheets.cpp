#include "wq_app/captures/sheets.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/window/layout.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/start.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/art/invader_badges.h"
#include "wq_hud/campaign/story/cast_sheet.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_ui/widgets/theme.h"

namespace wq::app {

namespace gpu = render::gpu;

namespace {

// The menus' colour (10, 13, 22) for a pass on an sRGB target: linear values.
gpu::Color sheet_clear(gpu::TextureFormat format) {
  auto channel = [&](u8 v) {
    const f64 x = v / 255.0;
    if (!gpu::is_srgb(format)) return x;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return {channel(10), channel(13), channel(22), 1.0};
}

f32 size_factor(const Options& o) { return ui_size_factor(o.ui_size.value_or(game::UiSize::Normal)); }

// The touch interface's scale under 1000 points: D × the size factor, at least 0.75.
std::optional<f32> narrow_touch_scale(const Options& o) {
  const f32 d = o.phone ? o.phone->density : 1.0f;
  const bool touch = o.touch || o.phone.has_value();
  const f32 points = static_cast<f32>(capture_size(o).first) / std::max(d, 0.0001f);
  if (!touch || !(points < 1000.0f)) return std::nullopt;
  return std::max(d * size_factor(o), 0.75f);
}

}  // namespace

f32 capture_1600_scale(u32 width, u32 height) {
  if (width == 0 || height == 0) return 1.0f;
  const f32 s = std::min(static_cast<f32>(width) / 1600.0f, static_cast<f32>(height) / 900.0f) * 0.9f;
  return std::clamp(s, 1.0f, 1.35f);
}

f32 sheet_interface_scale(const Options& o) {
  if (const auto narrow = narrow_touch_scale(o)) return *narrow;
  if (o.phone) return phone_pixel_scale(*o.phone);
  return 1.0f;
}

f32 emblem_sheet_scale(const Options& o) {
  if (o.touch)
    if (const auto narrow = narrow_touch_scale(o)) return *narrow;
  return o.phone ? phone_pixel_scale(*o.phone) : 1.0f;
}

void draw_emblem_sheet(ui::Context& ctx) { hud::badge_sheet(ctx); }

std::optional<std::pair<f32, f32>> catch_up_figures(std::string_view word) {
  if (ascii_iequals(word, "catching-up")) return std::pair{0.38f, 187.0f};
  if (ascii_iequals(word, "catchup")) return std::pair{0.40f, 180.0f};
  return std::nullopt;
}

ui::FullOutput capture_ui_pass(ui::Context& ctx, u32 width, u32 height, f32 pixels_per_point,
                               const std::function<void(ui::Context&)>& closure) {
  ui::RawInput raw;
  raw.screen_size_px = {static_cast<f32>(width), static_cast<f32>(height)};
  raw.native_pixels_per_point = pixels_per_point;
  raw.time = 0.0;
  return ctx.run(std::move(raw), closure);
}

render::CaptureTarget standalone_gui_frame(const render::GpuHandles& g, u32 width, u32 height, f32 ppp,
                                           std::string_view label, const std::function<void(ui::Context&)>& closure) {
  render::CaptureTarget target = render::capture_target(g.device, width, height);
  ui::Context ctx;
  ui::install_fonts(ctx, ui::FontSources::standard(game::assets_dir()));
  ui::GuiRenderer painter(g.device, target.color.format());
  ui::FullOutput out;
  for (int pass = 0; pass < 2; ++pass) {
    out = capture_ui_pass(ctx, target.width, target.height, ppp, closure);
    painter.update_textures(g.queue, out);
  }
  painter.update_buffers(g.queue, ui::plan_gui_frame(out));
  gpu::CommandEncoder encoder = g.device.create_command_encoder("capture frame");
  {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = std::string(label),
         .color_attachments = {gpu::RenderPassColorAttachment{
             target.color_view, std::nullopt, {gpu::LoadOp<gpu::Color>::clear(sheet_clear(target.color.format()))}}}});
    painter.render(pass);
  }
  render::copy_capture_to_readback(encoder, target);
  g.queue.submit(encoder.finish());
  return target;
}

SheetFrame gui_capture_frame(const Options& o, const render::GpuHandles& g, GuiScale mode, f32 scale,
                             const std::function<void(ui::Context&)>& closure) {
  const auto [w, h] = capture_size(o);
  const f32 p = mode == GuiScale::Given ? scale : sheet_interface_scale(o);
  // The standalone sheets share one pass label, the catch-up sheet's.
  render::CaptureTarget target = standalone_gui_frame(g, w, h, p, "catching up", closure);
  return SheetFrame{std::move(target), p};
}

std::function<void(ui::Context&)> catch_up_sheet(f32 fraction, f32 seconds) {
  const hud::CatchUpFigures figures{std::max(seconds, 0.0f), fraction};
  return [figures](ui::Context& ctx) { hud::capture_catch_up_closure(figures, ctx); };
}

SheetFrame capture_catch_up_frame(const render::GpuHandles& g, const Options& o, std::optional<f32> ppp,
                                  std::optional<std::pair<f32, f32>> progress) {
  const auto [fraction, seconds] = progress.value_or(std::pair{0.0f, 0.0f});
  return gui_capture_frame(o, g, ppp ? GuiScale::Given : GuiScale::PhoneAndTouch, ppp.value_or(1.0f),
                           catch_up_sheet(fraction, seconds));
}

Result<bool> early_capture(const render::GpuHandles& g, const Options& o, const std::filesystem::path& path,
                           const std::function<void(std::string_view)>& out) {
  if (o.cutscene) {
    WQ_CHECK(capture_cutscene(g, o, path, out));
    return true;
  }
  if (!o.capture_screen) return false;
  const std::string& word = *o.capture_screen;
  const auto [w, h] = capture_size(o);
  if (const auto figures = catch_up_figures(word)) {
    const bool touch = o.touch || o.phone.has_value();
    const std::optional<f32> ppp = touch ? std::nullopt : std::optional<f32>(capture_1600_scale(w, h));
    SheetFrame frame = capture_catch_up_frame(g, o, ppp, figures);
    WQ_CHECK(render::read_capture(frame.target, g, path));
    out(fmt::format("captured the catching-up frame to {} ({}x{}, {:.2f} pixels a point)", path.string(),
                    frame.target.width, frame.target.height, frame.pixels_per_point));
    return true;
  }
  if (ascii_iequals(word, "emblems")) {
    const render::CaptureTarget target =
        standalone_gui_frame(g, w, h, emblem_sheet_scale(o), "emblem sheet", [](ui::Context& ctx) { draw_emblem_sheet(ctx); });
    WQ_CHECK(render::read_capture(target, g, path));
    out(fmt::format("captured the emblem sheet to {} ({}x{})", path.string(), target.width, target.height));
    return true;
  }
  if (ascii_iequals(word, "portraits")) {
    const render::CaptureTarget target = standalone_gui_frame(g, w, h, emblem_sheet_scale(o), "portrait sheet",
                                                              [](ui::Context& ctx) { hud::story::paint_portrait_sheet(ctx); });
    WQ_CHECK(render::read_capture(target, g, path));
    out(fmt::format("captured the portrait sheet to {} ({}x{})", path.string(), target.width, target.height));
    return true;
  }
  return false;
}

}  // namespace wq::app
