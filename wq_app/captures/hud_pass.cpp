#include "wq_app/captures/hud_pass.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "wq_app/captures/capture_world.h"
#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_app/frame_helpers/frame_marks_draw.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/screen_marks.h"
#include "wq_app/window/session.h"
#include "wq_app/window/world.h"
#include "wq_game/frame_profile.h"
#include "wq_base/panic.h"
#include "wq_ui/gui/context.h"
#include "wq_view/view.h"
#include "wq_ui/gui/gui_renderer.h"

namespace wq::app {

namespace gpu = render::gpu;

namespace {

// The name of a queued key's code (the script keys' codes).
ui::Key focus_key_name(u8 code) {
  switch (code) {
    case 0: return ui::keys::ARROW_DOWN;
    case 1: return ui::keys::ARROW_LEFT;
    case 2: return ui::keys::ARROW_RIGHT;
    case 3: return ui::keys::ARROW_UP;
    case 4: return ui::keys::ESCAPE;
    case 5: return ui::keys::TAB;
    case 7: return ui::keys::ENTER;
    case 8: return ui::keys::SPACE;
    default: return {};
  }
}

ui::Modifiers focus_key_modifiers(const FocusKey& k) {
  return ui::Modifiers{.alt = k[1] != 0, .ctrl = k[2] != 0, .shift = k[3] != 0, .command = k[5] != 0};
}

}  // namespace

std::vector<FocusKey> focus_keys_of(std::span<const cli::KeyPress> keys) {
  std::vector<FocusKey> out;
  for (const cli::KeyPress& k : keys) out.push_back({static_cast<u8>(k.key), 0, 0, k.shift ? u8{1} : u8{0}, 0, 0});
  return out;
}

std::vector<InputStep> capture_input_steps(std::span<const FocusKey> keys, std::span<const f64> steps) {
  const f64 t0 = steps.empty() ? 0.0 : steps.front();
  std::vector<InputStep> out;
  if (!keys.empty()) {
    out.push_back({t0, {}});
    out.push_back({t0, {}});
    for (const FocusKey& k : keys) {
      const ui::Key name = focus_key_name(k[0]);
      const ui::Modifiers m = focus_key_modifiers(k);
      out.push_back({t0, {ui::event::Key{name, true, false, m}, ui::event::Key{name, false, false, m}}});
    }
  }
  for (const f64 t : steps) out.push_back({t, {}});
  return out;
}

ui::RawInput capture_pass_input(const ui::RawInput& base, const InputStep& step, bool first) {
  ui::RawInput raw = base;
  raw.time = step.time;
  for (const ui::Event& e : step.events) raw.events.push_back(e);
  if (!first)
    std::erase_if(raw.events, [](const ui::Event& e) { return std::holds_alternative<ui::event::PointerMoved>(e); });
  return raw;
}

void capture_hud_pass(const CaptureFrameInputs& in, ui::Context& ui, ui::GuiRenderer& painter, hud::Hud& hud, f32 time,
                      std::span<const f64> steps) {
  const std::vector<FocusKey> keys = ui::focus_keys_take_script(ui);
  const std::vector<InputStep> passes = capture_input_steps(keys, steps);
  if (passes.empty()) return;
  const gpu::Queue& queue = in.gpu->queue;

  hud::HudActions dropped;
  HudEnvLists lists;
  const f32 ppp = in.base.native_pixels_per_point;
  const HudEnvFrame frame{in.camera, std::max(in.target->width, 1u), std::max(in.target->height, 1u),
                          ppp != 1.0f ? ppp : 1.0f, time};
  const hud::HudPassEnv env = hud_env_of(hud, dropped, in.session, frame, lists);

  // A capture points only at the lasers' craft out of view.
  std::vector<SatelliteEdgeMarker> craft_arrows;
  if (in.session)
    for (const LaserCraftMarker& m : in.session->screen.laser_craft_markers) craft_arrows.push_back(m.arrow);
  ui::FullOutput out;
  for (usize i = 0; i < passes.size(); ++i) {
    out = ui.run(capture_pass_input(in.base, passes[i], i == 0), [&](ui::Context& ctx) {
      hud::capture_hud_draw_pass(ctx, env);
      if (in.session) draw_frame_marks(ctx, craft_arrows, in.session->screen.strike_marks);
    });
    painter.update_textures(queue, out);
  }

  if (in.session && !in.session->view.renderer) panic("the renderer is only taken from a view that is going");
  gpu::CommandEncoder encoder = in.gpu->device.create_command_encoder("capture frame");
  painter.update_buffers(queue, ui::plan_gui_frame(out));
  const bool scaled = in.session && in.session->view.gpu().scaled_this_frame;
  {
    const gpu::LoadOp<gpu::Color> load =
        scaled ? gpu::LoadOp<gpu::Color>::clear({0.0, 0.0, 0.0, 1.0}) : gpu::LoadOp<gpu::Color>::load();
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "hud", .color_attachments = {gpu::RenderPassColorAttachment{in.target->color_view, std::nullopt, {load}}}});
    if (scaled) in.session->view.gpu().draw_blit(pass);
    painter.render(pass);
  }
  render::copy_capture_to_readback(encoder, *in.target);
  queue.submit(encoder.finish());
}

