#include "wq_app/window/frame.h"
#include "wq_app/window/menu_backdrop.h"
#include "wq_app/window/touch_script.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "wq_app/frame_helpers/frame_marks_draw.h"
#include "wq_app/window/create.h"
#include "wq_app/window/demos.h"
#include "wq_app/window/gpu_idle.h"
#include "wq_app/window/gui_input.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/hud_marks.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/pictures.h"
#include "wq_app/window/touch_taps.h"
#include "wq_app/window/ui_cues.h"
#include "wq_app/window/windowshot.h"
#include "wq_app/window/world.h"
#include "wq_base/fnv.h"
#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/areas/frame_areas.h"
#include "wq_hud/frame/pass.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/marks/pending_marks.h"
#include "wq_hud/marks/tour_marks.h"
#include "wq_hud/screens/net_banner.h"
#include "wq_platform/update/handover.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/touch_note.h"
#include "wq_ui/widgets/touch_timing.h"
#include "wq_view/fronts/layer.h"

namespace wq::app {

namespace gpu = render::gpu;

f32 native_pixels_per_point(const WindowState& w) {
  return w.options.phone ? phone_pixels_per_point(w.window->inner_size().first, *w.options.phone)
                         : w.window->scale_factor();
}

using namespace std::chrono_literals;

namespace {

using Ms = std::chrono::duration<f64, std::milli>;

// Times one stage of the frame profile, with pauses (the processor's frame time
// leaves the surface wait out).
class StageTimer {
 public:
  explicit StageTimer(game::FrameStage stage) : stage_(stage) { resume(); }
  ~StageTimer() { pause(); }
  StageTimer(const StageTimer&) = delete;
  StageTimer& operator=(const StageTimer&) = delete;
  void pause() {
    if (!running_) return;
    game::frame_profile_add(
        static_cast<u8>(stage_),
        static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count()));
    running_ = false;
  }
  void resume() {
    running_ = game::profiling_enabled();
    if (running_) start_ = Clock::now();
  }

