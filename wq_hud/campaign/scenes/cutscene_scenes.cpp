#include "wq_hud/campaign/scenes/cutscene_scenes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "wq_hud/campaign/scenes/scene_paint.h"
#include "wq_hud/campaign/story/portrait.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::campaign {

namespace {

using ui::Color32;
using ui::Pos2;

constexpr Color32 hex_rgb(u32 hex) { return Color32::from_rgb(hex >> 16 & 0xFF, hex >> 8 & 0xFF, hex & 0xFF); }
// A translucent colour as stored: its channels already times its alpha.
constexpr Color32 hex_stored(u32 hex, u8 alpha) {
  return Color32::from_rgba_premultiplied(hex >> 16 & 0xFF, hex >> 8 & 0xFF, hex & 0xFF, alpha);
}
Color32 rgb_at_alpha(u8 r, u8 g, u8 b, f32 alpha) {
  return Color32::from_rgba_unmultiplied(r, g, b, static_cast<u8>(std::clamp(alpha, 0.0f, 255.0f)));
}
u8 round_byte(f32 v) { return static_cast<u8>(std::clamp(std::round(v), 0.0f, 255.0f)); }

// The painting of one scene through its stage view.
struct BunkerStage {
  StageView v;
  ui::Painter& p;
  f32 s() const { return v.scale(); }
  Pos2 at(f32 x, f32 y) const { return v.at({x, y}); }
  f32 width(f32 k) const { return std::max(k * s(), 0.8f); }
  ui::CornerRadius corner(f32 k) const { return ui::CornerRadius::same(ui::CornerRadius::clamp_round(k * s())); }
  void rect(f32 x0, f32 y0, f32 x1, f32 y1, Color32 c, f32 k = 0) const {
    p.rect_filled(ui::Rect::from_min_max(at(x0, y0), at(x1, y1)), corner(k), c);
  }
  void line(f32 x0, f32 y0, f32 x1, f32 y1, f32 k, Color32 c) const { p.line_segment(at(x0, y0), at(x1, y1), {width(k), c}); }
  void path(std::initializer_list<Pos2> points, f32 k, Color32 c) const {
    std::vector<Pos2> out;
    for (const Pos2 q : points) out.push_back(v.at(q));
    p.line(std::move(out), {width(k), c});
  }
  void polygon(std::initializer_list<Pos2> points, Color32 c) const {
    std::vector<Pos2> out;
    for (const Pos2 q : points) out.push_back(v.at(q));
    p.polygon(std::move(out), c, {});
  }
  void ellipse(f32 x, f32 y, f32 rx, f32 ry, Color32 c) const {
    p.add(ui::EllipseShape{at(x, y), {rx * s(), ry * s()}, c, {}});
  }
  void dot(f32 x, f32 y, f32 r, Color32 c) const { p.circle_filled(at(x, y), r * s(), c); }
};

// Two vertical gradients over the whole screen, split at the stage's y.
void stage_bands(ui::Painter& p, ui::Rect screen, f32 split, std::array<Color32, 4> colours) {
  auto mesh = std::make_shared<ui::Mesh>();
  const auto quad = [&](f32 top, f32 bottom, Color32 a, Color32 b) {
    const ui::Mesh q = two_colour_quad(a, b, {Pos2{screen.min.x, top}, Pos2{screen.max.x, top},
                                              Pos2{screen.max.x, bottom}, Pos2{screen.min.x, bottom}});
    const u32 base = static_cast<u32>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(), q.vertices.begin(), q.vertices.end());
    for (const u32 i : q.indices) mesh->indices.push_back(base + i);
  };
  quad(screen.min.y, split, colours[0], colours[1]);
  quad(split, screen.max.y, colours[2], colours[3]);
  p.add(ui::MeshShape{std::move(mesh)});
}

// The fill of a stage ellipse outline: none.
void stage_ellipse_outline(const BunkerStage& st, f32 x, f32 y, f32 rx, f32 ry, f32 k, Color32 c) {
  st.p.add(ui::EllipseShape{st.at(x, y), {rx * st.s(), ry * st.s()}, ui::TRANSPARENT, {st.width(k), c}});
}

Color32 sleeve_of(Color32 c) {
  const auto f = [](u8 b) { return static_cast<u8>(std::clamp(static_cast<f32>(b) * 0.9f, 0.0f, 255.0f)); };
  return Color32::from_rgb(f(c.r), f(c.g), f(c.b));
}

void bunker_room(const BunkerStage& st, ui::Rect screen) {
  const f32 floor = st.at(0, 0.7f).y;
  stage_bands(st.p, screen, floor, {hex_rgb(0x404440), hex_rgb(0x62625A), hex_rgb(0x3E3A34), hex_rgb(0x242220)});
  for (int j = 1; j <= 5; ++j) {
    const f32 y = st.at(0, 0.12f * static_cast<f32>(j)).y;
    st.p.hline(screen.min.x, screen.max.x, y, {st.width(0.002f), hex_stored(0x0E0F0E, 90)});
  }
  // Upright seams every 0.42 units across the whole screen, not only the stage.
  const f32 xl = st.v.camera.x + (screen.min.x - st.v.centre.x) / st.s();
  const f32 xr = st.v.camera.x + (screen.max.x - st.v.centre.x) / st.s();
  for (f32 n = std::floor(xl / 0.42f); 0.42f * n < xr; n += 1) {
    const f32 x = st.at(0.42f * n, 0).x;
    st.p.line_segment({x, st.at(0, 0).y}, {x, floor}, {st.width(0.0015f), hex_stored(0x090A09, 60)});
  }
  st.path({{0.62f, 0}, {0.66f, 0.05f}, {0.64f, 0.09f}, {0.69f, 0.14f}}, 0.002f, hex_stored(0x10100F, 140));
  st.p.rect_filled(ui::Rect::from_min_max({screen.min.x, st.at(0, 0.688f).y}, {screen.max.x, floor}), {}, hex_rgb(0x343430));
  st.p.rect_filled(ui::Rect::from_min_max({screen.min.x, st.at(0, 0.02f).y}, {screen.max.x, st.at(0, 0.035f).y}), {},
                   hex_rgb(0x4E504A));
  st.p.hline(screen.min.x, screen.max.x, st.at(0, 0.0275f).y, {st.width(0.003f), hex_stored(0x383834, 120)});
  st.rect(1.69f, 0.755f, 1.725f, 0.79f, hex_rgb(0xBAB6A8), 0.004f);
  st.dot(1.701f, 0.772f, 0.004f, hex_rgb(0x282828));
  st.dot(1.713f, 0.772f, 0.004f, hex_rgb(0x282828));
}

void bunker_portraits(const BunkerStage& st, u64 medals) {
  struct Frame {
    f32 x, y, side;
    u32 level;
  };
  constexpr std::array<Frame, 5> FRAMES{{{0.62f, 0.15f, 0.12f, 1}, {0.83f, 0.13f, 0.13f, 3}, {1.04f, 0.16f, 0.17f, 7},
                                         {1.25f, 0.13f, 0.13f, 5}, {1.44f, 0.15f, 0.12f, 2}}};
  const Color32 marshal = story::speaker_colour("marshal");
  for (usize i = 0; i < FRAMES.size(); ++i) {
    const Frame& f = FRAMES[i];
    const f32 h = f.side / 2;
    st.rect(f.x - h - 0.012f, f.y - h - 0.012f, f.x + h + 0.012f, f.y + h + 0.012f, hex_rgb(0xB0842E), 0.004f);
    st.rect(f.x - h - 0.007f, f.y - h - 0.007f, f.x + h + 0.007f, f.y + h + 0.007f, hex_rgb(0xECC04C), 0.003f);
    const ui::Rect square = ui::Rect::from_min_max(st.at(f.x - h, f.y - h), st.at(f.x + h, f.y + h));
    const ui::Rect inner = square.shrink(0.05f * square.width());
    const story::PortraitPose pose{static_cast<f64>(i) + 0.6, static_cast<u32>(std::min<u64>(3ull * f.level, medals)),
                                   f.level, static_cast<u8>(i == 2 ? 1 : 0), 0};
    ui::Painter clipped = st.p.with_clip_rect(inner.intersect(st.p.clip_rect()));
    clipped.extend(story::portrait_shapes(clipped, square, "marshal", marshal, pose));
    st.p.rect_stroke(inner, {}, {st.width(0.003f), hex_rgb(0xB0842E)});
  }
}

