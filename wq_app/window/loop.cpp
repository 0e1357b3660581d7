#include "wq_app/window/loop.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_app/headless/stop_signals.h"
#include "wq_app/netrun/netform_flow.h"
#include "wq_app/netrun/netfront.h"
#include "wq_app/window/create.h"
#include "wq_app/window/frame.h"
#include "wq_app/window/gpu_idle.h"
#include "wq_app/window/gui_input.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/sound.h"
#include "wq_app/window/world_input.h"
#include "wq_audio/engine.h"
#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_platform/update/apk.h"
#include "wq_view/backdrop/driver.h"

namespace wq::app {

using namespace std::chrono_literals;

// ---- pacing and clocks

std::optional<Duration> next_wake_deadline(const WindowState& w, bool match_runs) {
  if (match_runs) return w.pacing.frame_interval;
  const std::optional<std::chrono::nanoseconds> own =
      w.pacing.frame_interval ? std::optional(std::chrono::duration_cast<std::chrono::nanoseconds>(*w.pacing.frame_interval))
                              : std::nullopt;
  const std::optional<std::chrono::nanoseconds> interval = backdrop_frame_interval(own, w.backdrop.pacing);
  return interval ? std::optional<Duration>(std::chrono::duration_cast<Duration>(*interval)) : std::nullopt;
}

Instant next_frame_due(Instant previous_due, Instant now, Duration interval) {
  return std::max(previous_due, now - interval) + interval;
}

u64 ms_clock(const WindowState& w, Instant now) {
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(now - w.frame.started_at).count());
}

namespace {

f32 seconds_since(Instant then, Instant now) { return std::chrono::duration<f32>(now - then).count(); }

// An online game is closed to the relay this long after it went to the background.
constexpr u64 BACKGROUND_CLOSE_MS = 10'000;

// Online, the window taken away: the online replay gets an end line and stays
// open for the turns after a return, and the background clock starts (once,
// and not for a closed client).
void online_to_background(WindowState& w) {
  net::OnlineClient& c = w.online->session.client;
  if (c.lockstep) net::flush_online_replay(*c.lockstep);
  if (w.background_since_ms || c.state == net::ClientState::Closed) return;
  const u64 now = ms_clock(w, Clock::now());
  w.background_since_ms = now;
  c.suspended_at = now;
  log::info(LOG_ONLINE, "online: in the background");
}

// With no surface: ten seconds after an online game went to the background its
// link is closed (once) until the game is back; until then the loop sleeps to
// that moment. Everything else waits for the next event.
void background_rule(WindowState& w, EventLoop& loop, Instant now) {
  net::OnlineClient* c = w.online ? &w.online->session.client : nullptr;
  if (c == nullptr || !w.background_since_ms || c->parked || c->state == net::ClientState::Closed) {
    loop.set_wait();
    return;
  }
  const u64 ms = ms_clock(w, now);
  const u64 due = *w.background_since_ms + BACKGROUND_CLOSE_MS;
  if (ms >= due) {
    log::info(LOG_ONLINE, "online: {} s in the background: the connection is closed until the game is back",
              BACKGROUND_CLOSE_MS / 1000);
    net::close_link(*c, std::chrono::milliseconds(300));
    c->parked = true;
    loop.set_wait();
    return;
  }
  loop.set_wait_until(now + std::chrono::milliseconds(due - ms));
}

}  // namespace

// ---- application events

