#include "wq_ui/widgets/game_keyboard.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
namespace {

constexpr Color32 BOARD{0x10, 0x14, 0x20, 255};
constexpr Color32 KEY_FILL{0x1E, 0x25, 0x36, 255};
constexpr Color32 KEY_FILL_PRESSED{0x2E, 0x38, 0x50, 255};
constexpr Color32 OUTLINE{0x3A, 0x44, 0x5C, 255};
constexpr Color32 OUTLINE_PRESSED{0xC4, 0xCC, 0xDE, 255};
constexpr Color32 LABEL{0xF2, 0xF4, 0xF8, 255};
constexpr Color32 SPECIAL_LABEL{0xC4, 0xCC, 0xDE, 255};
constexpr Color32 SHIFT_ON{0xFF, 0xCD, 0x52, 255};
constexpr const char* GAME_KEY_BACKSPACE = "Backspace";

Id game_keys_id() { return Id::make("game_keys"); }

// The code of the first key rectangle that holds the point, -1 over a gap.
i32 key_at(std::span<const KeyboardKeyRect> keys, Pos2 at) {
  for (const KeyboardKeyRect& k : keys)
    if (k.rect.contains(at)) return game_key_code(k.key);
  return -1;
}

void append_key_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A key pressed and released, as a key of the keyboard gives it.
void press_key_events(std::vector<Event>& out, const char* key) {
  const Modifiers none{};
  const std::vector<Event> pair{event::Key{key, true, false, none}, event::Key{key, false, false, none}};
  out.insert(out.end(), pair.begin(), pair.end());
}

// The action of a released key.
void act(GameKeyboard& kb, i32 code, std::vector<Event>& out, std::string_view clipboard) {
  switch (code) {
    case KEY_SHIFT: kb.shift = !kb.shift; return;
    case KEY_SYMBOLS:
      kb.symbols = !kb.symbols;
      kb.shift = false;
      return;
    case KEY_BACKSPACE: press_key_events(out, GAME_KEY_BACKSPACE); return;
    case KEY_SPACE: out.emplace_back(std::in_place_type<event::Text>, " "); return;
    case KEY_DONE: press_key_events(out, keys::ENTER); return;
    case KEY_PASTE:
      if (!clipboard.empty()) out.emplace_back(std::in_place_type<event::Paste>, std::string(clipboard));
      return;
    default: break;
  }
  if (code < 0 || code >= KEY_SHIFT) return;
  char32_t c = static_cast<char32_t>(code);
  if (kb.shift && c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  std::string text;
  append_key_utf8(text, c);
  out.emplace_back(std::in_place_type<event::Text>, std::move(text));
  kb.shift = false;
}

}  // namespace

i32 game_key_code(const KeyboardKey& key) {
  switch (key.kind) {
    case KeyboardKeyKind::Char: return static_cast<i32>(key.ch);
    case KeyboardKeyKind::Shift: return KEY_SHIFT;
    case KeyboardKeyKind::Page: return KEY_SYMBOLS;
    case KeyboardKeyKind::Delete: return KEY_BACKSPACE;
    case KeyboardKeyKind::Space: return KEY_SPACE;
    case KeyboardKeyKind::Done: return KEY_DONE;
    case KeyboardKeyKind::Paste: return KEY_PASTE;
  }
  return -1;
}

f32 game_keyboard_height(f32 screen_height) { return std::clamp(0.42f * screen_height, 150.0f, 340.0f); }

Rect game_keyboard_rect(Rect screen) {
  return Rect{{screen.min.x, screen.max.y - game_keyboard_height(screen.height())}, screen.max};
}

Pos2 game_key_centre(Rect band, char32_t ch) {
  for (const KeyboardKeyRect& k : onscreen_keyboard_keys(band, false))
    if (k.key.kind == KeyboardKeyKind::Char && k.key.ch == ch) return k.rect.center();
  return Pos2{0, 0};
}

void apply_game_keyboard(GameKeyboard& kb, std::vector<Event>& events, Rect screen, std::string_view clipboard) {
  const Rect band = game_keyboard_rect(screen);
  std::vector<Event> passed;
  std::vector<Event> typed;
  for (Event& e : events) {
    if (const auto* b = std::get_if<event::PointerButton>(&e)) {
      if (b->pressed) {
        if (band.contains(b->pos)) {
          kb.held = true;
          kb.held_key = key_at(onscreen_keyboard_keys(band, kb.symbols), b->pos);
          continue;
        }
      } else if (kb.held) {
        const i32 code = std::exchange(kb.held_key, -1);
        kb.held = false;
        if (code != -1 && key_at(onscreen_keyboard_keys(band, kb.symbols), b->pos) == code)
          act(kb, code, typed, clipboard);
        continue;
      }
    } else if (std::holds_alternative<event::PointerMoved>(e)) {
      if (kb.held) continue;
    } else if (const auto* t = std::get_if<event::Touch>(&e)) {
      if (kb.held || band.contains(t->pos)) continue;
    }
    passed.push_back(std::move(e));
  }
  for (Event& e : typed) passed.push_back(std::move(e));
  events = std::move(passed);
}

f32 game_keyboard_lift(f32 screen_height, f32 lift, std::optional<std::pair<f32, f32>> field) {
  if (!field) return 0;
  const f32 k = game_keyboard_height(screen_height);
  const f32 a = field->second + lift + 12 + k - screen_height;
  const f32 b = field->first + lift - 12;
  f32 m = std::min(a, b);
  if (std::isnan(m)) m = a;
  return std::round(std::max(0.0f, m));
}

std::string key_label(const KeyboardKey& key, bool shift, bool symbols) {
  switch (key.kind) {
    case KeyboardKeyKind::Shift: return "Shift";
    case KeyboardKeyKind::Page: return symbols ? "ABC" : "123";
    case KeyboardKeyKind::Delete: return "Del";
    case KeyboardKeyKind::Space: return "space";
    case KeyboardKeyKind::Done: return "Done";
    case KeyboardKeyKind::Paste: return "Paste";
    case KeyboardKeyKind::Char: break;
  }
  char32_t c = key.ch;
  if (shift && c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  std::string out;
  append_key_utf8(out, c);
  return out;
}

void paint_game_keyboard(Ui& ui, Rect rect, const GameKeyboardState& state) {
  ui.allocate_exact_size(rect.size(), Sense::hover());
  Painter& p = ui.painter();
  p.rect_filled(rect, CornerRadius{}, BOARD);
  f32 big = 15, small = 13;
  if (const std::optional<UiMetrics> m = ui_metrics(ui.ctx()); m && m->is_touch) {
    const f32 u = m->interact_height / 44;
    big = u * 16;
    small = u * 15;
  }
  for (const KeyboardKeyRect& k : onscreen_keyboard_keys(rect, state.symbols)) {
    const Rect body = k.rect.shrink(3);
    const bool pressed = state.highlight && state.pressed == k.key;
    const bool plain = k.key.kind == KeyboardKeyKind::Char || k.key.kind == KeyboardKeyKind::Space;
    const bool shift_on = k.key.kind == KeyboardKeyKind::Shift && state.shift;
    Color32 fill = KEY_FILL_PRESSED, label = pressed ? LABEL : SPECIAL_LABEL;
    Stroke outline = pressed ? Stroke{1.5f, OUTLINE_PRESSED} : Stroke{1.0f, OUTLINE};
    if (plain) {
      fill = pressed ? KEY_FILL_PRESSED : KEY_FILL;
      label = LABEL;
    } else if (shift_on) {
      outline = Stroke{1.5f, SHIFT_ON};
      label = SHIFT_ON;
    }
    p.rect_filled(body, CornerRadius::same(8), fill);
    p.rect_stroke(body, CornerRadius::same(8), outline);
    p.text(body.center(), Align2::center_center(), key_label(k.key, state.shift, state.symbols),
           body_font(plain ? big : small), label);
  }
}

void lift_interface(Context& ctx, f32& last_lift, f32 lift) {
  if (lift == 0 && last_lift == 0) return;
  const Id keys = game_keys_id();
  for (const LayerId& layer : ctx.layer_order().bottom_to_top()) {
    if (layer.id == keys) continue;
    ctx.set_transform_layer(layer, TSTransform{1, {0, -lift}});
  }
  last_lift = lift;
}

void show_game_keyboard(Context& ctx, Rect screen, const GameKeyboard& kb) {
  const Rect band = game_keyboard_rect(screen);
  // The key under a finger held on the keyboard is drawn pressed.
  std::optional<KeyboardKey> pressed;
  if (kb.held && kb.held_key != -1)
    for (const KeyboardKeyRect& k : onscreen_keyboard_keys(band, kb.symbols))
      if (game_key_code(k.key) == kb.held_key) pressed = k.key;
  Area(game_keys_id()).order(Order::Foreground).fixed_pos(band.min).show(ctx, [&](Ui& ui) {
    paint_game_keyboard(ui, band, {pressed, kb.shift, kb.symbols, kb.held});
  });
}

void settle_keyboard_lift(const Context& ctx, Rect screen, GameKeyboard& kb) {
  std::optional<std::pair<f32, f32>> field;
  if (ctx.text_edit_focused())
    if (const std::optional<Id> id = ctx.focused_id())
      if (const WidgetRect* w = ctx.widget_rects().get(*id)) field = std::pair{w->rect.min.y, w->rect.max.y};
  kb.has_focus = field.has_value();
  // The widget's rectangle is in its layer's own, unshifted coordinates already.
  kb.lift = game_keyboard_lift(screen.height(), 0, field);
}

}  // namespace wq::ui
