// The embedded culture pictures: the table against the PNG headers, picking a
// picture and its texture size, the cache per context and width, decoding
// with the Lanczos3 scaler, and the two painters; one frame of each painter is
// drawn on the GPU.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "wq_base/log.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/widgets/culture_art.h"

namespace wq::ui {
namespace {

u32 be32(std::span<const u8> b, usize at) {
  return (u32{b[at]} << 24) | (u32{b[at + 1]} << 16) | (u32{b[at + 2]} << 8) | u32{b[at + 3]};
}

TEST(CulturePictures, TableAgainstTheEmbeddedHeaders) {
  const std::span<const CulturePicture> table = culture_pictures();
  ASSERT_EQ(table.size(), 15u);
  const std::array<std::pair<const char*, u8>, 3> cultures{{{"poland", 2}, {"egypt", 1}, {"greece", 4}}};
  usize bytes = 0;
  for (usize i = 0; i < table.size(); ++i) {
    const CulturePicture& p = table[i];
    const auto [name, culture] = cultures[i / 5];
    const char* kinds[] = {"_card", "_card_600", "_sigil_256", "_sigil_128", "_sigil_64"};
    EXPECT_EQ(p.path, std::string("assets/cultures/") + name + kinds[i % 5] + ".png");
    EXPECT_EQ(p.culture, culture);
    EXPECT_EQ(p.kind, i % 5 >= 2 ? PictureKind::Sigil : PictureKind::Card);
    const std::span<const u8> b = p.bytes;
    ASSERT_GE(b.size(), 33u) << p.path;
    EXPECT_EQ(std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8), 0) << p.path;
    EXPECT_EQ(std::memcmp(b.data() + 12, "IHDR", 4), 0) << p.path;
    EXPECT_EQ(be32(b, 16), p.width) << p.path;
    EXPECT_EQ(be32(b, 20), p.height) << p.path;
    EXPECT_EQ(b[24], 8) << "8 bits a channel: " << p.path;
    EXPECT_EQ(b[25], p.kind == PictureKind::Sigil ? 6 : 2) << "sigils RGBA, cards RGB: " << p.path;
    EXPECT_EQ(b[28], 0) << "not interlaced: " << p.path;
    bytes += b.size();
  }
  EXPECT_LT(bytes, usize{6} << 20) << "the pictures stay a few MiB";
}

TEST(CulturePictures, Ladders) {
  struct Case {
    u32 need, sigil, card;
  };
  const Case cases[] = {{0, 16, 150}, {40, 48, 150}, {151, 192, 225}, {300, 256, 300}, {601, 256, 900},
                        {901, 256, 1200}, {5000, 256, 1200}};
  for (const Case c : cases) {
    EXPECT_EQ(sigil_texture_step(c.need), c.sigil) << c.need;
    EXPECT_EQ(card_texture_step(c.need), c.card) << c.need;
  }
  const auto narrow = pick_culture_picture(culture_pictures(), 2, PictureKind::Sigil, 48);
  ASSERT_TRUE(narrow);
  EXPECT_EQ(narrow->width, 64u);
  EXPECT_EQ(pick_culture_picture(culture_pictures(), 2, PictureKind::Card, 5000)->width, 1200u);
  EXPECT_FALSE(pick_culture_picture(culture_pictures(), 3, PictureKind::Card, 100));
}

TEST(CulturePictures, CardCrops) {
  const CulturePicture& poland = culture_pictures()[0];
  const CulturePicture& egypt = culture_pictures()[5];
  struct Case {
    const CulturePicture* picture;
    Rect rect;
    Rect uv;
  };
  const Case cases[] = {
      {&egypt, Rect::from_min_size({0, 0}, {60, 100}), Rect::from_min_max({0.25F, 0}, {0.75F, 1})},
      {&poland, Rect::from_min_size({0, 0}, {60, 100}), Rect::from_min_max({0.25F, 0}, {0.75F, 1})},
      {&egypt, Rect::from_min_size({0, 0}, {240, 100}), Rect::from_min_max({0, 0.25F}, {1, 0.75F})},
      {&poland, Rect::from_min_size({0, 0}, {240, 100}), Rect::from_min_max({0, 0}, {1, 0.5F})},
  };
  for (const Case& c : cases) {
    const Rect uv = card_picture_crop(*c.picture, c.rect);
    EXPECT_NEAR(uv.min.x, c.uv.min.x, 1e-5) << c.picture->path;
    EXPECT_NEAR(uv.max.x, c.uv.max.x, 1e-5) << c.picture->path;
    EXPECT_NEAR(uv.min.y, c.uv.min.y, 1e-5) << c.picture->path;
    EXPECT_NEAR(uv.max.y, c.uv.max.y, 1e-5) << c.picture->path;
  }
}

// The texture a painter's mesh names, as the context's store holds it.
const TexturePicture* painted_texture(Context& ctx, const std::vector<Shape>& shapes) {
  if (shapes.empty()) return nullptr;
  return ctx.textures().picture(std::get<MeshShape>(shapes.back()).mesh->texture);
}

TEST(CulturePictures, SigilSizesAndTheCache) {
  HeadlessRunner runner({400, 300}, 2);
  runner.run([](Context&) {});  // the frame sets the pixels per point
  Context& ctx = runner.ctx();
  culture_art_context(ctx);
  std::vector<Shape> shapes;
  // 20 points at 2 pixels a point: 40 pixels, the 48 step, cut from the 64 picture.
  ASSERT_TRUE(paint_sigil_picture(shapes, culture_pictures(), 1, Rect::from_min_size({0, 0}, {20, 20}), WHITE));
  const TexturePicture* small = painted_texture(ctx, shapes);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width, 48u);
  EXPECT_EQ(small->height, 48u);
  EXPECT_EQ(ctx.textures().take_uploads().size(), 1u);
  // The same picture and step again: nothing decoded or uploaded.
  ASSERT_TRUE(paint_sigil_picture(shapes, culture_pictures(), 1, Rect::from_min_size({5, 5}, {20, 20}), WHITE));
  EXPECT_TRUE(ctx.textures().take_uploads().empty());
  // 150 points: 300 pixels, the 256 picture at its own size.
  ASSERT_TRUE(paint_sigil_picture(shapes, culture_pictures(), 4, Rect::from_min_size({0, 0}, {150, 150}), WHITE));
  EXPECT_EQ(painted_texture(ctx, shapes)->width, 256u);
  const auto& quad = std::get<MeshShape>(shapes.back());
  ASSERT_EQ(quad.mesh->vertices.size(), 4u);
  EXPECT_EQ(quad.mesh->indices, (std::vector<u32>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(quad.mesh->vertices[3].uv, (Pos2{1, 1}));
  // A fresh context decodes and uploads again.
  HeadlessRunner other({400, 300}, 2);
  culture_art_context(other.ctx());
  ASSERT_TRUE(paint_sigil_picture(shapes, culture_pictures(), 1, Rect::from_min_size({0, 0}, {20, 20}), WHITE));
  EXPECT_EQ(other.ctx().textures().take_uploads().size(), 1u);
  culture_art_forget_context();
}

TEST(CulturePictures, CardSteps) {
  HeadlessRunner runner({400, 300}, 1);
  Context& ctx = runner.ctx();
  culture_art_context(ctx);
  struct Case {
    f32 width;  // points of a card of the pictures' aspect, at 1 pixel a point
    u32 texture_width, texture_height;
  };
  const Case cases[] = {{120, 150, 125}, {800, 900, 750}, {1100, 1200, 1000}};
  for (const Case c : cases) {
    std::vector<Shape> shapes;
    const Rect rect = Rect::from_min_size({0, 0}, {c.width, c.width / 1.2F});
    ASSERT_TRUE(paint_culture_picture(shapes, culture_pictures(), rect, {rect.min, {rect.max.x, rect.min.y}, rect.max}, 4));
    const TexturePicture* t = painted_texture(ctx, shapes);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, c.texture_width) << c.width;
    EXPECT_EQ(t->height, c.texture_height) << c.width;
  }
  // The 1200 step is the picture as it is: decoded, not scaled or cleaned.
  const CulturePicture& greece = culture_pictures()[10];
  const auto full = decode_art_image(greece.bytes, 1200, 1000);
  ASSERT_TRUE(full);
  std::vector<Shape> shapes;
  const Rect big = Rect::from_min_size({0, 0}, {1100, 1100 / 1.2F});
  ASSERT_TRUE(paint_culture_picture(shapes, culture_pictures(), big, {big.min, big.max, {big.min.x, big.max.y}}, 4));
  EXPECT_EQ(painted_texture(ctx, shapes)->rgba, full->rgba);
  culture_art_forget_context();
}

TEST(CulturePictures, PaintersDecline) {
  HeadlessRunner runner({400, 300}, 1);
  const Rect card = Rect::from_min_size({0, 0}, {120, 100});
  const std::vector<Pos2> outline{card.min, {card.max.x, card.min.y}, card.max, {card.min.x, card.max.y}};
  std::vector<Shape> shapes;
  culture_art_forget_context();
  EXPECT_FALSE(paint_culture_picture(shapes, culture_pictures(), card, outline, 1)) << "no context";
  EXPECT_FALSE(paint_sigil_picture(shapes, culture_pictures(), 1, card, WHITE)) << "no context";
  culture_art_context(runner.ctx());
  for (u8 culture : {u8{3}, u8{5}, u8{6}, u8{0}}) {
    EXPECT_FALSE(paint_culture_picture(shapes, culture_pictures(), card, outline, culture)) << int{culture};
    EXPECT_FALSE(paint_sigil_picture(shapes, culture_pictures(), culture, card, WHITE)) << int{culture};
  }
  EXPECT_FALSE(paint_culture_picture(shapes, culture_pictures(), Rect::from_min_size({0, 0}, {0.5F, 100}), outline, 1));
  EXPECT_FALSE(paint_sigil_picture(shapes, culture_pictures(), 1, Rect::from_min_size({0, 0}, {0.5F, 100}), WHITE));
  EXPECT_FALSE(paint_culture_picture(shapes, culture_pictures(), Rect::from_min_size({0, 0}, {100, 0.5F}), outline, 1));
  EXPECT_TRUE(paint_sigil_picture(shapes, culture_pictures(), 1, Rect::from_min_size({0, 0}, {100, 0.5F}), WHITE))
      << "the sigil painter tests only the width";
  EXPECT_EQ(shapes.size(), 1u);
  // A thread that never named a context.
  bool other_thread = true;
  std::thread([&] { other_thread = paint_culture_picture(shapes, culture_pictures(), card, outline, 1); }).join();
  EXPECT_FALSE(other_thread);
  // A context that is gone is no context.
  {
    HeadlessRunner gone({100, 100}, 1);
    culture_art_context(gone.ctx());
  }
  EXPECT_EQ(culture_art_current_context(), nullptr);
  culture_art_forget_context();
}

TEST(CulturePictures, DamagedBytesWarnOnceThenFailQuietly) {
  static const u8 junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  const std::array<CulturePicture, 1> table{{{"assets/cultures/broken_card.png", junk, 1200, 1000, 2, PictureKind::Card}}};
  std::vector<std::string> lines;
  log::set_filter(log::Filter::parse("warn"));
  log::set_writer([&](std::string_view line) { lines.emplace_back(line); });
  HeadlessRunner runner({400, 300}, 1);
  culture_art_context(runner.ctx());
  const Rect card = Rect::from_min_size({0, 0}, {120, 100});
  std::vector<Shape> shapes;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(paint_culture_picture(shapes, table, card, {card.min, card.max, card.min}, 2));
  log::set_writer({});
  log::set_filter(log::Filter::defaults());
  culture_art_forget_context();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("WARN"), std::string::npos);
  EXPECT_NE(lines[0].find("wq_app::cultureart] assets/cultures/broken_card.png could not be read; the drawn art stands in"),
            std::string::npos)
      << lines[0];
  EXPECT_TRUE(shapes.empty());
}