void on_resumed(App& app, EventLoop& loop) {
  if (!app.window_state) {
    auto made = create_window(app.options);
    if (!made) {
      app.stored_error = std::move(made).error();
      loop.exit();
      return;
    }
    app.window_state = std::move(*made);
    // A match started with the window (a skipped lobby) keeps it busy at once.
    app.window_state->frame.busy = window_busy(*app.window_state);
    loop.request_redraw();
    return;
  }
  WindowState& w = *app.window_state;
  if (w.surface) return;

  render::gpu::Surface surface = w.instance->create_surface();
  const auto raw = w.window->inner_size();
  std::pair<u32, u32> size{std::max(raw.first, 1u), std::max(raw.second, 1u)};
  if (size == std::pair{w.surface_config.width, w.surface_config.height}) size = w.reported_size;
  w.reported_size = size;
  w.surface_config.width = std::max(size.first, 1u);
  w.surface_config.height = std::max(size.second, 1u);
  update_layout_class(w);
  log::info(LOG_WINDOW, "window: back at {}x{} (it reported {}x{}), the surface {}x{}", size.first, size.second,
            raw.first, raw.second, w.surface_config.width, w.surface_config.height);
  (void)wait_gpu_idle(w.gpu.device);
  surface.configure(w.gpu.device, w.surface_config);
  w.depth = render::depth_target(w.gpu, w.surface_config.width, w.surface_config.height, 1);
  w.surface = std::move(surface);
  w.gui_pass.has_cached_output = false;
  w.input.idle_seconds = 0;
  audio::resume_audio(w.audio.engine);
  // Unless the run is muted, the sound switches hear whether the device came back.
  if (!w.options.mute) w.hud.sound_unavailable = !audio_device_upkeep(w.audio);
  if (!net::subnormals_kept())
    log::warn(LOG_WINDOW, "float unit: subnormal numbers flushed to zero after the resume: no online play");
  const Instant now = Clock::now();
  // Online: the client dials again when its link was closed, and the frame
  // driver's behind watch starts from here.
  if (w.online) {
    net::resume_online_session(w.online->session, ms_clock(w, now));
    if (w.session) w.online->behind = BehindRecord{now, w.session->match.tick, true};
  }
  w.background_since_ms.reset();
  const f32 away = w.frame.suspended_at ? seconds_since(*w.frame.suspended_at, now) : 0.0f;
  w.frame.suspended_at.reset();
  w.frame.governor_last_run.reset();
  w.pacing.next_frame_due = now;
  loop.request_redraw();
  log::info(LOG_WINDOW, "window back at {}x{} after {:.1f} s: drawing again", w.surface_config.width,
            w.surface_config.height, static_cast<f64>(away));
  // The system's installer prompt was answered or put away while the game was away.
  if (w.hud.update_section.phone) platform::note_window_front(*w.hud.update_section.phone);
}

void on_suspended(App& app, EventLoop& loop) {
  if (!app.window_state) return;
  WindowState& w = *app.window_state;
  if (!w.surface) {
    loop.set_wait();
    return;
  }
  w.surface.reset();
  // The renderers let their screen-sized targets go with the surface.
  if (w.session) w.session->view.gpu().drop_scaled_targets();
  if (render::Renderer* kept = w.renderer_slot.poll_renderer()) kept->drop_scaled_targets();
  // Only an offline match stops: online the turns go on without this player.
  if (w.session && !w.online && !w.session->match.winner && !w.paused) {
    w.paused = true;
    w.paused_by_window = true;
  }
  audio::release_device(w.audio.engine);
  save_settings(w);
  if (w.hud.net) remember_net_form(w.hud.net->form, w.net_form_path);
  if (w.session && w.session->replay_writer) {
    if (auto wrote = game::write_replay_end(*w.session->replay_writer, tick_number(w.session->match)); !wrote) {
      log::warn(LOG_WINDOW, "could not write to the replay file: {}", wrote.error().chained());
      w.session->replay_writer.reset();
    }
  }
  if (w.online) online_to_background(w);
  ui::touch::touch_gestures_reset(w.touch);
  w.input.left_press_at.reset();
  w.input.right_press_at.reset();
  w.frame.suspended_at = Clock::now();
  log::info(LOG_WINDOW, "window taken away: drawing stopped, sound off, settings and replay written");
  loop.set_wait();
}

void on_about_to_wait(App& app, EventLoop& loop) {
  if (!app.window_state) return;
  WindowState& w = *app.window_state;
  const Instant now = Clock::now();
  if (w.frame.quit_deadline) {
    if (now >= *w.frame.quit_deadline) {
      loop.exit();
      return;
    }
    loop.request_redraw();
    loop.set_wait_until(std::min(now + 16ms, *w.frame.quit_deadline));
    return;
  }
  if (!w.surface) {
    background_rule(w, loop, now);
    return;
  }
  const std::optional<Duration> interval = next_wake_deadline(w, w.session != nullptr);
  if (interval && now >= w.pacing.next_frame_due) loop.request_redraw();
}

