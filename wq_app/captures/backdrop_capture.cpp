#include "wq_app/captures/backdrop_capture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_app/captures/front_staging.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/menu_backdrop.h"
#include "wq_base/numfmt.h"
#include "wq_base/panic.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_render/renderer.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_view/backdrop/capture.h"
#include "wq_view/backdrop/overlay.h"
#include "wq_view/backdrop/render_frame.h"

namespace wq::app {

namespace bd = view::backdrop;

namespace {

// The scene's world put into the view's renderer and drawn into the capture
// target with the scene's camera, clock and sun.
void draw_backdrop_world(CaptureWorld& w, bd::Backdrop& b) {
  if (!w.session->view.renderer) panic("the renderer is only taken from a view that is going");
  render::Renderer& renderer = *w.session->view.renderer;
  // The view's renderer held the match's map: every picture sends the scene's whole map.
  const std::optional<bd::BackdropFrame> frame = bd::backdrop_render_frame(b, renderer, true);
  if (!frame) return;
  const render::CaptureTarget& target = *w.target;
  render::gpu::CommandEncoder encoder = w.gpu->device.create_command_encoder("capture backdrop");
  const render::FrameTarget frame_target{target.color_view, target.depth_view, target.width, target.height};
  const render::FrameView view{.camera = frame->camera, .seconds = frame->seconds, .tick = frame->tick, .sun = frame->sun_dir};
  renderer.render_scene(encoder, frame_target, view);
  render::copy_capture_to_readback(encoder, target);
  w.gpu->queue.submit(encoder.finish());
}

// The backdrop's frame of the moment made the menu's record, and its world
// drawn from it.
void redraw_backdrop(CaptureWorld& w, bd::Backdrop& b) {
  w.hud.backdrop_scene = menu_backdrop_record(bd::backdrop_frame(b));
  draw_backdrop_world(w, b);
}

// One interface pass at 0 s that lays the page out (its textures kept for the
// passes that draw); nothing is painted and the HUD's actions are dropped.
void layout_pass(const CaptureFrameInputs& in, ui::Context& ui, ui::GuiRenderer& painter, hud::Hud& hud) {
  hud::HudActions dropped;
  HudEnvLists lists;
  const f32 ppp = in.base.native_pixels_per_point;
  const HudEnvFrame frame{in.camera, std::max(in.target->width, 1u), std::max(in.target->height, 1u),
                          ppp != 1.0f ? ppp : 1.0f, 0.0f};
  const hud::HudPassEnv env = hud_env_of(hud, dropped, in.session, frame, lists);
  const ui::FullOutput out = ui.run(capture_pass_input(in.base, InputStep{0.0, {}}, true),
                                    [&](ui::Context& ctx) { draw_hud_pass(ctx, env, in.session); });
  painter.update_textures(in.gpu->queue, out);
}

}  // namespace

void open_capture_backdrop(CaptureWorld& w, const Options& o) {
  if (!capture_front_page(o) || o.culture_screen) return;
  const std::optional<bd::StagedBeatAt> staged =
      o.backdrop_stage ? std::optional<bd::StagedBeatAt>(bd::StagedBeatAt{o.backdrop_stage->kind, o.backdrop_stage->variant,
                                                                          o.backdrop_at})
                       : std::nullopt;
  Result<bd::Backdrop> built = bd::backdrop_for_capture(game::assets_dir() / "maps", o.backdrop, o.backdrop_scene.value_or(0),
                                                        o.backdrop_seed.value_or(7), 0, backdrop_machine_class(w.tier), staged);
  if (!built) {
    w.say(fmt::format("backdrop: not built ({})", built.error().chained()));
    return;
  }
  // The pictures fall within the scene's life: past it a player's menu has
  // turned to the next scene, and a clock far past it would step for ever.
  const f32 life = built->life_limit;
  const f32 last = o.backdrop_at + (o.backdrop_strip > 0 ? o.backdrop_span : 0.0f);
  if (std::isfinite(life) && o.backdrop_at > life) {
    w.staging_fault = fmt::format("--backdrop-at {} is past the scene's end: this scene lasts {} seconds",
                                  fmt_display_f32(o.backdrop_at), fmt_display_f32(life));
    return;
  }
  if (std::isfinite(life) && last > life) {
    w.staging_fault = fmt::format("--backdrop-span {} from --backdrop-at {} goes past the scene's end: this scene lasts {} "
                                  "seconds",
                                  fmt_display_f32(o.backdrop_span), fmt_display_f32(o.backdrop_at), fmt_display_f32(life));
    return;
  }
  w.backdrop = std::make_shared<bd::Backdrop>(std::move(*built));
  bd::Backdrop& b = *w.backdrop;
  if (o.backdrop_shot) bd::stage_shot(b, static_cast<u8>(*o.backdrop_shot), o.backdrop_at);
  bd::backdrop_advance_to(b, o.backdrop_at);
  // The scene's line at its second; the page picture prints it again once it
  // has settled the framing.
  w.say(bd::backdrop_capture_line(b));
}

bool draw_capture_backdrop(CaptureWorld& w, const CaptureFrameInputs& in, ui::Context& ui, ui::GuiRenderer& painter) {
  if (!w.backdrop) return false;
  bd::Backdrop& b = *w.backdrop;
  w.hud.backdrop_scene = menu_backdrop_record(bd::backdrop_frame(b));
  layout_pass(in, ui, painter, w.hud);
  set_backdrop_layout(b, {static_cast<f32>(in.width), static_cast<f32>(in.height)}, ui.screen_rect().min,
                      w.hud.menu_open_area,
                      w.hud.menu_keep_clear);
  bd::settle_framing(b);
  w.say(bd::backdrop_capture_line(b));
  if (b.state != bd::SceneState::Ready) return false;
  draw_backdrop_world(w, b);
  return true;
}

Result<void> write_backdrop_strip(CaptureWorld& w, const Options& o, const std::filesystem::path& path,
                                  const CaptureFrameInputs& in, ui::Context& ui, ui::GuiRenderer& painter) {
  if (!w.backdrop || w.backdrop->state != bd::SceneState::Ready) return {};
  bd::Backdrop& b = *w.backdrop;
  const u32 n = o.backdrop_strip;
  for (u32 i = 0; i < n; ++i) {
    // A stop asked for ends the strip between two pictures: the ones written are whole.
    end_run_if_stop_asked("wq_app::window");
    bd::backdrop_advance_to(b, o.backdrop_at + static_cast<f32>(i) * o.backdrop_span / static_cast<f32>(n));
    redraw_backdrop(w, b);
    const std::array<f64, 2> passes{3.0 + i, 3.5 + i};
    capture_hud_pass(in, ui, painter, w.hud, 0.0f, passes);
    const std::filesystem::path file = strip_file_path(path, i);
    WQ_CHECK(render::read_capture(*w.target, *w.gpu, file));
    w.say(bd::backdrop_capture_line(b));
    w.say(fmt::format("wrote {}", one_line_text(file.string())));
  }
  return {};
}

}  // namespace wq::app