 private:
  game::FrameStage stage_;
  // A flag beside the time rather than an optional: g++ 12 then sees the time
  // set wherever it is read.
  bool running_ = false;
  Instant start_{};
};

f32 seconds_between(Instant from, Instant to) { return std::chrono::duration<f32>(to - from).count(); }

// Sound upkeep: no match voices outside a match; the device's upkeep (unless the
// run is muted, the settings' sound switches hear whether a device is there); the
// levels into the mixer's shared record.
void sound_upkeep(WindowState& w) {
  if (!w.session || w.frame.front_end_shown) stop_match_voices(w.audio);
  const bool device = audio_device_upkeep(w.audio);
  if (!w.options.mute) w.hud.sound_unavailable = !device;
  write_sound_levels(w.audio, w.sound);
}

// The surface texture of this frame, or none when the frame ends here.
std::optional<gpu::Texture> acquire_surface_texture(WindowState& w, StageTimer& cpu) {
  if (!w.surface) {
    (void)w.gpu.device.poll(gpu::Maintain::Poll);
    return std::nullopt;
  }
  cpu.pause();
  gpu::SurfaceTexture t;
  {
    game::ScopeTimer wait(game::FrameStage::SurfaceWait);
    t = w.surface->get_current_texture();
  }
  cpu.resume();
  switch (t.status) {
    case gpu::SurfaceStatus::Success:
    case gpu::SurfaceStatus::Suboptimal: return t.texture;
    case gpu::SurfaceStatus::Timeout:
    case gpu::SurfaceStatus::Occluded: (void)w.gpu.device.poll(gpu::Maintain::Poll); return std::nullopt;
    case gpu::SurfaceStatus::Outdated:
    case gpu::SurfaceStatus::Lost:
      (void)w.gpu.device.poll(gpu::Maintain::Poll);
      (void)wait_gpu_idle(w.gpu.device);
      w.surface->configure(w.gpu.device, w.surface_config);
      return std::nullopt;
  }
  return std::nullopt;
}


// The touch layout's share of the GUI's input: the touch scale, the GUI's touch
// timings and wording, the north arrow's angle and the slop filter.
void prepare_touch_input(WindowState& w, ui::RawInput& raw) {
  const bool touch = w.layout.touch_layouts;
  // A narrow touch screen is the phone layout while a match runs, a page of its own without one.
  const bool match_runs = w.session != nullptr && !w.frame.front_end_shown;
  if (touch && match_runs != w.layout.match_runs) {
    w.layout.match_runs = match_runs;
    update_layout_class(w);
  }
  ui::apply_touch_timing(*w.gui, touch);
  ui::touch_layout_flag() = touch;
  ui::set_touch_input_flag(*w.gui, touch);
  if (!touch) {
    w.hud.touch_scale.reset();
    return;
  }
  const f32 scale = touch_scale_of(ui_size_factor(w.layout.ui_size), native_pixels_per_point(w), w.gui->pixels_per_point());
  w.hud.touch_scale = scale;
  const auto [width, height] = logical_window_size(w);
  w.hud.camera_yaw = north_angle(w.camera, width, height);
  touch_slop_filter(raw.events, w.touch_slop, 2.0f * scale);
}

// What the interface pass decided, taken back: the pass's sound cues, the Quit
// farewell, the menu backdrop held while the player works the menus, who owns
// the pointer and the keys, the touch gestures of the frame, and the repaint
// delay the interface asked for.
void take_gui_outputs(WindowState& w, const ui::FullOutput& out) {
  for (const QueuedCue& cue : pointer_cues(*w.gui, w.gui->screen_rect(), out.platform_output.events, w.pointer_sound))
    w.ui_cues.push_back(cue);
  farewell_sounds(w, Clock::now());
  // On a phone or a budget machine, a press, a touch, a scroll or a repaint
  // asked for at once keeps the menus' backdrop lively.
  const bool light_machine = w.tier.tier == game::GpuTier::Mobile || w.tier.tier == game::GpuTier::Budget;
  const bool repaint_now = out.repaint_after && *out.repaint_after <= 0.0;
  if (!w.session && light_machine && (repaint_now || pointer_active(w.gui->input()))) w.backdrop.input_hold = 0.8f;
  w.gui_pass.widgets = out.platform_output.widgets;
  // In play only a text field keeps the keys for the interface; without a
  // match (or behind the menus) any keyboard focus does.
  InputState& in = w.input;
  const ui::PointerInteraction& p = w.gui->pointer_interaction();
  in.gui_has_pointer = out.platform_output.wants_pointer_input || w.gui->dragging_something();
  in.gui_blocks_right_press = in.gui_has_pointer;
  const bool in_play = w.session && !w.frame.front_end_shown;
  in.gui_wants_keys = in_play ? w.gui->text_edit_focused() : w.gui->focused_id().has_value();
  // A button clicked in play keeps no keyboard focus: Space and Enter are the
  // game's keys there, not a second press of the last button clicked.
  if (in_play && !in.gui_wants_keys) w.gui->focus().clear();
  w.gui_pass.gui_uses_pointer = p.pressed_on.has_value() || w.gui->dragging_something();
  apply_touch_gestures(w);
  w.gui_pass.repaint_after = out.repaint_after;
}

// A surface smaller than the window (a phone's scaled surface) gets the GUI's
// zoom that keeps the interface at the window's size.
void fit_gui_to_surface(WindowState& w) {
  if (const std::optional<f32> zoom =
          gui_zoom_for_surface(w.gui->pixels_per_point(), w.window->scale_factor(),
                               {w.surface_config.width, w.surface_config.height}, w.window->inner_size()))
    w.gui->set_zoom_factor(*zoom);
}

ui::PlatformOutput run_gui_pass(WindowState& w) {
  game::ScopeTimer stage(game::FrameStage::HudFrame);
  fit_gui_to_surface(w);
  ui::RawInput raw;
  raw.screen_size_px = {static_cast<f32>(w.surface_config.width), static_cast<f32>(w.surface_config.height)};
  raw.native_pixels_per_point = native_pixels_per_point(w);
  raw.time = std::chrono::duration<f64>(Clock::now() - w.frame.started_at).count();
  raw.modifiers = w.gui_pass.modifiers;
  raw.events = std::exchange(w.gui_pass.events, {});
  raw.focused = w.input.focused;
  prepare_touch_input(w, raw);
  const f64 since_start = raw.time.value_or(0.0);
  run_touch_script(w, raw.events);
  step_type_demo(w, since_start, raw);
  step_chat_demo(w, since_start, raw);
  step_pages_demo(w, since_start, raw);
  step_screens_demo(w, since_start, raw);
  // The game's keyboard, while a text field has the focus: its taps become
  // text and keys, and the page is lifted clear of it.
  const bool keyboard = w.game_keyboard && w.gui->text_edit_focused();
  if (keyboard) {
    const std::string clipboard = clipboard_text();
    ui::apply_game_keyboard(w.keyboard, raw.events, w.gui->screen_rect(), clipboard);
  } else {
    // A press begun on the keyboard before it went away is forgotten: the next
    // keyboard starts with no key held.
    w.keyboard.held_key = -1;
    w.keyboard.held = false;
  }
  if (w.game_keyboard) ui::lift_interface(*w.gui, w.keyboard.applied_lift, w.keyboard.lift);

  hud::HudActions actions;
  // The HUD reads the offline clock and the frame rate from its record.
  w.hud.paused = w.paused;
  w.hud.game_speed = w.game_speed;
  w.hud.fps = w.frame.fps;
  // The layout class as the window chose it; the touch layout's scale comes with touch input.
  w.hud.layout_class = static_cast<u8>(w.layout.layout_class);
  HudEnvLists lists;
  const HudEnvFrame env_frame{w.camera, w.surface_config.width, w.surface_config.height, w.gui->pixels_per_point(),
                          w.frame.seconds};
  // Online: the picks still in the client's queue and those on their way back in a turn.
  std::vector<u8> picks;
  if (w.online) {
    picks = w.hud.pending_upgrades;
    for (const u8 pick : w.online->session.picks_in_flight)
      if (std::ranges::find(picks, pick) == picks.end()) picks.push_back(pick);
  }
  hud::HudPassEnv env = hud_env_of(w.hud, actions, w.session.get(), env_frame, lists, w.online != nullptr, picks);
  if (w.session) env.culture_marks = w.session->screen.culture_marks;
  // The box being dragged round warships: the mouse's from its press, a finger's as the touch gestures keep it.
  if (w.input.drag_anchor && w.input.pointer_pos) {
    env.drag_from = w.input.drag_anchor;
    env.drag_to = w.input.pointer_pos;
  } else if (w.hud.touch_box) {
    env.drag_from = w.hud.touch_box->min;
    env.drag_to = w.hud.touch_box->max;
  }
  culture_aim_upkeep(w);
  // The beam notice's face, loaded on the first frame that lacks it.
  if (!w.hud.beam_picture) w.hud.beam_picture = load_excuse_me_texture(*w.gui);
  clear_own_sound(*w.gui);
  const MatchSession* marked = w.session && !w.frame.front_end_shown ? w.session.get() : nullptr;
  ui::FullOutput out = w.gui->run(std::move(raw), [&](ui::Context& ctx) {
    draw_hud_pass(ctx, env, marked);
    if (keyboard) ui::show_game_keyboard(ctx, ctx.screen_rect(), w.keyboard);
    if (w.game_keyboard) ui::settle_keyboard_lift(ctx, ctx.screen_rect(), w.keyboard);
  });
  w.hud_actions = std::move(actions);
  // The phone's build drawer armed a structure: the window's tool follows.
  if (const std::optional<u8> kind = std::exchange(w.hud.phone_build_pick, std::nullopt)) on_tool_key(w, TOOL_BUILD, *kind);
  // A tile of the dock's trays chose a tool: the same as its key.
  if (const auto pick = std::exchange(w.hud.tray_pick, std::nullopt)) on_tool_key(w, pick->first, pick->second);
  // The hand of culture cards arms the item in the pass: the tool follows at once.
  culture_aim_upkeep(w);
  take_gui_outputs(w, out);
  w.gui_pass.snapshot =
      GuiPassState::Snapshot{w.camera, w.surface_config.width, w.surface_config.height, out.pixels_per_point};
  w.gui_pass.skipped_last_frame = false;

  const ui::GuiFrame frame = ui::plan_gui_frame(out);
  w.gui_painter->update_textures(w.gpu.queue, out);
  w.gui_painter->update_buffers(w.gpu.queue, frame);
  w.gui_pass.has_cached_output = true;
  return std::move(out.platform_output);
}

// The light frame's interface pass: only the catching-up panel. The next full
// frame runs the whole pass again.
ui::PlatformOutput run_light_gui_pass(WindowState& w) {
  ui::touch::touch_gestures_reset(w.touch);
  w.gui_pass.snapshot.reset();
  w.gui_pass.has_cached_output = false;
  fit_gui_to_surface(w);
  ui::RawInput raw;
  raw.screen_size_px = {static_cast<f32>(w.surface_config.width), static_cast<f32>(w.surface_config.height)};
  raw.native_pixels_per_point = native_pixels_per_point(w);
  raw.time = std::chrono::duration<f64>(Clock::now() - w.frame.started_at).count();
  raw.modifiers = w.gui_pass.modifiers;
  raw.events = std::exchange(w.gui_pass.events, {});
  raw.focused = w.input.focused;
  const LightFrameView light = light_frame_view(w);
  ui::FullOutput out = w.gui->run(std::move(raw), [&](ui::Context& ctx) {
    hud::catch_up_window_closure(hud::CatchUpFigures{light.seconds_left, light.fraction}, ctx);
  });
  const ui::GuiFrame frame = ui::plan_gui_frame(out);
  w.gui_painter->update_textures(w.gpu.queue, out);
  w.gui_painter->update_buffers(w.gpu.queue, frame);
  w.hud_actions.clear();
  return std::move(out.platform_output);
}

// The clear colour of a pass that starts from nothing: the menu colour, linear
// on an sRGB surface.
gpu::Color menu_clear(gpu::TextureFormat format) {
  auto channel = [&](u8 v) {
    const f64 x = v / 255.0;
    if (!gpu::is_srgb(format)) return x;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return {channel(MENU_COLOUR[0]), channel(MENU_COLOUR[1]), channel(MENU_COLOUR[2]), 1.0};
}

// The match's advance (offline by its tick clock), or, while it is held, the
// follow-up of its last ticks.
void advance_or_drain(WindowState& w, f32 dt) {
  if (w.online) {
    if (w.session) {
      w.session->sound_mixer.sam_sounds = w.sound.sam_sounds;
      w.session->view_input_fresh = true;
      w.session->spread = !w.options.no_spread;
    }
    online_frame(w, dt);
    return;
  }
  if (!w.session) return;
  MatchSession& s = *w.session;
  const AdvanceServices services = offline_advance_services(w);
  s.sound_mixer.sam_sounds = w.sound.sam_sounds;
  if (match_held(w)) {
    while (s.deferred) run_deferred_tick_work(s, services);
    return;
  }
  s.camera_snapshot = CameraSnapshot{w.camera, w.surface_config.width, w.surface_config.height};
  s.view_input_fresh = true;
  s.spread = !w.options.no_spread;
  resend_culture_choice(w.hud, s);
  advance_match(s, w.game_speed * std::min(dt, 0.1f), w.frame.seconds, w.frame.seconds, services);
}

// The world's scene, drawn onto the surface or into the renderer's reduced
// target; whether a scaled picture waits for the blit.
bool encode_world(WindowState& w, gpu::CommandEncoder& encoder, const gpu::Texture& texture) {
  game::ScopeTimer stage(game::FrameStage::Render);
  MatchSession& s = *w.session;
  render::Camera camera = w.camera;
  camera.target.y += camera_shake(w);
  const render::FrameTarget target{texture.create_view(), w.depth.view, w.surface_config.width,
                                   w.surface_config.height};
  const render::FrameView frame{.camera = camera, .seconds = w.frame.seconds, .tick = s.match.tick, .sun = WORLD_SUN};
  return s.view.gpu().encode_world_frame(encoder, target, frame);
}

// After presentation: the frame count, the frames-a-second estimate, the busy flag.
void count_presented_frame(WindowState& w) {
  FrameState& f = w.frame;
  ++f.frames_presented;
  ++f.fps_window_frames;
  const Instant now = Clock::now();
  const f32 window = seconds_between(f.fps_window_start, now);
  if (window >= 0.5f) {
    f.fps = static_cast<f32>(f.fps_window_frames) / window;
    f.fps_window_start = now;
    f.fps_window_frames = 0;
    govern_quality(w, now);
  }
  f.busy = window_busy(w);
}

// The frame's interface cues become the interface's sounds, paced on the
// window's clock; the state's own cues only when the interface pass ran.
void hand_over_interface_sounds(WindowState& w, bool gui_ran, bool quiet_disarm) {
  const UiSoundState state = ui_sound_state(w, quiet_disarm);
  if (gui_ran) w.refusal_raised = false;
  for (const QueuedCue& cue : ui_state_cues(w.ui_sound, state, gui_ran)) w.ui_cues.push_back(cue);
  const f64 now = std::chrono::duration<f64>(Clock::now() - w.frame.started_at).count();
  play_interface_sounds(w.audio, std::exchange(w.ui_cues, {}), now, w.layout.touch_layouts, w.sound.button_clicks);
}

}  // namespace

void surface_upkeep(WindowState& w) {
  const auto [iw, ih] = w.window->inner_size();
  const u32 width = std::max(iw, 1u), height = std::max(ih, 1u);
  if (width == w.surface_config.width && height == w.surface_config.height) return;
  resize_surface(w, width, height);
}

void farewell_sounds(WindowState& w, Instant now) {
  constexpr std::array<f32, 4> MARKS = {0.0f, 0.2f, 1.6f, 1.6f};
  FrameState& f = w.frame;
  if (w.hud.farewell && !f.quit_deadline) {
    f.farewell_started_at = now;
    f.quit_deadline = now + std::chrono::milliseconds(2300);
    f.farewell_elapsed = -1.0f;
  }
  if (!f.farewell_started_at) return;
  const f32 elapsed = std::chrono::duration<f32>(now - *f.farewell_started_at).count();
  std::vector<u8> steps;
  for (u8 step = 0; step < MARKS.size(); ++step)
    if (f.farewell_elapsed < MARKS[step] && MARKS[step] <= elapsed) steps.push_back(step);
  f.farewell_elapsed = elapsed;
  if (!steps.empty() && !w.sound.muted) play_farewell_steps(w.audio, steps);
}

bool window_busy(const WindowState& w) {
  // Without a match the window is busy only for an online lobby; online a
  // match keeps it busy, offline unless paused.
  return !w.session || w.frame.front_end_shown ? w.online && w.online->session.client.state == net::ClientState::InLobby
                                    : w.online || !w.paused;
}

u64 tool_sound_id(const ArmedTool& tool) { return fnv1a64(fmt::format("{}:{}", tool.kind, tool.argument)); }

UiSoundState ui_sound_state(const WindowState& w, bool quiet_disarm) {
  UiSoundState s;
  const bool match_shown = w.session != nullptr && !w.frame.front_end_shown;
  const hud::Hud& hud = w.hud;
  // Which screen: the culture choice, a HUD panel (by its number), the
  // in-match menu, the match itself (none), or a front-end page (the title page none).
  if (hud.culture_screen) {
    s.screen = 3;
  } else if (hud.open_sheet != 0) {
    s.screen = 1;
    s.page = hud.open_sheet;
  } else if (hud.pause_open) {
    s.screen = 2;
  } else if (!match_shown && hud.menu_page != 0) {
    s.screen = 0;
    s.page = hud.menu_page;
  }
  s.in_match = match_shown;
  s.paused = w.paused;
  s.menu = hud.pause_open;
  s.muted = w.sound.muted;
  s.quiet_disarm = quiet_disarm;
  s.refusal = w.refusal_raised || (hud.refusal_caption && hud.refusal_caption->time == w.frame.seconds);
  if (!w.session) return s;
  const MatchSession& session = *w.session;
  if (match_shown && session.controls.tool.kind != TOOL_NONE) {
    s.tool_armed = true;
    s.tool_id = tool_sound_id(session.controls.tool);
  }
  // What is selected: nothing while the click prompt is up; else a unit or a
  // realm (the phone's card, or the selected unit), the phone's sheet, its
  // drawer, the realms list.
  const std::optional<hud::PhoneOverlay>& overlay = hud.open_overlay;
  const auto slot = session.controls.selected_unit;
  if (hud.click_prompt) {
    s.selection_kind = 0;
  } else if (overlay && overlay->tag == hud::OverlayTag::UnitCard && overlay->payload < session.match.units.size()) {
    s.selection_kind = 1;
    s.selection_value = sim::unit_id_of(session.match, overlay->payload);
  } else if (overlay && overlay->tag == hud::OverlayTag::RealmCard) {
    s.selection_kind = 1;
    s.selection_value = u64{overlay->payload & 0xffff} + (u64{1} << 40);
  } else if (slot && *slot < session.match.units.size()) {
    s.selection_kind = 1;
    s.selection_value = sim::unit_id_of(session.match, *slot);
  } else if (hud.sheet != 255) {
    s.selection_kind = 2;
    s.selection_sub = hud.sheet;
  } else if (hud.drawer != 2) {
    s.selection_kind = 3;
    s.selection_sub = hud.drawer;
  } else if (overlay && overlay->tag == hud::OverlayTag::Realms) {
    s.selection_kind = 4;
  }
  if (const auto realm = session.local_realm; realm && *realm < session.match.players.size())
    s.sliders = {attack_share(w), static_cast<f32>(session.match.players[*realm].troop_ratio)};
  return s;
}

bool gui_pass_needed(const GuiSkipInputs& in) {
  const bool skip = in.budget_tier && !in.hud_every_frame && in.match_in_view && in.same_as_snapshot &&
                    !in.pending_input && !in.repaint_now && !in.floating_numbers && !in.skipped_last_frame &&
                    !in.scripted_or_shot && !in.refresh_requested && in.has_cached_output && !in.camera_shaking;
  return !skip;
}

std::string window_shot_widgets(const std::vector<ui::WidgetReport>& widgets) {
  std::string out;
  for (const ui::WidgetReport& r : widgets) {
    if (r.info.label.empty()) continue;
    if (!out.empty()) out += ", ";
    out += fmt::format("{} \"{}\"", ui::widget_type_name(r.info.typ), r.info.label);
  }
  return out.empty() ? std::string("none") : out;
}

std::string window_shot_rects(std::span<const ui::NamedRect> rects, f32 pixels_per_unit) {
  std::string out;
  for (const ui::NamedRect& r : rects) {
    if (!r.rect.is_positive()) continue;
    if (!out.empty()) out += "; ";
    out += fmt::format("{} {:.0f},{:.0f},{:.0f},{:.0f}", r.name, r.rect.min.x * pixels_per_unit,
                       r.rect.min.y * pixels_per_unit, r.rect.max.x * pixels_per_unit, r.rect.max.y * pixels_per_unit);
  }
  return out;
}

namespace {
bool shows_something(const ui::Shape& shape) {
  return std::visit(
      [](const auto& s) -> bool {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, ui::RectShape> || std::is_same_v<S, ui::CircleShape> ||
                      std::is_same_v<S, ui::EllipseShape> || std::is_same_v<S, ui::PathShape>)
          return s.fill != ui::TRANSPARENT || !s.stroke.is_empty();
        else if constexpr (std::is_same_v<S, ui::LineSegmentShape>)
          return !s.stroke.is_empty();
        else if constexpr (std::is_same_v<S, ui::TextShape>)
          return s.galley && !s.galley->text().empty() && s.opacity_factor > 0;
        else if constexpr (std::is_same_v<S, ui::MeshShape>)
          return s.mesh && !s.mesh->indices.empty();
        else
          return false;
      },
      shape);
}
bool inside(const ui::Rect& a, const ui::Rect& b) {
  return b.min.x <= a.min.x && b.min.y <= a.min.y && a.max.x <= b.max.x && a.max.y <= b.max.y;
}
}  // namespace

