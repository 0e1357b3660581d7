// A gallery of the research painters through the software rasteriser: the NOW
// panel empty and full, the arrows at three fuse positions and pending, and the
// price and fee tags. The pixels that tell them apart are checked, and the
// picture is written to the build folder for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "wq_hud/research/arrows.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/research/prices.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud::research {
namespace {

// ---- a PNG of stored (uncompressed) deflate blocks: enough for a picture to look at

u32 gallery_crc(const std::vector<u8>& bytes, usize from) {
  u32 c = 0xFFFFFFFFu;
  for (usize i = from; i < bytes.size(); ++i) {
    c ^= bytes[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void put_u32(std::vector<u8>& out, u32 v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<u8>(v >> s));
}

void put_chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
  put_u32(out, static_cast<u32>(data.size()));
  const usize start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, gallery_crc(out, start));
}

bool write_gallery_png(const ui::testing::Image& img, const std::string& path) {
  std::vector<u8> raw;
  for (int y = 0; y < img.height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < img.width; ++x) {
      const ui::Color32 c = img.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b, 255});
    }
  }
  std::vector<u8> z{0x78, 0x01};
  u32 a = 1, b = 0;
  for (u8 v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  for (usize at = 0; at < raw.size() || raw.empty(); at += 65535) {
    const usize n = std::min<usize>(65535, raw.size() - at);
    z.push_back(at + n >= raw.size() ? 1 : 0);
    z.insert(z.end(), {static_cast<u8>(n), static_cast<u8>(n >> 8), static_cast<u8>(~n), static_cast<u8>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    if (raw.empty()) break;
  }
  put_u32(z, (b << 16) | a);
  std::vector<u8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<u8> header;
  put_u32(header, static_cast<u32>(img.width));
  put_u32(header, static_cast<u32>(img.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", z);
  put_chunk(png, "IEND", {});
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

bool gallery_near(ui::Color32 a, ui::Color32 b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

constexpr int GALLERY_W = 900;
constexpr int GALLERY_H = 640;
const ui::Color32 BACKDROP = ui::Color32::from_rgb(10, 13, 22);

// The NOW panel in a sheet area of its own at scale 0.8.
ResearchLayout panel_at(f32 x, f32 y) {
  ResearchLayout l = research_layout(1280, 720);
  l.s = 0.8f;
  l.sheet = {{x, y}, {x + 280 * 0.8f, y + 420}};
  return l;
}

TEST(ResearchGallery, TheNowPanelArrowsAndTags) {
  ui::testing::Harness h({GALLERY_W, GALLERY_H});
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  sim::Match empty_realm = test_support::research_match({});
  empty_realm.realm_rules[1].research = 0xFFFF & ~(1u << 14);
  for (usize i = 0; i < sim::BUILDING_PATHS.size(); ++i) {
    empty_realm.realm_rules[1].picks[i] = static_cast<u8>(sim::BUILDING_PATHS[i].paths[0]);
  }
  sim::Match busy = test_support::research_match({});
  sim::testing::grant(busy, 1, sim::TechId::Aviation);
  const NowList nothing = now_entries(empty_realm, 1);
  const NowList six = now_entries(busy, 1);
  ASSERT_TRUE(nothing.entries.empty());
  ASSERT_EQ(six.entries.size(), 6u);
  ASSERT_EQ(six.hidden, 2u);

  // Arrows: fuse 0, 0.5, 1 (target open) and a pending one at 1, one row each.
  const std::array<f32, 4> fuse{0, 0.5f, 1, 1};
  const std::array<u32, 4> flags{research_arrow_flags(true, true), research_arrow_flags(true, true),
                                 research_arrow_flags(true, true), research_arrow_flags(false, true)};
  auto arrow_row = [](usize i) {
    const f32 y = 60 + 70 * static_cast<f32>(i);
    return ResearchArrow{.points = {{520, y}, {640, y}, {640, y + 30}, {760, y + 30}},
                         .prerequisites = {static_cast<u8>(i)},
                         .head = true,
                         .target = static_cast<u8>(4 + i)};
  };
  sim::Match korea = test_support::research_match({.cultures = true, .culture = sim::Culture::NorthKorea});
  sim::testing::grant(korea, 1, sim::TechId::Heritage);
  const auto scene = [&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(ui::LayerId::background());
    p.rect_filled(ctx.screen_rect(), {}, BACKDROP);
    draw_now_list(p, empty_realm, 1, panel_at(20, 20), nothing, false, 0);
    draw_now_list(p, busy, 1, panel_at(270, 20), six, true, 1);
    for (usize i = 0; i < 4; ++i) paint_research_arrow(p, arrow_row(i), flags[i], fuse[i], 1);
    paint_launch_price(p, launch_price_for(busy, 1, 0), 520, 380, 1.5f, true);
    paint_launch_price(p, launch_price_for(busy, 1, 4), 640, 380, 1.5f, true);
    paint_launch_price(p, launch_price_for(korea, 1, 4), 760, 380, 1.5f, true);
    paint_research_fee(p, {250'000, ui::Color32::from_rgb(255, 205, 82)}, 880, 440, 1.5f, true, 420);
  };
  h.settle([&](ui::Ui& ui) { scene(ui.ctx()); });
  const ui::testing::Image img =
      ui::testing::rasterize(h.last().meshes(), &h.ctx().fonts().image(), GALLERY_W, GALLERY_H, ui::BLACK,
                             &h.ctx().textures());
  ASSERT_TRUE(write_gallery_png(img, std::string(WQ_BUILD_DIR) + "/research_gallery.png"));

  const ui::Color32 gold = ui::Color32::from_rgb(255, 205, 82);
  const ui::Color32 slate = ui::Color32::from_rgb(86, 98, 126);
  const ui::Color32 blue = ui::Color32::from_rgb(92, 196, 255);
  // The panels' fill inside their bands; the backdrop between them.
  EXPECT_TRUE(gallery_near(img.at(40, 300), ui::Color32::from_rgb(16, 20, 32), 2));
  EXPECT_TRUE(gallery_near(img.at(258, 300), BACKDROP, 2));
  // The full panel's second row is highlighted (its card body at its right end).
  const std::vector<ui::Rect> rows = now_row_rects(panel_at(270, 20).sheet, 0.8f, 6);
  const ui::Pos2 body{rows[1].max.x - 4, rows[1].center().y + 10};
  EXPECT_TRUE(gallery_near(img.at(static_cast<int>(body.x), static_cast<int>(body.y)), ui::Color32::from_rgb(46, 56, 80), 3));
  const ui::Pos2 plain{rows[3].max.x - 4, rows[3].center().y + 10};
  EXPECT_TRUE(gallery_near(img.at(static_cast<int>(plain.x), static_cast<int>(plain.y)), ui::Color32::from_rgb(30, 37, 54), 3));
  // Arrows: on the first leg, slate dashes at fuse 0, a gold fuse at 1; the
  // half-burnt one gold at its start and dashed past the middle.
  auto on_leg = [&](usize row, int x) { return img.at(x, 60 + 70 * static_cast<int>(row)); };
  int slate_dashes = 0;
  for (int x = 522; x < 638; ++x) slate_dashes += gallery_near(on_leg(0, x), slate, 10);
  EXPECT_GT(slate_dashes, 30);
  EXPECT_TRUE(gallery_near(on_leg(2, 580), gold, 10));
  EXPECT_TRUE(gallery_near(on_leg(1, 530), gold, 10));
  EXPECT_FALSE(gallery_near(img.at(700, 60 + 70 + 30), gold, 10)) << "the half fuse ends at the middle of the path";
  int half_dashes = 0;
  for (int x = 645; x < 745; ++x) half_dashes += gallery_near(img.at(x, 60 + 70 + 30), slate, 10);
  EXPECT_GT(half_dashes, 30) << "the base shows past the fuse";
  // The complete arrow's head is blue (its target open); the fuse-0 head slate.
  EXPECT_TRUE(gallery_near(img.at(756, 60 + 70 * 2 + 30), blue, 12));
  EXPECT_TRUE(gallery_near(img.at(756, 60 + 30), slate, 12));
  // The pending arrow at 1 keeps its base beside the fuse: gold on the line.
  EXPECT_TRUE(gallery_near(on_leg(3, 580), gold, 10));
  // The tags' icons: gold for the full price, North Korea's colour for its discount.
  EXPECT_TRUE(gallery_near(img.at(520 + 7, 380), gold, 40));
  const ui::Color32 korean = culture_colour_light(6);
  int korean_ink = 0;
  for (int y = 372; y < 388; ++y) {
    for (int x = 760; x < 840; ++x) korean_ink += gallery_near(img.at(x, y), korean, 12);
  }
  EXPECT_GT(korean_ink, 10);
}

}  // namespace
}  // namespace wq::hud::research
