#include "wq_ui/gui/zoom.h"

#include <cmath>

#include "wq_ui/gui/text.h"

namespace wq::ui {

void zoom_shape(Context& ctx, Shape& shape, f32 scale, Vec2 offset) {
  const TSTransform t{scale, offset};
  auto* text = std::get_if<TextShape>(&shape);
  if (text == nullptr || !text->galley || !text->galley->job) {
    transform_shape(shape, t);
    return;
  }
  LayoutJob job = *text->galley->job;
  for (LayoutSection& section : job.sections) {
    TextFormat& f = section.format;
    f.font_id.size *= scale;
    f.extra_letter_spacing *= scale;
    if (f.line_height) *f.line_height *= scale;
    f.underline.width *= scale;
    f.strikethrough.width *= scale;
    section.leading_space *= scale;
  }
  if (std::isfinite(job.wrap.max_width)) job.wrap.max_width *= scale;
  job.first_row_min_height *= scale;
  text->pos = t.apply(text->pos);
  text->galley = ctx.layout(std::move(job));
}

}  // namespace wq::ui
