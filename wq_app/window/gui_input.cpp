#include "wq_app/window/gui_input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace wq::app {

ui::Pos2 gui_point(const WindowState& w, f32 x, f32 y) {
  const f32 scale = w.window->scale_factor();
  const f32 ppp = std::max(w.gui->pixels_per_point(), 0.1f);
  return {x * scale / ppp, y * scale / ppp};
}

std::string gui_key_name(i32 keycode) {
  if (keycode >= SDLK_a && keycode <= SDLK_z) return std::string(1, static_cast<char>('A' + (keycode - SDLK_a)));
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return std::string(1, static_cast<char>('0' + (keycode - SDLK_0)));
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return "F" + std::to_string(keycode - SDLK_F1 + 1);
  static const std::map<i32, std::string_view> names = {
      {SDLK_ESCAPE, ui::keys::ESCAPE}, {SDLK_TAB, ui::keys::TAB},          {SDLK_RETURN, ui::keys::ENTER},
      {SDLK_KP_ENTER, ui::keys::ENTER}, {SDLK_SPACE, ui::keys::SPACE},     {SDLK_UP, ui::keys::ARROW_UP},
      {SDLK_DOWN, ui::keys::ARROW_DOWN}, {SDLK_LEFT, ui::keys::ARROW_LEFT}, {SDLK_RIGHT, ui::keys::ARROW_RIGHT},
      {SDLK_BACKSPACE, "Backspace"},    {SDLK_DELETE, "Delete"},           {SDLK_HOME, "Home"},
      {SDLK_END, "End"},                {SDLK_PAGEUP, "PageUp"},           {SDLK_PAGEDOWN, "PageDown"},
      {SDLK_INSERT, "Insert"},          {SDLK_MINUS, "Minus"},             {SDLK_EQUALS, "Equals"},
  };
  auto it = names.find(keycode);
  return it == names.end() ? std::string() : std::string(it->second);
}

bool gui_take_event(WindowState& w, const WindowEvent& event) {
  GuiPassState& g = w.gui_pass;
  const InputState& in = w.input;
  ui::Modifiers& mods = g.modifiers;
  return std::visit(
      [&](const auto& e) -> bool {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, window_event::ModifiersChanged>) {
          mods = {.alt = e.alt, .ctrl = e.control, .shift = e.shift, .command = e.control};
          return false;
        } else if constexpr (std::is_same_v<E, window_event::Focused>) {
          g.events.push_back(ui::event::WindowFocused{e.focused});
          return false;
        } else if constexpr (std::is_same_v<E, window_event::PointerMoved>) {
          g.events.push_back(ui::event::PointerMoved{gui_point(w, e.x, e.y)});
          return in.gui_has_pointer;
        } else if constexpr (std::is_same_v<E, window_event::PointerLeft>) {
          g.events.emplace_back(std::in_place_type<ui::event::PointerGone>);
          return false;
        } else if constexpr (std::is_same_v<E, window_event::MouseButton>) {
          using window_event::Button;
          if (e.button == Button::Other || !in.pointer_pos) return false;
          const ui::PointerButton b = e.button == Button::Left    ? ui::PointerButton::Primary
                                      : e.button == Button::Right ? ui::PointerButton::Secondary
                                                                  : ui::PointerButton::Middle;
          g.events.push_back(ui::event::PointerButton{*in.pointer_pos, b, e.pressed, mods});
          return in.gui_has_pointer;
        } else if constexpr (std::is_same_v<E, window_event::Wheel>) {
          // Points, positive moving the content right and down (a line is 50 points).
          const f32 k = e.pixels ? 1.0f / std::max(w.gui->pixels_per_point(), 0.1f) : 50.0f;
          g.events.push_back(ui::event::MouseWheel{{e.x * k, e.y * k}, mods});
          return in.gui_has_pointer;
        } else if constexpr (std::is_same_v<E, window_event::Key>) {
          const std::string name = gui_key_name(e.keycode);
          if (!name.empty()) g.events.push_back(ui::event::Key{name, e.pressed, e.repeat, mods});
          return in.gui_wants_keys;
        } else if constexpr (std::is_same_v<E, window_event::Touch>) {
          // The first finger down is the GUI's pointer.
          const f32 ppp = std::max(w.gui->pixels_per_point(), 0.1f);
          const ui::Pos2 at{static_cast<f32>(e.x) / ppp, static_cast<f32>(e.y) / ppp};
          touch_as_pointer(g.events, w.gui_pointer_finger, e.id, e.step, at, mods);
          return in.gui_has_pointer;
        } else if constexpr (std::is_same_v<E, window_event::Text>) {
          g.events.push_back(ui::event::Text{e.text});
          return in.gui_wants_keys;
        } else {
          return false;
        }
      },
      event);
}

std::string clipboard_text() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string out(text);
  SDL_free(text);
  return out;
}

WindowArea text_input_area(ui::Rect rect, f32 pixels_per_point, f32 scale_factor) {
  const f32 k = std::max(pixels_per_point, 0.1f) / std::max(scale_factor, 0.1f);
  const auto whole = [](f32 v, bool up) {
    const f32 r = up ? std::ceil(v) : std::floor(v);
    return std::isfinite(r) ? static_cast<i32>(std::clamp(r, -1.0e9f, 1.0e9f)) : 0;
  };
  const i32 x0 = whole(rect.min.x * k, false), y0 = whole(rect.min.y * k, false);
  const i32 x1 = whole(rect.max.x * k, true), y1 = whole(rect.max.y * k, true);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void apply_platform_output(WindowState& w, const ui::PlatformOutput& output) {
  w.cursors.show(output.cursor_icon);
  if (!output.copied_text.empty()) SDL_SetClipboardText(output.copied_text.c_str());
  // The input method places its candidates and the on-screen keyboard keeps
  // clear of the field being edited.
  if (output.text_input_rect && w.window && w.gui) {
    const WindowArea a = text_input_area(*output.text_input_rect, w.gui->pixels_per_point(), w.window->scale_factor());
    SDL_Rect area{a.x, a.y, a.w, a.h};
    SDL_SetTextInputRect(&area);
  }
}

}  // namespace wq::app