TEST(ArtImage, DecodingAndScaling) {
  EXPECT_FALSE(decode_art_image({}, 10, 10));
  static const u8 junk[] = {1, 2, 3};
  EXPECT_FALSE(decode_art_image(junk, 10, 10));
  // A header claiming 40000 x 40000 pixels is refused before it is decoded.
  std::vector<u8> huge(culture_pictures()[4].bytes.begin(), culture_pictures()[4].bytes.end());
  huge[16] = 0, huge[17] = 0, huge[18] = 0x9C, huge[19] = 0x40;
  huge[20] = 0, huge[21] = 0, huge[22] = 0x9C, huge[23] = 0x40;
  EXPECT_FALSE(decode_art_image(huge, 10, 10));
  const CulturePicture& sigil = culture_pictures()[4];  // 64 x 64 RGBA
  const auto own = decode_art_image(sigil.bytes, 64, 64);
  ASSERT_TRUE(own);
  for (usize i = 0; i < own->rgba.size(); i += 4)
    for (usize c = 0; c < 3; ++c) ASSERT_LE(own->rgba[i + c], own->rgba[i + 3]) << "premultiplied";
  const auto small = decode_art_image(sigil.bytes, 24, 24);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->rgba.size(), 24u * 24 * 4);
  for (usize i = 0; i < small->rgba.size(); i += 4) {
    ASSERT_TRUE(small->rgba[i + 3] == 0 || small->rgba[i + 3] >= 3) << "near-transparent pixels cleared";
    for (usize c = 0; c < 3; ++c) ASSERT_LE(small->rgba[i + c], small->rgba[i + 3]);
  }
  // A flat picture stays flat through the filter.
  TexturePicture flat{10, 8, std::vector<u8>(10 * 8 * 4, 0)};
  for (usize i = 0; i < flat.rgba.size(); i += 4) flat.rgba[i] = 100, flat.rgba[i + 3] = 200;
  const TexturePicture scaled = scale_lanczos3(flat, 3, 5);
  for (usize i = 0; i < scaled.rgba.size(); i += 4) {
    EXPECT_EQ(scaled.rgba[i], 100);
    EXPECT_EQ(scaled.rgba[i + 3], 200);
  }
}