void draw_capture_interface(CaptureWorld& w, ui::Context& ui, ui::GuiRenderer& painter, const ui::RawInput& base,
                            const render::Camera& camera, std::pair<u32, u32> points, f32 time,
                            std::span<const f64> steps) {
  WQ_ASSERT(w.target.has_value(), "the capture target is made before its interface is drawn");
  const CaptureFrameInputs inputs{.gpu = w.gpu,
                                  .target = &*w.target,
                                  .base = base,
                                  .session = w.session.get(),
                                  .camera = camera,
                                  .width = points.first,
                                  .height = points.second};
  capture_hud_pass(inputs, ui, painter, w.hud, time, steps);
}

void capture_frame(const render::CaptureTarget& target, const render::GpuHandles& g, MatchSession& session,
                   const render::Camera& camera, f32 seconds) {
  gpu::CommandEncoder encoder = g.device.create_command_encoder("capture frame");
  if (!session.view.renderer) panic("the renderer is only taken from a view that is going");
  const render::FrameTarget frame_target{target.color_view, target.depth_view, target.width, target.height};
  const render::FrameView view{.camera = camera, .seconds = seconds, .tick = session.match.tick, .sun = {-0.5f, 0.8f, -0.35f}};
  session.view.gpu().render_scene(encoder, frame_target, view);
  render::copy_capture_to_readback(encoder, target);
  g.queue.submit(encoder.finish());
}

FrameMillis measured_capture_frame(const render::GpuHandles& g, const render::CaptureTarget& target,
                                   render::Camera& camera, MatchSession& s, hud::Hud& hud, MeasuredHud* bundle,
                                   u32 width, u32 height, f32 time) {
  const auto started = std::chrono::steady_clock::now();
  view::View& v = s.view;
  place_satellite_marks(s, camera, width, height, time);
  // The fronts and the world's instances.
  v.front_focus = {camera.target.x, camera.target.z};
  view::update_fronts_view(v, s.match, time, camera.distance, 1.0f);
  {
    game::ScopeTimer stage(game::FrameStage::Render);
    if (!v.renderer) panic("the renderer is only taken from a view that is going");
    gpu::CommandEncoder encoder = g.device.create_command_encoder("capture frame");
    const render::FrameTarget frame_target{target.color_view, target.depth_view, target.width, target.height};
    const render::FrameView view{.camera = camera, .seconds = time, .tick = s.match.tick, .sun = {-0.5f, 0.8f, -0.35f}};
    // With the interface the blit is drawn by its pass.
    if (bundle) v.gpu().encode_world_frame(encoder, frame_target, view);
    else v.gpu().render_scene(encoder, frame_target, view);
    render::copy_capture_to_readback(encoder, target);
    g.queue.submit(encoder.finish());
  }
  if (bundle) {
    game::ScopeTimer stage(game::FrameStage::HudFrame);
    layout_realm_labels(s, camera, width, height, bundle->pixels_per_point, time);
    bundle->inputs.camera = camera;
    const f64 steps[] = {static_cast<f64>(time)};
    capture_hud_pass(bundle->inputs, *bundle->gui, *bundle->painter, hud, time, steps);
  }
  const auto recorded = std::chrono::steady_clock::now();
  {
    game::ScopeTimer stage(game::FrameStage::GpuWait);
    (void)g.device.poll(gpu::Maintain::Wait);
  }
  const auto waited = std::chrono::steady_clock::now();
  return {std::chrono::duration<f64, std::milli>(recorded - started).count(),
          std::chrono::duration<f64, std::milli>(waited - recorded).count()};
}

std::string ground_stats_line(const MatchSession& session) {
  if (!session.view.renderer) panic("the renderer is only taken from a view that is going");
  static constexpr std::string_view DETAIL[] = {"Full", "High", "Medium", "Low", "Coarse"};
  static constexpr std::string_view SHADING[] = {"Full", "Mobile", "Budget"};
  const render::Renderer& r = *session.view.renderer;
  const render::ChunkStats chunks = r.chunk_stats();
  const view::ViewGraphics& g = session.view.graphics;
  return fmt::format("ground: {} of {} chunks drawn, {:.2f}M triangles, detail {} ({} px), shading {}, index lists {} KB",
                     chunks.drawn, chunks.total, static_cast<f64>(chunks.triangles) / 1e6,
                     DETAIL[std::min<u8>(g.renderer_level, 4)], r.lod_tolerance,
                     SHADING[std::min<u8>(r.ground_level, 2)], r.index_list_bytes() / 1024);
}

}  // namespace wq::app
