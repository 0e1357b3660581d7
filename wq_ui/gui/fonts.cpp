#include "wq_ui/gui/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <imgui.h>
#include <imgui_freetype.h>

#include <fmt/format.h>

#include "wq_base/log.h"

namespace wq::ui {

// A glyph's box as fractions of the pixel size it is baked at.
struct FontGlyphBox {
  f64 w = 0;
  f64 h = 0;
};

namespace {

constexpr const char* LOG = "wq_app::ui";

// Characters baked for every size: Latin, general punctuation (dashes, quotes,
// the ellipsis), currency signs and the simple arrows. Anything else is baked
// the first time a text asks for it.
constexpr ImWchar BASE_RANGES[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x2000, 0x206F,  // General Punctuation
    0x20A0, 0x20C0,  // Currency Symbols
    0x2190, 0x2199,  // arrows
    0x2212, 0x2212,  // minus sign
    0x25A0, 0x25FF,  // geometric shapes: the level pips and marks the map tags show from their first frame
    0,
};

// The bounds of a bake. The FreeType builder renders every glyph into chunks
// of 256 KiB at 4 bytes a texel, so a glyph of more texels would write past its
// chunk: each face is baked small enough that its largest glyph, with a margin
// of 3 texels a side for the hinting and the padding, stays below that. The
// texture is at most 4096 texels wide and its packer fails past 32768 rows: the
// glyphs of a bake cover at most four fifths of 4096 x 8192 texels, so that the
// texture stays at most a quarter of what the packer takes (and 128 MiB).
constexpr f64 GLYPH_TEXELS_MAX = 256.0 * 1024.0 / 4.0;
constexpr f64 GLYPH_MARGIN = 3.0;
constexpr f64 ATLAS_TEXELS_MAX = 4096.0 * 8192.0 * 0.8;

// The built-in font has no face to measure: its glyphs fit a box of 0.7 by
// 1.0 of its pixel height.
constexpr f64 BUILTIN_GLYPH_WIDTH = 0.7;
constexpr f64 BUILTIN_GLYPH_HEIGHT = 1.0;

// The glyphs one face of a bake holds, as much as its size needs: their total
// area at a pixel size, and the largest pixel size at which each of them stays
// within GLYPH_TEXELS_MAX.
struct FaceGlyphs {
  f64 sum_wh = 0;
  f64 sum_w_plus_h = 0;
  f64 count = 0;
  f64 largest_px = 1e30;

