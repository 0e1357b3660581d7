#include "wq_hud/front/lobby/note_rows.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {

namespace {

constexpr ui::Color32 NOTE_PALE = ui::Color32::from_rgb(196, 204, 222);
constexpr ui::Color32 CHOICE_ROW_LIT = ui::Color32::from_rgb(46, 56, 80);
constexpr ui::Color32 CHOICE_ROW_CHOSEN = ui::Color32::from_rgb(30, 37, 54);
constexpr ui::Color32 CHOICE_ROW_GOLD = ui::Color32::from_rgb(255, 205, 82);
constexpr ui::Color32 CHOICE_ROW_TEXT = ui::Color32::from_rgb(242, 244, 248);

}  // namespace

ui::Response touch_note_label(ui::Ui& ui, std::string_view text) {
  std::string shown = ui::touch_wording(ui::touch_layout_flag(), text).into_string();
  const f32 wrap = std::max(ui.available_width(), 1.0f);
  return ui::Label(ui::LayoutJob::simple(std::move(shown), ui::body_font(12), NOTE_PALE, wrap)).ui(ui);
}

void choice_rows(ui::Ui& ui, std::string_view group, const ChoiceRowsInput& in) {
  const ui::Id focus = ui::focus_group_begin(ui.ctx(), group);
  const f32 radius = std::clamp(std::round(in.touch ? 8 * in.scale : 8.0f), 0.0f, 255.0f);
  for (usize i = 0; i < in.rows.size(); ++i) {
    const auto [rect, response] = ui.allocate_exact_size({in.width, in.height}, ui::Sense::click());
    const bool selected = i == in.selected;
    const bool lit = response.hovered() || response.has_focus();
    ui::Painter& p = ui.painter();
    if (lit) p.rect_filled(rect, ui::CornerRadius::same(radius), CHOICE_ROW_LIT);
    else if (selected) p.rect_filled(rect, ui::CornerRadius::same(radius), CHOICE_ROW_CHOSEN);
    if (selected) p.rect_stroke(rect, ui::CornerRadius::same(radius), {in.touch ? 2.0f : 1.5f, CHOICE_ROW_GOLD});
    p.text({rect.min.x + in.padding, rect.center().y}, ui::Align2::left_center(), std::string(in.rows[i]), in.font,
           selected ? CHOICE_ROW_GOLD : CHOICE_ROW_TEXT);
    response.widget_info(ui::WidgetInfo::selected_state(ui::WidgetType::SelectableLabel, true, selected, std::string(in.rows[i])));
    ui::paint_focus_ring(ui, response, rect, radius, in.touch, in.scale, in.rows[i], selected);
    ui::Response shown = response;
    if (i < in.hovers.size()) shown = ui::hover_text(response, in.hovers[i]);
    if (shown.clicked() && in.activated != nullptr) *in.activated = i;
  }
  ui::focus_keys_step(ui.ctx(), focus);
}

}  // namespace wq::hud
