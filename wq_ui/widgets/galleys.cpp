#include "wq_ui/widgets/galleys.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/text_fit.h"

namespace wq::ui {
namespace {

constexpr std::string_view DOT = " \u00b7 ";

LayoutJob wrapped_job(std::string text, const FontId& font, Color32 colour, f32 width, usize rows, bool anywhere,
                      std::optional<f32> line_height) {
  LayoutJob job = LayoutJob::simple(std::move(text), font, colour, width);
  job.wrap.max_rows = rows;
  job.wrap.break_anywhere = anywhere;
  job.wrap.overflow_character = U'\u2026';
  if (line_height)
    for (LayoutSection& s : job.sections) s.format.line_height = line_height;
  return job;
}

f32 line_width(Context& ctx, const std::string& text, const FontId& font, Color32 colour) {
  return ctx.layout_no_wrap(text, font, colour)->size().x;
}

std::vector<std::string> split_on(std::string_view text, std::string_view sep) {
  std::vector<std::string> out;
  usize at = 0;
  while (true) {
    const usize next = text.find(sep, at);
    out.emplace_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) break;
    at = next + sep.size();
  }
  return out;
}

std::string join_on(std::span<const std::string> parts, std::string_view sep) {
  std::string out;
  for (usize i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : std::string()) + parts[i];
  return out;
}

constexpr usize NO_LIMIT = std::numeric_limits<usize>::max();

GalleyRef try_wording(Context& ctx, const std::string& wording, const FontId& font, Color32 colour, f32 w, usize rows,
                      bool dots, std::optional<f32> line_height) {
  if (wording.find('\n') != std::string::npos) {
    const std::vector<std::string> lines = split_on(wording, "\n");
    if (lines.size() > rows) return nullptr;
    for (const std::string& l : lines)
      if (line_width(ctx, l, font, colour) > w) return nullptr;
    return ctx.layout(wrapped_job(wording, font, colour, w + 0.5f, NO_LIMIT, false, line_height));
  }
  if (!dots) {
    GalleyRef g = ctx.layout(wrapped_job(wording, font, colour, w, rows, false, line_height));
    if (g->elided || g->size().x > w + 0.5f) return nullptr;
    return g;
  }
  const std::vector<std::string> pieces = split_on(wording, DOT);
  std::vector<std::string> lines;
  for (const std::string& piece : pieces) {
    if (!lines.empty()) {
      const std::string joined = lines.back() + std::string(DOT) + piece;
      if (line_width(ctx, joined, font, colour) <= w) {
        lines.back() = joined;
        continue;
      }
    }
    if (line_width(ctx, piece, font, colour) > w) return nullptr;
    lines.push_back(piece);
  }
  if (lines.size() == 2 && rows >= 2) {
    std::vector<TextPiece> parts;
    parts.reserve(pieces.size());
    for (const std::string& piece : pieces) parts.push_back({piece, std::nullopt});
    if (std::optional<DotSplit> split = best_dot_split(ctx, parts, 1, parts.size() - 1, font, colour, w))
      lines = {std::move(split->first_line), std::move(split->second_line)};
  }
  if (lines.size() > rows) return nullptr;
  return ctx.layout(wrapped_job(join_on(lines, "\n"), font, colour, w + 0.5f, NO_LIMIT, false, line_height));
}

}  // namespace

GalleyRef first_fitting_galley(Context& ctx, std::span<const std::string> wordings, const FontId& font, Color32 colour,
                               f32 width, usize most_rows, bool dot_breaks, std::optional<f32> line_height) {
  const f32 w = std::max(width, 1.0f);
  for (const std::string& wording : wordings)
    if (GalleyRef g = try_wording(ctx, wording, font, colour, w, most_rows, dot_breaks, line_height)) return g;
  return nullptr;
}

GalleyRef dot_line_galley(Context& ctx, std::span<const std::string> wordings, const FontId& font, Color32 colour,
                          f32 width, usize most_rows, bool dot_breaks, std::optional<f32> line_height) {
  if (GalleyRef g = first_fitting_galley(ctx, wordings, font, colour, width, most_rows, dot_breaks, line_height)) return g;
  const std::string last = wordings.empty() ? std::string() : wordings.back();
  return ctx.layout(wrapped_job(last, font, colour, std::max(width, 1.0f), most_rows, true, line_height));
}