  void add(FontGlyphBox b) {
    sum_wh += b.w * b.h;
    sum_w_plus_h += b.w + b.h;
    count += 1;
    // (w x + m)(h x + m) = T, solved for x.
    const f64 a = b.w * b.h;
    const f64 lin = GLYPH_MARGIN * (b.w + b.h);
    const f64 rest = GLYPH_MARGIN * GLYPH_MARGIN - GLYPH_TEXELS_MAX;
    f64 x = 1e30;
    if (a > 0) {
      x = (-lin + std::sqrt(lin * lin - 4 * a * rest)) / (2 * a);
    } else if (lin > 0) {
      x = -rest / lin;
    }
    largest_px = std::min(largest_px, x);
  }
  f64 texels(f64 px) const {
    return px * px * sum_wh + GLYPH_MARGIN * px * sum_w_plus_h + GLYPH_MARGIN * GLYPH_MARGIN * count;
  }
};

// Sizes are keyed in sixteenths of a point.
i32 size_key(f32 points) { return static_cast<i32>(std::lround(std::clamp(points, 1.0f, 512.0f) * 16.0f)); }
f32 key_points(i32 key) { return static_cast<f32>(key) / 16.0f; }

}  // namespace

std::string_view FontFamily::label() const {
  switch (kind_) {
    case Kind::Proportional: return "Proportional";
    case Kind::Monospace: return "Monospace";
    case Kind::Name: return *name_;
  }
  return {};
}

FontData FontData::from_owned(std::vector<u8> bytes) {
  return FontData{std::make_shared<const std::vector<u8>>(std::move(bytes)), 0, {}};
}
FontData FontData::builtin() { return FontData{}; }

FontDefinitions FontDefinitions::default_definitions() {
  FontDefinitions d;
  d.font_data.emplace(BUILTIN_FONT, FontData::builtin());
  d.families[FontFamily::proportional()] = {BUILTIN_FONT};
  d.families[FontFamily::monospace()] = {BUILTIN_FONT};
  return d;
}

// One finished bake: the atlas with its faces at one pixel size per point, and
// the texture it made. Read only once built, so the font caches of one process
// share it (see BakeCache).
struct FontBake {
  struct Face {
    ImFont* font = nullptr;
    f32 size_px = 0;
  };
  using Faces = std::map<std::pair<FontFamily, i32>, Face>;
  ImFontAtlas atlas;
  Faces faces;  // (family, size key) -> baked face
  // What the atlas keeps pointers to: its glyph ranges and the font files.
  ImVector<ImWchar> ranges;
  std::vector<std::shared_ptr<const std::vector<u8>>> files;
  FontImage image;
};

// What a bake is made from: the pixels per point, the sizes and extra
// characters asked for, and each family's fonts in the order they are merged.
struct BakeFont {
  std::string name;
  std::shared_ptr<const std::vector<u8>> bytes;  // null: the built-in font
  u32 index = 0;
  FontTweak tweak;
  friend bool operator==(const BakeFont& a, const BakeFont& b) {
    if (a.name != b.name || a.index != b.index || !(a.tweak == b.tweak)) return false;
    if (a.bytes == b.bytes) return true;
    return a.bytes && b.bytes && *a.bytes == *b.bytes;
  }
};
struct BakeKey {
  f32 ppp = 0;
  std::vector<std::pair<FontFamily, i32>> wanted;
  // The pixel size each of `wanted` is baked at: its points times `ppp`, or
  // less where the bake's bounds ask for it (the text is then drawn scaled up).
  std::vector<f32> size_px;
  std::vector<u32> extra_chars;
  // Each family of `wanted` once, in the order they first come, with its fonts.
  std::vector<std::pair<FontFamily, std::vector<BakeFont>>> families;
  friend bool operator==(const BakeKey&, const BakeKey&) = default;

  const std::vector<BakeFont>& fonts_of(const FontFamily& family) const {
    static const std::vector<BakeFont> NONE;
    for (const auto& [f, fonts] : families) {
      if (f == family) return fonts;
    }
    return NONE;
  }
};

namespace {

// The bakes of the process, the most recently used first. A bake in use by a
// font cache stays listed (another cache asking for the same one shares it);
// of those no longer in use the `keep` most recent stay for a later cache (a
// test program's fixtures bake the same fonts test after test), the rest are
// dropped.
struct BakeCache {
  std::mutex mutex;
  std::size_t keep = 0;
  std::list<std::pair<BakeKey, std::shared_ptr<const FontBake>>> entries;

  std::shared_ptr<const FontBake> find(const BakeKey& key) {
    std::lock_guard lock(mutex);
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (!(it->first == key)) continue;
      entries.splice(entries.begin(), entries, it);
      return entries.front().second;
    }
    return nullptr;
  }
  void add(BakeKey key, std::shared_ptr<const FontBake> bake) {
    std::lock_guard lock(mutex);
    entries.emplace_front(std::move(key), std::move(bake));
  }
  // Drops what is beyond `keep` among the bakes no cache uses.
  void trim() {
    std::lock_guard lock(mutex);
    std::size_t idle = 0;
    for (auto it = entries.begin(); it != entries.end();) {
      if (it->second.use_count() == 1 && ++idle > keep) {
        it = entries.erase(it);
      } else {
        ++it;
      }
    }
  }
};

BakeCache& bake_cache() {
  static BakeCache cache;
  return cache;
}

}  // namespace

void keep_font_bakes(std::size_t count) {
  BakeCache& c = bake_cache();
  {
    std::lock_guard lock(c.mutex);
    c.keep = count;
  }
  c.trim();
}

