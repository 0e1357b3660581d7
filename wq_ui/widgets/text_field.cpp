#include "wq_ui/widgets/text_field.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
namespace {

constexpr const char* BACKSPACE_KEY = "Backspace";
constexpr const char* DELETE_KEY = "Delete";

// Keys that move the cursor: they end a selection of the whole text.
bool cursor_key(std::string_view key) {
  return key == keys::ARROW_LEFT || key == keys::ARROW_RIGHT || key == keys::ARROW_UP || key == keys::ARROW_DOWN ||
         key == "Home" || key == "End";
}

bool continuation_byte(char c) { return (static_cast<u8>(c) & 0xC0) == 0x80; }

}  // namespace

usize utf8_length(std::string_view text) {
  usize n = 0;
  for (char c : text) n += continuation_byte(c) ? 0 : 1;
  return n;
}

bool edit_text_line(std::string& text, std::string_view typed, usize backspaces, usize max_chars) {
  const std::string before = text;
  usize count = utf8_length(text);
  for (usize i = 0; i < typed.size();) {
    usize len = 1;
    const u8 lead = static_cast<u8>(typed[i]);
    if (lead >= 0xF0) len = 4;
    else if (lead >= 0xE0) len = 3;
    else if (lead >= 0xC0) len = 2;
    if (i + len > typed.size()) break;  // a cut character at the end
    const bool control = lead < 0x20 || lead == 0x7F;
    if (!control && count < max_chars) {
      text.append(typed.substr(i, len));
      ++count;
    }
    i += len;
  }
  for (usize k = 0; k < backspaces && !text.empty(); ++k) {
    usize end = text.size() - 1;
    while (end > 0 && continuation_byte(text[end])) --end;
    text.erase(end);
  }
  return text != before;
}

std::string masked_text(std::string_view text) {
  std::string out;
  for (usize i = 0, n = utf8_length(text); i < n; ++i) out += "\u2022";
  return out;
}

TextFieldLook text_field_look(const TextFieldSpec& spec) {
  const f32 s = spec.touch ? spec.scale : 1.0f;
  TextFieldLook look;
  if (spec.touch)
    look.height = spec.height ? std::max(*spec.height, 44 * s) : 48 * s;
  else
    look.height = spec.height ? std::max(*spec.height, 44.0f) : 32.0f;
  look.width = std::max(spec.width, spec.touch ? 44 * s : look.height);
  auto margin = [](f32 v) { return static_cast<i8>(std::clamp(std::round(v), -128.0f, 127.0f)); };
  look.margin_x = margin(12 * s);
  look.margin_y = margin(4 * s);
  look.corner_radius = static_cast<u8>(std::clamp(std::round(8 * s), 0.0f, 255.0f));
  return look;
}

Id focused_text_id() { return Id::make("focused_text_field"); }

void store_focused_text(Context& ctx, std::string_view text, Id id) {
  ctx.data().insert_temp(focused_text_id(), FocusedText{std::string(text), id});
}