// ---- window events

namespace {

bool is_input(const WindowEvent& e) {
  return std::holds_alternative<window_event::Key>(e) || std::holds_alternative<window_event::PointerMoved>(e) ||
         std::holds_alternative<window_event::Wheel>(e) || std::holds_alternative<window_event::MouseButton>(e) ||
         std::holds_alternative<window_event::Touch>(e);
}

// The device that the mouse's emulated fingers are said to come from.
constexpr u64 MOUSE_DEVICE = ~u64{0};

ui::touch::TouchPhase gesture_phase(TouchStep step) {
  switch (step) {
    case TouchStep::Started: return ui::touch::TouchPhase::Started;
    case TouchStep::Moved: return ui::touch::TouchPhase::Moved;
    case TouchStep::Ended: return ui::touch::TouchPhase::Ended;
    case TouchStep::Cancelled: return ui::touch::TouchPhase::Cancelled;
  }
  return ui::touch::TouchPhase::Cancelled;
}

// A touch for the gesture recogniser: its point and the window clock's time.
void queue_touch(WindowState& w, const window_event::Touch& t) {
  const f32 ppp = std::max(w.gui->pixels_per_point(), 0.1f);
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - w.frame.started_at).count();
  const f32 seconds = static_cast<f32>(since / 1'000'000'000) + static_cast<f32>(since % 1'000'000'000) / 1.0e9f;
  w.touch.pending.push_back({.id = t.id,
                             .pos = {static_cast<f32>(t.x) / ppp, static_cast<f32>(t.y) / ppp},
                             .time = static_cast<f64>(seconds),
                             .phase = gesture_phase(t.step)});
}