struct Fonts::Impl {
  std::shared_ptr<const FontBake> bake;
  f32 baked_ppp = 0;
  // Everything asked for since the definitions were set.
  std::set<std::pair<FontFamily, i32>> wanted;
  std::set<u32> extra_chars;
  // Fonts whose files FreeType cannot read: left out of every bake.
  std::set<std::string> unreadable;

  FT_Library ft = nullptr;
  std::map<std::string, FT_Face> faces;
  // Each font's glyph boxes, as fractions of the pixel size it is baked at,
  // by character; none for a character the font does not have.
  std::map<std::string, std::unordered_map<u32, std::optional<FontGlyphBox>>> boxes;
  // The pixels per point at which sizes were last said to be baked smaller
  // than asked, so that it is said once for each.
  f32 smaller_said_at = 0;

  Impl() { FT_Init_FreeType(&ft); }
  ~Impl() {
    for (auto& [name, face] : faces)
      if (face) FT_Done_Face(face);
    if (ft) FT_Done_FreeType(ft);
  }

  const FontBake::Faces& baked() const {
    static const FontBake::Faces none;
    return bake ? bake->faces : none;
  }

  // The box of a character in a font of the definitions; none when the font
  // does not have it. The builder asks FreeType for the pixel size as the
  // face's ascender minus its descender, so a box in font units is divided by
  // that span.
  std::optional<FontGlyphBox> box_of(const std::string& name, const FontData& data, const FontTweak& tweak, u32 c) {
    auto& known = boxes[name];
    if (auto it = known.find(c); it != known.end()) return it->second;
    std::optional<FontGlyphBox> box;
    if (data.is_builtin()) {
      if (c >= 0x20 && c <= 0xFF) box = FontGlyphBox{BUILTIN_GLYPH_WIDTH, BUILTIN_GLYPH_HEIGHT};
    } else if (FT_Face face = face_of(name, data)) {
      const FT_UInt index = FT_Get_Char_Index(face, c);
      const f64 span = static_cast<f64>(face->ascender) - static_cast<f64>(face->descender);
      if (index != 0 && span > 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) == 0) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        box = FontGlyphBox{static_cast<f64>(m.width) / span, static_cast<f64>(m.height) / span};
      }
    }
    if (box) {
      box->w *= tweak.scale;
      box->h *= tweak.scale;
    }
    known.emplace(c, box);
    return box;
  }

  FT_Face face_of(const std::string& name, const FontData& data) {
    auto it = faces.find(name);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (ft && !data.is_builtin() &&
        FT_New_Memory_Face(ft, data.bytes->data(), static_cast<FT_Long>(data.bytes->size()), static_cast<FT_Long>(data.index), &face) != 0)
      face = nullptr;
    faces.emplace(name, face);
    return face;
  }
};

Fonts::Fonts(FontDefinitions definitions) : impl_(std::make_unique<Impl>()) { set_definitions(std::move(definitions)); }
Fonts::~Fonts() = default;

void Fonts::set_definitions(FontDefinitions definitions) {
  definitions_ = std::move(definitions);
  for (auto& [name, face] : impl_->faces)
    if (face) FT_Done_Face(face);
  impl_->faces.clear();
  impl_->boxes.clear();
  impl_->unreadable.clear();
  for (const auto& [name, data] : definitions_.font_data) {
    if (data.is_builtin()) continue;
    if (!impl_->face_of(name, data)) {
      impl_->unreadable.insert(name);
      log::warn(LOG, "the font {} cannot be read; it is left out", name);
    }
  }
  const bool had_fonts = !impl_->baked().empty();
  impl_->bake.reset();
  bake_cache().trim();
  if (had_fonts || !impl_->wanted.empty()) {
    if (in_frame_) {
      pending_ = true;
    } else {
      rebuild();
    }
  }
}

