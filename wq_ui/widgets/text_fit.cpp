#include "wq_ui/widgets/text_fit.h"

#include <cmath>
#include <limits>

#include "wq_base/numfmt.h"
#include "wq_ui/widgets/formatters.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {

std::string utf8(const std::u32string& chars, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n && i < chars.size(); ++i) ui::append_utf8(out, chars[i]);
  return out;
}

std::string join(const std::vector<TextPiece>& pieces, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out.append(DOT_SEPARATOR);
    out.append(pieces[i].text);
  }
  return out;
}

struct Measured {
  DotSplit split;
  f32 wider = 0;
  bool fits = false;
};

Measured measure_split(ui::Context& ctx, const std::vector<TextPiece>& pieces, std::size_t i, const ui::FontId& font, ui::Color32 colour,
                       f32 max_width) {
  Measured m;
  m.split = DotSplit{join(pieces, 0, i), join(pieces, i, pieces.size()), i};
  const f32 w1 = text_width(ctx, font, colour, m.split.first_line);
  const f32 w2 = text_width(ctx, font, colour, m.split.second_line);
  m.wider = std::max(w1, w2);
  m.fits = w1 <= max_width && w2 <= max_width;
  return m;
}

}  // namespace

std::shared_ptr<const ui::Galley> fit_text_to_width(ui::Context& ctx, std::string_view text, f32 start, f32 display_floor,
                                                    f32 body_floor, f32 max_width, bool display_first, ui::Color32 colour) {
  struct Try {
    ui::FontId (*font)(f32);
    f32 floor;
  };
  std::vector<Try> tries;
  if (display_first) tries.push_back({display_font, display_floor});
  tries.push_back({body_font, body_floor});
  const std::string owned(text);
  for (const Try& t : tries) {
    f32 size = start;
    while (true) {
      auto g = ctx.layout_no_wrap(owned, t.font(size), colour);
      if (g->size().x <= max_width) return g;
      if (size <= t.floor) break;
      size = std::max(size - 0.5f, t.floor);
    }
  }
  std::u32string chars = ui::decode_utf8(text);
  while (chars.size() >= 2) {
    chars.pop_back();
    auto g = ctx.layout_no_wrap(utf8(chars, chars.size()) + std::string(ELLIPSIS), body_font(body_floor), colour);
    if (g->size().x <= max_width) return g;
  }
  return ctx.layout_no_wrap(std::string(ELLIPSIS), body_font(body_floor), colour);
}

std::shared_ptr<const ui::Galley> fit_body_text(ui::Context& ctx, std::string_view text, f32 max_width, f32 start, f32 floor,
                                                ui::Color32 colour) {
  const std::string owned(text);
  f32 size = start;
  auto g = ctx.layout_no_wrap(owned, body_font(size), colour);
  while (g->size().x > max_width && size > floor) {
    size = std::max(size - 0.5f, floor);
    g = ctx.layout_no_wrap(owned, body_font(size), colour);
  }
  if (g->size().x <= max_width) return g;
  std::string_view head = text;
  std::string_view tail;
  const std::size_t note = text.rfind(" (");
  if (note != std::string_view::npos && text.ends_with(")")) {
    head = text.substr(0, note);
    tail = text.substr(note);
  }
  const std::u32string chars = ui::decode_utf8(head);
  for (std::size_t j = chars.size() + 1; j-- > 0;) {
    g = ctx.layout_no_wrap(utf8(chars, j) + std::string(ELLIPSIS) + std::string(tail), body_font(floor), colour);
    if (g->size().x <= max_width) return g;
  }
  return g;
}

std::shared_ptr<const ui::Galley> elided_line_galley(ui::Context& ctx, std::string_view text, const ui::FontId& font, f32 max_width) {
  return layout_text(ctx, std::string(text), font, ui::Color32::from_rgb(196, 204, 222), std::max(max_width, 1.0f));
}

f32 text_width(ui::Context& ctx, const ui::FontId& font, ui::Color32 colour, std::string_view text) {
  return ctx.layout_no_wrap(std::string(text), font, colour)->size().x;
}

std::optional<DotSplit> first_dot_split(ui::Context& ctx, const std::vector<TextPiece>& pieces, std::size_t first, std::size_t last,
                                        const ui::FontId& font, ui::Color32 colour, f32 max_width) {
  for (std::size_t i = first; i <= last && i <= pieces.size(); ++i) {
    Measured m = measure_split(ctx, pieces, i, font, colour, max_width);
    if (m.fits) return std::move(m.split);
  }
  return std::nullopt;
}

std::optional<DotSplit> best_dot_split(ui::Context& ctx, const std::vector<TextPiece>& pieces, std::size_t first, std::size_t last,
                                       const ui::FontId& font, ui::Color32 colour, f32 max_width) {
  std::optional<DotSplit> found = first_dot_split(ctx, pieces, first, last, font, colour, max_width);
  if (!found) return std::nullopt;
  Measured best = measure_split(ctx, pieces, found->point, font, colour, max_width);
  for (std::size_t i = found->point + 1; i <= last && i <= pieces.size(); ++i) {
    Measured m = measure_split(ctx, pieces, i, font, colour, max_width);
    if (m.fits && m.wider <= best.wider) best = std::move(m);
  }
  return std::move(best.split);
}

std::string format_trimmed_number(f64 value) {
  if (std::abs(value - std::trunc(value)) < 1e-9) return fmt_fixed(value, 0);
  std::string s = fmt_fixed(value, 2);
  if (s.find('.') == std::string::npos) return s;  // not finite
  while (s.ends_with('0')) s.pop_back();
  if (s.ends_with('.')) s.pop_back();
  return s;
}

void for_each_text_char(std::string_view text, std::string& out) {
  for (char c : text) out.push_back(c >= '0' && c <= '9' ? '0' : c);
}

std::vector<TextPiece> zero_digit_pieces(const std::vector<TextPiece>& pieces) {
  std::vector<TextPiece> out;
  out.reserve(pieces.size());
  for (const TextPiece& p : pieces) {
    TextPiece z{{}, p.colour};
    for_each_text_char(p.text, z.text);
    out.push_back(std::move(z));
  }
  return out;
}

}  // namespace wq::ui