void bunker_desk(const BunkerStage& st, f32 t, bool handset_held) {
  const bool ringing = t >= 23 && t < 26;
  if (ringing) {
    const f32 r = 3 * t - std::trunc(3 * t);
    const Color32 wave = Color32::from_rgba_premultiplied(200, 180, 157, 200);
    for (const f32 e : {0.03f + 0.01f * r, 0.046f + 0.01f * r}) {
      st.path({{0.15f - 0.4f * e, 0.6f - 0.6f * e}, {0.15f - 0.7f * e, 0.61f - 0.2f * e}, {0.15f - 0.7f * e, 0.625f}},
              0.0025f, wave);
      st.path({{0.21f + 0.4f * e, 0.6f - 0.6f * e}, {0.21f + 0.7f * e, 0.61f - 0.2f * e}, {0.21f + 0.7f * e, 0.625f}},
              0.0025f, wave);
    }
  }
  st.rect(0.13f, 0.665f, 0.29f, 0.68f, hex_rgb(0x68462C));
  st.line(0.145f, 0.68f, 0.145f, 0.86f, 0.007f, hex_rgb(0x462E1E));
  st.line(0.275f, 0.68f, 0.275f, 0.86f, 0.007f, hex_rgb(0x462E1E));
  st.rect(0.225f, 0.635f, 0.28f, 0.665f, hex_rgb(0x28282C), 0.004f);
  st.rect(0.232f, 0.642f, 0.258f, 0.656f, hex_rgb(0x46464C), 0.002f);
  const bool fast = t >= 26 && t < 29.2f;
  const bool lamp = fast ? std::sin(4 * t) > 0 : t > 4 && std::sin(1.2f * t) > 0.6f;
  st.dot(0.27f, 0.65f, 0.004f, lamp ? hex_rgb(0xFF463C) : hex_rgb(0x5A1E1E));
  st.polygon({{0.145f, 0.665f}, {0.215f, 0.665f}, {0.205f, 0.64f}, {0.155f, 0.64f}}, hex_rgb(0xC4282C));
  st.ellipse(0.18f, 0.648f, 0.009f, 0.009f, hex_rgb(0xE6DCC8));
  if (!handset_held) {
    const f32 j = ringing ? 0.003f * std::sin(40 * t) : 0.0f;
    st.rect(0.142f, 0.624f + j, 0.218f, 0.636f + j, hex_rgb(0xC4282C), 0.006f);
    st.ellipse(0.145f, 0.633f + j, 0.01f, 0.007f, hex_rgb(0x9C2023));
    st.ellipse(0.215f, 0.633f + j, 0.01f, 0.007f, hex_rgb(0x9C2023));
  }
  st.path({{0.15f, 0.66f}, {0.13f, 0.68f}, {0.12f, 0.66f}}, 0.002f, hex_rgb(0x891C1E));
}

// The glass bowl on its stand; the note lies in it until 33 s.
void bunker_bowl(const BunkerStage& st, f32 t) {
  st.rect(0.36f, 0.65f, 0.42f, 0.66f, hex_rgb(0x68462C));
  st.line(0.39f, 0.66f, 0.39f, 0.86f, 0.01f, hex_rgb(0x462E1E));
  st.line(0.36f, 0.865f, 0.42f, 0.865f, 0.008f, hex_rgb(0x462E1E));
  st.dot(0.39f, 0.606f, 0.046f, hex_stored(0x2D3436, 60));
  st.ellipse(0.39f, 0.62f, 0.042f, 0.03f, hex_stored(0x2F4956, 110));
  st.p.circle_stroke(st.at(0.39f, 0.606f), 0.046f * st.s(), {st.width(0.002f), hex_stored(0x798489, 140)});
  st.ellipse(0.39f, 0.562f, 0.026f, 0.006f, hex_stored(0x4E5558, 90));
  if (t < 33) st.polygon({{0.374f, 0.58f}, {0.402f, 0.574f}, {0.406f, 0.596f}, {0.378f, 0.602f}}, hex_rgb(0xF4EEDE));
  st.path({{0.36f, 0.584f}, {0.356f, 0.606f}, {0.362f, 0.626f}}, 0.003f, hex_stored(0x5A5A5A, 90));
}

void bunker_war_table(const BunkerStage& st, const CutsceneView& v, const FinaleFacts& facts) {
  st.polygon({{0.5f, 0.625f}, {0.53f, 0.585f}, {1.32f, 0.585f}, {1.35f, 0.625f}}, hex_rgb(0x7A5434));
  st.rect(0.5f, 0.625f, 1.35f, 0.655f, hex_rgb(0x462E1E));
  st.line(0.53f, 0.655f, 0.53f, 0.84f, 0.016f, hex_rgb(0x462E1E));
  st.line(1.32f, 0.655f, 1.32f, 0.84f, 0.016f, hex_rgb(0x462E1E));
  st.polygon({{0.56f, 0.619f}, {0.58f, 0.591f}, {1.27f, 0.591f}, {1.29f, 0.619f}}, hex_rgb(0xE2D6B4));
  for (u32 i = 0; i < 9; ++i) {
    constexpr u32 M = 0x9E3779B9u;
    const f32 u0 = hash01(i, M, 0x5384540Fu), u1 = hash01(i, M, 0x8A8043AEu), u2 = hash01(i, M, 0),
              u3 = hash01(i, M, 0xDAA66D2Bu);
    st.ellipse(0.62f + 0.61f * u0, 0.597f + 0.016f * u1, 0.03f + 0.04f * u2, 0.008f + 0.006f * u3,
               i % 3 == 0 ? hex_rgb(0x96BAC4) : hex_rgb(0xA0B478));
  }
  std::vector<Color32> colours;
  for (const std::array<u8, 3>& c : facts.nation_colours) colours.push_back(Color32::from_rgb(c[0], c[1], c[2]));
  if (colours.empty()) colours.push_back(hex_rgb(0x969696));
  for (u32 l = 0; l < 2 * colours.size(); ++l) {
    const Pos2 q{0.6f + 0.61f * hash01(l, 0xDAA66D2Bu, 0x6BE305FDu), 0.597f + 0.02f * hash01(l, 0x1715609Du, 0xD7C60BFAu)};
    const f32 side = hash01(l, 0x9E3779B9u, 0x43A911F7u) > 0.5f ? 1.0f : -1.0f;
    st.line(q.x, q.y, q.x + 0.03f * side, q.y - 0.004f, 0.002f, hex_rgb(0x3C3228));
    st.polygon({{q.x + 0.03f * side, q.y - 0.004f}, {q.x + 0.016f * side, q.y - 0.005f}, {q.x + 0.024f * side, q.y - 0.015f}},
               colours[l / 2]);
  }
  const f32 d = v.flag2_age;
  f32 a = 1.45f;
  if (v.flag2 == 1) a = (1 - std::min(1.0f, std::max(0.0f, d / 0.45f))) * 1.45f;
  if (v.flag2 == 0) a = std::pow(std::min(1.0f, std::max(0.0f, 2 * d)), 2.0f) * 1.45f;
  const Pos2 pivot{1.21f, 0.607f};
  const Pos2 tip{pivot.x + 0.05f * std::sin(a), pivot.y - 0.05f * std::cos(a)};
  st.line(pivot.x, pivot.y, tip.x, tip.y, 0.0025f, hex_rgb(0x3C3228));
  const Pos2 c0{tip.x - 0.002f * std::sin(a), tip.y + 0.002f * std::cos(a)};
  st.polygon({c0, {c0.x + 0.03f * std::cos(a), c0.y + 0.03f * std::sin(a)},
              {tip.x - 0.018f * std::sin(a), tip.y + 0.018f * std::cos(a)}},
             hex_rgb(0x5C2A60));
  st.dot(pivot.x, pivot.y, 0.004f, hex_rgb(0xB0842E));
  if (!v.flags[13] && v.marker != 7) paint_marshal_hat(st.v, 1.13f, 0.603f, 1.0f, 1.0f, v.flags[12] ? 1 : 0);
}

