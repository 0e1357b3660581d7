#include "wq_ui/gui/text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace wq::ui {

LayoutJob LayoutJob::simple(std::string text, FontId font, Color32 color, f32 wrap_width) {
  LayoutJob job;
  job.sections.push_back(LayoutSection{0, 0, text.size(), TextFormat::simple(std::move(font), color)});
  job.text = std::move(text);
  job.wrap.max_width = wrap_width;
  return job;
}

LayoutJob LayoutJob::simple_singleline(std::string text, FontId font, Color32 color) {
  LayoutJob job = simple(std::move(text), std::move(font), color, std::numeric_limits<f32>::infinity());
  job.break_on_newline = false;
  return job;
}

void LayoutJob::append(std::string_view more, f32 leading_space, TextFormat format) {
  const std::size_t begin = text.size();
  text.append(more);
  sections.push_back(LayoutSection{leading_space, begin, text.size(), std::move(format)});
}

std::string Galley::text() const {
  std::string out;
  for (const Row& row : rows) {
    for (const Glyph& g : row.glyphs) append_utf8(out, g.chr);
    if (row.ends_with_newline) out.push_back('\n');
  }
  return out;
}

std::size_t Galley::glyph_count() const {
  std::size_t n = 0;
  for (const Row& row : rows) n += row.glyphs.size();
  return n;
}

namespace {

struct SectionFont {
  ResolvedFont font;
  f32 line_height = 0;
  f32 ascent = 0;
};

struct Placed {
  Glyph glyph;
  f32 ascent = 0;
  bool is_space = false;
};

struct RowBuild {
  std::vector<Placed> glyphs;
  bool ends_with_newline = false;
  u32 empty_section = 0;  // the section whose font sizes an empty row
};

f32 row_right(const RowBuild& r) {
  if (r.glyphs.empty()) return 0;
  const Glyph& g = r.glyphs.back().glyph;
  return g.pos.x + g.advance;
}

// The spaces a row may break after; a no-break space (U+00A0) keeps its neighbours together ("30 s").
bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

}  // namespace

std::shared_ptr<const Galley> layout(Fonts& fonts, LayoutJob job_in) {
  auto job = std::make_shared<LayoutJob>(std::move(job_in));
  if (job->sections.empty()) job->sections.push_back(LayoutSection{0, 0, job->text.size(), TextFormat{}});

  // Every size and character first (a bake invalidates resolved fonts), then resolve.
  std::vector<std::u32string> section_chars;
  for (const LayoutSection& s : job->sections) {
    const std::size_t b = std::min(s.byte_begin, job->text.size());
    const std::size_t e = std::clamp(s.byte_end, b, job->text.size());
    section_chars.push_back(decode_utf8(std::string_view(job->text).substr(b, e - b)));
    std::u32string need = section_chars.back();
    if (job->wrap.overflow_character) need.push_back(*job->wrap.overflow_character);
    fonts.prepare(s.format.font_id, need);
  }
  std::vector<SectionFont> sf;
  auto galley = std::make_shared<Galley>();
  for (const LayoutSection& s : job->sections) {
    SectionFont f{fonts.resolve(s.format.font_id), 0, 0};
    f.line_height = s.format.line_height.value_or(f.font.row_height());
    f.ascent = f.font.ascent();
    galley->exact_fonts = galley->exact_fonts && f.font.exact();
    sf.push_back(f);
  }

  const TextWrapping& wrap = job->wrap;
  const f32 max_width = wrap.max_width;
  std::vector<RowBuild> rows(1);
  bool elided = false;

  auto make_glyph = [&](char32_t c, u32 si, f32 x) {
    Placed p;
    const SectionFont& f = sf[si];
    GlyphInfo info;
    if (c == U'\t') {
      info = f.font.glyph(U' ');
      info.advance *= 4;
      info.visible = false;
    } else if (c < 0x20) {
      info = GlyphInfo{};
    } else {
      info = f.font.glyph(c);
    }
    p.glyph.chr = c;
    p.glyph.pos = {x, 0};
    p.glyph.advance = info.advance + job->sections[si].format.extra_letter_spacing;
    p.glyph.line_height = f.line_height;
    p.glyph.quad = info.quad;
    p.glyph.uv = info.uv;
    p.glyph.visible = info.visible;
    p.glyph.section_index = si;
    p.ascent = f.ascent;
    p.is_space = is_space(c);
    return p;
  };

  // Starts a new row; false when max_rows forbids it.
  auto new_row = [&](u32 si) {
    if (rows.size() >= wrap.max_rows) {
      elided = true;
      return false;
    }
    rows.emplace_back();
    rows.back().empty_section = si;
    return true;
  };

  f32 pending_leading = 0;
  for (u32 si = 0; si < job->sections.size() && !elided; ++si) {
    pending_leading += job->sections[si].leading_space;
    if (rows.size() == 1 && rows[0].glyphs.empty()) rows[0].empty_section = si;
    for (char32_t c : section_chars[si]) {
      if (c == U'\r') continue;
      if (c == U'\n' && job->break_on_newline) {
        rows.back().ends_with_newline = true;
        if (!new_row(si)) break;
        continue;
      }
      if (c == U'\n') c = U' ';
      RowBuild* row = &rows.back();
      Placed p = make_glyph(c, si, row_right(*row) + pending_leading);
      pending_leading = 0;
      if (!row->glyphs.empty() && p.glyph.pos.x + p.glyph.advance > max_width && !p.is_space) {
        // Break: after the last space of the row, else right here.
        std::size_t cut = row->glyphs.size();
        if (!wrap.break_anywhere) {
          for (std::size_t k = row->glyphs.size(); k > 0; --k) {
            if (row->glyphs[k - 1].is_space) {
              cut = k;
              break;
            }
          }
          if (cut == 0) cut = row->glyphs.size();
        }
        std::vector<Placed> carried(row->glyphs.begin() + static_cast<std::ptrdiff_t>(cut), row->glyphs.end());
        row->glyphs.resize(cut);
        if (!new_row(si)) break;
        row = &rows[rows.size() - 2];
        RowBuild& next = rows.back();
        f32 x = 0;
        for (Placed& q : carried) {
          q.glyph.pos.x = x;
          x += q.glyph.advance;
          next.glyphs.push_back(q);
        }
        p.glyph.pos.x = x;
        row = &next;
      }
      row->glyphs.push_back(p);
    }
  }

  if (elided && wrap.overflow_character) {
    RowBuild& last = rows.back();
    while (!last.glyphs.empty() && last.glyphs.back().is_space) last.glyphs.pop_back();
    const u32 si = last.glyphs.empty() ? last.empty_section : last.glyphs.back().glyph.section_index;
    Placed dots = make_glyph(*wrap.overflow_character, si, row_right(last));
    while (!last.glyphs.empty() && dots.glyph.pos.x + dots.glyph.advance > max_width) {
      last.glyphs.pop_back();
      while (!last.glyphs.empty() && last.glyphs.back().is_space) last.glyphs.pop_back();
      dots.glyph.pos.x = row_right(last);
    }
    last.glyphs.push_back(dots);
    last.ends_with_newline = false;
  }

  // Vertical placement: rows stacked, glyphs of a row on one baseline.
  f32 y = 0;
  galley->rect = Rect::nothing();
  for (std::size_t ri = 0; ri < rows.size(); ++ri) {
    RowBuild& rb = rows[ri];
    f32 height = 0;
    f32 max_ascent = 0;
    f32 max_descent = 0;
    if (rb.glyphs.empty()) {
      const SectionFont& f = sf[std::min<std::size_t>(rb.empty_section, sf.size() - 1)];
      height = f.line_height;
    }
    for (const Placed& p : rb.glyphs) {
      height = std::max(height, p.glyph.line_height);
      max_ascent = std::max(max_ascent, p.ascent);
      max_descent = std::max(max_descent, sf[p.glyph.section_index].font.row_height() - p.ascent);
    }
    if (ri == 0) height = std::max(height, job->first_row_min_height);
    const f32 off = std::max(0.0f, (height - (max_ascent + max_descent)) / 2);
    const f32 width = row_right(rb);
    const f32 shift = job->halign == Align::Center ? -width / 2 : (job->halign == Align::Max ? -width : 0);
    Row row;
    row.ends_with_newline = rb.ends_with_newline;
    row.rect = Rect{{shift, y}, {shift + width, y + height}};
    row.glyphs.reserve(rb.glyphs.size());
    for (Placed& p : rb.glyphs) {
      p.glyph.pos.x += shift;
      p.glyph.pos.y = y + off + (max_ascent - p.ascent);
      row.glyphs.push_back(p.glyph);
    }
    galley->rect = galley->rect.union_with(row.rect);
    galley->rows.push_back(std::move(row));
    y += height;
  }
  galley->elided = elided;
  galley->job = std::move(job);
  return galley;
}

