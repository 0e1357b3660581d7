#include "wq_hud/msgbar/runs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/fit_text.h"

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

std::shared_ptr<const ui::Galley> fitted_runs(ui::Context& ctx, std::span<const ColouredRun> runs, const ui::FontId& font,
                                              f32 width, f32 alpha) {
  // Each byte of the joined text knows its run's colour.
  const std::string full = runs_text(runs);
  std::vector<Color32> colour_of;
  colour_of.reserve(full.size());
  for (const ColouredRun& run : runs) colour_of.insert(colour_of.end(), run.text.size(), run.colour);
  // The words as the fitting below splits them.
  const std::vector<std::pair<usize, usize>> words = ui::word_ranges(full);
  // The first `k` words joined by single spaces, each space in the colour of the gap it stands for.
  const auto first_words = [&](usize k) {
    std::vector<ColouredRun> out;
    const auto put = [&](std::string_view text, Color32 colour) {
      if (out.empty() || out.back().colour != colour) out.push_back({std::string(), colour});
      out.back().text += text;
    };
    for (usize w = 0; w < k; ++w) {
      if (w) put(" ", colour_of[words[w - 1].second]);
      for (usize b = words[w].first; b < words[w].second; ++b) put(std::string_view(full).substr(b, 1), colour_of[b]);
    }
    return out;
  };
  constexpr std::string_view ELLIPSIS = "\u2026";
  const std::string shown = ui::ellipsize_text(ctx, full, font, BAR_LIGHT, width, 1)->text();
  std::vector<ColouredRun> kept = first_words(words.size());
  if (shown != runs_text(kept)) {
    if (!shown.ends_with(ELLIPSIS)) {
      // Not even the first word with "…" fits: the whole text, wrapped at the width and never cut.
      ui::LayoutJob job = coloured_runs_job(runs, font, std::max(width, 1.0f), alpha);
      job.wrap.max_rows = std::numeric_limits<usize>::max();
      job.wrap.break_anywhere = false;
      return ctx.layout(std::move(job));
    }
    const std::string_view cut = std::string_view(shown).substr(0, shown.size() - ELLIPSIS.size());
    const usize k = static_cast<usize>(std::ranges::count(cut, ' ')) + 1;
    kept = first_words(std::min(k, words.size()));
    kept.push_back({std::string(ELLIPSIS), kept.empty() ? BAR_LIGHT : kept.back().colour});
  }
  // Already fitted: laid out on one row as it stands.
  return ctx.layout(coloured_runs_job(kept, font, std::numeric_limits<f32>::infinity(), alpha));
}

}  // namespace wq::hud
