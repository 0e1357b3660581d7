#include "wq_app/window/touch_input.h"

#include <algorithm>
#include <cmath>

#include "wq_render/camera.h"

namespace wq::app {

namespace {

WindowTouch touch_of(const EmulatedFinger& f, TouchStep step) { return {f.id, f.x, f.y, step}; }

WindowTouch put_down(TouchEmulation& e, EmulatedFinger& f, f64 x, f64 y, EmulatorMode button) {
  f = EmulatedFinger{.id = ++e.next_id, .x = x, .y = y, .button = button};
  return touch_of(f, TouchStep::Started);
}

// B takes A's place, without an event: A follows the cursor from B's spot.
void b_takes_over(TouchEmulation& e) {
  if (!e.b.down()) return;
  e.a = e.b;
  e.b = EmulatedFinger{};
  e.offset = e.cursor ? std::pair{e.a.x - e.cursor->first, e.a.y - e.cursor->second} : std::pair{0.0, 0.0};
}

}  // namespace

std::vector<WindowTouch> emulate_cursor_moved(TouchEmulation& e, f64 x, f64 y) {
  e.cursor = std::pair{x, y};
  std::vector<WindowTouch> out;
  if (e.a.down()) {
    e.a.x = x + e.offset.first;
    e.a.y = y + e.offset.second;
    out.push_back(touch_of(e.a, TouchStep::Moved));
    if (e.b.down()) {
      e.b.x = 2 * e.anchor.first - e.a.x;
      e.b.y = 2 * e.anchor.second - e.a.y;
      out.push_back(touch_of(e.b, TouchStep::Moved));
    }
  }
  return out;
}

std::vector<WindowTouch> emulate_press(TouchEmulation& e, EmulatorMode mode, f64 r) {
  if (mode == EmulatorMode::KeyZ) {
    if (e.key_held) return {};
    e.key_held = true;
  }
  if (!e.cursor) return {};
  const auto [cx, cy] = *e.cursor;
  std::vector<WindowTouch> out;
  if (e.a.down() && !e.b.down() && mode != EmulatorMode::Left) {
    const f64 dx = e.a.x - e.press.first, dy = e.a.y - e.press.second;
    e.anchor = std::hypot(dx, dy) >= r ? e.press : std::pair{e.a.x - r, e.a.y};
    out.push_back(put_down(e, e.b, 2 * e.anchor.first - e.a.x, 2 * e.anchor.second - e.a.y, mode));
    return out;
  }
  if (e.a.down() || e.b.down()) return out;
  if (mode == EmulatorMode::Left && !e.key_held) {
    e.offset = {0, 0};
    e.press = {cx, cy};
    out.push_back(put_down(e, e.a, cx, cy, EmulatorMode::Left));
  } else if (mode == EmulatorMode::Right || mode == EmulatorMode::Left) {
    e.anchor = {cx, cy};
    e.offset = {r, 0};
    out.push_back(put_down(e, e.a, cx + r, cy, mode));
    out.push_back(put_down(e, e.b, cx - r, cy, mode == EmulatorMode::Right ? EmulatorMode::Right : EmulatorMode::KeyZ));
  }
  return out;
}

std::vector<WindowTouch> emulate_release(TouchEmulation& e, EmulatorMode mode) {
  if (mode == EmulatorMode::KeyZ) e.key_held = false;
  std::vector<WindowTouch> out;
  if (e.a.button == mode) {
    out.push_back(touch_of(e.a, TouchStep::Ended));
    e.a = EmulatedFinger{};
    if (e.b.button == mode) {
      out.push_back(touch_of(e.b, TouchStep::Ended));
      e.b = EmulatedFinger{};
    } else {
      b_takes_over(e);
    }
  } else if (e.b.button == mode) {
    out.push_back(touch_of(e.b, TouchStep::Ended));
    e.b = EmulatedFinger{};
  } else if (!e.a.down()) {
    b_takes_over(e);
  }
  return out;
}

std::vector<WindowTouch> emulate_cancel(TouchEmulation& e) {
  std::vector<WindowTouch> out;
  for (EmulatedFinger* f : {&e.a, &e.b})
    if (f->down()) {
      out.push_back(touch_of(*f, TouchStep::Cancelled));
      *f = EmulatedFinger{};
    }
  // A Z released while the window was away is never told.
  e.key_held = false;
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
