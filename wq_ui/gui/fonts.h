#pragma once
// Fonts as families with fallbacks, and the cache that bakes glyphs into the
// managed font texture.
//
// A family is an ordered list of font names: a character is drawn with the
// first font of the list that has it. A font id is a family and a size in
// points. Each (family, size x pixels per point) is baked into the texture the
// first time it is asked for; outside a frame the bake happens at once, inside a
// frame it waits for the next frame's start and the text meanwhile uses the
// nearest baked size of the family, scaled. Characters that no baked font holds
// yet are added the same way.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/geometry.h"

namespace wq::ui {

class FontFamily {
 public:
  enum class Kind : u8 { Proportional, Monospace, Name };
  static FontFamily proportional() { return FontFamily(Kind::Proportional, nullptr); }
  static FontFamily monospace() { return FontFamily(Kind::Monospace, nullptr); }
  // A named family; the name text is shared between copies.
  static FontFamily name(std::shared_ptr<const std::string> n) { return FontFamily(Kind::Name, std::move(n)); }
  static FontFamily name(std::string n) { return name(std::make_shared<const std::string>(std::move(n))); }

  // "Proportional", "Monospace" or the family's name.
  std::string_view label() const;

  friend bool operator==(const FontFamily& a, const FontFamily& b) {
    return a.kind_ == b.kind_ && (a.kind_ != Kind::Name || a.name_ == b.name_ || *a.name_ == *b.name_);
  }
  friend bool operator<(const FontFamily& a, const FontFamily& b) {
    if (a.kind_ != b.kind_) return a.kind_ < b.kind_;
    return a.kind_ == Kind::Name && *a.name_ < *b.name_;
  }

 private:
  FontFamily(Kind k, std::shared_ptr<const std::string> n) : kind_(k), name_(std::move(n)) {}
  Kind kind_;
  std::shared_ptr<const std::string> name_;
};

struct FontId {
  f32 size = 14;  // points
  FontFamily family = FontFamily::proportional();
  friend bool operator==(const FontId&, const FontId&) = default;
};

// Adjustments of one font inside its families.
struct FontTweak {
  f32 scale = 1;          // of the glyphs against the requested size
  f32 y_offset_factor = 0;  // of the size, downwards
  friend bool operator==(const FontTweak&, const FontTweak&) = default;
};

struct FontData {
  std::shared_ptr<const std::vector<u8>> bytes;  // a TrueType or OpenType file; empty = the built-in font
  u32 index = 0;                                 // face index inside a collection
  FontTweak tweak;
  static FontData from_owned(std::vector<u8> bytes);
  static FontData builtin();
  bool is_builtin() const { return !bytes || bytes->empty(); }
};

struct FontDefinitions {
  std::map<std::string, FontData> font_data;
  std::map<FontFamily, std::vector<std::string>> families;
  // The engine's defaults: one built-in font (Dear ImGui's own) that fills the
  // proportional and the monospace family.
  static FontDefinitions default_definitions();
  static constexpr const char* BUILTIN_FONT = "ProggyClean";
};

struct BakeKey;

// One glyph in points, relative to the pen on the row's top line.
struct GlyphInfo {
  f32 advance = 0;
  Rect quad;  // the glyph's picture relative to (pen x, row top)
  Rect uv;    // in the font texture, 0..1
  bool visible = false;
};

// A font resolved for layout: the baked face standing in for the font id, and
// the factor from its pixels to the id's points.
class ResolvedFont {
 public:
  GlyphInfo glyph(char32_t c) const;
  f32 row_height() const { return row_height_; }
  f32 ascent() const { return ascent_; }
  bool exact() const { return exact_; }

 private:
  friend class Fonts;
  const void* face_ = nullptr;  // the baked ImFont
  class Fonts* owner_ = nullptr;
  f32 scale_ = 1;  // texture pixels -> points
  f32 size_ = 0;
  f32 row_height_ = 0;
  f32 ascent_ = 0;
  bool exact_ = false;
};

// The font texture as the renderer uploads it: premultiplied RGBA, row 0 at the top.
struct FontImage {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> rgba;
};

// How many finished bakes no font cache uses any more the process keeps, the
// most recent ones, for a cache that asks for the same fonts later (default 0).
// A bake is the texture and the faces of one set of fonts, sizes and extra
// characters at one pixel size per point; it is read only once made, and caches
// asking for the same one share it.
void keep_font_bakes(std::size_t count);

class Fonts {
 public:
  explicit Fonts(FontDefinitions definitions = FontDefinitions::default_definitions());
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Replaces the definitions; everything baked is dropped and baked again.
  void set_definitions(FontDefinitions definitions);
  const FontDefinitions& definitions() const { return definitions_; }

  // Frame edges, called by the context: the bake waiting since the last frame
  // happens at `begin_frame`; returns true when the texture changed.
  bool begin_frame(f32 pixels_per_point);
  void end_frame();
  f32 pixels_per_point() const { return pixels_per_point_; }

  // Asks for a size and the characters of a text; the same timing. Resolved
  // fonts taken before a call that bakes are stale: prepare first, then resolve.
  void prepare(const FontId& id, std::u32string_view chars);
  // True when something waits for the next bake (the context then asks for a repaint).
  bool bake_pending() const { return pending_; }

  ResolvedFont resolve(const FontId& id);
  f32 row_height(const FontId& id) { return resolve(id).row_height(); }

  // The font names of a family, as the definitions list them.
  std::vector<std::string> family_fonts(const FontFamily& family) const;
  // The name of the first font of the id's family that has the character, or
  // none when no font of the family has it.
  std::optional<std::string> font_name_for(const FontFamily& family, char32_t c);

  // The font texture; its version grows each time it is rebuilt.
  const FontImage& image() const { return image_; }
  u64 texture_version() const { return texture_version_; }
  // Texture coordinates of a white texel of the font texture.
  Pos2 white_uv() const;
  // The baked atlas (an ImFontAtlas, read only), for the engine's own tessellator.
  const void* atlas() const;

 private:
  struct Impl;
  friend class ResolvedFont;
  void note_missing(char32_t c);
  void rebuild();
  // The pixel size of each face of a bake: its points times the pixels per
  // point, or less where a glyph or the whole texture would pass their bounds.
  void bake_sizes(BakeKey& key);

  FontDefinitions definitions_;
  std::unique_ptr<Impl> impl_;
  FontImage image_;
  u64 texture_version_ = 0;
  f32 pixels_per_point_ = 1;
  bool in_frame_ = false;
  bool pending_ = false;
};

}  // namespace wq::ui