void bunker_gramophone(const BunkerStage& st, f32 t, bool playing) {
  st.rect(1.555f, 0.665f, 1.685f, 0.68f, hex_rgb(0x68462C));
  st.line(1.565f, 0.68f, 1.565f, 0.86f, 0.007f, hex_rgb(0x462E1E));
  st.line(1.675f, 0.68f, 1.675f, 0.86f, 0.007f, hex_rgb(0x462E1E));
  st.rect(1.565f, 0.625f, 1.675f, 0.665f, hex_rgb(0x784C2C), 0.004f);
  st.ellipse(1.62f, 0.623f, 0.048f, 0.01f, hex_rgb(0x141416));
  st.ellipse(1.62f, 0.623f, 0.014f, 0.004f, hex_rgb(0xC83232));
  if (playing) {
    const f32 c = std::cos(7 * t), s = std::sin(7 * t);
    st.line(1.62f + 0.016f * c, 0.623f + 0.003f * s, 1.62f + 0.044f * c, 0.623f + 0.009f * s, 0.0015f, hex_stored(0x464646, 70));
  }
  st.polygon({{1.63f, 0.618f}, {1.64f, 0.618f}, {1.59f, 0.5f}, {1.545f, 0.53f}}, hex_rgb(0xC4A046));
  st.ellipse(1.568f, 0.515f, 0.04f, 0.03f, hex_rgb(0xD6B45A));
  st.ellipse(1.568f, 0.515f, 0.03f, 0.021f, hex_rgb(0x5A461E));
  st.line(1.67f, 0.615f, playing ? 1.64f : 1.67f, playing ? 0.62f : 0.63f, 0.003f, hex_rgb(0xB4B4B0));
}

void bunker_microphone(const BunkerStage& st, f32 xm) {
  st.line(xm, 0.885f, xm, 0.66f, 0.004f, hex_rgb(0x3C3C3E));
  st.ellipse(xm, 0.885f, 0.03f, 0.006f, hex_rgb(0x323234));
  st.rect(xm - 0.01f, 0.635f, xm + 0.01f, 0.668f, hex_rgb(0x1E1E20), 0.008f);
  st.path({{xm, 0.883f}, {xm - 0.06f, 0.897f}, {xm - 0.12f, 0.891f}, {xm - 0.17f, 0.901f}}, 0.003f, hex_rgb(0x1E1E1E));
  st.rect(xm - 0.19f, 0.893f, xm - 0.17f, 0.909f, hex_rgb(0xC8C4B4), 0.003f);
}

// The lamp's sway and its pull cord's knob.
f32 lamp_sway(const CutsceneView& v) {
  const f32 amplitude = v.shake_started ? 0.02f + 0.09f * std::exp(-v.shake_age / 2.5f) : 0.02f;
  return amplitude * std::sin(1.25f * v.g);
}
Pos2 cord_knob(const CutsceneView& v) { return {1.4f + 0.5f * lamp_sway(v), 0.655f + 0.025f * v.after_fade}; }

// One arm from its shoulder towards its target: the hand and the elbow.
struct Arm {
  Pos2 elbow, hand;
};
Arm reach_arm(Pos2 s, Pos2 q, bool left) {
  const f32 dx = q.x - s.x, dy = q.y - s.y;
  const f32 len = std::max(std::hypot(dx, dy), 0.00001f);
  const f32 ux = dx / len, uy = dy / len;
  const f32 r = std::min(len, 0.115884f);
  const Pos2 hand{s.x + r * ux, s.y + r * uy};
  const Pos2 mid{(s.x + hand.x) / 2, (s.y + hand.y) / 2};
  const f32 h = std::sqrt(std::max(0.0f, 0.003364f - (r / 2) * (r / 2)));
  const Pos2 plus{mid.x - h * uy, mid.y + h * ux}, minus{mid.x + h * uy, mid.y - h * ux};
  const auto score = [&](Pos2 e) {
    const f32 ex = e.x - s.x, ey = e.y - s.y;
    return left ? 0.3f * ey - ex : ex + 0.3f * ey;
  };
  return {score(minus) > score(plus) ? minus : plus, hand};
}