namespace {

// The editor inside the field's box: takes the focus on a click, applies the
// frame's typing and draws the text (or the hint in the weak text colour) and
// the cursor within its margins.
Response text_editor(Ui& ui, std::string& text, const TextFieldSpec& spec, const TextFieldLook& look, FontId font) {
  const std::pair<Rect, Response> placed = ui.allocate_exact_size({look.width, look.height}, Sense::click());
  const Rect rect = placed.first;
  Response response = ui.interact(rect, spec.id, Sense::click());
  if (response.clicked()) response.request_focus();
  const InputState& input = ui.ctx().input();
  bool focused = response.has_focus();
  // Ctrl+A selects the whole text: what is typed next replaces it, Backspace
  // or Delete clears it; a click or a cursor key ends the selection.
  const Id all_id = spec.id.with("all_selected");
  bool all = focused && !response.clicked() && ui.ctx().data().get_temp<bool>(all_id).value_or(false);
  if (focused && ui.is_enabled()) {
    usize backspaces = 0;
    bool cleared = false;
    for (const event::Key& key : input.key_events) {
      if (!key.pressed) continue;
      if (key.key == "A" && (key.modifiers.ctrl || key.modifiers.command)) {
        all = true;
      } else if (key.key == BACKSPACE_KEY || key.key == DELETE_KEY) {
        if (all) {
          cleared = cleared || !text.empty();
          text.clear();
          all = false;
        } else if (key.key == BACKSPACE_KEY) {
          ++backspaces;
        }
      } else if (cursor_key(key.key)) {
        all = false;
      }
    }
    if (all && !input.text.empty()) {
      cleared = cleared || !text.empty();
      text.clear();
      all = false;
    }
    if (edit_text_line(text, input.text, backspaces, spec.char_limit) || cleared) response.mark_changed();
    if (input.key_pressed(keys::ENTER) || input.key_pressed(keys::ESCAPE)) {
      response.surrender_focus();
      focused = false;
      all = false;
    }
  }
  if (all)
    ui.ctx().data().insert_temp(all_id, true);
  else
    ui.ctx().data().remove<bool>(all_id);
  const bool empty = text.empty();
  const std::string shown = empty ? std::string(spec.hint) : spec.password ? masked_text(text) : text;
  const Color32 colour = empty ? ui.visuals().weak_text_color.value_or(ui.visuals().text_color()) : TEXT_FIELD_TEXT;
  const std::shared_ptr<const Galley> galley =
      ui.ctx().layout(LayoutJob::simple_singleline(shown, font, colour));
  const Rect inner{{rect.min.x + look.margin_x, rect.min.y + look.margin_y},
                   {rect.max.x - look.margin_x, rect.max.y - look.margin_y}};
  Painter p = ui.painter().with_clip_rect(inner.expand(1));
  const Pos2 at{inner.min.x, rect.center().y - galley->size().y / 2};
  if (all && !empty)
    p.rect_filled(Rect::from_min_size(at, galley->size()), CornerRadius::same(2), TEXT_FIELD_SELECTION);
  p.galley(at, galley, colour);
  if (focused) {
    const f32 x = empty ? at.x : at.x + galley->size().x + 1;
    p.line_segment({x, inner.min.y + 2}, {x, inner.max.y - 2}, Stroke{1, TEXT_FIELD_TEXT});
  }
  response.widget_info(WidgetInfo::labeled(WidgetType::TextEdit, ui.is_enabled(), shown));
  return response;
}

}  // namespace

Response text_field(Ui& ui, std::string& text, TextFieldSpec spec) {
  const f32 s = spec.touch ? spec.scale : 1.0f;
  const TextFieldLook look = text_field_look(spec);
  const FontId font = font_for_style(spec.text_role, spec.touch, spec.scale);
  const ShapeIdx slot = ui.painter().reserve();
  const std::shared_ptr<const Style> saved = std::make_shared<const Style>(ui.style());
  {
    Style hinted = ui.style();
    hinted.visuals.weak_text_color = TEXT_FIELD_HINT;
    ui.set_style(std::make_shared<const Style>(std::move(hinted)));
  }
  const Response response = text_editor(ui, text, spec, look, font);
  ui.set_style(saved);
  const bool focused = response.has_focus();
  if (ui.is_visible()) {
    const Stroke border = focused ? Stroke{1.5f, TEXT_FIELD_FOCUS_BORDER} : Stroke{1.0f, TEXT_FIELD_BORDER};
    ui.painter().set(slot, RectShape{response.rect(), CornerRadius::same(look.corner_radius), TEXT_FIELD_FILL, border});
  }
  if (focused) store_focused_text(ui.ctx(), text, spec.id);
  paint_focus_ring(ui, response, response.rect(), 8 * s, spec.touch, spec.scale, spec.hint, false);
  if (focused) ui.ctx().output().text_input_rect = ui.ctx().layer_transform(ui.layer_id()).apply(response.rect());
  return response;
}

}  // namespace wq::ui