// Sum of the absolute differences: the drag thresholds' distance.
f32 manhattan(ui::Pos2 a, ui::Pos2 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

void on_pointer_moved(WindowState& w, ui::Pos2 pos) {
  InputState& in = w.input;
  in.pointer_pos = pos;
  const f32 threshold = 6.0f / w.layout.ui_zoom;
  bool left_pan = false;
  std::optional<ui::Pos2> start;
  if (in.left_press_at && manhattan(pos, *in.left_press_at) > threshold) {
    if (in.shift_held || left_drag_is_anchored(w)) {
      if (!in.drag_anchor) in.drag_anchor = in.left_press_at;
    } else {
      if (!in.left_panning) start = in.left_press_at;
      in.left_panning = true;
      left_pan = true;
    }
  }
  if (in.right_press_at && in.last_drag_at && manhattan(pos, *in.right_press_at) > threshold && !in.right_dragging) {
    in.right_dragging = true;
    if (!left_pan) start = in.right_press_at;
  }
  if (in.last_drag_at && (left_pan || in.right_dragging || in.middle_held))
    pan_camera(w, start.value_or(*in.last_drag_at), pos);
  in.last_drag_at = pos;
}

void on_mouse_button(WindowState& w, const window_event::MouseButton& b, bool consumed) {
  InputState& in = w.input;
  using window_event::Button;
  switch (b.button) {
    case Button::Left:
      if (b.pressed) {
        if (!in.gui_has_pointer && !consumed) in.left_press_at = in.pointer_pos;
      } else {
        const auto anchor = std::exchange(in.drag_anchor, std::nullopt);
        const bool panned = std::exchange(in.left_panning, false);
        const auto press = std::exchange(in.left_press_at, std::nullopt);
        if (press && in.pointer_pos) {
          if (anchor)
            anchored_drag_end(w, *press, *in.pointer_pos);
          else if (manhattan(*press, *in.pointer_pos) < 10.0f && !panned)
            map_click(w, *in.pointer_pos);
        }
      }
      break;
    case Button::Right:
      if (b.pressed) {
        if (!in.gui_blocks_right_press) {
          in.right_press_at = in.pointer_pos;
          in.right_dragging = false;
        }
      } else {
        const auto press = std::exchange(in.right_press_at, std::nullopt);
        if (press && !in.right_dragging && in.pointer_pos) right_click(w, *in.pointer_pos);
        in.right_dragging = false;
      }
      break;
    case Button::Middle: in.middle_held = b.pressed && !consumed; break;
    case Button::Other: break;
  }
}

void on_wheel(WindowState& w, const window_event::Wheel& wheel) {
  f32 lines = wheel.y != 0.0f ? wheel.y : wheel.x;
  if (wheel.pixels) lines /= 60.0f;
  // Five points a notch, up for 0 too; a delta that is not a number steps nothing.
  if (w.input.shift_held)
    step_attack_ratio(w, std::isnan(lines) ? lines : lines < 0 ? -0.05f : 0.05f);
  else
    wheel_zoom(w, lines);
}

void on_focus_lost(WindowState& w) {
  log::info(LOG_WINDOW, "window focus: lost");
  InputState& in = w.input;
  in.focused = false;
  in.held_keys.clear();
  in.left_press_at.reset();
  in.right_press_at.reset();
  in.drag_anchor.reset();
  in.last_drag_at.reset();
  in.right_dragging = in.middle_held = false;
  in.shift_held = in.control_held = in.alt_held = false;
  in.left_panning = false;
  ui::touch::touch_gestures_reset(w.touch);
}

void on_redraw(App& app, EventLoop& loop) {
  WindowState& w = *app.window_state;
  auto outcome = draw_frame(w);
  if (!outcome) {
    app.stored_error = std::move(outcome).error();
    loop.exit();
    return;
  }
  if (outcome->close_requested) loop.exit();
  if (app.options.exit_after_frames && w.frame.frames_presented >= *app.options.exit_after_frames) {
    log::info(LOG_WINDOW, "presented {} frames ({:.0f} fps), exiting", w.frame.frames_presented,
              static_cast<f64>(w.frame.fps));
    game::print_frame_profile(fmt::format("{} frames of {}", w.frame.frames_presented, app.options.map));
    loop.exit();
  }
  const Instant now = Clock::now();
  if (auto interval = next_wake_deadline(w, w.session != nullptr)) {
    w.pacing.last_frame_at = now;
    w.pacing.next_frame_due = next_frame_due(w.pacing.next_frame_due, now, *interval);
    loop.set_wait_until(w.pacing.next_frame_due);
  } else {
    loop.request_redraw();
  }
}

}  // namespace

namespace {

// The touch layout on a PC: the mouse and the Z key become fingers. Whether the
// event was taken (its fingers then went through the handler as touches).
bool emulate_touch(App& app, EventLoop& loop, const WindowEvent& event) {
  WindowState& w = *app.window_state;
  if (!w.layout.touch_layouts) return false;
  TouchEmulation& em = w.touch_emulation;
  const f64 r = 40.0 * std::max(w.gui->pixels_per_point(), 0.1f);
  const f64 scale = w.window ? w.window->scale_factor() : 1.0f;
  std::vector<WindowTouch> touches;
  bool taken = true;
  if (const auto* key = std::get_if<window_event::Key>(&event)) {
    if (key->scancode != SDL_SCANCODE_Z || w.input.gui_wants_keys) return false;
    if (!key->repeat)
      touches = key->pressed ? emulate_press(em, EmulatorMode::KeyZ, r)
                             : emulate_release(em, EmulatorMode::KeyZ);
  } else if (const auto* move = std::get_if<window_event::PointerMoved>(&event)) {
    touches = emulate_cursor_moved(em, move->x * scale, move->y * scale);
  } else if (std::holds_alternative<window_event::PointerLeft>(event)) {
    touches = emulate_cancel(em);
  } else if (const auto* b = std::get_if<window_event::MouseButton>(&event)) {
    using window_event::Button;
    if (b->button != Button::Left && b->button != Button::Right) return false;
    const EmulatorMode mode = b->button == Button::Left ? EmulatorMode::Left : EmulatorMode::Right;
    touches = b->pressed ? emulate_press(em, mode, r) : emulate_release(em, mode);
  } else if (const auto* f = std::get_if<window_event::Focused>(&event); f && !f->focused) {
    touches = emulate_cancel(em);
    taken = false;
    if (!w.emulated_device_id) touches.clear();
  } else {
    return false;
  }
  if (taken) w.emulated_device_id = MOUSE_DEVICE;
  const u64 device = w.emulated_device_id.value_or(MOUSE_DEVICE);
  for (const window_event::Touch& t : touch_events_from_mouse(touches, device)) on_window_event(app, loop, t);
  return taken;
}

}  // namespace