void bunker_marshal(const BunkerStage& st, const CutsceneView& v, u64 medals) {
  const MarshalPose pose = marshal_pose(v, cord_knob(v));
  const f32 X = pose.x, f = pose.feet, sh = pose.shoulders, hip = f - 0.115f;
  const Pos2 hc = pose.head;
  const bool seated = v.marker == 2 && !v.drift_moving;
  // Legs, the left one wholly first.
  for (const f32 sx : {-1.0f, 1.0f}) {
    Pos2 foot;
    if (seated) {
      const Pos2 knee{X + sx * 0.04f, f - 0.075f};
      foot = {X + sx * 0.034f, 0.885f};
      st.line(X + sx * 0.022f, hip, knee.x, knee.y, 0.026f, hex_rgb(0x281E2E));
      st.line(knee.x, knee.y, foot.x, foot.y, 0.024f, hex_rgb(0x281E2E));
    } else {
      const f32 sw = v.drift_moving ? sx * 0.022f * std::sin(v.drift_phase) : 0.0f;
      foot = {X + sx * 0.026f + sw, f};
      st.line(X + sx * 0.022f, hip, foot.x, foot.y, 0.026f, hex_rgb(0x281E2E));
    }
    st.line(X + sx * 0.026f, hip + 0.01f, foot.x + sx * 0.004f, seated ? 0.875f : f - 0.01f, 0.003f, hex_rgb(0xB0842E));
    st.ellipse(foot.x + sx * 0.006f, foot.y, 0.019f, 0.008f, hex_rgb(0x141214));
  }
  // Coat, shoulders, skirt and sash.
  st.polygon({{X - 0.05f, f - 0.1f}, {X + 0.05f, f - 0.1f}, {X + 0.056f, sh}, {X - 0.056f, sh}}, hex_rgb(0x5C2A60));
  st.ellipse(X, sh, 0.056f, 0.012f, hex_rgb(0x5C2A60));
  st.polygon({{X - 0.052f, f - 0.1f}, {X + 0.052f, f - 0.1f}, {X + 0.046f, f - 0.08f}, {X - 0.046f, f - 0.08f}},
             hex_rgb(0x49214C));
  st.line(X - 0.045f, sh + 0.006f, X + 0.04f, f - 0.105f, 0.012f, hex_rgb(0xC4343E));
  // Medals in rows of seven.
  constexpr std::array<u32, 3> RIBBONS{0xCE323C, 0x3464C4, 0xF0ECE2}, METALS{0xECC04C, 0xCED4DE, 0xC48048};
  const u32 shown = static_cast<u32>(std::min<u64>(medals, 21));
  for (u32 j = 0; j < shown; ++j) {
    const Pos2 c{X - 0.036f + 0.012f * static_cast<f32>(j % 7), sh + 0.03f + 0.016f * static_cast<f32>(j / 7)};
    st.rect(c.x - 0.003f, c.y - 0.009f, c.x + 0.003f, c.y - 0.004f, hex_rgb(RIBBONS[j % 3]));
    st.dot(c.x, c.y, 0.0045f, hex_rgb(METALS[(j / 3) % 3]));
  }
  // Epaulettes.
  constexpr std::array<std::pair<f32, f32>, 6> FRINGE{
      {{-0.01f, -0.015f}, {-0.006f, -0.009f}, {-0.002f, -0.003f}, {0.002f, 0.003f}, {0.006f, 0.009f}, {0.01f, 0.015f}}};
  for (const f32 px : {X - 0.05f, X + 0.05f}) {
    for (const auto& [a, b] : FRINGE) st.line(px + a, sh + 0.002f, px + b, sh + 0.026f, 0.0022f, hex_rgb(0xB0842E));
    st.ellipse(px, sh + 0.002f, 0.02f, 0.006f, hex_rgb(0xECC04C));
  }
  // Neck and head.
  st.rect(X - 0.012f, sh - 0.012f, X + 0.012f, sh + 0.004f, hex_rgb(0xC09777));
  st.ellipse(hc.x, hc.y, 0.029f, 0.034f, hex_rgb(0xE2B28C));
  stage_ellipse_outline(st, hc.x, hc.y, 0.029f, 0.034f, 0.0015f, hex_rgb(0x8C6E56));
  for (const f32 sx : {-1.0f, 1.0f}) st.ellipse(hc.x + sx * 0.029f, hc.y + 0.003f, 0.006f, 0.008f, hex_rgb(0xCFA380));
  const bool hat_in_hand = v.marker == 7 && v.marker_age > 0.7f;
  const bool hat_on_head = v.flags[13] && !hat_in_hand;
  if (!hat_on_head) {
    st.ellipse(hc.x - 0.01f, hc.y - 0.026f, 0.01f, 0.004f, hex_stored(0x787168, 120));
    for (const f32 sx : {-1.0f, 1.0f})
      st.path({{hc.x + sx * 0.027f, hc.y - 0.004f}, {hc.x + sx * 0.024f, hc.y - 0.02f}, {hc.x + sx * 0.016f, hc.y - 0.026f}},
              0.004f, hex_rgb(0x605042));
    st.line(hc.x - 0.004f, hc.y - 0.033f, hc.x + 0.006f, hc.y - 0.036f, 0.0012f, hex_rgb(0x605042));
  }
  // Sunglasses and mouth.
  st.rect(hc.x - 0.022f, hc.y - 0.01f, hc.x - 0.004f, hc.y + 0.001f, hex_rgb(0x161822), 0.004f);
  st.rect(hc.x + 0.004f, hc.y - 0.01f, hc.x + 0.022f, hc.y + 0.001f, hex_rgb(0x161822), 0.004f);
  st.line(hc.x - 0.004f, hc.y - 0.007f, hc.x + 0.004f, hc.y - 0.007f, 0.002f, hex_rgb(0x161822));
  const f32 t = v.g;
  if (t > 76 || v.marker == 6)
    st.path({{hc.x - 0.009f, hc.y + 0.021f}, {hc.x, hc.y + 0.016f}, {hc.x + 0.009f, hc.y + 0.021f}}, 0.002f, hex_rgb(0x261C24));
  else if (v.marker == 4 || (t >= 58 && t < 63))
    st.path({{hc.x - 0.01f, hc.y + 0.016f}, {hc.x, hc.y + 0.022f}, {hc.x + 0.01f, hc.y + 0.016f}}, 0.002f, hex_rgb(0x261C24));
  else
    st.line(hc.x - 0.008f, hc.y + 0.018f, hc.x + 0.008f, hc.y + 0.018f, 0.002f, hex_rgb(0x261C24));
  // The neck order.
  if (v.flags[10]) {
    st.ellipse(X, sh - 0.002f, 0.03f, 0.011f, hex_rgb(0xD63C3C));
    for (const f32 d : {0.0f, 0.02f, 0.04f}) st.line(X - 0.024f + d, sh - 0.01f, X - 0.02f + d, sh + 0.006f, 0.003f, hex_rgb(0xF0E2C8));
    st.polygon({{X + 0.006f, sh}, {X + 0.024f, sh}, {X + 0.028f, sh + 0.075f}, {X + 0.012f, sh + 0.075f}}, hex_rgb(0xD63C3C));
    st.line(X + 0.01f, sh + 0.05f, X + 0.027f, sh + 0.05f, 0.003f, hex_rgb(0xF0E2C8));
  }
  // Arms, the left one first.
  for (const bool left : {true, false}) {
    const Pos2 s0{X + (left ? -0.054f : 0.054f), sh + 0.008f};
    const Arm arm = reach_arm(s0, left ? pose.left_target : pose.right_target, left);
    st.line(s0.x, s0.y, arm.elbow.x, arm.elbow.y, 0.02f, hex_rgb(0x542658));
    st.line(arm.elbow.x, arm.elbow.y, arm.hand.x, arm.hand.y, 0.018f, hex_rgb(0x542658));
    st.dot(arm.elbow.x, arm.elbow.y, 0.009f, hex_rgb(0x542658));
    st.dot(arm.hand.x, arm.hand.y, 0.0095f, hex_rgb(0xE2B28C));
  }
  // What the left hand holds, at its target.
  const Pos2 q = pose.left_target;
  if (v.flags[9])
    st.polygon({{q.x - 0.03f, q.y - 0.035f}, {q.x + 0.02f, q.y - 0.04f}, {q.x + 0.024f, q.y + 0.02f}, {q.x - 0.026f, q.y + 0.024f}},
               hex_rgb(0xF6F2E6));
  if (v.flags[5]) st.rect(q.x - 0.012f, q.y - 0.03f, q.x + 0.006f, q.y + 0.03f, hex_rgb(0xC4282C), 0.008f);
  const u8 medal = v.flags[12] ? 1 : 0;
  if (hat_on_head)
    paint_marshal_hat(st.v, hc.x, hc.y - 0.026f, 1.0f, 1.0f, medal);
  else if (v.marker == 7 && v.flags[13])
    paint_marshal_hat(st.v, q.x - 0.012f, q.y + 0.02f, 0.8f, 1.0f, medal);
}

void bunker_light(const BunkerStage& st, ui::Rect screen, const CutsceneView& v) {
  const f32 sway = lamp_sway(v);
  const Pos2 bulb{1.4f + 0.3f * sway, 0.3f};
  const Pos2 knob = cord_knob(v);
  const f32 s = st.s();
  st.line(1.4f, 0, bulb.x, bulb.y, 0.003f, hex_rgb(0x1A1A1A));
  st.line(bulb.x, 0.32f, knob.x, knob.y, 0.0018f, hex_rgb(0xD6CEB4));
  st.dot(knob.x, knob.y, 0.004f, hex_rgb(0xD6CEB4));
  if (v.shake_started && v.shake_age < 3) {
    const Color32 dust = rgb_at_alpha(200, 196, 180, static_cast<f32>(bunker_dust_alpha(v.shake_age)));
    for (u32 k = 0; k < 18; ++k) {
      const f32 u0 = hash01(k, 0x9E3779B9u, 0), u1 = hash01(k, 0x9E3779B9u, 0xB8AB04E8u),
                u2 = hash01(k, 0x9E3779B9u, 0x715609D0u);
      const f32 d = v.shake_age;
      st.dot(0.3f + 1.3f * u0 + 0.004f * std::sin(static_cast<f32>(k) + 2 * d), 0.03f + 0.05f * u2 + (0.12f + 0.1f * u1) * d,
             0.0022f, dust);
    }
  }
  const f32 level = std::clamp(v.switch_level, 0.0f, 1.0f);
  const std::array<u8, 6> alphas = bunker_darkness_alphas(level);
  const f32 diagonal = std::hypot(screen.width(), screen.height());
  const std::array<f32, 6> radii{0, 0.3f * s, 0.75f * s, 1.35f * s, 2.2f * s, 3 * s + 1.3f * diagonal};
  std::array<ColourStop, 6> dark;
  for (usize k = 0; k < 6; ++k) dark[k] = {radii[k], Color32::from_rgba_premultiplied(0, 0, 0, alphas[k])};
  const Pos2 centre = st.v.at(bulb);
  radial_gradient_disc(st.p, centre, dark);
  if (level > 0) {
    const std::array<ColourStop, 3> halo{{{0, rgb_at_alpha(255, 206, 130, 0.3f * level * 255)},
                                          {0.35f * s, rgb_at_alpha(255, 206, 130, 0.1f * level * 255)},
                                          {0.8f * s, ui::TRANSPARENT}}};
    radial_gradient_disc(st.p, centre, halo);
  }
  st.rect(bulb.x - 0.009f, 0.27f, bulb.x + 0.009f, 0.288f,
          Color32::from_rgb(round_byte(110 * level + 40), round_byte(106 * level + 40), round_byte(92 * level + 38)));
  st.p.add(ui::EllipseShape{centre, {0.017f * s, 0.021f * s},
                            Color32::from_rgb(round_byte(185 * level + 70), round_byte(176 * level + 70), round_byte(150 * level + 64)),
                            {}});
  const f32 e = std::max(v.residual, 0.0f);
  if (e > 0.001f) {
    const std::array<ColourStop, 3> ember{{{0, rgb_at_alpha(255, 140, 60, std::min(1.0f, 0.5f * e) * 255)},
                                           {0.05f * s, rgb_at_alpha(255, 140, 60, std::min(1.0f, 0.18f * e) * 255)},
                                           {0.3f * s, ui::TRANSPARENT}}};
    radial_gradient_disc(st.p, centre, ember);
    std::vector<Pos2> filament;
    for (int k = 0; k < 7; ++k)
      filament.push_back(st.v.at({bulb.x - 0.006f + 0.002f * static_cast<f32>(k), k % 2 == 0 ? 0.303f : 0.297f}));
    st.p.line(std::move(filament), {st.width(0.0018f), rgb_at_alpha(255, 140, 60, std::min(1.0f, e + 0.6f) * 255)});
  }
}

}  // namespace

