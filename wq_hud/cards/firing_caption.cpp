#include "wq_hud/cards/firing_caption.h"

#include <fmt/format.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

std::string caption_of(std::string_view name, bool push) {
  return fmt::format("FIRING \u00b7 {}'s {}", name, push ? "push" : "line");
}

// The byte length of the first `n` characters of UTF-8 text.
usize utf8_prefix(std::string_view text, usize n) {
  usize at = 0;
  for (usize chars = 0; at < text.size() && chars < n; ++chars) {
    ++at;
    while (at < text.size() && (static_cast<u8>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

usize utf8_length(std::string_view text) {
  usize n = 0;
  for (const char c : text) n += (static_cast<u8>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

f32 caption_width(ui::Context& ctx, std::string_view text) {
  return ctx.layout_no_wrap(std::string(text), ui::display_font(11), ui::LIGHT_TEXT)->size().x;
}

std::string firing_chip_text(ui::Context& ctx, std::string_view name, f32 max_width, bool push) {
  std::string caption = caption_of(name, push);
  if (caption_width(ctx, caption) <= max_width) return caption;
  for (usize keep = utf8_length(name); keep-- > 1;) {
    caption = caption_of(std::string(name.substr(0, utf8_prefix(name, keep))) + "\u2026", push);
    if (caption_width(ctx, caption) <= max_width) return caption;
  }
  return caption_of("\u2026", push);
}

}  // namespace wq::hud
