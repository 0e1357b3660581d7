#include "wq_ui/widgets/text_field.h"

#include <algorithm>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {
namespace {

constexpr const char* BACKSPACE_KEY = "Backspace";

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

Response text_field(Ui& ui, std::string& text, const TextFieldSpec& spec) {
  const bool touch = ui_metrics(ui.ctx()).has_value();
  const f32 size = touch ? spec.tall_text_size : spec.text_size;
  const f32 height = touch ? 44.0f : 28.0f;
  const f32 width = std::min(spec.width, std::max(ui.available_width(), 40.0f));
  const std::pair<Rect, Response> placed = ui.allocate_exact_size({width, height}, Sense::click());
  const Rect rect = placed.first;
  Response response = ui.interact(rect, spec.id, Sense::click());
  if (response.clicked()) response.request_focus();
  const InputState& input = ui.ctx().input();
  bool focused = response.has_focus();
  if (focused && ui.is_enabled()) {
    usize backspaces = 0;
    for (const event::Key& key : input.key_events)
      if (key.pressed && key.key == BACKSPACE_KEY) ++backspaces;
    if (edit_text_line(text, input.text, backspaces, spec.max_chars)) response.mark_changed();
    if (input.key_pressed(keys::ENTER) || input.key_pressed(keys::ESCAPE)) {
      response.surrender_focus();
      focused = false;
    }
  }
  Painter& p = ui.painter();
  p.rect_filled(rect, CornerRadius::same(6), ui::DARK_FILL);
  p.rect_stroke(rect, CornerRadius::same(6), Stroke{1, focused ? ui::GOLD : ui::RIM});
  const bool empty = text.empty();
  const std::string shown = empty ? std::string(spec.hint) : spec.masked ? masked_text(text) : text;
  const std::shared_ptr<const Galley> galley = ui.ctx().layout(LayoutJob::simple_singleline(
      shown, body_font(size), empty ? ui::DIM_TEXT : ui::LIGHT_TEXT));
  const Pos2 at{rect.min.x + 8, rect.center().y - galley->size().y / 2};
  p.galley(at, galley, ui::LIGHT_TEXT);
  if (focused) {
    const f32 x = empty ? at.x : at.x + galley->size().x + 1;
    p.line_segment({x, rect.min.y + 6}, {x, rect.max.y - 6}, Stroke{1, ui::LIGHT_TEXT});
  }
  response.widget_info(WidgetInfo::labeled(WidgetType::TextEdit, ui.is_enabled(), shown));
  return response;
}

}  // namespace wq::ui