std::vector<ui::Rect> painted_areas(ui::Context& ctx) {
  std::vector<ui::Rect> rects;
  for (const ui::LayerId id : ctx.graphics().layer_ids()) {
    const ui::TSTransform t = ctx.layer_transform(id);
    for (const ui::ClippedShape& s : ctx.graphics().list(id)) {
      if (!shows_something(s.shape)) continue;
      const ui::Rect r = t.apply(ui::visual_bounding_rect(s.shape).intersect(s.clip_rect));
      if (r.is_positive()) rects.push_back(r);
    }
  }
  // The largest first: each rectangle is kept unless a kept one holds it.
  std::ranges::sort(rects, std::ranges::greater{}, [](const ui::Rect& r) { return r.width() * r.height(); });
  std::vector<ui::Rect> kept;
  for (const ui::Rect& r : rects)
    if (std::ranges::none_of(kept, [&](const ui::Rect& k) { return inside(r, k); })) kept.push_back(r);
  return kept;
}

std::optional<std::filesystem::path> window_shot_due(const Options& o, u32 frames_presented) {
  if (!o.window_shot || o.window_shot_frame == 0 || frames_presented != o.window_shot_frame - 1) return std::nullopt;
  return o.window_shot;
}

std::optional<Error> unsaved_window_shot(const WindowState& w) {
  const Options& o = w.options;
  // With a scripted demo the path names the demo's pictures, which its own
  // steps take.
  const bool demo = o.type_demo || o.chat_demo || o.pages_demo || o.screens_demo || o.touch_demo || o.touch_match;
  if (!o.window_shot || demo || w.frame.frames_presented >= o.window_shot_frame) return std::nullopt;
  return Error(fmt::format("the window closed after {} frame{}, before frame {}, the one --window-shot-frame names",
                           w.frame.frames_presented, w.frame.frames_presented == 1 ? "" : "s", o.window_shot_frame))
      .context("saving " + o.window_shot->string());
}

