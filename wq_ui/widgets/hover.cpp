#include "wq_ui/widgets/hover.h"

#include <limits>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/words.h"

namespace wq::ui {

ui::Response hover_text(const ui::Response& response, std::string_view text) {
  if (text.empty()) return response;
  const Wording w = touch_wording(touch_layout_flag(), text);
  return response.on_hover_ui([&](ui::Ui& tip) { hover_text_tooltip_body(tip, std::string(w.text())); });
}

void hover_text_tooltip_body(ui::Ui& ui, std::string text) {
  constexpr ui::Color32 TOOLTIP_GREY = ui::Color32::from_rgb(196, 204, 222);
  ui::Label(ui::LayoutJob::simple(std::move(text), body_font(12), TOOLTIP_GREY, std::numeric_limits<f32>::infinity()))
      .ui(ui);
}

ui::Response hover_text_string(const ui::Response& response, const std::string& text) { return hover_text(response, text); }

ui::Response hover_text_owned(const ui::Response& response, std::string text) { return hover_text(response, text); }

f32 font_line_height(ui::Context& ctx, bool scaled, f32 scale, const TextRole& style) {
  return ctx.layout_no_wrap("Ag", font_for_style(style, scaled, scale), ui::Color32::from_rgb(242, 244, 248))->size().y;
}

ui::Response disabled_hover_text(const ui::Response& response, std::string_view text) {
  return response.on_disabled_hover_text(text);
}

f64 input_time(const ui::Context& ctx) { return ctx.input().time; }

}  // namespace wq::ui