namespace {

u64 fnv(u64 h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001B3ull;
  }
  return h;
}
template <class T>
u64 fnv_value(u64 h, const T& v) {
  return fnv(h, &v, sizeof v);
}

u64 job_hash(const LayoutJob& job, f32 ppp, u64 texture_version) {
  u64 h = 0xCBF29CE484222325ull;
  h = fnv(h, job.text.data(), job.text.size());
  for (const LayoutSection& s : job.sections) {
    h = fnv_value(h, s.leading_space);
    h = fnv_value(h, s.byte_begin);
    h = fnv_value(h, s.byte_end);
    const TextFormat& f = s.format;
    h = fnv_value(h, f.font_id.size);
    const std::string_view fam = f.font_id.family.label();
    h = fnv(h, fam.data(), fam.size());
    h = fnv_value(h, f.extra_letter_spacing);
    h = fnv_value(h, f.line_height.value_or(-1.0f));
    h = fnv_value(h, f.color.to_packed());
    h = fnv_value(h, f.background.to_packed());
    h = fnv_value(h, f.italics);
  }
  h = fnv_value(h, job.wrap.max_width);
  h = fnv_value(h, job.wrap.max_rows);
  h = fnv_value(h, job.wrap.break_anywhere);
  h = fnv_value(h, job.wrap.overflow_character.value_or(0));
  h = fnv_value(h, job.first_row_min_height);
  h = fnv_value(h, job.break_on_newline);
  h = fnv_value(h, job.halign);
  h = fnv_value(h, ppp);
  h = fnv_value(h, texture_version);
  return h;
}

}  // namespace

std::shared_ptr<const Galley> GalleyCache::layout(Fonts& fonts, LayoutJob job) {
  const u64 key = job_hash(job, fonts.pixels_per_point(), fonts.texture_version());
  auto [b, e] = entries_.equal_range(key);
  for (auto it = b; it != e; ++it) {
    if (*it->second.galley->job == job) {
      it->second.last_used = generation_;
      return it->second.galley;
    }
  }
  auto galley = wq::ui::layout(fonts, std::move(job));
  // Laying out may have baked and so changed the texture: key by the state after it.
  const u64 final_key = job_hash(*galley->job, fonts.pixels_per_point(), fonts.texture_version());
  entries_.emplace(final_key, Entry{galley, generation_});
  return galley;
}

void GalleyCache::end_frame() {
  std::erase_if(entries_, [this](const auto& kv) { return kv.second.last_used < generation_; });
  ++generation_;
}

}  // namespace wq::ui
