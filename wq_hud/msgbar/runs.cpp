#include "wq_hud/msgbar/runs.h"

#include <algorithm>
#include <cmath>

namespace wq::hud {

Color32 fade_colour(Color32 c, f32 factor) {
  const auto f = [&](u8 v) {
    const f64 x = std::round(static_cast<f64>(v) * static_cast<f64>(factor));
    return static_cast<u8>(std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 255.0));
  };
  return Color32::from_rgba_premultiplied(f(c.r), f(c.g), f(c.b), f(c.a));
}

ui::LayoutJob coloured_runs_job(std::span<const ColouredRun> runs, const ui::FontId& font, f32 width, f32 alpha) {
  ui::LayoutJob job;
  for (const ColouredRun& run : runs) {
    const ui::TextFormat format = ui::TextFormat::simple(font, fade_colour(run.colour, alpha));
    // A run in the format of the one before it joins that section.
    if (!job.sections.empty() && job.sections.back().format == format) {
      job.text += run.text;
      job.sections.back().byte_end = job.text.size();
      continue;
    }
    job.append(run.text, 0, format);
  }
  job.wrap.max_rows = 1;
  job.wrap.break_anywhere = true;
  job.wrap.overflow_character = U'\u2026';
  job.wrap.max_width = width;
  return job;
}

}  // namespace wq::hud
