#include "wq_hud/campaign/story/text_job.h"

#include <algorithm>
#include <cmath>

#include "wq_base/utf8.h"

namespace wq::hud::story {

ui::LayoutJob story_text_job(std::string_view text, usize shown, ui::FontId font, ui::Color32 colour, bool italics,
                             f32 wrap_width) {
  usize split = 0;
  for (usize n = 0; n < shown && split < text.size(); ++n) next_code_point(text, split);
  ui::LayoutJob job;
  job.wrap.max_width = std::isnan(wrap_width) ? 20.0f : std::max(wrap_width, 20.0f);
  ui::TextFormat format = ui::TextFormat::simple(font, colour);
  format.italics = italics;
  format.line_height = 1.28f * font.size;
  if (split > 0) job.append(text.substr(0, split), 0, format);
  if (split < text.size()) {
    format.color = ui::TRANSPARENT;
    job.append(text.substr(split), 0, format);
  }
  return job;
}

}  // namespace wq::hud::story
