#include "wq_hud/panels/help_row.h"

#include <algorithm>
#include <memory>
#include <string>

#include "wq_ui/gui/label.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

std::string touch_worded(std::string_view text) { return std::string(ui::touch_wording(true, text).text()); }

}  // namespace

ui::Response help_wrapped(ui::Ui& ui, std::string text, f32 size, ui::Color32 colour) {
  const f32 wrap = std::max(ui.available_width(), 24.0f);
  return ui::Label(ui::LayoutJob::simple(std::move(text), ui::body_font(size), colour, wrap)).ui(ui);
}

HelpMetrics help_metrics(const ui::Ui& ui) {
  const std::optional<ui::UiMetrics> m = ui::ui_metrics(ui.ctx());
  if (!m || !m->is_touch) return {};
  return {true, m->interact_height / 44.0f};
}

void set_item_spacing(ui::Ui& ui, f32 x, f32 y) {
  ui::Style style = ui.style();
  style.spacing.item_spacing = {x, y};
  ui.set_style(std::make_shared<const ui::Style>(std::move(style)));
}

ui::Response help_row_columns(ui::Ui& ui, std::string_view label, std::string_view text, const HelpMetrics& m) {
  const f32 s = m.touch ? m.s : 1.0f;
  return ui
      .horizontal([&](ui::Ui& row) {
        const ui::Response l = ui::Label(ui::LayoutJob::simple(std::string(label), ui::body_font(13 * s), HELP_LABEL,
                                                               HELP_LABEL_COLUMN * s))
                                   .ui(row);
        if (const f32 pad = HELP_LABEL_COLUMN * s - l.rect().width(); pad > 0) row.add_space(pad);
        help_wrapped(row, std::string(text), 13 * s, HELP_BODY);
      })
      .response;
}

void caption_columns(ui::Ui& row, std::string_view caption, std::string_view text, bool phone, f32 scale) {
  const ui::Response c = ui::dim_caption(row, caption, phone, scale);
  if (const f32 pad = HELP_LABEL_COLUMN - c.rect().width(); pad > 0) row.add_space(pad);
  help_wrapped(row, std::string(text), 13, HELP_BODY);
}

void colour_text_columns(ui::Ui& row, ui::Color32 colour, std::string_view text, const HelpMetrics& m) {
  row.add_space(HELP_LABEL_COLUMN * (m.touch ? m.s : 1.0f));
  help_wrapped(row, std::string(text), 13, colour);
}

ui::Response help_row_stacked(ui::Ui& ui, std::string_view label, std::string_view text) {
  const HelpMetrics m = help_metrics(ui);
  const bool touch = ui::touch_layout_flag();
  const f32 s = m.touch ? m.s : 1.0f;
  return ui
      .vertical([&](ui::Ui& block) {
        set_item_spacing(block, block.spacing().item_spacing.x, 2 * s);
        const std::string l = touch ? touch_worded(label) : std::string(label);
        const std::string t = touch ? touch_worded(text) : std::string(text);
        help_wrapped(block, l, m.touch ? 15 * s : 13, HELP_LABEL);
        help_wrapped(block, t, 13 * s, HELP_BODY);
      })
      .response;
}

ui::Response help_row(ui::Ui& ui, std::string_view label, std::string_view text) {
  if (ui::touch_layout_flag()) return help_row_stacked(ui, label, text);
  return help_row_columns(ui, label, text, help_metrics(ui));
}

}  // namespace wq::hud