std::vector<window_event::Touch> touch_events_from_mouse(std::span<const WindowTouch> touches, u64 device) {
  std::vector<window_event::Touch> events;
  events.reserve(touches.size());
  for (const WindowTouch& t : touches) events.push_back({device, t.id, t.x, t.y, t.step});
  return events;
}

PromptItemLists split_prompt_items(std::span<const PromptItem> items) {
  PromptItemLists lists;
  for (const PromptItem& item : items) {
    if (item.kind >= 8)
      lists.high.push_back(&item);
    else if (item.kind >= 3)
      lists.middle.push_back(&item);
  }
  return lists;
}

void on_window_event(App& app, EventLoop& loop, const WindowEvent& event) {
  if (!app.window_state) return;
  WindowState& w = *app.window_state;
  InputState& in = w.input;
  // The Quit farewell: the first press ends it early.
  if (w.frame.quit_deadline) {
    const auto* key = std::get_if<window_event::Key>(&event);
    const auto* button = std::get_if<window_event::MouseButton>(&event);
    if (Clock::now() >= *w.frame.quit_deadline || (key && key->pressed && !key->repeat) || (button && button->pressed)) {
      loop.exit();
      return;
    }
  }
  if (emulate_touch(app, loop, event)) return;
  const bool consumed = gui_take_event(w, event);
  if (is_input(event)) in.idle_seconds = 0;
  // Online, the orders that the event gives are noted in the latency trace (a
  // redraw notes its frame's own).
  const bool redraw = std::holds_alternative<window_event::RedrawRequested>(event);
  const usize orders_before = w.session ? w.session->pending.size() : 0;
  const MatchSession* const session_before = w.session.get();

  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, window_event::Resized>) {
          on_window_resized(w, e.width, e.height);
        } else if constexpr (std::is_same_v<E, window_event::CloseRequested>) {
          loop.exit();
        } else if constexpr (std::is_same_v<E, window_event::Focused>) {
          if (e.focused) {
            log::info(LOG_WINDOW, "window focus: the game is in front");
            in.focused = true;
            // The phone's install prompt was answered or put away.
            if (w.hud.update_section.phone) platform::note_window_front(*w.hud.update_section.phone);
          } else {
            on_focus_lost(w);
          }
        } else if constexpr (std::is_same_v<E, window_event::Key>) {
          if (!e.pressed) {
            in.held_keys.erase(e.scancode);
          } else {
            in.held_keys.insert(e.scancode);
            if (!(in.gui_wants_keys && consumed) && !e.repeat && handle_game_key(w, e.scancode)) loop.exit();
          }
        } else if constexpr (std::is_same_v<E, window_event::ModifiersChanged>) {
          in.shift_held = e.shift;
          in.control_held = e.control;
          in.alt_held = e.alt;
        } else if constexpr (std::is_same_v<E, window_event::PointerMoved>) {
          on_pointer_moved(w, gui_point(w, e.x, e.y));
        } else if constexpr (std::is_same_v<E, window_event::PointerLeft>) {
          in.pointer_pos.reset();
        } else if constexpr (std::is_same_v<E, window_event::Wheel>) {
          if (!consumed) on_wheel(w, e);
        } else if constexpr (std::is_same_v<E, window_event::MouseButton>) {
          on_mouse_button(w, e, consumed);
        } else if constexpr (std::is_same_v<E, window_event::RedrawRequested>) {
          on_redraw(app, loop);
        } else if constexpr (std::is_same_v<E, window_event::Touch>) {
          if (w.layout.touch_layouts) queue_touch(w, e);
        }
      },
      event);
  if (!redraw && app.window_state && w.session.get() == session_before)
    trace_new_orders(w, orders_before, ms_clock(w, Clock::now()));
}