GalleyRef wrapped_galley(Context& ctx, std::string_view text, f32 size, Color32 colour, f32 wrap_width, usize most_rows) {
  return ctx.layout(wrapped_job(std::string(text), body_font(size), colour, wrap_width, most_rows, false, std::nullopt));
}

GalleyRef centred_wrapped_galley(Context& ctx, std::string_view text, f32 size, Color32 colour, f32 wrap_width,
                                 usize most_rows) {
  LayoutJob job = wrapped_job(std::string(text), body_font(size), colour, wrap_width, most_rows, false, std::nullopt);
  job.halign = Align::Center;
  return ctx.layout(std::move(job));
}

GalleyRef light_line_galley(bool touch, f32 scale, Context& ctx, std::string_view text, f32 wrap_width) {
  return ctx.layout(
      wrapped_job(std::string(text), body_font(touch ? 12 * scale : 11), LIGHT_TEXT, wrap_width, NO_LIMIT, false, {}));
}

GalleyRef fit_name_line(Context& ctx, std::string_view name, bool touch, f32 scale, f32 width) {
  const f32 size = touch ? 13 * scale : 12;
  if (line_width(ctx, std::string(name), body_font(size), LIGHT_TEXT) <= width)
    return centred_wrapped_galley(ctx, name, size, LIGHT_TEXT, width, 1);
  return shrink_name_to_fit(ctx, name, touch, scale, width);
}

GalleyRef shrink_name_to_fit(Context& ctx, std::string_view name, bool touch, f32 scale, f32 width) {
  const f32 sizes[] = {touch ? 13 * scale : 12, touch ? 12 * scale : 11};
  for (f32 size : sizes) {
    GalleyRef g = centred_wrapped_galley(ctx, name, size, LIGHT_TEXT, width, 2);
    const bool rows_fit = std::ranges::all_of(g->rows, [&](const Row& r) { return r.rect.width() <= width + 0.5f; });
    if (!g->elided && rows_fit) return g;
  }
  return centred_wrapped_galley(ctx, name, sizes[1], LIGHT_TEXT, width, 2);
}

f32 word_fitting_size(Context& ctx, std::string_view text, f32 size, f32 width, f32 least) {
  f32 widest = 0;
  for (const std::string& word : split_on(text, " "))
    if (!word.empty()) widest = std::max(widest, line_width(ctx, word, body_font(size), LIGHT_TEXT));
  if (widest <= width || widest <= 0) return size;
  // In half points, so that a row of tiles bakes few sizes. Glyph advances
  // snap to whole pixels, so a smaller size is not always narrower in step:
  // the widest word is measured again until it fits.
  const f32 lowest = size * least;
  f32 fitted = std::max(std::floor(size * width / widest * 2) / 2, lowest);
  const auto widest_at = [&](f32 at) {
    f32 w = 0;
    for (const std::string& word : split_on(text, " "))
      if (!word.empty()) w = std::max(w, line_width(ctx, word, body_font(at), LIGHT_TEXT));
    return w;
  };
  while (fitted - 0.5f >= lowest && widest_at(fitted) > width) fitted -= 0.5f;
  return fitted;
}

GalleyRef whole_words_galley(Context& ctx, std::string_view text, f32 size, Color32 colour, f32 width, usize most_rows,
                             bool centred, f32 least) {
  const f32 fitted = word_fitting_size(ctx, text, size, width, least);
  const FontId font = body_font(fitted);
  std::string words;
  for (const std::string& word : split_on(text, " ")) {
    if (!words.empty()) words += ' ';
    if (line_width(ctx, word, font, LIGHT_TEXT) <= width) {
      words += word;
      continue;
    }
    std::string cut = word;
    while (!cut.empty()) {
      // One whole UTF-8 character off the end: its continuation bytes, then its lead.
      while (!cut.empty() && (static_cast<u8>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
      if (!cut.empty()) cut.pop_back();
      if (line_width(ctx, cut + "\u2026", font, LIGHT_TEXT) <= width) break;
    }
    words += cut + "\u2026";
  }
  LayoutJob job = wrapped_job(std::move(words), font, colour, width, most_rows, false, std::nullopt);
  if (centred) job.halign = Align::Center;
  return ctx.layout(std::move(job));
}

}  // namespace wq::ui