f32 hash01(u32 i, u32 m, u32 a) {
  u32 v = i * m + a;
  v ^= 0x85EBCA6Bu;
  v ^= v >> 15;
  v *= 0x2C1B3C6Du;
  v ^= v >> 12;
  return static_cast<f32>(v & 0xFFFFu) / 65535.0f;
}

ui::Pos2 cutscene_camera(f32 zoom, f32 marshal_x) {
  const f32 m = marshal_x * 1.7777778f;
  const f32 z = (zoom - 1) / 0.45f;
  return {0.8888889f + z * ((1.13f + m) / 2 - 0.8888889f), 0.5f + z * 0.08f};
}

std::array<u8, 6> bunker_darkness_alphas(f32 light_level) {
  const f32 d = 1 - std::clamp(light_level, 0.0f, 1.0f);
  const std::array<f32, 6> a{0.98f * d, 0.95f * d + 0.03f, 0.66f * d + 0.32f, 0.37f * d + 0.62f, 0.19f * d + 0.8f, 0.15f * d + 0.84f};
  std::array<u8, 6> out{};
  for (usize k = 0; k < 6; ++k) out[k] = static_cast<u8>(std::clamp(a[k], 0.0f, 1.0f) * 255.0f);
  return out;
}

u8 bunker_dust_alpha(f32 since_shake) {
  if (since_shake >= 3) return 0;
  return static_cast<u8>(std::clamp(180.0f * (1 - since_shake / 3), 0.0f, 255.0f));
}

MarshalPose marshal_pose(const CutsceneView& v, Pos2 knob) {
  MarshalPose out;
  const f32 X = v.drift_level * 1.7777778f;
  const f32 tau = v.marker_age;
  const bool walking = v.drift_moving;
  const f32 base = v.marker == 2 && !walking ? 0.885f + 0.03f * std::clamp(tau / 0.6f, 0.0f, 1.0f) : 0.885f;
  const f32 bob = walking ? 0.004f * std::abs(std::sin(2 * v.drift_phase)) : 0.0f;
  const f32 f = base - bob;
  const f32 s6 = v.marker == 6 ? 0.012f : 0.0f;
  const f32 t = v.g;
  const f32 sway = t >= 80 && t < 107 ? 0.006f * std::sin(0.35f * (t - 80)) : 0.0f;
  out.x = X;
  out.feet = f;
  out.shoulders = f - 0.215f + s6;
  out.head = {X + sway, f - 0.255f + 1.6f * s6};
  const Pos2 hc = out.head;
  Pos2 left{X - 0.066f, f - 0.105f}, right{X + 0.066f, f - 0.105f};
  if (walking) {
    left = {X - 0.062f + 0.018f * std::sin(v.drift_phase), f - 0.11f};
    right = {X + 0.062f - 0.018f * std::sin(v.drift_phase), f - 0.11f};
  } else {
    switch (v.marker) {
      case 2:
        left = {X - 0.04f, f - 0.09f};
        right = {X + 0.04f, f - 0.09f};
        break;
      case 3: left = ui::lerp(left, {hc.x - 0.026f, hc.y - 0.03f}, std::clamp(tau / 0.35f, 0.0f, 1.0f)); break;
      case 4: {
        const f32 sn = std::sin(1.6f * t);
        const f32 a = std::max(sn, 0.0f), b = std::max(-sn, 0.0f) + 0.25f * std::abs(std::sin(3.1f * t));
        left = ui::lerp(left, {X - 0.13f, f - 0.33f}, a);
        right = ui::lerp(right, {X + 0.12f, f - 0.31f}, b);
        break;
      }
      case 5: {
        const f32 g = v.clap_started && v.clap_age < 0.16f ? 0.007f : 0.05f;
        left = {X - g, f - 0.175f};
        right = {X + g, f - 0.175f};
        break;
      }
      case 6:
        left = {X - 0.056f, f - 0.085f};
        right = {X + 0.056f, f - 0.085f};
        break;
      case 7: {
        const Pos2 e{hc.x - 0.004f, hc.y - 0.11f};
        left = tau < 0.7f ? ui::lerp(left, e, tau / 0.7f)
                          : ui::lerp(e, {X - 0.1f, f - 0.125f}, std::clamp((tau - 0.7f) / 1.1f, 0.0f, 1.0f));
        break;
      }
      default: break;
    }
  }
  if (v.flags[9]) left = {X - 0.03f, f - 0.21f};
  if (v.flags[5]) left = {hc.x - 0.032f, hc.y + 0.004f};
  if (v.fade_window > 0) {
    Pos2& reaching = X > knob.x ? left : right;
    reaching = ui::lerp(reaching, knob, v.fade_window);
  }
  out.left_target = left;
  out.right_target = right;
  for (const bool l : {true, false}) {
    const Pos2 shoulder{X + (l ? -0.054f : 0.054f), out.shoulders + 0.008f};
    (l ? out.left_hand : out.right_hand) = reach_arm(shoulder, l ? left : right, l).hand;
  }
  return out;
}

void paint_bunker_chair(const StageView& view, f32 x, f32 y) {
  const BunkerStage st{view, *view.painter};
  st.rect(x - 0.05f, y - 0.25f, x + 0.05f, y - 0.13f, hex_rgb(0x68462C), 0.006f);
  st.rect(x - 0.04f, y - 0.235f, x + 0.04f, y - 0.15f, hex_rgb(0x462E1E), 0.004f);
  st.rect(x - 0.0525f, y - 0.1f, x + 0.0525f, y - 0.085f, hex_rgb(0x68462C));
  st.line(x - 0.045f, y - 0.13f, x - 0.045f, y, 0.007f, hex_rgb(0x462E1E));
  st.line(x + 0.045f, y - 0.13f, x + 0.045f, y, 0.007f, hex_rgb(0x462E1E));
}