// ---- SDL's events

namespace {

// In the touch layout the fingers come as touches: SDL's mouse made from them would say them twice.
bool touch_made_mouse(const App& app, u32 which) {
  return which == SDL_TOUCH_MOUSEID && app.window_state && app.window_state->layout.touch_layouts;
}

}  // namespace

void handle_sdl_event(App& app, EventLoop& loop, const SDL_Event& e) {
  auto ours = [&](u32 window_id) {
    return app.window_state && app.window_state->window && app.window_state->window->id() == window_id;
  };
  auto modifiers = [&](u16 mod) {
    on_window_event(app, loop,
                    window_event::ModifiersChanged{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0});
  };
  switch (e.type) {
    case SDL_QUIT: on_window_event(app, loop, window_event::CloseRequested{}); break;
    case SDL_APP_WILLENTERBACKGROUND: on_suspended(app, loop); break;
    case SDL_APP_DIDENTERFOREGROUND: on_resumed(app, loop); break;
    case SDL_AUDIODEVICEREMOVED:
      // SDL's word that an output device went away: the engine's own stream
      // counts as failed and is opened again at the next frame's upkeep.
      if (e.adevice.iscapture == 0 && app.window_state) audio::device_removed(app.window_state->audio.engine, e.adevice.which);
      break;
    case SDL_WINDOWEVENT: {
      if (!ours(e.window.windowID)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // SDL reports the window system's units; the surface is in pixels.
          const f32 scale = app.window_state->window->scale_factor();
          on_window_event(app, loop,
                          window_event::Resized{static_cast<u32>(std::lround(std::max(e.window.data1, 0) * scale)),
                                                static_cast<u32>(std::lround(std::max(e.window.data2, 0) * scale))});
          break;
        }
        case SDL_WINDOWEVENT_CLOSE: on_window_event(app, loop, window_event::CloseRequested{}); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: on_window_event(app, loop, window_event::Focused{true}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: on_window_event(app, loop, window_event::Focused{false}); break;
        case SDL_WINDOWEVENT_LEAVE: on_window_event(app, loop, window_event::PointerLeft{}); break;
        case SDL_WINDOWEVENT_EXPOSED: loop.request_redraw(); break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      modifiers(e.key.keysym.mod);
      on_window_event(app, loop,
                      window_event::Key{static_cast<u32>(e.key.keysym.scancode), e.key.keysym.sym, e.type == SDL_KEYDOWN,
                                        e.key.repeat != 0});
      break;
    case SDL_TEXTINPUT: on_window_event(app, loop, window_event::Text{e.text.text}); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // A touch screen's fingers, in the touch layout only; the rest of the time
      // SDL's mouse made from them drives the game.
      if (!app.window_state || !app.window_state->layout.touch_layouts || !app.window_state->window) break;
      const auto [width, height] = app.window_state->window->inner_size();
      const TouchStep step = e.type == SDL_FINGERDOWN ? TouchStep::Started
                             : e.type == SDL_FINGERUP ? TouchStep::Ended
                                                      : TouchStep::Moved;
      on_window_event(app, loop,
                      window_event::Touch{static_cast<u64>(e.tfinger.touchId), static_cast<u64>(e.tfinger.fingerId),
                                          static_cast<f64>(e.tfinger.x) * width, static_cast<f64>(e.tfinger.y) * height,
                                          step});
      break;
    }
    case SDL_MOUSEMOTION:
      if (touch_made_mouse(app, e.motion.which)) break;
      on_window_event(app, loop, window_event::PointerMoved{static_cast<f32>(e.motion.x), static_cast<f32>(e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (touch_made_mouse(app, e.button.which)) break;
      using window_event::Button;
      const Button b = e.button.button == SDL_BUTTON_LEFT     ? Button::Left
                       : e.button.button == SDL_BUTTON_RIGHT  ? Button::Right
                       : e.button.button == SDL_BUTTON_MIDDLE ? Button::Middle
                                                              : Button::Other;
      // A press also says where the pointer is.
      on_window_event(app, loop, window_event::PointerMoved{static_cast<f32>(e.button.x), static_cast<f32>(e.button.y)});
      on_window_event(app, loop, window_event::MouseButton{b, e.type == SDL_MOUSEBUTTONDOWN});
      break;
    }
    case SDL_MOUSEWHEEL: {
      const bool flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
      const f32 x = e.wheel.preciseX * (flipped ? -1.0f : 1.0f);
      const f32 y = e.wheel.preciseY * (flipped ? -1.0f : 1.0f);
      on_window_event(app, loop, window_event::Wheel{x, y, false});
      break;
    }
    default: break;
  }
}

// ---- the run

Result<std::unique_ptr<WindowedRun>> WindowedRun::start(Options options) {
  std::unique_ptr<WindowedRun> run(new WindowedRun());
  auto video = SdlVideo::start();
  if (!video) return tl::unexpected(std::move(video).error().context("creating window"));
  run->video_ = std::move(*video);
  run->app_.options = std::move(options);
  on_resumed(run->app_, run->loop_);
  return run;
}

WindowedRun::~WindowedRun() {
  // The loop's exit: the running match is left (its replay finished), then the
  // window goes, before the video system.
  if (app_.window_state) close_match(*app_.window_state);
  app_.window_state.reset();
}

void WindowedRun::step(bool wait) {
  SDL_Event e;
  bool got = false;
  if (wait && !loop_.redraw_requested() && !loop_.exiting()) {
    if (loop_.wait_mode() == WaitMode::Wait) {
      got = SDL_WaitEvent(&e) != 0;
    } else if (loop_.wait_mode() == WaitMode::WaitUntil) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(loop_.wait_until() - Clock::now()).count();
      if (left > 0) got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<i64>(left, 1 << 30))) != 0;
    }
  }
  if (got) handle_sdl_event(app_, loop_, e);
  while (!loop_.exiting() && SDL_PollEvent(&e) != 0) handle_sdl_event(app_, loop_, e);
  if (!loop_.exiting() && loop_.take_redraw()) on_window_event(app_, loop_, window_event::RedrawRequested{});
  if (!loop_.exiting()) on_about_to_wait(app_, loop_);
}