TEST(ArtImage, TexturedFan) {
  const Rect r = Rect::from_min_max({0, 0}, {10, 20});
  const Shape s = textured_fan_mesh(TextureId{7}, r, {{0, 0}, {10, 0}, {10, 20}, {0, 20}},
                                    Rect::from_min_max({0.25F, 0}, {0.75F, 0.5F}), WHITE);
  const Mesh& m = *std::get<MeshShape>(s).mesh;
  EXPECT_EQ(m.texture, TextureId{7});
  ASSERT_EQ(m.vertices.size(), 5u);
  EXPECT_EQ(m.vertices[0].pos, (Pos2{5, 10}));
  EXPECT_EQ(m.vertices[0].uv, (Pos2{0.5F, 0.25F}));
  EXPECT_EQ(m.vertices[3].uv, (Pos2{0.75F, 0.5F}));
  EXPECT_EQ(m.indices, (std::vector<u32>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}));
}

TEST(CulturePictures, DrawnOnTheGpu) {
  HeadlessRunner runner({300, 130}, 1);
  testing::Canvas canvas(testing::Backend::Gpu, runner);
  canvas.run([](Context& ctx) {
    culture_art_context(ctx);
    std::vector<Shape> shapes;
    const Rect card = Rect::from_min_size({10, 10}, {120, 100});
    paint_culture_picture(shapes, culture_pictures(), card,
                          {card.min, {card.max.x, card.min.y}, card.max, {card.min.x, card.max.y}}, 2);
    paint_sigil_picture(shapes, culture_pictures(), 4, Rect::from_min_size({150, 10}, {100, 100}), WHITE);
    ctx.layer_painter(LayerId::background()).extend(std::move(shapes));
  });
  const testing::Image img = canvas.picture();
  culture_art_forget_context();
  ASSERT_EQ(img.width, 300);
  // The card picture covers its rectangle; the ground around it stays black.
  const Color32 inside = img.at(70, 60);
  EXPECT_GT(inside.r + inside.g + inside.b, 30);
  EXPECT_EQ(img.at(5, 5), BLACK);
  EXPECT_EQ(img.at(290, 120), BLACK);
}

}  // namespace
}  // namespace wq::ui
