#include "wq_hud/cultures/scenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wq::hud {

namespace {

constexpr ui::Color32 scene_rgba(u8 r, u8 g, u8 b, u8 a) { return ui::Color32{r, g, b, a}; }

constexpr ui::Color32 CRANE = scene_rgba(38, 30, 53, 255);

// Figure points land at (x, y) + f p.
struct Figure {
  ArtCanvas& canvas;
  f32 x, y, f;
  ui::Pos2 at(ui::Pos2 p) const { return {x + f * p.x, y + f * p.y}; }
  void polygon(std::initializer_list<ui::Pos2> points, ui::Color32 colour) const {
    std::vector<ui::Pos2> art;
    art.reserve(points.size());
    for (ui::Pos2 p : points) art.push_back(at(p));
    canvas.art_polygon(art, colour);
  }
  void kite(ui::Pos2 a, ui::Pos2 b, f32 w, ui::Color32 colour) const { art_kite(canvas, at(a), at(b), w * f, colour); }
  void figure_polyline(ui::Pos2 p0, ui::Pos2 p1, ui::Pos2 p2, f32 width, ui::Color32 colour) const {
    canvas.art_segment(at(p0), at(p1), width * f, colour);
    canvas.art_segment(at(p1), at(p2), width * f, colour);
  }
};

void egypt_scene(ArtCanvas& c) {
  c.art_sky(72, scene_rgba(57, 41, 92, 255), scene_rgba(244, 163, 92, 255));
  c.art_circle(70, 66, 26, scene_rgba(30, 23, 13, 30));
  c.art_circle(70, 66, 18, scene_rgba(56, 43, 24, 56));
  c.art_circle(70, 66, 9, scene_rgba(255, 220, 142, 255));
  c.art_band(71.5F, scene_rgba(143, 82, 56, 255));
  c.art_polygon({{39, 73}, {52, 54}, {52, 73}}, scene_rgba(107, 61, 58, 255));
  c.art_polygon({{52, 54}, {65, 73}, {52, 73}}, scene_rgba(224, 141, 80, 255));
  c.art_polygon({{4, 73}, {28, 34}, {28, 73}}, scene_rgba(93, 51, 57, 255));
  c.art_polygon({{28, 34}, {52, 73}, {28, 73}}, scene_rgba(232, 154, 85, 255));
  c.art_segment({29.2F, 46}, {38, 46}, 0.45F, scene_rgba(53, 29, 16, 110));
  c.art_segment({30.4F, 58}, {45, 58}, 0.45F, scene_rgba(53, 29, 16, 110));
  c.art_band(73, scene_rgba(211, 154, 88, 255));
  c.art_rect(92, 54, 103, 80, CRANE);
  for (f32 top : {58.0F, 64.0F, 70.0F})
    for (f32 left : {94.0F, 98.5F}) c.art_rect(left, top, left + 2.6F, top + 3, scene_rgba(210, 173, 100, 210));
  c.art_rect(91, 52.6F, 104, 54.2F, CRANE);
  for (f32 x : {92.4F, 97.5F, 102.6F}) c.art_segment({x, 43}, {x, 52.6F}, 1.1F, CRANE);
  c.art_rect(91, 41.6F, 104, 43.2F, CRANE);
  c.art_segment({92.4F, 52.6F}, {97.5F, 43}, 0.5F, CRANE);
  c.art_segment({102.6F, 52.6F}, {97.5F, 43}, 0.5F, CRANE);
  paint_crane(c, 84, 27, 21, 11);
  paint_crane(c, 108, 33, 12, 8);
  c.art_polygon({{-200, 77}, {320, 73.6F}, {320, 76.6F}, {-200, 80.4F}}, scene_rgba(92, 143, 63, 255));
  c.art_polygon({{-200, 80.4F}, {320, 76.6F}, {320, 84.4F}, {-200, 88.6F}}, scene_rgba(43, 154, 146, 255));
  c.art_segment({6, 82.6F}, {30, 81.8F}, 0.7F, scene_rgba(107, 142, 133, 150));
  c.art_segment({60, 81.2F}, {86, 80.4F}, 0.7F, scene_rgba(86, 114, 106, 120));
  c.art_polygon({{-200, 100}, {-200, 91}, {20, 88}, {120, 90}, {320, 100}}, scene_rgba(179, 115, 64, 255));
}

void poland_scene(ArtCanvas& c) {
  c.art_sky(80, scene_rgba(75, 21, 38, 255), scene_rgba(255, 160, 80, 255));
  c.art_circle(58, 80, 36, scene_rgba(30, 21, 13, 30));
  c.art_circle(58, 80, 28, scene_rgba(52, 36, 23, 52));
  constexpr f32 PI = std::numbers::pi_v<f32>;
  for (int k = 0; k < 9; ++k) {
    const f32 a = PI * (0.08F + 0.105F * static_cast<f32>(k));
    const f32 a1 = a + 0.045F;
    const f32 a2 = a - 0.045F;
    c.art_polygon({{58, 80}, {58 + 110 * std::cos(a1), 80 - 110 * std::sin(a1)}, {58 + 110 * std::cos(a2), 80 - 110 * std::sin(a2)}},
                  scene_rgba(26, 22, 16, 26));
  }
  c.art_circle(58, 80, 17, scene_rgba(255, 220, 168, 255));
  c.art_band(80, scene_rgba(134, 64, 47, 255));
  c.art_band(86, scene_rgba(94, 42, 44, 255));
  c.art_segment({0, 80}, {120, 80}, 0.5F, scene_rgba(150, 118, 85, 150));
  for (f32 x : {8.0F, 24.0F, 40.0F, 76.0F, 94.0F, 110.0F})
    c.art_segment({x, 97}, {x + 1.5F, 93.5F}, 0.5F, scene_rgba(108, 58, 47, 200));
  paint_hussar(c, 17, 85, 0.6F, scene_rgba(58, 22, 31, 255), scene_rgba(226, 176, 168, 255), false);
  paint_hussar(c, 103, 85.5F, 0.6F, scene_rgba(58, 22, 31, 255), scene_rgba(226, 176, 168, 255), false);
  paint_hussar(c, 57, 93, 1.25F, scene_rgba(18, 7, 13, 255), scene_rgba(248, 230, 218, 255), true);
}

void switzerland_scene(ArtCanvas& c) {
  c.art_sky(80, scene_rgba(88, 120, 166, 255), scene_rgba(211, 224, 240, 255));
  c.art_polygon({{-8, 80}, {18, 48}, {44, 80}}, scene_rgba(147, 168, 200, 255));
  c.art_polygon({{72, 80}, {102, 42}, {132, 80}}, scene_rgba(147, 168, 200, 255));
  c.art_polygon({{18, 48}, {12.5F, 55}, {23.5F, 55}}, scene_rgba(238, 244, 251, 255));
  c.art_polygon({{102, 42}, {95, 51.5F}, {109, 51.5F}}, scene_rgba(238, 244, 251, 255));
  c.art_polygon({{12, 86}, {50, 12}, {50, 86}}, scene_rgba(132, 150, 182, 255));
  c.art_polygon({{50, 12}, {98, 86}, {50, 86}}, scene_rgba(76, 92, 124, 255));
  c.art_polygon({{50, 12}, {38.6F, 34}, {62.4F, 34}}, scene_rgba(245, 249, 253, 255));
  c.art_polygon({{50, 12}, {62.4F, 34}, {50, 34}}, scene_rgba(201, 215, 236, 255));
  const ui::Color32 tongue = scene_rgba(230, 238, 248, 255);
  c.art_polygon({{38.6F, 34}, {46.5F, 34}, {42.4F, 43}}, tongue);
  c.art_polygon({{46.5F, 34}, {56, 34}, {51.5F, 46}}, tongue);
  c.art_polygon({{56, 34}, {62.4F, 34}, {58.6F, 42}}, tongue);
  c.art_polygon({{-12, 92}, {16, 63}, {104, 63}, {132, 92}}, scene_rgba(86, 99, 127, 255));
  c.art_polygon({{50, 63}, {104, 63}, {132, 92}, {60, 92}}, scene_rgba(70, 83, 112, 255));
  c.art_polygon({{34, 86}, {36, 63}, {84, 63}, {86, 86}}, scene_rgba(56, 67, 92, 255));
  c.art_polygon({{38, 76}, {42, 65}, {78, 65}, {82, 76}}, scene_rgba(107, 116, 136, 255));
  c.art_rect(38, 76, 82, 84, scene_rgba(141, 151, 169, 255));
  c.art_rect(38, 82, 82, 84, scene_rgba(107, 116, 136, 255));
  const ui::Color32 dark = scene_rgba(20, 24, 36, 255);
  for (f32 x : {46.0F, 56.0F, 66.0F}) c.art_rect(x, 69, x + 6.5F, 72.4F, dark);
  c.art_segment({46, 70.8F}, {37, 68.6F}, 1.5F, scene_rgba(35, 42, 58, 255));
  c.art_rect(53, 77.5F, 60, 84, dark);
  c.art_rect(68, 78, 76, 80.4F, dark);
  c.art_band(86, scene_rgba(63, 106, 74, 255));
  c.art_band(91, scene_rgba(47, 84, 57, 255));
  for (const ui::Pos2 fir : {ui::Pos2{8, 77}, ui::Pos2{16, 81}, ui::Pos2{106, 78}, ui::Pos2{114, 75}})
    c.art_polygon({{fir.x - 4.5F, 92}, {fir.x + 4.5F, 92}, {fir.x, fir.y}}, scene_rgba(31, 64, 48, 255));
  c.art_segment({88, 66}, {88, 47}, 0.8F, scene_rgba(42, 42, 52, 255));
  c.art_rect(88, 47, 98, 57, scene_rgba(213, 43, 30, 255));
  c.art_rect(91.9F, 48.8F, 94.1F, 55.2F, scene_rgba(255, 255, 255, 255));
  c.art_rect(89.8F, 50.9F, 96.2F, 53.1F, scene_rgba(255, 255, 255, 255));
}

void greece_scene(ArtCanvas& c) {
  c.art_sky(70, scene_rgba(27, 134, 196, 255), scene_rgba(196, 236, 244, 255));
  c.art_circle(102, 26, 13, scene_rgba(44, 42, 30, 44));
  c.art_circle(102, 26, 7, scene_rgba(255, 244, 188, 255));
  const ui::Color32 cloud = scene_rgba(235, 235, 235, 235);
  c.art_circle(22, 22, 5, cloud);
  c.art_circle(29, 20, 6.5F, cloud);
  c.art_circle(37, 22.5F, 5, cloud);
  c.art_band(69, scene_rgba(42, 127, 192, 255));
  c.art_band(80, scene_rgba(26, 95, 159, 255));
  c.art_segment({0, 69}, {120, 69}, 0.6F, scene_rgba(157, 174, 180, 180));
  for (const auto& [a, b] : {std::pair{ui::Pos2{60, 74}, ui::Pos2{74, 74}}, std::pair{ui::Pos2{104, 73}, ui::Pos2{116, 73}},
                             std::pair{ui::Pos2{46, 88}, ui::Pos2{66, 88}}, std::pair{ui::Pos2{8, 94}, ui::Pos2{30, 94}},
                             std::pair{ui::Pos2{88, 95}, ui::Pos2{110, 95}}})
    c.art_segment(a, b, 0.7F, scene_rgba(105, 116, 120, 120));
  c.art_polygon({{-200, 92}, {-200, 64}, {6, 60}, {48, 58}, {68, 70}, {76, 92}}, scene_rgba(181, 156, 106, 255));
  c.art_polygon({{48, 58}, {68, 70}, {76, 92}, {30, 92}}, scene_rgba(148, 121, 79, 255));
  const ui::Color32 stone = scene_rgba(226, 215, 189, 255);
  const ui::Color32 marble = scene_rgba(246, 239, 220, 255);
  c.art_rect(6, 56, 48, 58.5F, stone);
  c.art_rect(8, 54.2F, 46, 56, marble);
  for (int i = 0; i < 7; ++i) {
    const f32 x0 = 10.5F + 5.3F * static_cast<f32>(i);
    c.art_rect(x0, 41.5F, x0 + 2.9F, 54.2F, marble);
    c.art_segment({x0 + 2.9F, 41.5F}, {x0 + 2.9F, 54.2F}, 0.5F, scene_rgba(138, 126, 95, 190));
  }
  c.art_rect(9, 39.6F, 47, 41.5F, stone);
  c.art_rect(8, 37, 48, 39.6F, marble);
  c.art_polygon({{7, 37}, {28, 28}, {49, 37}}, marble);
  c.art_polygon({{12.5F, 36}, {28, 30.6F}, {43.5F, 36}}, scene_rgba(207, 193, 156, 255));
  for (int i = 0; i < 5; ++i) {
    const f32 dx = 6.4F * static_cast<f32>(i);
    c.art_segment({82 + dx, 83}, {78 + dx, 91}, 0.7F, scene_rgba(58, 38, 24, 255));
  }
  const ui::Color32 hull = scene_rgba(90, 58, 38, 255);
  const ui::Color32 red = scene_rgba(196, 70, 46, 255);
  c.art_polygon({{76, 80}, {112, 80}, {108.5F, 87}, {83, 87}}, hull);
  c.art_polygon({{76, 80}, {112, 80}, {111.2F, 82.6F}, {77.2F, 82.6F}}, red);
  c.art_polygon({{110, 80}, {116, 70.5F}, {118.2F, 71}, {113.5F, 81}}, hull);
  c.art_polygon({{76, 80}, {73.4F, 75.5F}, {75.4F, 75.2F}, {78.6F, 80}}, hull);
  c.art_polygon({{77, 84}, {69, 87}, {79, 87.4F}}, scene_rgba(207, 165, 92, 255));
  c.art_circle(80.6F, 83.2F, 1.4F, scene_rgba(255, 255, 255, 255));
  c.art_circle(80.9F, 83.2F, 0.7F, scene_rgba(20, 24, 36, 255));
  c.art_segment({94, 80}, {94, 51}, 1.3F, scene_rgba(74, 47, 32, 255));
  c.art_segment({82, 52}, {106, 52}, 1.2F, scene_rgba(74, 47, 32, 255));
  c.art_polygon({{83.5F, 52.5F}, {104.5F, 52.5F}, {102.8F, 72}, {85.2F, 72}}, scene_rgba(244, 236, 210, 255));
  c.art_polygon({{84, 59}, {104, 59}, {103.6F, 63.4F}, {84.6F, 63.4F}}, red);
  c.art_polygon({{84.8F, 66}, {103, 66}, {102.9F, 67.6F}, {84.9F, 67.6F}}, red);
  c.art_segment({78, 89.6F}, {92, 89.6F}, 0.7F, scene_rgba(149, 164, 170, 170));
  c.art_segment({97, 90.4F}, {111, 90.4F}, 0.7F, scene_rgba(149, 164, 170, 170));
}

void usa_scene(ArtCanvas& c) {
  c.art_sky(72, scene_rgba(8, 19, 56, 255), scene_rgba(90, 128, 196, 255));
  struct Sparkle {
    f32 x, y, l;
  };
  for (const Sparkle s : {Sparkle{12, 20, 3.4F}, Sparkle{30, 32, 2.4F}, Sparkle{52, 14, 3}, Sparkle{88, 22, 3.6F},
                          Sparkle{106, 40, 2.4F}, Sparkle{112, 12, 2.8F}, Sparkle{70, 8, 2}}) {
    const f32 w = 0.28F * s.l;
    const ui::Color32 star = scene_rgba(230, 230, 230, 230);
    c.art_polygon({{s.x, s.y - s.l}, {s.x + w, s.y}, {s.x, s.y + s.l}, {s.x - w, s.y}}, star);
    c.art_polygon({{s.x - s.l, s.y}, {s.x, s.y - w}, {s.x + s.l, s.y}, {s.x, s.y + w}}, star);
  }
  c.art_band(72, scene_rgba(20, 48, 106, 255));
  c.art_band(84, scene_rgba(14, 36, 82, 255));
  c.art_segment({0, 72}, {120, 72}, 0.6F, scene_rgba(111, 126, 150, 150));
  c.art_segment({16, 80.6F}, {-14, 86}, 0.9F, scene_rgba(150, 150, 150, 150));
  c.art_segment({22, 81.6F}, {-6, 91}, 0.9F, scene_rgba(110, 110, 110, 110));
  c.art_polygon({{6, 73.4F}, {119, 73}, {110, 81}, {18, 81}}, scene_rgba(90, 102, 126, 255));
  c.art_polygon({{18, 81}, {110, 81}, {108.6F, 83}, {19.6F, 83}}, scene_rgba(138, 44, 52, 255));
  c.art_polygon({{4, 70.6F}, {117, 70.2F}, {120, 73.4F}, {6, 73.8F}}, scene_rgba(168, 179, 198, 255));
  for (int i = 0; i < 5; ++i) {
    const f32 dx = 10.0F * static_cast<f32>(i);
    c.art_segment({24 + dx, 72}, {28 + dx, 72}, 0.5F, scene_rgba(220, 193, 119, 220));
  }
  c.art_rect(80, 60, 91, 70.4F, scene_rgba(127, 139, 160, 255));
  c.art_rect(81.4F, 62, 89.6F, 64.4F, scene_rgba(255, 233, 160, 255));
  c.art_rect(84, 56.4F, 88, 60, scene_rgba(106, 117, 144, 255));
  c.art_segment({86, 56.4F}, {86, 50}, 0.6F, scene_rgba(58, 66, 88, 255));
  c.art_polygon({{82.6F, 51.6F}, {89.4F, 51.6F}, {86, 54.4F}}, scene_rgba(210, 218, 232, 255));
  for (f32 dx : {0.0F, 8.5F, 17.0F})
    c.art_polygon({{22 + dx, 70.4F}, {29 + dx, 70.4F}, {30.4F + dx, 69}, {23.2F + dx, 68.6F}}, scene_rgba(60, 70, 92, 255));
  c.art_polygon({{39.34F, 52.28F}, {-13.92F, 80.01F}, {-9.95F, 86.95F}, {40.93F, 55.05F}}, scene_rgba(120, 120, 120, 120));
  c.art_circle(40.14F, 53.66F, 4.6F, scene_rgba(90, 63, 25, 90));
  c.art_polygon({{49.9F, 48.07F}, {38.12F, 52.66F}, {39.98F, 55.91F}}, scene_rgba(255, 179, 71, 255));
  c.art_polygon({{54.08F, 42.8F}, {42.6F, 37.85F}, {39.89F, 39.4F}, {47.57F, 46.53F}}, scene_rgba(181, 192, 212, 255));
  c.art_polygon({{81.36F, 30.06F}, {71.56F, 33.08F}, {48.53F, 45.69F}, {48.81F, 48.7F}, {51.26F, 50.46F}, {73.8F, 36.98F}},
                scene_rgba(221, 227, 238, 255));
  c.art_polygon({{70.05F, 37.98F}, {59.05F, 56.52F}, {54.71F, 59}, {54.86F, 46.67F}}, scene_rgba(149, 163, 189, 255));
  c.art_polygon({{73.79F, 31.94F}, {67.19F, 32.99F}, {64.99F, 36.7F}}, scene_rgba(108, 196, 255, 255));
}

void missile_truck(ArtCanvas& c, f32 dx) {
  auto p = [dx](f32 x, f32 y) { return ui::Pos2{x + dx, y}; };
  c.art_rect(3 + dx, 77, 37 + dx, 82.2F, scene_rgba(70, 82, 60, 255));
  c.art_polygon({p(28, 77), p(28, 68), p(34, 66.4F), p(37, 72), p(37, 77)}, scene_rgba(89, 104, 77, 255));
  c.art_polygon({p(31.8F, 68.4F), p(34.6F, 68), p(36.2F, 72), p(31.8F, 72)}, scene_rgba(168, 214, 234, 255));
  c.art_rect(8 + dx, 74.6F, 9.4F + dx, 77, scene_rgba(42, 32, 40, 255));
  c.art_rect(19 + dx, 74.6F, 20.4F + dx, 77, scene_rgba(42, 32, 40, 255));
  const ui::Pos2 base = p(5, 74.6F);
  const ui::Pos2 tip = p(26.5F, 69.2F);
  const f32 ax = tip.x - base.x;
  const f32 ay = tip.y - base.y;
  const f32 len = std::max(std::hypot(ax, ay), 0.0001F);
  const ui::Vec2 n{-ay / len * 1.7F, ax / len * 1.7F};
  const ui::Pos2 end{base.x + 0.8F * ax, base.y + 0.8F * ay};
  c.art_polygon({base + n, end + n, end - n, base - n}, scene_rgba(236, 231, 222, 255));
  c.art_polygon({end + n, tip, end - n}, scene_rgba(216, 50, 58, 255));
  c.art_polygon({p(5, 74.6F), p(2.4F, 76.8F), p(8, 75.6F)}, scene_rgba(154, 148, 140, 255));
  for (f32 x : {9.0F, 20.0F, 32.0F}) {
    c.art_circle(x + dx, 83.6F, 3, scene_rgba(31, 26, 32, 255));
    c.art_circle(x + dx, 83.6F, 1.2F, scene_rgba(138, 130, 144, 255));
  }
}

void north_korea_scene(ArtCanvas& c) {
  c.art_sky(76, scene_rgba(62, 36, 64, 255), scene_rgba(234, 156, 104, 255));
  c.art_polygon({{97, 80}, {101.6F, 31}, {106.4F, 31}, {111, 80}}, scene_rgba(216, 206, 195, 255));
  c.art_polygon({{104, 31}, {106.4F, 31}, {111, 80}, {104, 80}}, scene_rgba(168, 154, 148, 255));
  c.art_rect(100.2F, 28.4F, 107.8F, 31.4F, scene_rgba(239, 227, 208, 255));
  c.art_polygon({{104, 28.6F}, {107.2F, 22.3F}, {104, 16}, {100.8F, 22.3F}}, scene_rgba(255, 122, 48, 255));
  c.art_polygon({{104, 28.6F}, {105.8F, 24.3F}, {104, 20}, {102.2F, 24.3F}}, scene_rgba(255, 208, 96, 255));
  c.art_segment({102.17F, 44}, {108.17F, 44}, 0.5F, scene_rgba(103, 91, 88, 190));
  c.art_segment({103.43F, 58}, {109.43F, 58}, 0.5F, scene_rgba(103, 91, 88, 190));
  c.art_rect(6, 68, 60, 78, scene_rgba(134, 116, 122, 255));
  c.art_rect(9, 60, 57, 68, scene_rgba(179, 38, 47, 255));
  for (f32 x : {9.0F, 21.0F, 33.0F, 45.0F, 57.0F}) c.art_rect(x, 60, x + 2, 68, scene_rgba(230, 216, 194, 255));
  c.art_rect(7, 57.4F, 59, 60, scene_rgba(70, 52, 62, 255));
  c.art_rect(32, 47, 34, 57.4F, scene_rgba(70, 52, 62, 255));
  c.art_star(14, scene_rgba(243, 195, 74, 255));
  c.art_star(11, scene_rgba(224, 48, 58, 255));
  for (f32 x : {14.0F, 20.0F, 26.0F, 40.0F, 46.0F, 52.0F}) c.art_circle(x, 66.4F, 1.15F, scene_rgba(42, 32, 40, 255));
  c.art_band(83, scene_rgba(75, 61, 71, 255));
  c.art_band(96, scene_rgba(58, 46, 56, 255));
  for (f32 x : {12.0F, 44.0F, 76.0F, 108.0F}) c.art_rect(x, 91, x + 8, 92.2F, scene_rgba(160, 153, 143, 170));
  for (f32 dx : {0.0F, 39.0F, 78.0F}) missile_truck(c, dx);
}

}  // namespace