namespace {

// What the budget machine's skip of the interface pass looks at.
GuiSkipInputs gui_skip_inputs(const WindowState& w) {
  const GuiPassState& g = w.gui_pass;
  const bool same = g.snapshot && g.snapshot->camera.target == w.camera.target &&
                    g.snapshot->camera.distance == w.camera.distance && g.snapshot->camera.yaw == w.camera.yaw &&
                    g.snapshot->camera.pitch == w.camera.pitch && g.snapshot->width == w.surface_config.width &&
                    g.snapshot->height == w.surface_config.height &&
                    g.snapshot->pixels_per_point == w.gui->pixels_per_point();
  const ui::touch::TouchGestures& t = w.touch;
  const bool pending = !g.events.empty() || !t.pending.empty() || !t.touches.empty() ||
                       !std::holds_alternative<ui::touch::gesture_mode::Idle>(t.mode);
  const bool floaters = w.session && (!w.session->screen.floaters.empty() || !w.session->screen.gain_floaters.empty());
  const bool scripted = w.options.window_shot.has_value() || w.touch_script.has_value() || w.type_demo ||
                        w.chat_demo || w.pages_demo || w.screens_demo || w.gui->text_edit_focused();
  return {.budget_tier = w.tier.tier == game::GpuTier::Budget,
          .hud_every_frame = w.options.hud_every_frame,
          .match_in_view = w.session != nullptr && !w.frame.front_end_shown,
          .same_as_snapshot = same,
          .pending_input = pending,
          .repaint_now = g.repaint_after && *g.repaint_after <= 0.0,
          .floating_numbers = floaters,
          .skipped_last_frame = g.skipped_last_frame,
          .scripted_or_shot = scripted,
          .refresh_requested = g.refresh_requested,
          .has_cached_output = g.has_cached_output,
          .camera_shaking = w.session != nullptr && camera_shake(w) != 0.0f};
}

// What the frame's recording hands on to its presentation.
struct EncodedFrame {
  std::optional<ui::PlatformOutput> platform;  // none when the interface pass was skipped
  std::optional<std::filesystem::path> shot_path;
  std::optional<WindowShotCopy> shot;
  bool backdrop_drawn = false;  // the menu backdrop recorded a fresh scene
  bool hud_ran = false;         // the full interface pass ran (not skipped, not the light panel)
};

// The frame's commands onto the surface texture: the world or the menu
// backdrop, the interface pass over it, a window shot's copy when one is due;
// finished and submitted.
EncodedFrame encode_frame(WindowState& w, const gpu::Texture& texture) {
  FrameState& f = w.frame;
  EncodedFrame out;
  gpu::CommandEncoder encoder = w.gpu.device.create_command_encoder("frame");
  // Without a match and without a backdrop frame no scene is recorded: the
  // interface's pass clears to the menu colour.
  // While an online match catches up on a light machine only the catching-up
  // panel is drawn, over the menu colour.
  const bool light = light_frame_due(w);
  const bool match_world = w.session != nullptr && !light;
  bool world = match_world;
  bool scaled = world && encode_world(w, encoder, texture);
  // Without a match the menus' backdrop, when a scene is ready, draws under the interface.
  bool backdrop_scaled = false;
  if (!world && !light && f.front_end_shown) {
    const MenuSceneDraw scene = draw_menu_backdrop(w, encoder, texture);
    world = scene.drawn;
    scaled = scene.scaled;
    backdrop_scaled = scene.scaled;
    out.backdrop_drawn = scene.fresh;
  }
  const GuiSkipInputs skip = gui_skip_inputs(w);
  if (light) {
    out.platform = run_light_gui_pass(w);
  } else if (gui_pass_needed(skip)) {
    out.platform = run_gui_pass(w);
    out.hud_ran = true;
  } else {
    w.gui_pass.skipped_last_frame = true;
    w.hud_actions.clear();
  }

  // A scripted shot wins over the frame's; a light frame takes only the frame's.
  std::optional<std::filesystem::path>& shot_path = out.shot_path;
  if (!light) shot_path = take_demo_shot(w);
  if (!shot_path) shot_path = window_shot_due(w.options, f.frames_presented);
  {
    // Black under a scaled scene, the world's own pixels when it was drawn at
    // full size, the menu colour without a world.
    gpu::LoadOp<gpu::Color> load = gpu::LoadOp<gpu::Color>::clear(menu_clear(texture.format()));
    if (scaled)
      load = gpu::LoadOp<gpu::Color>::clear({0.0, 0.0, 0.0, 1.0});
    else if (world)
      load = gpu::LoadOp<gpu::Color>::load();
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "hud",
         .color_attachments = {gpu::RenderPassColorAttachment{texture.create_view(), std::nullopt, {load}}}});
    if (scaled && !backdrop_scaled) w.session->view.gpu().draw_blit(pass);
    if (backdrop_scaled)
      if (render::Renderer* r = w.renderer_slot.poll_renderer()) r->draw_blit(pass);
    w.gui_painter->render(pass);
  }
  if (shot_path) {
    out.shot = plan_window_shot(w.gpu.device, encoder, texture);
    if (!out.shot)
      note_lost_output(w, Error("the window's surface cannot be read back").context("saving " + shot_path->string()));
  }
  gpu::CommandBuffer commands;
  {
    game::ScopeTimer stage(game::FrameStage::Encode);
    commands = encoder.finish();
  }
  {
    game::ScopeTimer stage(game::FrameStage::Submit);
    const bool measured = w.frame_timer && frame_timer_begin(*w.frame_timer);
    w.gpu.queue.submit(std::move(commands));
    if (measured) map_frame_timer(*w.frame_timer);
  }
  return out;
}

