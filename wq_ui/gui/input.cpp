#include "wq_ui/gui/input.h"

#include <algorithm>

namespace wq::ui {

namespace {
constexpr f64 DOUBLE_CLICK_SECONDS = 0.3;
}

bool PointerState::any_down() const { return std::any_of(down.begin(), down.end(), [](bool b) { return b; }); }

bool InputState::key_pressed(const Key& k) const {
  return std::any_of(key_events.begin(), key_events.end(), [&](const event::Key& e) { return e.pressed && e.key == k; });
}

InputState InputState::begin_frame(const InputState& previous, RawInput raw, f32 pixels_per_point) {
  InputState s;
  s.pixels_per_point = pixels_per_point;
  const f64 time = raw.time.value_or(previous.time + raw.predicted_dt);
  s.time = time;
  s.unstable_dt = static_cast<f32>(std::max(0.0, time - previous.time));
  s.stable_dt = raw.predicted_dt;
  s.screen_rect = Rect{{0, 0}, {raw.screen_size_px.x / pixels_per_point, raw.screen_size_px.y / pixels_per_point}};
  s.modifiers = raw.modifiers;
  s.focused = raw.focused;
  s.keys_down = previous.keys_down;
  s.pointer.hover_pos = previous.pointer.hover_pos;
  s.pointer.press_origin = previous.pointer.press_origin;
  s.pointer.down = previous.pointer.down;
  s.pointer.last_press_time = previous.pointer.last_press_time;
  s.pointer.press_count = previous.pointer.press_count;
  s.pointer.last_move_time = previous.pointer.last_move_time;
  s.pointer.interact_pos = previous.pointer.hover_pos;
  const std::optional<Pos2> old_pos = previous.pointer.hover_pos;
  for (const Event& e : raw.events) {
    std::visit(
        [&](const auto& ev) {
          using E = std::decay_t<decltype(ev)>;
          if constexpr (std::is_same_v<E, event::PointerMoved>) {
            if (s.pointer.hover_pos != ev.pos) s.pointer.last_move_time = time;
            s.pointer.hover_pos = ev.pos;
            s.pointer.interact_pos = ev.pos;
          } else if constexpr (std::is_same_v<E, event::PointerButton>) {
            const auto b = static_cast<std::size_t>(ev.button);
            if (s.pointer.hover_pos != ev.pos) s.pointer.last_move_time = time;
            s.pointer.hover_pos = ev.pos;
            s.pointer.interact_pos = ev.pos;
            if (ev.pressed) {
              s.pointer.down[b] = true;
              s.pointer.pressed[b] = true;
              s.pointer.press_origin = ev.pos;
              s.pointer.last_move_time = time;
              const bool in_a_row = time - s.pointer.last_press_time[b] < DOUBLE_CLICK_SECONDS;
              if (in_a_row) s.pointer.double_clicked[b] = true;
              s.pointer.press_count[b] = in_a_row ? s.pointer.press_count[b] + 1 : 1;
              s.pointer.last_press_time[b] = time;
            } else {
              s.pointer.down[b] = false;
              s.pointer.released[b] = true;
            }
          } else if constexpr (std::is_same_v<E, event::PointerGone>) {
            s.pointer.hover_pos.reset();
          } else if constexpr (std::is_same_v<E, event::MouseWheel>) {
            s.wheel_delta += ev.delta;
          } else if constexpr (std::is_same_v<E, event::Key>) {
            if (ev.pressed) {
              s.keys_down.insert(ev.key);
            } else {
              s.keys_down.erase(ev.key);
            }
            s.key_events.push_back(ev);
          } else if constexpr (std::is_same_v<E, event::Text>) {
            s.text += ev.text;
          } else if constexpr (std::is_same_v<E, event::WindowFocused>) {
            s.focused = ev.focused;
            if (!ev.focused) s.keys_down.clear();
          }
        },
        e);
  }
  if (old_pos && s.pointer.hover_pos) s.pointer.delta = *s.pointer.hover_pos - *old_pos;
  if (!s.pointer.any_down() && !s.pointer.released[0]) s.pointer.press_origin.reset();
  s.raw = std::move(raw);
  return s;
}

}  // namespace wq::ui
