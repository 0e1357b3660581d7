#include "wq_app/window/touch_input.h"

#include <algorithm>
#include <cmath>

#include "wq_render/camera.h"

namespace wq::app {

namespace {

WindowTouch touch_of(const EmulatedFinger& f, TouchStep step) { return {f.id, f.x, f.y, step}; }

}  // namespace

std::vector<WindowTouch> touch_emulator_move(TouchEmulator& e, f64 x, f64 y) {
  e.pointer = std::pair{x, y};
  std::vector<WindowTouch> out;
  const f64 dx = x - e.press_point.first, dy = y - e.press_point.second;
  for (usize i = 0; i < e.fingers.size(); ++i) {
    EmulatedFinger& f = e.fingers[i];
    const f64 sign = i == 0 ? 1.0 : -1.0;
    f.x = f.start_x + sign * dx;
    f.y = f.start_y + sign * dy;
    out.push_back(touch_of(f, TouchStep::Moved));
  }
  return out;
}

std::vector<WindowTouch> touch_emulator_press(TouchEmulator& e, EmulatorMode mode, f64 spacing) {
  if (mode == EmulatorMode::KeyZ) {
    if (e.z_down) return {};
    e.z_down = true;
  }
  if (!e.pointer || !e.fingers.empty()) return {};
  const auto [px, py] = *e.pointer;
  e.press_point = {px, py};
  auto put = [&](f64 x, f64 y) {
    e.fingers.push_back({.id = e.next_id++, .x = x, .y = y, .start_x = x, .start_y = y, .mode = mode});
  };
  if (mode == EmulatorMode::Left) {
    put(px, py);
  } else {
    const f64 half = spacing / 2;
    put(px - half, py);
    put(px + half, py);
  }
  std::vector<WindowTouch> out;
  for (const EmulatedFinger& f : e.fingers) out.push_back(touch_of(f, TouchStep::Started));
  return out;
}

std::vector<WindowTouch> touch_emulator_release(TouchEmulator& e, EmulatorMode mode) {
  if (mode == EmulatorMode::KeyZ) e.z_down = false;
  std::vector<WindowTouch> out;
  for (const EmulatedFinger& f : e.fingers)
    if (f.mode == mode) out.push_back(touch_of(f, TouchStep::Ended));
  std::erase_if(e.fingers, [&](const EmulatedFinger& f) { return f.mode == mode; });
  return out;
}

std::vector<WindowTouch> touch_emulator_cancel(TouchEmulator& e) {
  std::vector<WindowTouch> out;
  for (const EmulatedFinger& f : e.fingers) out.push_back(touch_of(f, TouchStep::Cancelled));
  e.fingers.clear();
  // A Z released while the window was away is never told.
  e.z_down = false;
  return out;
}

void touch_slop_filter(std::vector<ui::Event>& events, TouchSlop& state, f32 threshold) {
  std::erase_if(events, [&](const ui::Event& ev) {
    if (const auto* b = std::get_if<ui::event::PointerButton>(&ev)) {
      if (b->pressed) {
        state.down = true;
        state.last = b->pos;
      } else {
        state.down = false;
      }
      return false;
    }
    if (std::holds_alternative<ui::event::PointerGone>(ev)) {
      state.down = false;
      return false;
    }
    if (const auto* m = std::get_if<ui::event::PointerMoved>(&ev)) {
      if (!state.down) return false;
      if ((m->pos - state.last).length() < threshold) return true;
      state.last = m->pos;
    }
    return false;
  });
}

void touch_as_pointer(std::vector<ui::Event>& out, std::optional<u64>& pointer_finger, u64 id, TouchStep step,
                      ui::Pos2 pos, ui::Modifiers modifiers) {
  switch (step) {
    case TouchStep::Started:
      if (pointer_finger) return;
      pointer_finger = id;
      out.push_back(ui::event::PointerMoved{pos});
      out.push_back(ui::event::PointerButton{pos, ui::PointerButton::Primary, true, modifiers});
      return;
    case TouchStep::Moved:
      if (pointer_finger == id) out.push_back(ui::event::PointerMoved{pos});
      return;
    case TouchStep::Ended:
      if (pointer_finger != id) return;
      pointer_finger.reset();
      out.push_back(ui::event::PointerMoved{pos});
      out.push_back(ui::event::PointerButton{pos, ui::PointerButton::Primary, false, modifiers});
      out.push_back(ui::event::PointerGone{});
      return;
    case TouchStep::Cancelled: {
      if (pointer_finger != id) return;
      pointer_finger.reset();
      // A cancelled finger lets go far off the screen, so that nothing under it counts as clicked.
      const ui::Pos2 away{-1.0e6f, -1.0e6f};
      out.push_back(ui::event::PointerButton{away, ui::PointerButton::Primary, false, modifiers});
      out.push_back(ui::event::PointerGone{});
      return;
    }
  }
}

f32 touch_scale_of(f32 size_factor, f32 device_pixels_per_point, f32 gui_pixels_per_point) {
  return size_factor * device_pixels_per_point / std::max(gui_pixels_per_point, 0.1f);
}

f32 north_angle(const render::Camera& camera, u32 width, u32 height) {
  const render::Vec3 t = camera.target;
  const auto a = render::project_to_screen(camera, width, height, t);
  const auto b = render::project_to_screen(camera, width, height, render::Vec3{t.x, t.y, t.z - 10.0f});
  if (!a || !b) return 0.0f;
  return std::atan2(b->x - a->x, a->y - b->y);
}

}  // namespace wq::app