Result<void> WindowedRun::result() {
  // The window closes: the online session is closed without its goodbye.
  if (app_.window_state && app_.window_state->online) leave_match(*app_.window_state, false);
  if (app_.stored_error) return tl::unexpected(*app_.stored_error);
  if (!app_.window_state) return {};
  WindowState& w = *app_.window_state;
  // An output the command line named that was not written fails the run.
  if (w.lost_output) return tl::unexpected(*w.lost_output);
  if (std::optional<Error> unsaved = unsaved_window_shot(w)) return tl::unexpected(std::move(*unsaved));
  return finish_audio_trace(w.audio);
}

Result<void> run_windowed(Options options) {
  WQ_CHECK(refuse_unpaired_options(options));
  // A --relay start that its form would refuse ends before the window opens.
  WQ_CHECK(check_relay_start(options));
  // One loop at a time: SDL's events belong to the thread that pumps them.
  static std::atomic<bool> running{false};
  if (running.exchange(true)) return fail("the window's event loop is already running in this process");
  struct Done {
    ~Done() { running = false; }
  } done;
  Result<void> result;
  {
    auto run = WQ_TRY(WindowedRun::start(std::move(options)));
    // Over the toolkit's own handlers, which it installed as the window opened;
    // put back before it closes.
    const WindowStopSignals signals;
    while (!run->finished()) run->step(true);
    result = run->result();
  }
  // The menus' backdrop may still be building a scene on its own thread.
  view::backdrop::backdrop_join_builds();
  // A stop signal closed the window as a close does (the match left, its
  // replay finished): the run ends as a stopped run ends.
  if (const int signal = caught_stop_signal(); signal != 0 && result) end_stopped_run(LOG_WINDOW, signal);
  return result;
}

}  // namespace wq::app
