#include "wq_app/window/menu_backdrop.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "wq_app/window/app.h"
#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/front/home/backdrop_record.h"
#include "wq_render/renderer.h"
#include "wq_ui/gui/context.h"
#include "wq_view/backdrop/overlay.h"
#include "wq_view/backdrop/render_frame.h"

namespace wq::app {

namespace {

namespace bd = view::backdrop;

u8 backdrop_layout(LayoutClass c) {
  switch (c) {
    case LayoutClass::Desktop: return 0;
    case LayoutClass::Tablet: return 2;
    case LayoutClass::Phone:
    case LayoutClass::PhonePage: return 1;
  }
  return 0;
}

bd::ScreenRect screen_rect(const ui::Rect& r) { return {r.min.x, r.min.y, r.max.x, r.max.y}; }

ui::Color32 colour_of(std::array<u8, 4> c) { return ui::Color32::from_rgba_unmultiplied(c[0], c[1], c[2], c[3]); }
ui::Color32 colour_of(std::array<u8, 3> c) { return ui::Color32::from_rgb(c[0], c[1], c[2]); }

}  // namespace

// The overlay as the menu reads it: halos and the burst as lights (the burst
// also as a caption), the banner with its cross-fade as the front line, the
// scene's title, its clock and the story caption as the status line's name,
// elapsed time and message, the card as the culture badge, the scene's alpha
// and veil as fade and page veil, the menus' own ground as hidden.
std::shared_ptr<const hud::MenuBackdrop> menu_backdrop_record(const bd::BackdropOverlay& o) {
  if (o.own_ground) return nullptr;
  auto m = std::make_shared<hud::MenuBackdrop>();
  m->hidden = o.scene_alpha <= 0 ? 1 : 0;
  m->fade = o.scene_alpha;
  m->page_veil = o.veil;
  for (const bd::Halo& h : o.halos) m->lights.push_back({h.point[0], h.point[1], h.radius, colour_of(h.colour), h.strength});
  for (const bd::Burst& b : o.bursts) {
    m->lights.push_back({b.point[0], b.point[1], 60.0f * (1.0f + b.age), ui::Color32::from_rgb(255, 217, 163),
                         std::max(0.0f, 0.3f * (1.0f - b.age / 1.6f))});
    // A bomb shot down is also captioned where it burst.
    m->captions.push_back({b.point[0], b.point[1], b.age, b.flag});
  }
  if (!o.title.empty()) {
    m->leader = hud::MenuBackdrop::Leader{o.leader_culture, o.share, o.share_eased, o.leader_colour};
    hud::MenuBackdrop::FrontLine line;
    line.text = o.label;
    line.colour = colour_of(o.label_colour);
    if (!o.prev_label.empty()) {
      line.previous = o.prev_label;
      line.previous_colour = colour_of(o.prev_label_colour);
    }
    line.mix = o.label_fade;
    m->front_line = std::move(line);
  }
  m->status.name = o.title;
  m->status.elapsed = o.time;
  if (o.caption) {
    hud::StatusMessage message;
    for (const bd::CaptionPiece& p : o.caption->pieces) message.runs.push_back({p.text, colour_of(p.colour)});
    message.age = o.caption->age;
    m->status.message = std::move(message);
  }
  if (o.card_culture != 255) m->culture_pop = hud::MenuBackdrop::CulturePop{o.card_point[0], o.card_point[1], o.card_age, o.card_culture};
  return m;
}

u8 backdrop_machine_class(game::GpuTier tier) {
  switch (tier) {
    case game::GpuTier::Pc: return 0;
    case game::GpuTier::Laptop: return 1;
    case game::GpuTier::Mobile: return 2;
    case game::GpuTier::Budget: return 3;
  }
  return 0;
}

void set_backdrop_layout(bd::Backdrop& b, std::array<f32, 2> viewport, ui::Pos2 origin, const std::optional<ui::Rect>& free,
                         const std::optional<std::vector<ui::Rect>>& panels) {
  b.viewport = {std::max(1.0f, viewport[0]), std::max(1.0f, viewport[1])};
  const auto moved = [&](const ui::Rect& r) {
    return screen_rect(ui::Rect{{r.min.x - origin.x, r.min.y - origin.y}, {r.max.x - origin.x, r.max.y - origin.y}});
  };
  b.free_rect.reset();
  if (free) b.free_rect = moved(*free);
  b.panel_rects.clear();
  if (panels)
    for (const ui::Rect& r : *panels) b.panel_rects.push_back(moved(r));
}

bool menu_scene_due(const bd::Backdrop& b, bool held_picture) {
  if (!b.drawn || !held_picture || b.quit_fade) return true;
  const bd::BackdropPacing& p = b.pacing;
  if (p.paced != 1) return false;
  return p.fps == 0 || b.since_scene_draw + 0.004f >= 1.0f / static_cast<f32>(p.fps);
}

std::optional<std::chrono::nanoseconds> backdrop_frame_interval(std::optional<std::chrono::nanoseconds> own,
                                                                const bd::BackdropPacing& pacing) {
  // A window that does not wait between frames has no sleep to shorten.
  if (!own) return own;
  for (const std::optional<std::chrono::milliseconds>& d : {pacing.wake, pacing.ui_repaint})
    if (d) own = std::min(*own, std::chrono::nanoseconds(*d));
  return own;
}

void menu_backdrop_costs(WindowState& w, f64 frame_cpu_ms, bool scene_drawn) {
  bd::Backdrop& b = w.backdrop;
  if (w.session || (b.machine != 2 && b.machine != 3)) return;
  if (scene_drawn) {
    b.cpu_ms_sum += static_cast<f64>(static_cast<f32>(frame_cpu_ms));
    b.cpu_samples += 1;
  }
  if (!w.frame_timer || w.frame_timer->backdrop_count == 0) return;
  const f32 mean = static_cast<f32>(w.frame_timer->backdrop_ms / w.frame_timer->backdrop_count);
  w.frame_timer->backdrop_ms = 0;
  w.frame_timer->backdrop_count = 0;
  b.gpu_ms_sum += mean;
  b.gpu_ms_total += mean;
  b.gpu_samples += 1;
  b.gpu_total_samples += 1;
}

void menu_backdrop_step(WindowState& w, f32 dt) {
  bd::Backdrop& b = w.backdrop;
  // A match or a replay has the window, or the menus are away: the backdrop's
  // picture for the interface goes. With a match the scene is built again
  // when the menus show.
  if (w.session || !w.frame.front_end_shown) {
    w.hud.backdrop_scene.reset();
    if (w.session && (b.state == bd::SceneState::Ready || b.state == bd::SceneState::Building)) bd::backdrop_reset(b);
    return;
  }
  const f32 ppp = w.gui ? std::max(w.gui->pixels_per_point(), 0.01f) : 1.0f;
  const ui::Pos2 origin = w.gui ? w.gui->screen_rect().min : ui::Pos2{0, 0};
  set_backdrop_layout(b, {static_cast<f32>(w.surface_config.width) / ppp, static_cast<f32>(w.surface_config.height) / ppp},
                      origin, w.hud.menu_open_area, w.hud.menu_keep_clear);
  // The farewell fades a backdrop out unless it is a light one.
  const render::Renderer* kept = w.renderer_slot.poll_renderer();
  w.backdrop_light = (kept && !kept->high_detail) || b.mode == game::BackdropMode::Still ||
                     b.mode == game::BackdropMode::Off;
  const std::optional<Instant>& quit = w.frame.farewell_started_at;
  b.quit_fade = quit && !w.backdrop_light;
  b.quit_seconds = quit ? std::chrono::duration<f32>(Clock::now() - *quit).count() : 0.0f;
  const u8 machine = backdrop_machine_class(w.tier.tier);
  // Heat on phones and budget machines, every 5 s of the heat clock.
  if ((machine == 2 || machine == 3) && b.mode != game::BackdropMode::Still && b.state == bd::SceneState::Ready &&
      (!b.heat_sampled || b.heat_clock >= b.heat_sampled_at + 5.0f)) {
    const std::optional<ThermalReading> heat = thermal_at(w.thermal_script, static_cast<f64>(w.frame.seconds));
    bd::backdrop_heat(b, heat.has_value(), heat ? std::min<u8>(heat->status, 3) : 0);
  }
  b.gpu_timed = w.frame_timer.has_value();
  b.layout_class = backdrop_layout(w.layout.layout_class);
  bd::BackdropInputs in;
  in.machine = machine;
  in.mode = static_cast<u8>(b.mode);
  in.visibility = w.online || w.hud.menu_page != 0 ? 1 : 0;
  in.capped_30 = machine == 2 && w.applied_graphics.frame_cap == 30 ? 1 : 0;
  in.wake_flag = 1;
  bd::backdrop_update(b, in, dt);
  w.hud.backdrop_scene = menu_backdrop_record(bd::backdrop_frame(b));
  if (game::profiling_enabled())
    if (const std::optional<std::string> line = bd::backdrop_stats_line(b)) log::info(LOG_WINDOW, "{}", *line);
}

MenuSceneDraw draw_menu_backdrop(WindowState& w, render::gpu::CommandEncoder& encoder, const render::gpu::Texture& texture) {
  bd::Backdrop& b = w.backdrop;
  // The culture choice screen covers the world: no scene under it.
  if (w.session || b.state != bd::SceneState::Ready || w.hud.culture_screen) return {};
  render::Renderer* renderer = w.renderer_slot.poll_renderer();
  if (!renderer) return {};
  const u32 width = w.surface_config.width, height = w.surface_config.height;
  HeldScene& held = w.held_scene;
  // A renderer back from a match holds neither the backdrop's picture nor its map.
  if (w.renderer_back) held = HeldScene{};
  // A frame the pacing does not redraw shows the picture the renderer holds.
  if (!menu_scene_due(b, held.shows(width, height, renderer))) {
    b.held_frames += 1;
    return {true, true, false};
  }
  const std::optional<bd::BackdropFrame> frame =
      bd::backdrop_render_frame(b, *renderer, std::exchange(w.renderer_back, false));
  if (!frame) return {};
  const render::FrameTarget target{texture.create_view(), w.depth.view, width, height};
  const render::FrameView view{.camera = frame->camera, .seconds = frame->seconds, .tick = frame->tick, .sun = frame->sun_dir};
  const bool scaled = renderer->encode_world_frame(encoder, target, view);
  held = HeldScene{scaled, width, height, renderer};
  b.drawn = true;
  b.since_scene_draw = 0;
  b.scene_draws += 1;
  if (w.frame_timer) w.frame_timer->frame_flag = true;
  return {true, scaled, true};
}

}  // namespace wq::app