// The window shot saved when one was copied, then the surface presented.
void present_frame(WindowState& w, const EncodedFrame& encoded) {
  const FrameState& f = w.frame;
  const std::optional<WindowShotCopy>& shot = encoded.shot;
  const std::optional<std::filesystem::path>& shot_path = encoded.shot_path;
  if (shot) {
    if (auto saved = save_window_shot(*shot, w.gpu.device, *shot_path)) {
      log::info(LOG_WINDOW, "window shot: frame {} saved to {}", f.frames_presented + 1, shot_path->string());
      log::info(LOG_WINDOW, "window shot: widgets: {}", window_shot_widgets(w.gui_pass.widgets));
      // Where the interface's panels stood in it, in pixels, for whoever reads
      // the picture (the window tests look at the world around them).
      const f32 per_point = w.gui->pixels_per_point() / ui::hud_zoom(*w.gui);
      log::info(LOG_WINDOW, "window shot: panels {}", window_shot_rects(ui::anchor_rects(*w.gui), per_point));
      std::vector<ui::NamedRect> painted;
      for (const ui::Rect& r : painted_areas(*w.gui)) painted.push_back({"shape", r});
      log::info(LOG_WINDOW, "window shot: painted {}", window_shot_rects(painted, w.gui->pixels_per_point()));
    } else {
      // The frame and the run go on; the run ends with the shot it did not save.
      log::warn(LOG_WINDOW, "window shot: {}", saved.error().chained());
      const std::string saving = "saving " + shot_path->string();
      note_lost_output(w, saved.error().message().starts_with(saving) ? saved.error() : saved.error().context(saving));
    }
  }
  {
    game::ScopeTimer stage(game::FrameStage::Present);
    w.surface->present();
  }
}

