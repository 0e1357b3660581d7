#include "wq_ui/widgets/culture_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/id.h"

// The pictures' bytes, embedded by the assembler (culture_pictures.cmake).
#define WQ_CULTURE_PICTURE(n) extern "C" const unsigned char wq_culture_picture_##n[], wq_culture_picture_##n##_end[];
WQ_CULTURE_PICTURE(0)
WQ_CULTURE_PICTURE(1)
WQ_CULTURE_PICTURE(2)
WQ_CULTURE_PICTURE(3)
WQ_CULTURE_PICTURE(4)
WQ_CULTURE_PICTURE(5)
WQ_CULTURE_PICTURE(6)
WQ_CULTURE_PICTURE(7)
WQ_CULTURE_PICTURE(8)
WQ_CULTURE_PICTURE(9)
WQ_CULTURE_PICTURE(10)
WQ_CULTURE_PICTURE(11)
WQ_CULTURE_PICTURE(12)
WQ_CULTURE_PICTURE(13)
WQ_CULTURE_PICTURE(14)
#undef WQ_CULTURE_PICTURE

namespace wq::ui {

namespace {

#define WQ_PICTURE_BYTES(n) std::span<const u8>(wq_culture_picture_##n, wq_culture_picture_##n##_end)

const std::array<CulturePicture, 15> CULTURE_PICTURES{{
    {"assets/cultures/poland_card.png", WQ_PICTURE_BYTES(0), 1200, 1000, 2, PictureKind::Card},
    {"assets/cultures/poland_card_600.png", WQ_PICTURE_BYTES(1), 600, 500, 2, PictureKind::Card},
    {"assets/cultures/poland_sigil_256.png", WQ_PICTURE_BYTES(2), 256, 256, 2, PictureKind::Sigil},
    {"assets/cultures/poland_sigil_128.png", WQ_PICTURE_BYTES(3), 128, 128, 2, PictureKind::Sigil},
    {"assets/cultures/poland_sigil_64.png", WQ_PICTURE_BYTES(4), 64, 64, 2, PictureKind::Sigil},
    {"assets/cultures/egypt_card.png", WQ_PICTURE_BYTES(5), 1200, 1000, 1, PictureKind::Card},
    {"assets/cultures/egypt_card_600.png", WQ_PICTURE_BYTES(6), 600, 500, 1, PictureKind::Card},
    {"assets/cultures/egypt_sigil_256.png", WQ_PICTURE_BYTES(7), 256, 256, 1, PictureKind::Sigil},
    {"assets/cultures/egypt_sigil_128.png", WQ_PICTURE_BYTES(8), 128, 128, 1, PictureKind::Sigil},
    {"assets/cultures/egypt_sigil_64.png", WQ_PICTURE_BYTES(9), 64, 64, 1, PictureKind::Sigil},
    {"assets/cultures/greece_card.png", WQ_PICTURE_BYTES(10), 1200, 1000, 4, PictureKind::Card},
    {"assets/cultures/greece_card_600.png", WQ_PICTURE_BYTES(11), 600, 500, 4, PictureKind::Card},
    {"assets/cultures/greece_sigil_256.png", WQ_PICTURE_BYTES(12), 256, 256, 4, PictureKind::Sigil},
    {"assets/cultures/greece_sigil_128.png", WQ_PICTURE_BYTES(13), 128, 128, 4, PictureKind::Sigil},
    {"assets/cultures/greece_sigil_64.png", WQ_PICTURE_BYTES(14), 64, 64, 4, PictureKind::Sigil},
}};

#undef WQ_PICTURE_BYTES

constexpr std::string_view ART_LOG = "wq_app::cultureart";
// The largest side a picture may have (the largest carried is 1200 pixels).
constexpr int MAX_ART_SIDE = 4096;

struct CultureArtSlot {
  Context* context = nullptr;
  std::weak_ptr<const void> alive;
};

CultureArtSlot& culture_art_slot() {
  thread_local CultureArtSlot slot;
  return slot;
}

// What the context's store keeps per picture and texture width: the texture,
// or none when the picture did not decode (never tried again).
struct CultureArtEntry {
  std::optional<TextureId> texture;
};

u32 saturate_u32(f32 v) {
  if (!(v >= 1.0F)) return 1;  // NaN and anything below 1
  if (v >= 4294967295.0F) return std::numeric_limits<u32>::max();
  return static_cast<u32>(v);
}

f64 lanczos3(f64 x) {
  x = std::abs(x);
  if (x < 1e-12) return 1.0;
  if (x >= 3.0) return 0.0;
  constexpr f64 PI = 3.14159265358979323846;
  const f64 px = PI * x;
  return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The weights of one output sample along an axis: first source index and weights.
struct Taps {
  usize first = 0;
  std::vector<f64> weights;
};

std::vector<Taps> lanczos_taps(u32 in, u32 out) {
  std::vector<Taps> taps(out);
  const f64 ratio = static_cast<f64>(in) / static_cast<f64>(out);
  const f64 stretch = std::max(ratio, 1.0);
  const f64 support = 3.0 * stretch;
  for (u32 o = 0; o < out; ++o) {
    const f64 centre = (static_cast<f64>(o) + 0.5) * ratio - 0.5;
    const i64 lo = std::max<i64>(0, static_cast<i64>(std::floor(centre - support)) + 1);
    const i64 hi = std::min<i64>(static_cast<i64>(in) - 1, static_cast<i64>(std::ceil(centre + support)) - 1);
    Taps& t = taps[o];
    t.first = static_cast<usize>(lo);
    f64 sum = 0;
    for (i64 i = lo; i <= hi; ++i) {
      const f64 w = lanczos3((static_cast<f64>(i) - centre) / stretch);
      t.weights.push_back(w);
      sum += w;
    }
    if (t.weights.empty()) {  // a tiny source: the nearest sample
      t.first = static_cast<usize>(std::clamp<i64>(std::llround(centre), 0, static_cast<i64>(in) - 1));
      t.weights.push_back(1.0);
      sum = 1.0;
    }
    for (f64& w : t.weights) w /= sum;
  }
  return taps;
}

}  // namespace

std::span<const CulturePicture> culture_pictures() { return CULTURE_PICTURES; }

void culture_art_context(Context& ctx) {
  CultureArtSlot& slot = culture_art_slot();
  slot.context = &ctx;
  slot.alive = ctx.lifetime();
}

Context* culture_art_current_context() {
  CultureArtSlot& slot = culture_art_slot();
  if (slot.context == nullptr || slot.alive.expired()) return nullptr;
  return slot.context;
}

void culture_art_forget_context() { culture_art_slot() = CultureArtSlot{}; }

u32 sigil_texture_step(u32 needed_px) {
  constexpr std::array<u32, 9> ladder{16, 24, 32, 48, 64, 96, 128, 192, 256};
  for (u32 step : ladder)
    if (step >= needed_px) return step;
  return ladder.back();
}

u32 card_texture_step(u32 needed_px) {
  constexpr std::array<u32, 7> ladder{150, 225, 300, 450, 600, 900, 1200};
  for (u32 step : ladder)
    if (step >= needed_px) return step;
  return ladder.back();
}

std::optional<CulturePicture> pick_culture_picture(std::span<const CulturePicture> table, u8 culture, PictureKind kind,
                                                   u32 wanted_width) {
  std::vector<CulturePicture> matching;
  for (const CulturePicture& picture : table)
    if (picture.culture == culture && picture.kind == kind) matching.push_back(picture);
  if (matching.empty()) return std::nullopt;
  std::stable_sort(matching.begin(), matching.end(),
                   [](const CulturePicture& a, const CulturePicture& b) { return a.width < b.width; });
  for (const CulturePicture& picture : matching)
    if (picture.width >= wanted_width) return picture;
  return matching.back();
}

TexturePicture scale_lanczos3(const TexturePicture& picture, u32 width, u32 height) {
  TexturePicture out{width, height, std::vector<u8>(static_cast<usize>(width) * height * 4)};
  if (width == 0 || height == 0 || picture.width == 0 || picture.height == 0) return out;
  const std::vector<Taps> across = lanczos_taps(picture.width, width);
  const std::vector<Taps> down = lanczos_taps(picture.height, height);
  // Rows first, into floats, then columns.
  std::vector<f32> rows(static_cast<usize>(width) * picture.height * 4);
  for (u32 y = 0; y < picture.height; ++y) {
    const u8* src = &picture.rgba[static_cast<usize>(y) * picture.width * 4];
    f32* dst = &rows[static_cast<usize>(y) * width * 4];
    for (u32 x = 0; x < width; ++x) {
      const Taps& t = across[x];
      f64 acc[4] = {0, 0, 0, 0};
      for (usize k = 0; k < t.weights.size(); ++k) {
        const u8* p = src + (t.first + k) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
      }
      for (int c = 0; c < 4; ++c) dst[static_cast<usize>(x) * 4 + static_cast<usize>(c)] = static_cast<f32>(acc[c]);
    }
  }
  for (u32 y = 0; y < height; ++y) {
    const Taps& t = down[y];
    u8* dst = &out.rgba[static_cast<usize>(y) * width * 4];
    for (u32 x = 0; x < width; ++x) {
      f64 acc[4] = {0, 0, 0, 0};
      for (usize k = 0; k < t.weights.size(); ++k) {
        const f32* p = &rows[((t.first + k) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
      }
      for (int c = 0; c < 4; ++c)
        dst[static_cast<usize>(x) * 4 + static_cast<usize>(c)] = static_cast<u8>(std::clamp(std::lround(acc[c]), 0L, 255L));
    }
  }
  return out;
}

std::optional<TexturePicture> decode_art_image(std::span<const u8> png, u32 width, u32 height) {
  if (png.empty() || png.size() > static_cast<usize>(std::numeric_limits<int>::max())) return std::nullopt;
  if (width == 0 || height == 0) return std::nullopt;
  int w = 0;
  int h = 0;
  int n = 0;
  // A header that claims a picture far larger than any the program carries is
  // refused before anything is allocated for it.
  if (stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n) == 0) return std::nullopt;
  if (w <= 0 || h <= 0 || w > MAX_ART_SIDE || h > MAX_ART_SIDE) return std::nullopt;
  stbi_uc* pixels = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
  if (pixels == nullptr) return std::nullopt;
  TexturePicture decoded{static_cast<u32>(w), static_cast<u32>(h),
                         std::vector<u8>(pixels, pixels + static_cast<usize>(w) * static_cast<usize>(h) * 4)};
  stbi_image_free(pixels);
  for (usize i = 0; i < decoded.rgba.size(); i += 4) {
    const u32 a = decoded.rgba[i + 3];
    for (usize c = 0; c < 3; ++c) decoded.rgba[i + c] = static_cast<u8>((decoded.rgba[i + c] * a + 127) / 255);
  }
  if (decoded.width == width && decoded.height == height) return decoded;
  TexturePicture scaled = scale_lanczos3(decoded, width, height);
  for (usize i = 0; i < scaled.rgba.size(); i += 4) {
    u8& a = scaled.rgba[i + 3];
    if (a < 3) a = 0;
    for (usize c = 0; c < 3; ++c) scaled.rgba[i + c] = std::min(scaled.rgba[i + c], a);
  }
  return scaled;
}

std::optional<TextureId> culture_art_texture(Context& ctx, std::span<const CulturePicture> table, u8 culture, PictureKind kind,
                                             u32 wanted_width) {
  const std::optional<CulturePicture> picture = pick_culture_picture(table, culture, kind, wanted_width);
  if (!picture || picture->width == 0) return std::nullopt;
  const u32 tw = std::min(picture->width, wanted_width);
  const f32 th_f = static_cast<f32>(picture->height) * static_cast<f32>(tw) / static_cast<f32>(picture->width);
  const u32 th = saturate_u32(std::round(th_f));
  const Id key = Id::make("culture_art").with(picture->path).with(u64{tw});
  if (const CultureArtEntry* entry = ctx.data().find<CultureArtEntry>(key)) return entry->texture;

  std::optional<TextureId> texture;
  if (std::optional<TexturePicture> image = decode_art_image(picture->bytes, tw, th)) {
    Result<TextureId> loaded =
        ctx.textures().load(fmt::format("culture_art {} {}", picture->path, tw), image->width, image->height, image->rgba, 1);
    if (loaded) texture = *loaded;
  }
  if (!texture) log::warn(ART_LOG, "{} could not be read; the drawn art stands in", picture->path);
  ctx.data().insert_temp(key, CultureArtEntry{texture});
  return texture;
}

bool paint_sigil_picture(std::vector<Shape>& shapes, std::span<const CulturePicture> table, u8 culture, Rect rect,
                         Color32 tint) {
  const bool has_sigil =
      std::any_of(table.begin(), table.end(), [&](const CulturePicture& p) { return p.culture == culture && p.kind == PictureKind::Sigil; });
  if (!has_sigil) return false;
  if (!(rect.width() >= 1.0F)) return false;
  Context* ctx = culture_art_current_context();
  if (ctx == nullptr) return false;

  const f32 side_px = std::ceil(ctx->pixels_per_point() * std::max(rect.width(), rect.height()));
  const std::optional<TextureId> texture =
      culture_art_texture(*ctx, table, culture, PictureKind::Sigil, sigil_texture_step(saturate_u32(side_px)));
  if (!texture) return false;

  auto mesh = std::make_shared<Mesh>();
  mesh->texture = *texture;
  mesh->vertices = {
      Vertex{{rect.min.x, rect.min.y}, {0, 0}, tint},
      Vertex{{rect.max.x, rect.min.y}, {1, 0}, tint},
      Vertex{{rect.min.x, rect.max.y}, {0, 1}, tint},
      Vertex{{rect.max.x, rect.max.y}, {1, 1}, tint},
  };
  mesh->indices = {0, 1, 2, 2, 1, 3};
  shapes.push_back(MeshShape{std::move(mesh)});
  return true;
}

Shape textured_fan_mesh(TextureId texture, Rect rect, const std::vector<Pos2>& points, Rect uv, Color32 colour) {
  auto mesh = std::make_shared<Mesh>();
  mesh->texture = texture;
  const f32 w = std::max(rect.width(), 0.001F);
  const f32 h = std::max(rect.height(), 0.001F);
  auto vertex = [&](Pos2 p) {
    const Pos2 t{uv.min.x + (p.x - rect.min.x) / w * (uv.max.x - uv.min.x),
                 uv.min.y + (p.y - rect.min.y) / h * (uv.max.y - uv.min.y)};
    return Vertex{p, t, colour};
  };
  mesh->vertices.reserve(points.size() + 1);
  mesh->vertices.push_back(vertex(rect.center()));
  for (Pos2 p : points) mesh->vertices.push_back(vertex(p));
  const u32 n = static_cast<u32>(points.size());
  for (u32 i = 1; i < n; ++i) mesh->indices.insert(mesh->indices.end(), {0, i, i + 1});
  if (n >= 1) mesh->indices.insert(mesh->indices.end(), {0, n, 1});
  return MeshShape{std::move(mesh)};
}

Rect card_picture_crop(const CulturePicture& picture, Rect rect) {
  const f32 rect_aspect = rect.width() / std::max(rect.height(), 0.001F);
  const f32 pic_aspect = static_cast<f32>(picture.width) / static_cast<f32>(picture.height);
  if (rect_aspect < pic_aspect) {
    const f32 half = rect_aspect / pic_aspect * 0.5F;
    return Rect::from_min_max({0.5F - half, 0}, {0.5F + half, 1});
  }
  const f32 s = pic_aspect / rect_aspect;
  const f32 top = picture.culture == 2 ? 0.0F : (1 - s) * 0.5F;
  return Rect::from_min_max({0, top}, {1, top + s});
}

bool paint_culture_picture(std::vector<Shape>& shapes, std::span<const CulturePicture> table, Rect rect,
                           const std::vector<Pos2>& outline, u8 culture) {
  if (culture != 1 && culture != 2 && culture != 4) return false;
  if (!(rect.width() >= 1.0F) || !(rect.height() >= 1.0F)) return false;
  Context* ctx = culture_art_current_context();
  if (ctx == nullptr) return false;
  const std::optional<CulturePicture> widest =
      pick_culture_picture(table, culture, PictureKind::Card, std::numeric_limits<u32>::max());
  if (!widest || widest->width == 0 || widest->height == 0) return false;
  const Rect uv = card_picture_crop(*widest, rect);
  const f32 ppp = ctx->pixels_per_point();
  const f32 by_width = rect.width() * ppp / uv.width();
  const f32 by_height = rect.height() * ppp / uv.height() * static_cast<f32>(widest->width) / static_cast<f32>(widest->height);
  const f32 need = std::isnan(by_height) || !(by_height > by_width) ? by_width : by_height;
  const std::optional<TextureId> texture =
      culture_art_texture(*ctx, table, culture, PictureKind::Card, card_texture_step(saturate_u32(std::ceil(need))));
  if (!texture) return false;
  shapes.push_back(textured_fan_mesh(*texture, rect, outline, uv, WHITE));
  return true;
}

}  // namespace wq::ui
