#include "wq_ui/widgets/fit_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {

std::shared_ptr<const ui::Galley> layout_wrapped_text(ui::Context& ctx, std::string text, const ui::FontId& font,
                                                     ui::Color32 colour, f32 width) {
  return ctx.layout(ui::LayoutJob::simple(std::move(text), font, colour, std::max(width, 1.0f)));
}

namespace {

bool layout_fits(const ui::Galley& g, f32 width, usize rows) {
  if (g.rows.size() > rows) return false;
  return std::ranges::all_of(g.rows, [&](const ui::Row& r) { return r.rect.width() <= width + 0.5f; });
}

}  // namespace

std::vector<std::pair<usize, usize>> word_ranges(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  std::vector<std::pair<usize, usize>> words;
  for (usize i = 0; i < text.size();) {
    while (i < text.size() && blank(text[i])) ++i;
    usize j = i;
    while (j < text.size() && !blank(text[j])) ++j;
    if (j > i) words.emplace_back(i, j);
    i = j;
  }
  return words;
}

std::shared_ptr<const ui::Galley> ellipsize_text(ui::Context& ctx, std::string_view text, const ui::FontId& font,
                                                 ui::Color32 colour, f32 width, usize rows) {
  std::vector<std::string_view> words;
  for (const auto& [first, last] : word_ranges(text)) words.push_back(text.substr(first, last - first));
  const auto joined = [&](usize k) {
    std::string out;
    for (usize i = 0; i < k; ++i) {
      if (i) out += ' ';
      out += words[i];
    }
    return out;
  };
  auto whole = layout_wrapped_text(ctx, joined(words.size()), font, colour, width);
  if (layout_fits(*whole, width, rows)) return whole;
  for (usize k = words.size(); k-- > 1;) {
    auto cut = layout_wrapped_text(ctx, joined(k) + "\u2026", font, colour, width);
    if (layout_fits(*cut, width, rows)) return cut;
  }
  return layout_wrapped_text(ctx, std::string(text), font, colour, width);
}

}  // namespace wq::ui