void paint_bunker_figure(const StageView& view, f32 x, f32 y, f32 height, u8 kind, f32 time, bool seated) {
  struct Kind {
    f32 w;
    u32 clothing, skin;
  };
  constexpr std::array<Kind, 6> KINDS{{{0.8f, 0x6E7480, 0xE2B28C},
                                       {1.0f, 0xB03478, 0xF2D2BA},
                                       {1.0f, 0xE8E6DE, 0xE2B28C},
                                       {1.0f, 0x4E6840, 0xD6A078},
                                       {1.15f, 0x784046, 0xECC4A6},
                                       {1.0f, 0x586E96, 0xAA7856}}};
  const BunkerStage st{view, *view.painter};
  const Kind& look = KINDS[std::min<usize>(kind, KINDS.size() - 1)];
  const Color32 clothing = hex_rgb(look.clothing), sleeve = sleeve_of(clothing), skin = hex_rgb(look.skin);
  const Color32 ink = hex_rgb(0x261C24);
  const f32 u = height, w = look.w, c = 0.17f * w * u;
  const auto eyes = [&](f32 dx, f32 dy) {
    for (const f32 sx : {-1.0f, 1.0f}) st.ellipse(x + sx * dx * u, y - dy * u, 0.01f * u, 0.01f * u, ink);
  };
  if (!seated)
    for (const f32 sx : {-1.0f, 1.0f}) {
      st.line(x + sx * 0.06f * u, y - 0.42f * u, x + sx * 0.07f * u, y, 0.07f * u, hex_rgb(0x2E2A32));
      st.ellipse(x + sx * 0.08f * u, y, 0.06f * u, 0.025f * u, hex_rgb(0x181618));
    }
  st.polygon({{x - 0.15f * w * u, y - 0.38f * u}, {x + 0.15f * w * u, y - 0.38f * u}, {x + c, y - 0.78f * u},
              {x - c, y - 0.78f * u}},
             clothing);
  st.ellipse(x, y - 0.78f * u, c, 0.05f * u, clothing);
  for (const f32 sx : {-1.0f, 1.0f}) {
    const f32 hx = x + sx * (c + 0.03f * u), hy = y - 0.44f * u;
    st.line(x + sx * 0.95f * c, y - 0.75f * u, hx, hy, 0.075f * u, sleeve);
    st.ellipse(hx, hy, 0.035f * u, 0.035f * u, skin);
  }
  st.line(x, y - 0.8f * u, x, y - 0.9f * u, 0.06f * u, skin);
  st.ellipse(x, y - 0.9f * u, 0.09f * u, 0.1f * u, skin);
  switch (kind) {
    case 0:
      st.path({{x - 0.09f * u, y - 0.955f * u}, {x - 0.02f * u, y - 0.995f * u}, {x + 0.08f * u, y - 0.97f * u}}, 0.03f * u,
              hex_rgb(0x503C28));
      for (const f32 sx : {-1.0f, 1.0f}) stage_ellipse_outline(st, x + sx * 0.038f * u, y - 0.91f * u, 0.024f * u, 0.024f * u, 0.012f * u, ink);
      eyes(0.038f, 0.91f);
      st.ellipse(x + 0.085f * u, y - 0.95f * u, 0.012f * u, 0.012f * u, hex_rgb(0x96D2FA));
      st.rect(x - 0.10f * u, y - 0.66f * u, x + 0.06f * u, y - 0.46f * u, hex_rgb(0x68462C), 0.01f * u);
      st.rect(x - 0.085f * u, y - 0.64f * u, x + 0.045f * u, y - 0.48f * u, hex_rgb(0xF0ECE2));
      break;
    case 1:
      st.ellipse(x, y - 0.93f * u, 0.105f * u, 0.085f * u, hex_rgb(0x1A161C));
      st.rect(x - 0.105f * u, y - 0.93f * u, x - 0.075f * u, y - 0.84f * u, hex_rgb(0x1A161C));
      st.rect(x + 0.075f * u, y - 0.93f * u, x + 0.105f * u, y - 0.84f * u, hex_rgb(0x1A161C));
      for (const f32 sx : {1.0f, -1.0f})
        st.polygon({{x - sx * 0.01f * u, y - 0.92f * u}, {x - sx * 0.07f * u, y - 0.93f * u},
                    {x - sx * 0.06f * u, y - 0.895f * u}, {x - sx * 0.012f * u, y - 0.895f * u}},
                   hex_rgb(0x281E32));
      st.ellipse(x, y - 0.845f * u, 0.022f * u, 0.008f * u, hex_rgb(0xC82846));
      break;
    case 2: {
      eyes(0.035f, 0.91f);
      st.line(x - 0.03f * u, y - 0.85f * u, x + 0.03f * u, y - 0.85f * u, 0.012f * u, ink);
      constexpr std::array<u32, 4> SLABS{0xF0F0EC, 0xFAFAFA, 0x3C285A, 0x1E2850};
      for (usize i = 0; i < SLABS.size(); ++i) {
        const f32 bottom = 1.03f + 0.05f * static_cast<f32>(i);
        st.rect(x - 0.075f * u, y - bottom * u, x + 0.075f * u, y - (bottom - 0.045f) * u, hex_rgb(SLABS[i]), 0.008f * u);
      }
      if (!seated) {
        const f32 b = y - 0.7f * u - 0.05f * u * std::abs(std::sin(6 * time));
        st.rect(x + 0.2f * u, b - 0.015f * u, x + 0.3f * u, b + 0.015f * u, hex_rgb(0x282828));
        st.line(x + 0.95f * c, y - 0.75f * u, x + 0.25f * u, b + 0.02f * u, 0.07f * u, sleeve);
      }
      break;
    }
    case 3:
      eyes(0.035f, 0.91f);
      st.path({{x - 0.035f * u, y - 0.855f * u}, {x, y - 0.84f * u}, {x + 0.035f * u, y - 0.855f * u}}, 0.012f * u, ink);
      st.ellipse(x, y - 0.955f * u, 0.105f * u, 0.06f * u, hex_rgb(0x969CA0));
      st.polygon({{x - 0.01f * u, y - u}, {x + 0.01f * u, y - u}, {x + 0.05f * u, y - 1.12f * u}, {x + 0.01f * u, y - 1.1f * u}},
                 hex_rgb(0xD23232));
      for (const f32 dx : {-0.085f, -0.035f, 0.015f}) st.ellipse(x + dx * u, y - 0.66f * u, 0.025f * u, 0.025f * u, hex_rgb(0xECC04C));
      break;
    case 4:
      eyes(0.035f, 0.91f);
      st.path({{x - 0.03f * u, y - 0.855f * u}, {x, y - 0.842f * u}, {x + 0.03f * u, y - 0.855f * u}}, 0.012f * u, ink);
      st.polygon({{x - 0.11f * u, y - 0.87f * u}, {x - 0.09f * u, y - 0.99f * u}, {x + 0.09f * u, y - 0.99f * u},
                  {x + 0.11f * u, y - 0.87f * u}},
                 hex_rgb(0xD6785A));
      st.ellipse(x, y - 0.99f * u, 0.09f * u, 0.03f * u, hex_rgb(0xD6785A));
      stage_ellipse_outline(st, x, y - 0.91f * u, 0.075f * u, 0.025f * u, 0.006f * u, hex_rgb(0xA09678));
      if (!seated) {
        st.rect(x + 0.6f * c, y - 0.5f * u, x + 1.5f * c, y - 0.36f * u, hex_rgb(0x3C281E), 0.02f * u);
        st.ellipse(x, y - 0.78f * u, 0.8f * c, 0.045f * u, hex_rgb(0xDC3C3C));
      }
      break;
    default:
      eyes(0.035f, 0.91f);
      st.ellipse(x, y - 0.97f * u, 0.095f * u, 0.04f * u, hex_rgb(0x46503C));
      break;
  }
}