// The light frame: the catching-up panel over the menu colour, presented; the
// frame count, the estimate and the busy flag follow as in a full frame.
FrameOutcome draw_light_frame(WindowState& w, StageTimer& cpu, Instant start) {
  FrameState& f = w.frame;
  const std::optional<gpu::Texture> texture = acquire_surface_texture(w, cpu);
  if (!texture) return FrameOutcome{};
  const Instant acquired = Clock::now();
  const EncodedFrame encoded = encode_frame(w, *texture);
  f.cpu_frame_ms_sum += Ms(acquired - start).count() + Ms(Clock::now() - acquired).count();
  ++f.cpu_frame_count;
  present_frame(w, encoded);
  platform::tell_launcher_started();
  if (encoded.platform) apply_platform_output(w, *encoded.platform);
  count_presented_frame(w);
  if (w.online) net::trace_frame(w.online->session.client.sender.trace, f.now_ms, w.session ? w.session->match.tick : 0);
  return FrameOutcome{};
}

}  // namespace

Result<FrameOutcome> draw_frame(WindowState& w) {
  StageTimer cpu(game::FrameStage::FrameCpu);
  const Instant start = Clock::now();
  update_layout_class(w);
  surface_upkeep(w);

  FrameState& f = w.frame;
  const bool orders_at_start = w.session && !w.session->pending.empty();
  if (w.frame_timer) frame_timer_start(*w.frame_timer, false);
  const f32 dt = seconds_between(f.previous_frame, start);
  f.previous_frame = start;
  f.seconds = seconds_between(f.started_at, start);
  f.now_ms = ms_clock(w, start);
  w.input.idle_seconds += dt;

  step_fast_forward(w);
  sound_upkeep(w);
  mirror_settings(w);
  save_settings(w);
  advance_or_drain(w, dt);
  // The orders given from here on (taps, the HUD's actions) are this frame's.
  const usize orders_before = w.session ? w.session->pending.size() : 0;
  // While an online match catches up, the frame draws only the catching-up
  // panel: no world, no backdrop, no board, no HUD and no interface sounds.
  if (light_frame_due(w)) return draw_light_frame(w, cpu, start);
  world_upkeep(w, dt);
  menu_backdrop_step(w, dt);
  if (w.hud.board) {
    // The home page with no match and no online client wants the board; an
    // online match asks for a fresh one afterwards.
    const bool wanted = !w.session && f.front_end_shown && !w.online && w.hud.menu_page == 0;
    hud::board_upkeep(*w.hud.board, wanted, w.online && w.session, static_cast<f64>(f.seconds));
  }
  // The renderer made on its thread waits in its slot for the first match.
  (void)w.renderer_slot.poll_renderer();

  const std::optional<gpu::Texture> texture = acquire_surface_texture(w, cpu);
  if (!texture) return FrameOutcome{};
  const Instant acquired = Clock::now();

  const EncodedFrame encoded = encode_frame(w, *texture);
  const f64 cpu_ms = Ms(acquired - start).count() + Ms(Clock::now() - acquired).count();
  f.cpu_frame_ms_sum += cpu_ms;
  ++f.cpu_frame_count;
  if (f.front_end_shown) menu_backdrop_costs(w, cpu_ms, encoded.backdrop_drawn);
  // The play line of the minute, before the frame is shown.
  ++w.interface_share.frames;
  if (encoded.platform) ++w.interface_share.passes;
  track_play_minute(w, dt);
  present_frame(w, encoded);
  // After presentation, in this order: the latency trace, the launcher's
  // notice, the interface's platform output, the idle line, the frame count
  // with the estimate and the busy flag, the away demo's times.
  if (w.online) net::trace_frame(w.online->session.client.sender.trace, f.now_ms, w.session ? w.session->match.tick : 0);
  platform::tell_launcher_started();
  if (encoded.platform) apply_platform_output(w, *encoded.platform);
  track_idle(w, Clock::now());
  count_presented_frame(w);
  check_away_demo(w, std::chrono::duration<f64>(Clock::now() - w.frame.started_at).count());

  // A tool put away because its order went out makes no sound of its own.
  const bool quiet_disarm =
      orders_at_start || (w.session && !w.session->pending.empty()) ||
      std::ranges::any_of(w.hud_actions, [](const hud::HudAction& a) { return std::holds_alternative<hud::hud_action::FlushOrders>(a); });
  const bool close = WQ_TRY(apply_hud_actions(w, w.hud_actions));
  // Online, the orders of this frame are noted in the latency trace; they go to
  // the relay with the next advance.
  trace_new_orders(w, orders_before, f.now_ms);
  cable_tool_upkeep(w);
  hand_over_interface_sounds(w, encoded.hud_ran, quiet_disarm);
  story_cue_upkeep(w.audio, w.hud.story);
  music_request_upkeep(w.audio, Clock::now());
  return FrameOutcome{.close_requested = close};
}

}  // namespace wq::app
