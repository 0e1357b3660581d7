#include "wq_ui/gui/label.h"

#include <cmath>

namespace wq::ui {

Label::Label(std::string text) : text_(std::move(text)) {}
Label::Label(LayoutJob job) : job_(std::move(job)) {}

LayoutJob Label::job_for(const Ui& ui) const {
  LayoutJob job;
  if (job_) {
    job = *job_;
  } else {
    job = LayoutJob::simple(*text_, ui.style().text_font(TextStyle::Body), PLACEHOLDER,
                            std::numeric_limits<f32>::infinity());
  }
  const bool wrap = wrap_.value_or(!ui.layout().is_horizontal());
  if (wrap && std::isinf(job.wrap.max_width)) job.wrap.max_width = std::max(1.0f, ui.available_width());
  if (wrap_ == false) job.wrap.max_width = std::numeric_limits<f32>::infinity();
  return job;
}

Response Label::ui(Ui& ui) const {
  auto galley = ui.ctx().layout(job_for(ui));
  auto [rect, response] = ui.allocate_exact_size(galley->size(), sense_);
  const Color32 fallback = ui.visuals().text_color();
  ui.painter().galley(rect.min - galley->rect.min.to_vec2(), galley, fallback);
  response.widget_info(WidgetInfo::labeled(WidgetType::Label, ui.is_enabled(), galley->text()));
  return response;
}

}  // namespace wq::ui