void paint_marshal_hat(const StageView& view, f32 x, f32 y, f32 size, f32 height_factor, u8 medal) {
  const BunkerStage st{view, *view.painter};
  const f32 u = size, k = height_factor;
  const f32 a = 0.036f * u, A = 0.036f * u * (1 + 0.7f * k), h = 0.16f * u * (0.4f + 0.6f * k), T = y - h;
  const f32 q = y - 0.03f * u - 0.25f * h;
  st.polygon({{x - a, y}, {x + a, y}, {x + A, T}, {x - A, T}}, hex_rgb(0x5C2A60));
  st.polygon({{x + 0.45f * a, y}, {x + a, y}, {x + A, T}, {x + 0.5f * A, T}}, hex_rgb(0x47204A));
  st.ellipse(x, T, A, 0.01f * u, hex_rgb(0x733478));
  st.rect(x - a, y - 0.016f * u, x + a, y, hex_rgb(0xB0842E));
  st.line(x - a, y - 0.008f * u, x + a, y - 0.008f * u, 0.0025f * u, hex_rgb(0xECC04C));
  st.ellipse(x, y + 0.004f * u, 1.15f * a, 0.011f * u, hex_rgb(0x18141A));
  for (const f32 side : {1.0f, -1.0f})
    for (int i = 0; i < 4; ++i) {
      const f32 th = std::numbers::pi_v<f32> / 2 - 0.6f - 0.45f * static_cast<f32>(i);
      st.ellipse(x + side * 0.014f * u * std::cos(th), q + 0.014f * u * std::sin(th), 0.004f * u, 0.003f * u, hex_rgb(0xB0C456));
    }
  st.polygon({{x - 0.005f * u, q + 0.003f * u}, {x + 0.005f * u, q + 0.003f * u}, {x + 0.007f * u, q - 0.007f * u},
              {x - 0.007f * u, q - 0.007f * u}},
             hex_rgb(0xECC04C));
  if (medal != 0) {
    const Pos2 c{x + 0.35f * A, T + 0.3f * h};
    st.rect(c.x - 0.006f * u, c.y - 0.02f * u, c.x + 0.006f * u, c.y - 0.006f * u, hex_rgb(0xCE323C));
    st.ellipse(c.x, c.y, 0.011f * u, 0.011f * u, hex_rgb(0xECC04C));
    stage_ellipse_outline(st, c.x, c.y, 0.011f * u, 0.011f * u, 0.002f * u, hex_rgb(0xB0842E));
  }
}

void paint_bunker_set(ui::Painter& p, ui::Rect screen, ui::Rect stage, const CutsceneView& view,
                      const FinaleFacts& facts) {
  const BunkerStage st{{&p, stage.center(), cutscene_camera(view.zoom, view.drift_level), stage.height(), view.zoom}, p};
  const f32 t = view.g;
  const f32 m = view.drift_level * 1.7777778f;
  bunker_room(st, screen);
  if (view.flags[4]) bunker_portraits(st, facts.medals);
  st.rect(1.522f, 0.40f, 1.578f, 0.48f, hex_rgb(0x96968C), 0.005f);
  st.rect(1.528f, 0.408f, 1.572f, 0.448f, hex_rgb(0x5A5C58), 0.003f);
  for (const f32 y : {0.414f, 0.421f, 0.428f, 0.435f, 0.442f}) st.line(1.533f, y, 1.567f, y, 0.0018f, hex_rgb(0x3C3C3A));
  st.dot(1.538f, 0.464f, 0.005f, t >= 15 && t < 17.4f && std::sin(6 * t) > -0.3f ? hex_rgb(0xFF5A3C) : hex_rgb(0x5A2824));
  st.rect(1.552f, 0.456f, 1.57f, 0.472f, hex_rgb(0x3C3C3A), 0.003f);
  if (view.flags[7]) {
    st.line(0.09f, 0.86f, 0.09f, 0.47f, 0.008f, hex_rgb(0x462E1E));
    st.line(0.04f, 0.875f, 0.14f, 0.875f, 0.008f, hex_rgb(0x462E1E));
    st.line(0.09f, 0.5f, 0.055f, 0.475f, 0.005f, hex_rgb(0x462E1E));
    st.line(0.09f, 0.5f, 0.125f, 0.475f, 0.005f, hex_rgb(0x462E1E));
    st.dot(0.09f, 0.465f, 0.008f, hex_rgb(0x68462C));
    paint_marshal_hat(st.v, 0.125f, 0.49f, 0.45f, 0.5f, 0);
  }
  bunker_desk(st, t, view.flags[5]);
  if (view.flags[8]) bunker_bowl(st, t);
  if (view.flags[3])
    for (u8 kind = 0; kind < 4; ++kind) {
      const f32 x = std::array{0.68f, 0.87f, 1.05f, 1.22f}[kind];
      paint_bunker_chair(st.v, x, 0.8f);
      st.rect(x - 0.062f, 0.405f, x + 0.066f, 0.62f, hex_rgb(0x866946), 0.006f);
      st.rect(x - 0.058f, 0.41f, x + 0.062f, 0.62f, hex_rgb(0xA88458), 0.005f);
      st.line(x + 0.05f, 0.5f, x + 0.075f, 0.62f, 0.005f, hex_rgb(0x644F34));
      paint_bunker_figure(st.v, x, 0.7f, 0.26f, kind, 0.0f, true);
    }
  paint_bunker_chair(st.v, 1.4755556f, 0.85f);
  if (view.flags[1]) bunker_war_table(st, view, facts);
  bunker_gramophone(st, t, view.flags[6]);
  if (view.flags[11]) bunker_microphone(st, m - 0.065f);
  bunker_marshal(st, view, facts.medals);
  bunker_light(st, screen, view);
}

std::array<f32, 2> election_bar_lengths(f32 t) {
  const f32 g = std::clamp(t / 2.5f, 0.0f, 1.0f);
  return {0.26f * 0.52f * g, 0.26f * 0.48f * g};
}

f32 election_paper_bottom(f32 t) { return 0.78f - 0.09f * std::clamp((t - 13) / 3.5f, 0.0f, 1.0f); }

