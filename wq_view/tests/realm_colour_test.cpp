// A realm's one colour: the palette by colour index and kind, the outsiders'
// fixed colours, and the lightened colour of labels.
#include "wq_view/draw/realm_colour.h"

#include <cmath>

#include <gtest/gtest.h>

#include "wq_sim/game/match.h"

namespace wq::ui {
namespace {

sim::Realm realm(u16 slot, sim::RealmKind kind, bool outsider = false, std::string key = "") {
  sim::Realm r;
  r.slot = slot;
  r.kind = kind;
  r.outsider = outsider;
  r.flag_name = std::move(key);
  return r;
}

void expect_rgb(const Rgba& c, f32 r, f32 g, f32 b, const char* what) {
  EXPECT_NEAR(c[0], r, 1e-5) << what;
  EXPECT_NEAR(c[1], g, 1e-5) << what;
  EXPECT_NEAR(c[2], b, 1e-5) << what;
  EXPECT_EQ(c[3], 1.0f) << what;
}

TEST(RealmColour, PaletteByIndexKindAndBand) {
  expect_rgb(realm_colour(realm(0, sim::RealmKind::Player)), 0.25f, 0.55f, 1.0f, "the player of index 0");
  // Index 0 of a nation: sector 0, pure hue 0 of band 0 (saturation 0.75, lightness 0.5).
  expect_rgb(realm_palette_colour(0, 2), 0.875f, 0.125f, 0.125f, "nation 0");
  // A tribe of index 0: C = 0.224 and m = 0.488.
  expect_rgb(realm_palette_colour(0, 1), 0.712f, 0.488f, 0.488f, "tribe 0");
  // Index 1: hue 137.508 degrees, sector 2 (green to cyan): green highest, red lowest.
  const Rgba one = realm_palette_colour(1, 2);
  EXPECT_GT(one[1], one[2]);
  EXPECT_GT(one[2], one[0]);
  // Bands by (index / 3) mod 3: lightness 0.5, 0.38, 0.62, then 0.5 again.
  auto lightness = [](const Rgba& c) { return (std::max({c[0], c[1], c[2]}) + std::min({c[0], c[1], c[2]})) / 2; };
  const f32 expected[] = {0.5f, 0.5f, 0.5f, 0.38f, 0.38f, 0.38f, 0.62f, 0.62f, 0.62f, 0.5f};
  for (u16 i = 0; i < 10; ++i) EXPECT_NEAR(lightness(realm_palette_colour(i, 2)), expected[i], 1e-5) << "index " << i;
}

TEST(RealmColour, OutsidersByTheirExactKey) {
  expect_rgb(realm_colour(realm(5, sim::RealmKind::Nation, true, "fr")), 24 / 255.0f, 64 / 255.0f, 200 / 255.0f,
             "the fr outsider");
  expect_rgb(realm_colour(realm(5, sim::RealmKind::Nation, true, "atlantis")), 0, 170 / 255.0f, 170 / 255.0f,
             "atlantis");
  const Rgba palette = realm_palette_colour(5, 2);
  for (const auto& [outsider, key] : {std::pair{false, "fr"}, {true, "Fr"}, {true, "france"}}) {
    const Rgba c = realm_colour(realm(5, sim::RealmKind::Nation, outsider, key));
    expect_rgb(c, palette[0], palette[1], palette[2], key);
  }
}

TEST(RealmColour, LabelColourIsLighterAndLessSaturated) {
  // Grey stays grey and is lifted to a lightness of at least 0.68.
  const Color32 g = label_colour({0.3f, 0.3f, 0.3f, 1.0f});
  EXPECT_EQ(g.r, g.g);
  EXPECT_EQ(g.g, g.b);
  EXPECT_GE(g.r, 173);
  EXPECT_EQ(g.a, 255);
  // The fr blue rgb(24, 64, 200): saturation capped at 0.75, lightness lifted to 0.68.
  const Color32 fr = realm_label_colour(realm(0, sim::RealmKind::Nation, true, "fr"));
  const f32 hi = std::max({fr.r, fr.g, fr.b}) / 255.0f, lo = std::min({fr.r, fr.g, fr.b}) / 255.0f;
  EXPECT_NEAR((hi + lo) / 2, 0.68f, 0.01f);
  EXPECT_NEAR((hi - lo) / (2 - hi - lo), 0.75f, 0.02f);
  EXPECT_GT(fr.b, fr.g);
  EXPECT_GT(fr.g, fr.r);
}

}  // namespace
}  // namespace wq::ui
