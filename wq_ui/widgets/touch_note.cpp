#include "wq_ui/widgets/touch_note.h"

#include <string>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {

Id touch_input_flag_id() { return Id::make("touch_input_flag"); }

constexpr Color32 TOUCH_NOTE_COLOUR = Color32::from_rgb(196, 204, 222);

}  // namespace

void set_touch_input_flag(Context& ctx, bool touch) { ctx.data().insert_temp(touch_input_flag_id(), touch); }

bool touch_input_flag(const Context& ctx) { return ctx.data().get_temp<bool>(touch_input_flag_id()).value_or(false); }

void touch_note_line(Ui& ui, std::string_view text) {
  if (!touch_input_flag(ui.ctx())) return;
  f32 size = 13;
  if (const std::optional<UiMetrics> m = ui_metrics(ui.ctx()); m && m->is_touch) size = 13 * m->interact_height / 44;
  const auto g = ui.painter().layout_no_wrap(std::string(text), body_font(size), TOUCH_NOTE_COLOUR);
  const auto [rect, response] = ui.allocate_exact_size(g->size(), Sense::hover());
  ui.painter().galley(rect.min, g, TOUCH_NOTE_COLOUR);
  response.widget_info(WidgetInfo::labeled(WidgetType::Label, true, std::string(text)));
}

}  // namespace wq::ui