std::vector<std::string> Fonts::family_fonts(const FontFamily& family) const {
  auto it = definitions_.families.find(family);
  return it == definitions_.families.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> Fonts::font_name_for(const FontFamily& family, char32_t c) {
  for (const std::string& name : family_fonts(family)) {
    auto it = definitions_.font_data.find(name);
    if (it == definitions_.font_data.end()) continue;
    if (it->second.is_builtin()) {
      if (c >= 0x20 && c <= 0xFF) return name;
      continue;
    }
    FT_Face face = impl_->face_of(name, it->second);
    if (face && FT_Get_Char_Index(face, c) != 0) return name;
  }
  return std::nullopt;
}

bool Fonts::begin_frame(f32 pixels_per_point) {
  in_frame_ = true;
  bool changed = false;
  if (pixels_per_point > 0 && pixels_per_point != pixels_per_point_) {
    pixels_per_point_ = pixels_per_point;
    if (!impl_->wanted.empty()) pending_ = true;
  }
  if (pending_ || impl_->baked().empty()) {
    rebuild();
    changed = true;
  }
  return changed;
}

void Fonts::end_frame() { in_frame_ = false; }

void Fonts::prepare(const FontId& id, std::u32string_view chars) {
  Impl& m = *impl_;
  if (m.wanted.insert({id.family, size_key(id.size)}).second) pending_ = true;
  if (m.baked_ppp != pixels_per_point_) pending_ = true;
  for (char32_t c : chars) {
    if (c < 0x20 || c > 0xFFFF) continue;  // the texture holds the basic plane only
    if (m.extra_chars.contains(static_cast<u32>(c))) continue;
    bool in_base = false;
    for (const ImWchar* r = BASE_RANGES; r[0]; r += 2) in_base = in_base || (c >= r[0] && c <= r[1]);
    if (in_base) continue;
    m.extra_chars.insert(static_cast<u32>(c));
    pending_ = true;
  }
  if (pending_ && !in_frame_) rebuild();
}

void Fonts::note_missing(char32_t c) {
  if (c > 0xFFFF || c < 0x20) return;
  if (impl_->extra_chars.insert(static_cast<u32>(c)).second) pending_ = true;
}

namespace {

std::shared_ptr<const FontBake> make_font_bake(const BakeKey& key) {
  auto b = std::make_shared<FontBake>();
  ImFontAtlas& atlas = b->atlas;
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  atlas.Flags |= ImFontAtlasFlags_NoMouseCursors | ImFontAtlasFlags_NoBakedLines;
  atlas.TexGlyphPadding = 1;

  ImFontGlyphRangesBuilder rb;
  rb.AddRanges(BASE_RANGES);
  for (u32 c : key.extra_chars) rb.AddChar(static_cast<ImWchar>(c));
  rb.BuildRanges(&b->ranges);

  for (usize i = 0; i < key.wanted.size(); ++i) {
    const auto& [family, size] = key.wanted[i];
    const f32 size_px = key.size_px[i];
    ImFont* font = nullptr;
    auto add = [&](const std::string& name, const std::shared_ptr<const std::vector<u8>>& bytes, u32 index,
                   const FontTweak& tweak) {
      ImFontConfig cfg;
      cfg.FontDataOwnedByAtlas = false;
      cfg.MergeMode = font != nullptr;
      cfg.SizePixels = size_px * tweak.scale;
      cfg.OversampleH = 1;
      cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      cfg.GlyphRanges = b->ranges.Data;
      cfg.GlyphOffset = ImVec2(0, std::round(tweak.y_offset_factor * size_px));
      cfg.FontNo = static_cast<int>(index);
      std::snprintf(cfg.Name, sizeof cfg.Name, "%.24s %.1fpx", name.c_str(), static_cast<double>(size_px));
      ImFont* f = nullptr;
      if (!bytes || bytes->empty()) {
        f = atlas.AddFontDefault(&cfg);
      } else {
        cfg.FontData = const_cast<u8*>(bytes->data());
        cfg.FontDataSize = static_cast<int>(bytes->size());
        f = atlas.AddFont(&cfg);
        b->files.push_back(bytes);
      }
      if (!font) font = f;
    };
    for (const BakeFont& f : key.fonts_of(family)) add(f.name, f.bytes, f.index, f.tweak);
    if (!font) add(FontDefinitions::BUILTIN_FONT, nullptr, 0, FontTweak{});
    b->faces[{family, size}] = FontBake::Face{font, size_px};
  }
  unsigned char* pixels = nullptr;
  int w = 0;
  int h = 0;
  if (atlas.Build()) {
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
  } else {
    wq::log::error(LOG, "the font texture could not be built");
  }
  if (pixels == nullptr) w = h = 0;
  FontImage& image = b->image;
  image.width = static_cast<u32>(w);
  image.height = static_cast<u32>(h);
  const usize texels = static_cast<usize>(w) * static_cast<usize>(h);
  image.rgba.resize(texels * 4);
  for (usize i = 0; i < texels; ++i) std::memset(&image.rgba[i * 4], pixels[i], 4);  // white, premultiplied by coverage
  wq::log::debug(LOG, "font texture rebuilt: {} faces, {}x{} pixels", b->faces.size(), w, h);
  return b;
}

}  // namespace

void Fonts::bake_sizes(BakeKey& key) {
  Impl& m = *impl_;
  // The characters every face bakes.
  std::vector<u32> chars;
  for (const ImWchar* r = BASE_RANGES; r[0]; r += 2)
    for (u32 c = r[0]; c <= r[1]; ++c) chars.push_back(c);
  chars.insert(chars.end(), key.extra_chars.begin(), key.extra_chars.end());

  // Each family's glyphs: a character comes from the first of its fonts that has it.
  std::map<FontFamily, FaceGlyphs> glyphs;
  for (const auto& [family, fonts] : key.families) {
    FaceGlyphs& g = glyphs[family];
    for (u32 c : chars) {
      std::optional<FontGlyphBox> box;
      for (const BakeFont& f : fonts) {
        auto it = definitions_.font_data.find(f.name);
        if (it == definitions_.font_data.end()) continue;
        if ((box = m.box_of(f.name, it->second, f.tweak, c))) break;
      }
      if (fonts.empty()) box = m.box_of(FontDefinitions::BUILTIN_FONT, FontData::builtin(), FontTweak{}, c);
      if (box) g.add(*box);
    }
  }

  // Each face at its asked size, or at the largest its glyphs allow; then all of
  // them smaller by one factor while the texture would pass its largest size.
  const auto sizes = [&](f64 factor) {
    std::vector<f32> px;
    f64 texels = 0;
    for (const auto& [family, size] : key.wanted) {
      const FaceGlyphs& g = glyphs[family];
      const f64 asked = static_cast<f64>(key_points(size)) * static_cast<f64>(key.ppp) * factor;
      const f64 baked = std::min(asked, g.largest_px);
      px.push_back(static_cast<f32>(baked));
      texels += g.texels(baked);
    }
    return std::pair{std::move(px), texels};
  };
  auto [px, texels] = sizes(1.0);
  if (texels > ATLAS_TEXELS_MAX) {
    f64 low = 0.0;
    f64 high = 1.0;
    for (int i = 0; i < 40; ++i) {
      const f64 mid = (low + high) / 2;
      (sizes(mid).second > ATLAS_TEXELS_MAX ? high : low) = mid;
    }
    px = sizes(low).first;
  }
  key.size_px = std::move(px);

  // One line when sizes are baked smaller than asked, once for each pixels per point.
  for (usize i = 0; i < key.wanted.size(); ++i) {
    const auto& [family, size] = key.wanted[i];
    const f32 asked = key_points(size) * key.ppp;
    if (key.size_px[i] >= asked * 0.999f || m.smaller_said_at == key.ppp) continue;
    m.smaller_said_at = key.ppp;
    wq::log::info(LOG,
                  "fonts: at {:.2f} pixels a point some sizes are too large for the font texture; they are baked "
                  "smaller and drawn scaled up ({} {} pt at {:.0f} pixels in place of {:.0f})",
                  key.ppp, family.label(), key_points(size), key.size_px[i], asked);
  }
}

void Fonts::rebuild() {
  Impl& m = *impl_;
  pending_ = false;
  m.baked_ppp = pixels_per_point_;
  if (m.wanted.empty()) m.wanted.insert({FontFamily::proportional(), size_key(14)});

  BakeKey key;
  key.ppp = pixels_per_point_;
  key.wanted.assign(m.wanted.begin(), m.wanted.end());
  key.extra_chars.assign(m.extra_chars.begin(), m.extra_chars.end());
  for (const auto& [family, size] : m.wanted) {
    const bool listed = std::any_of(key.families.begin(), key.families.end(),
                                    [&family](const auto& entry) { return entry.first == family; });
    if (listed) continue;
    std::vector<BakeFont>& list = key.families.emplace_back(family, std::vector<BakeFont>{}).second;
    for (const std::string& name : family_fonts(family)) {
      auto it = definitions_.font_data.find(name);
      if (it == definitions_.font_data.end() || m.unreadable.contains(name)) continue;
      const FontData& data = it->second;
      list.push_back({name, data.is_builtin() ? nullptr : data.bytes, data.index, data.tweak});
    }
  }

  bake_sizes(key);

  std::shared_ptr<const FontBake> bake = bake_cache().find(key);
  if (!bake) {
    bake = make_font_bake(key);
    bake_cache().add(std::move(key), bake);
  }
  m.bake = std::move(bake);
  bake_cache().trim();
  image_ = m.bake->image;
  ++texture_version_;
}

ResolvedFont Fonts::resolve(const FontId& id) {
  Impl& m = *impl_;
  const i32 key = size_key(id.size);
  auto want = std::pair{id.family, key};
  if (!in_frame_ && (pending_ || m.baked_ppp != pixels_per_point_)) rebuild();
  auto it = m.baked().find(want);
  if (it == m.baked().end()) {
    m.wanted.insert(want);
    if (!in_frame_ || m.baked().empty()) {
      rebuild();
      it = m.baked().find(want);
    } else {
      pending_ = true;
      // Stand in with the nearest baked size of the family, else of any family.
      f32 best = 1e30f;
      for (auto b = m.baked().begin(); b != m.baked().end(); ++b) {
        const f32 d = std::abs(std::log(key_points(b->first.second) / key_points(key))) + (b->first.first == id.family ? 0 : 100.0f);
        if (d < best) {
          best = d;
          it = b;
        }
      }
    }
  }
  ResolvedFont r;
  r.owner_ = this;
  r.size_ = id.size;
  if (it == m.baked().end()) return r;
  const ImFont* f = it->second.font;
  r.face_ = f;
  r.exact_ = it->first == want && m.baked_ppp == pixels_per_point_;
  r.scale_ = id.size / it->second.size_px;
  r.ascent_ = f->Ascent * r.scale_;
  r.row_height_ = std::max(f->Ascent - f->Descent, f->FontSize) * r.scale_;
  return r;
}

GlyphInfo ResolvedFont::glyph(char32_t c) const {
  GlyphInfo g;
  const auto* f = static_cast<const ImFont*>(face_);
  if (!f) {
    g.advance = size_ * 0.5f;
    return g;
  }
  const ImFontGlyph* fg = c <= 0xFFFF ? f->FindGlyphNoFallback(static_cast<ImWchar>(c)) : nullptr;
  if (!fg) {
    owner_->note_missing(c);
    fg = f->FallbackGlyph;
    if (!fg) {
      g.advance = size_ * 0.5f;
      return g;
    }
  }
  g.advance = fg->AdvanceX * scale_;
  g.quad = Rect{{fg->X0 * scale_, fg->Y0 * scale_}, {fg->X1 * scale_, fg->Y1 * scale_}};
  g.uv = Rect{{fg->U0, fg->V0}, {fg->U1, fg->V1}};
  g.visible = fg->Visible != 0;
  return g;
}

Pos2 Fonts::white_uv() const {
  if (!impl_->bake) return {};
  return {impl_->bake->atlas.TexUvWhitePixel.x, impl_->bake->atlas.TexUvWhitePixel.y};
}
const void* Fonts::atlas() const { return impl_->bake ? &impl_->bake->atlas : nullptr; }

}  // namespace wq::ui
