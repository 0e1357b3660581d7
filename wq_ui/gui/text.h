#pragma once
// Text layout: a layout job (text in sections, each with its font and look, and
// the wrapping rules) becomes a galley (rows of placed glyphs) that painters draw.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "wq_base/utf8.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {

struct TextFormat {
  FontId font_id;
  f32 extra_letter_spacing = 0;
  std::optional<f32> line_height;  // points; none = the font's own
  Color32 color = PLACEHOLDER;
  Color32 background = TRANSPARENT;
  bool italics = false;
  Stroke underline;
  Stroke strikethrough;
  static TextFormat simple(FontId font, Color32 color) {
    TextFormat f;
    f.font_id = std::move(font);
    f.color = color;
    return f;
  }
  friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

struct LayoutSection {
  f32 leading_space = 0;  // points before the section's first character
  std::size_t byte_begin = 0;
  std::size_t byte_end = 0;
  TextFormat format;
  friend bool operator==(const LayoutSection&, const LayoutSection&) = default;
};

struct TextWrapping {
  f32 max_width = std::numeric_limits<f32>::infinity();
  std::size_t max_rows = std::numeric_limits<std::size_t>::max();
  // Break between any two characters rather than at spaces first.
  bool break_anywhere = false;
  // Put at the end of the last row when text is cut by max_rows; none = cut silently.
  std::optional<char32_t> overflow_character = U'\u2026';
  friend bool operator==(const TextWrapping&, const TextWrapping&) = default;
};

struct LayoutJob {
  std::string text;  // UTF-8
  std::vector<LayoutSection> sections;
  TextWrapping wrap;
  f32 first_row_min_height = 0;
  bool break_on_newline = true;
  Align halign = Align::Min;

  // One section of the whole text.
  static LayoutJob simple(std::string text, FontId font, Color32 color, f32 wrap_width);
  static LayoutJob simple_singleline(std::string text, FontId font, Color32 color);
  void append(std::string_view text, f32 leading_space, TextFormat format);
  friend bool operator==(const LayoutJob&, const LayoutJob&) = default;
};

struct Glyph {
  char32_t chr = 0;
  Pos2 pos;            // pen position on the row's top line, relative to the galley
  f32 advance = 0;
  f32 line_height = 0;
  Rect quad;           // picture relative to pos
  Rect uv;
  bool visible = false;
  u32 section_index = 0;
};

struct Row {
  std::vector<Glyph> glyphs;
  Rect rect;  // relative to the galley
  bool ends_with_newline = false;
};

struct Galley {
  std::shared_ptr<const LayoutJob> job;
  std::vector<Row> rows;
  // True when text was left out (max rows); the overflow character then ends the last row.
  bool elided = false;
  Rect rect;  // bounds of all rows, relative to the galley's position
  // True when every font was baked at its own size (false: a stand-in size was scaled).
  bool exact_fonts = true;
  Vec2 size() const { return rect.size(); }
  // The text as laid out (with the overflow character when elided).
  std::string text() const;
  std::size_t glyph_count() const;
};

// Lays out without caching.
std::shared_ptr<const Galley> layout(Fonts& fonts, LayoutJob job);

// The galleys of recent frames, reused while a frame asks for the same job; a
// galley not asked for during a whole frame is dropped at its end.
class GalleyCache {
 public:
  std::shared_ptr<const Galley> layout(Fonts& fonts, LayoutJob job);
  void end_frame();
  void clear() { entries_.clear(); }

 private:
  struct Entry {
    std::shared_ptr<const Galley> galley;
    u64 last_used = 0;
  };
  std::unordered_multimap<u64, Entry> entries_;
  u64 generation_ = 1;
};

// UTF-8 decoding shared by the layout and its users; invalid bytes decode as U+FFFD.
using wq::append_utf8;
using wq::decode_utf8;

}  // namespace wq::ui
