#include "wq_ui/widgets/formatters.h"

namespace wq::ui {

std::shared_ptr<const ui::Galley> layout_text(ui::Context& ctx, std::string text, ui::FontId font, ui::Color32 colour, f32 max_width) {
  ui::LayoutJob job = ui::LayoutJob::simple(std::move(text), std::move(font), colour, max_width);
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  job.wrap.overflow_character = U'\u2026';
  return ctx.layout(std::move(job));
}

}  // namespace wq::ui