void art_kite(ArtCanvas& canvas, ui::Pos2 a, ui::Pos2 b, f32 w, ui::Color32 colour) {
  const ui::Pos2 m{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const f32 dx = b.x - a.x;
  const f32 dy = b.y - a.y;
  const f32 len = std::max(std::hypot(dx, dy), 0.0001F);
  const ui::Vec2 n{-dy / len * w, dx / len * w};
  canvas.art_polygon({a, m + n, b, m - n}, colour);
}

void paint_crane(ArtCanvas& c, f32 x, f32 y, f32 left, f32 right) {
  c.art_rect(x - 0.9F, y, x + 0.9F, 80, CRANE);
  c.art_rect(x - left, y, x + right, y + 1.5F, CRANE);
  c.art_polygon({{x - 2, y}, {x + 2, y}, {x, y - 5}}, CRANE);
  c.art_segment({x, y - 5}, {x - left + 0.6F, y}, 0.4F, CRANE);
  c.art_segment({x, y - 5}, {x + right - 0.6F, y}, 0.4F, CRANE);
  c.art_rect(x + right - 5, y + 1.5F, x + right - 0.6F, y + 4.6F, CRANE);
  const f32 h = x - 0.62F * left;
  c.art_segment({h, y + 1.5F}, {h, y + 12}, 0.35F, CRANE);
  c.art_rect(h - 1.2F, y + 12, h + 1.2F, y + 14.2F, CRANE);
  c.art_circle(x, y - 5.4F, 1.2F, scene_rgba(255, 74, 58, 255));
}

void paint_hussar(ArtCanvas& c, f32 x, f32 y, f32 f, ui::Color32 dark, ui::Color32 light, bool detailed) {
  const Figure g{c, x, y, f};
  g.figure_polyline({7, -9}, {11, -5}, {13, -0.5F}, 2.6F, dark);
  g.figure_polyline({-7, -9}, {-10, -4}, {-8, 0}, 2.6F, dark);
  g.kite({-10.5F, -14}, {-24, -8}, 2.6F, dark);
  g.kite({-10.5F, -14}, {-22.5F, -13.5F}, 2.0F, dark);
  g.polygon({{-11, -14}, {-5, -17}, {6, -17}, {11, -13.5F}, {10, -9}, {3, -7.5F}, {-6, -7.5F}, {-11, -10}}, dark);
  g.polygon({{6, -16}, {11, -26}, {16.5F, -24.5F}, {12.5F, -11}}, dark);
  g.polygon({{11, -26}, {17.5F, -28.5F}, {24, -21}, {22.5F, -18.5F}, {15.5F, -20.5F}}, dark);
  if (detailed) g.polygon({{14.5F, -27.5F}, {15.5F, -31}, {17.5F, -28.5F}}, dark);
  g.figure_polyline({9, -9}, {15, -6.5F}, {19.5F, -1}, 3, dark);
  g.figure_polyline({-9, -9}, {-14, -5.5F}, {-19.5F, -1}, 3, dark);
  const int n = detailed ? 7 : 5;
  for (int i = 0; i < n; ++i) {
    const f32 t = static_cast<f32>(i) / static_cast<f32>(n - 1);
    const ui::Pos2 root{-1 - 3.5F * t, -23.5F - 2 * t};
    const f32 theta = (74 + 62 * t) * std::numbers::pi_v<f32> / 180;
    const f32 len = i % 2 == 0 ? 25.0F : 22.0F;
    g.kite(root, {root.x + len * std::cos(theta), root.y - len * std::sin(theta)}, 2.6F, light);
  }
  g.polygon({{-3, -16}, {4.5F, -16}, {5.5F, -26}, {3, -29}, {-2, -29}, {-3.5F, -25}}, dark);
  const ui::Pos2 head = g.at({1.8F, -31.5F});
  c.art_circle(head.x, head.y, 3 * f, dark);
  if (detailed) g.polygon({{-0.9F, -33.5F}, {0.2F, -38.5F}, {3.6F, -33.8F}}, dark);
  c.art_segment(g.at({-3, -15.5F}), g.at({30, -63}), 0.9F * f, dark);
  if (detailed) g.polygon({{30, -63}, {38.5F, -60.5F}, {33.5F, -56.5F}}, scene_rgba(214, 54, 74, 255));
}

void paint_culture_scene(ArtCanvas& canvas, u8 culture) {
  switch (culture) {
    case 1: egypt_scene(canvas); break;
    case 2: poland_scene(canvas); break;
    case 3: switzerland_scene(canvas); break;
    case 4: greece_scene(canvas); break;
    case 5: usa_scene(canvas); break;
    case 6: north_korea_scene(canvas); break;
    default: break;
  }
}

}  // namespace wq::hud