void draw_election_scene(ui::Painter& p, ui::Rect screen, ui::Rect stage, const CutsceneView& view) {
  const BunkerStage st{{&p, stage.center(), {0.8888889f, 0.5f}, stage.height(), 1}, p};
  const f32 t = view.g;
  const f32 s_meal = std::clamp((t - 13) / 3.5f, 0.0f, 1.0f);
  stage_bands(p, screen, st.at(0, 0.66f).y, {hex_rgb(0x70ACE8), hex_rgb(0xD6E8F4), hex_rgb(0xCEBEA0), hex_rgb(0xAA9678)});
  const std::array<ColourStop, 3> sun{{{0, hex_rgb(0xFFFADC)}, {0.05f * st.s(), hex_stored(0xE6DEB4, 230)}, {0.2f * st.s(), ui::TRANSPARENT}}};
  radial_gradient_disc(p, st.at(1.6f, 0.12f), sun);
  st.ellipse(1.25f, 0.67f, 0.5f, 0.13f, hex_rgb(0x7CAA60));
  st.ellipse(1.18f, 0.6f, 0.12f, 0.05f, hex_rgb(0x8CB86C));
  for (int i = 0; i <= 6; ++i) {
    const f32 y = st.at(0, 0.7f + 0.02f * static_cast<f32>(i) + 0.006f * static_cast<f32>(i * i)).y;
    p.hline(screen.min.x, screen.max.x, y, {st.width(0.0015f), hex_stored(0x42382D, 120)});
  }
  st.rect(-0.1f, 0.2f, 0.72f, 0.68f, hex_rgb(0xEADEC4));
  st.polygon({{-0.12f, 0.2f}, {0.74f, 0.2f}, {0.31f, 0.08f}}, hex_rgb(0xDECEB0));
  st.rect(-0.12f, 0.19f, 0.74f, 0.21f, hex_rgb(0xCEBEA0));
  for (int j = 0; j <= 5; ++j) st.rect(0.13f * static_cast<f32>(j), 0.22f, 0.13f * static_cast<f32>(j) + 0.035f, 0.66f, hex_rgb(0xF4ECD8));
  for (int k = 0; k <= 4; ++k) {
    const f32 x = 0.13f * static_cast<f32>(k);
    st.rect(x + 0.05f, 0.27f, x + 0.11f, 0.36f, hex_rgb(0x6E8296), 0.02f);
    st.rect(x + 0.05f, 0.46f, x + 0.11f, 0.58f, hex_rgb(0x6E8296), 0.02f);
  }
  st.rect(0.18f, 0.39f, 0.46f, 0.405f, hex_rgb(0xC4B496));
  for (int l = 0; l < 12; ++l) {
    const f32 x = 0.19f + 0.024f * static_cast<f32>(l);
    st.line(x, 0.405f, x, 0.44f, 0.003f, hex_rgb(0xC4B496));
  }
  st.rect(0.18f, 0.44f, 0.46f, 0.45f, hex_rgb(0xC4B496));
  st.rect(0.92f, 0.67f, 1.16f, 0.81f, hex_rgb(0xAAA6A0));
  st.rect(0.9f, 0.66f, 1.18f, 0.675f, hex_rgb(0xBAB6B0));
  st.rect(0.98f, 0.6f, 1.03f, 0.665f, hex_rgb(0x78797C), 0.01f);
  st.rect(1.05f, 0.6f, 1.1f, 0.665f, hex_rgb(0x78797C), 0.01f);
  // The riveted grey device on the right, its flared mouth to the right.
  st.line(1.17f, 0.803f, 1.25f, 0.801f, 0.022f, hex_rgb(0x7F8184));
  st.line(1.17f, 0.827f, 1.25f, 0.829f, 0.022f, hex_rgb(0x7F8184));
  st.rect(1.24f, 0.78f, 1.5f, 0.85f, hex_rgb(0x96989C), 0.025f);
  st.line(1.27f, 0.785f, 1.47f, 0.845f, 0.008f, hex_rgb(0x78797C));
  for (int i = 0; i < 5; ++i) st.dot(1.31f + 0.03f * static_cast<f32>(i), 0.8f, 0.007f, hex_rgb(0xACAEB3));
  st.ellipse(1.535f, 0.815f, 0.032f, 0.03f, hex_rgb(0x96989C));
  st.rect(1.522f, 0.8f, 1.55f, 0.83f, hex_rgb(0x525355), 0.004f);
  st.polygon({{1.565f, 0.79f}, {1.565f, 0.84f}, {1.76f, 0.865f}, {1.76f, 0.765f}}, hex_rgb(0x8A8B8F));
  st.rect(1.565f, 0.79f, 1.585f, 0.84f, hex_rgb(0x707275));
  if (s_meal < 1) {
    const f32 b = election_paper_bottom(t);
    st.rect(1.1f, 0.69f, 1.155f, b, hex_rgb(0xECE2C4));
    st.rect(1.106f, 0.698f, 1.149f, std::min(b, 0.706f), hex_rgb(0xB42828));
    if (b > 0.75f) paint_marshal_hat(st.v, 1.1275f, 0.748f, 0.32f, 1.0f, 0);
  }
  const Color32 goat = hex_rgb(0xECE6D6);
  st.line(1.17f, 0.725f, 1.173f, 0.785f, 0.008f, hex_rgb(0xBCB8AB));
  st.line(1.19f, 0.725f, 1.187f, 0.785f, 0.008f, hex_rgb(0xBCB8AB));
  st.line(1.25f, 0.725f, 1.253f, 0.785f, 0.008f, hex_rgb(0xBCB8AB));
  st.line(1.27f, 0.725f, 1.267f, 0.785f, 0.008f, hex_rgb(0xBCB8AB));
  st.ellipse(1.22f, 0.725f, 0.07f, 0.03f, goat);
  st.ellipse(1.29f, 0.715f, 0.008f, 0.012f, goat);
  const Pos2 h = s_meal > 0 && s_meal < 1 ? Pos2{1.135f, 0.745f + 0.004f * std::sin(9 * t)} : Pos2{1.14f, 0.68f};
  st.line(1.17f, 0.715f, h.x + 0.01f, h.y, 0.02f, goat);
  st.ellipse(h.x, h.y, 0.022f, 0.016f, goat);
  st.path({{h.x + 0.006f, h.y - 0.012f}, {h.x + 0.02f, h.y - 0.032f}, {h.x + 0.03f, h.y - 0.03f}}, 0.004f, hex_rgb(0x968264));
  st.dot(h.x - 0.004f, h.y - 0.004f, 0.003f, hex_rgb(0x261C24));
  st.polygon({{h.x - 0.016f, h.y + 0.01f}, {h.x - 0.008f, h.y + 0.01f}, {h.x - 0.012f, h.y + 0.03f}}, hex_rgb(0xC8C3B5));
  st.line(1.45f, 0.6f, 1.45f, 0.88f, 0.01f, hex_rgb(0x462E1E));
  st.line(1.71f, 0.6f, 1.71f, 0.88f, 0.01f, hex_rgb(0x462E1E));
  st.rect(1.412f, 0.292f, 1.748f, 0.608f, hex_rgb(0x68462C));
  st.rect(1.42f, 0.3f, 1.74f, 0.6f, hex_rgb(0x244634));
  ScenePainter board{&p, st.at(0, 0), {0, 0}, 1, st.s()};
  paint_scene_label(board, 0.34f, 0.028f, "FREE BRANKOVIA", hex_rgb(0xF0F0E4));
  paint_scene_label(board, 0.375f, 0.018f, "FIRST HONEST ELECTION", hex_rgb(0xC8DCC8));
  const std::array<f32, 2> bars = election_bar_lengths(t);
  constexpr std::array<std::string_view, 2> LABELS{"AGREER 52%", "MAMA 48%"};
  const std::array<Color32, 2> colours{hex_rgb(0x86D6C4), hex_rgb(0xFF9282)};
  for (usize i = 0; i < 2; ++i) {
    const f32 y = 0.08f * static_cast<f32>(i);
    paint_scene_label(board, 0.43f + y, 0.02f, LABELS[i], hex_rgb(0xF0F0E4));
    if (bars[i] > 0) st.rect(1.45f, 0.45f + y, 1.45f + bars[i], 0.465f + y, colours[i]);
  }
  st.rect(0.66f, 0.8f, 0.86f, 0.815f, hex_rgb(0x68462C));
  st.line(0.68f, 0.815f, 0.68f, 0.9f, 0.008f, hex_rgb(0x462E1E));
  st.line(0.84f, 0.815f, 0.84f, 0.9f, 0.008f, hex_rgb(0x462E1E));
  st.rect(0.69f, 0.74f, 0.75f, 0.8f, hex_rgb(0x3C466E), 0.004f);
  st.rect(0.705f, 0.738f, 0.735f, 0.744f, hex_rgb(0x14141E));
  for (int i = 0; i < 4; ++i)
    st.rect(0.77f + 0.012f * static_cast<f32>(i), 0.79f, 0.778f + 0.012f * static_cast<f32>(i), 0.8f, hex_rgb(0xF6F2E6));
  st.rect(0.53f, 0.83f, 0.6f, 0.845f, hex_rgb(0x68462C));
  st.line(0.565f, 0.845f, 0.565f, 0.92f, 0.008f, hex_rgb(0x462E1E));
  paint_bunker_figure(st.v, 0.565f, 0.88f, 0.17f, 5, t, false);
  st.polygon({{0.52f, 0.78f}, {0.61f, 0.78f}, {0.6f, 0.86f}, {0.53f, 0.86f}}, hex_rgb(0xF0F0F0));
  paint_bunker_figure(st.v, 0.9f, 0.93f, 0.27f, 2, t, false);
  paint_bunker_figure(st.v, 1.4f, 0.93f, 0.26f, 0, t, false);
  paint_bunker_figure(st.v, 1.6f, 0.94f, 0.22f, 4, t, false);
}

}  // namespace wq::hud::campaign
