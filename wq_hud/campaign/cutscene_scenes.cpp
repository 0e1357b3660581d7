#include "wq_hud/campaign/cutscene_scenes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "wq_hud/campaign/scene_paint.h"
#include "wq_hud/story/portrait.h"
#include "wq_hud/story/speaker.h"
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

// A simple standing or seated person: legs, body, head, in a colour.
void stage_figure(const BunkerStage& st, f32 x, f32 feet, f32 height, Color32 coat, bool seated) {
  const f32 h = height;
  const f32 hip = feet - (seated ? 0.32f : 0.48f) * h;
  if (!seated) {
    st.line(x - 0.04f * h, hip, x - 0.05f * h, feet, 0.02f * h / 0.26f, hex_rgb(0x2A2622));
    st.line(x + 0.04f * h, hip, x + 0.05f * h, feet, 0.02f * h / 0.26f, hex_rgb(0x2A2622));
  }
  st.rect(x - 0.12f * h, hip - 0.38f * h, x + 0.12f * h, hip, coat, 0.03f * h);
  st.ellipse(x, hip - 0.46f * h, 0.075f * h, 0.085f * h, hex_rgb(0xE8C8A8));
}

// A peaked cap with its brim, its bottom centre at (x, y).
void stage_hat(const BunkerStage& st, f32 x, f32 y, f32 size, bool medal) {
  const f32 w = 0.06f * size, h = 0.035f * size;
  st.polygon({{x - w, y}, {x + w, y}, {x + 0.8f * w, y - h}, {x - 0.8f * w, y - h}}, hex_rgb(0x3C4630));
  st.rect(x - 1.15f * w, y - 0.18f * h, x + 1.15f * w, y + 0.12f * h, hex_rgb(0x1E1E1A));
  st.rect(x - w, y - 0.45f * h, x + w, y - 0.3f * h, hex_rgb(0xB0842E));
  if (medal) st.dot(x, y - 0.65f * h, 0.01f * size, hex_rgb(0xECC04C));
}

void bunker_chair(const BunkerStage& st, f32 x, f32 y) {
  st.rect(x - 0.05f, y - 0.25f, x + 0.05f, y - 0.13f, hex_rgb(0x68462C), 0.006f);
  st.rect(x - 0.04f, y - 0.235f, x + 0.04f, y - 0.15f, hex_rgb(0x462E1E), 0.004f);
  st.rect(x - 0.0525f, y - 0.1f, x + 0.0525f, y - 0.085f, hex_rgb(0x68462C));
  st.line(x - 0.045f, y - 0.13f, x - 0.045f, y, 0.007f, hex_rgb(0x462E1E));
  st.line(x + 0.045f, y - 0.13f, x + 0.045f, y, 0.007f, hex_rgb(0x462E1E));
}

void bunker_room(const BunkerStage& st, ui::Rect screen) {
  const f32 floor = st.at(0, 0.7f).y;
  stage_bands(st.p, screen, floor, {hex_rgb(0x404440), hex_rgb(0x62625A), hex_rgb(0x3E3A34), hex_rgb(0x242220)});
  for (int j = 1; j <= 5; ++j) {
    const f32 y = st.at(0, 0.12f * static_cast<f32>(j)).y;
    st.p.hline(screen.min.x, screen.max.x, y, {st.width(0.002f), hex_stored(0x0E0F0E, 90)});
  }
  st.path({{0.62f, 0}, {0.66f, 0.05f}, {0.64f, 0.09f}, {0.69f, 0.14f}}, 0.002f, hex_stored(0x10100F, 140));
  st.p.rect_filled(ui::Rect::from_min_max({screen.min.x, st.at(0, 0.688f).y}, {screen.max.x, floor}), {}, hex_rgb(0x343430));
  st.p.rect_filled(ui::Rect::from_min_max({screen.min.x, st.at(0, 0.02f).y}, {screen.max.x, st.at(0, 0.035f).y}), {},
                   hex_rgb(0x4E504A));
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
  st.rect(0.13f, 0.665f, 0.29f, 0.68f, hex_rgb(0x68462C));
  st.line(0.145f, 0.68f, 0.145f, 0.86f, 0.007f, hex_rgb(0x462E1E));
  st.line(0.275f, 0.68f, 0.275f, 0.86f, 0.007f, hex_rgb(0x462E1E));
  st.rect(0.225f, 0.635f, 0.28f, 0.665f, hex_rgb(0x28282C), 0.004f);
  st.rect(0.232f, 0.642f, 0.258f, 0.656f, hex_rgb(0x46464C), 0.002f);
  const bool fast = t >= 26 && t < 29.2f;
  const bool lamp = fast ? std::sin(4 * t) > 0 : t > 4 && std::sin(1.2f * t) > 0.6f;
  st.dot(0.27f, 0.65f, 0.004f, lamp ? hex_rgb(0xFF463C) : hex_rgb(0x5A1E1E));
  const bool ringing = t >= 23 && t < 26;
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

void bunker_war_table(const BunkerStage& st, const CutsceneView& v, const EndSceneInputs& facts) {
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
  if (!v.flags[13] && v.marker != 7) stage_hat(st, 1.13f, 0.603f, 1.0f, v.flags[12]);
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
  st.line(1.67f, 0.615f, playing ? 1.64f : 1.67f, playing ? 0.62f : 0.63f, 0.003f, hex_rgb(0xB0B0A8));
}

void bunker_microphone(const BunkerStage& st, f32 xm) {
  st.line(xm, 0.885f, xm, 0.66f, 0.004f, hex_rgb(0x3C3C3E));
  st.ellipse(xm, 0.885f, 0.03f, 0.006f, hex_rgb(0x323234));
  st.rect(xm - 0.01f, 0.635f, xm + 0.01f, 0.668f, hex_rgb(0x1E1E20), 0.008f);
  st.path({{xm, 0.883f}, {xm - 0.06f, 0.897f}, {xm - 0.12f, 0.891f}, {xm - 0.17f, 0.901f}}, 0.003f, hex_rgb(0x1E1E1E));
  st.rect(xm - 0.19f, 0.893f, xm - 0.17f, 0.909f, hex_rgb(0xC8C4B4), 0.003f);
}

// The Marshal: his coat in his speaker colour, his hat while he wears it, the
// sheet or the handset in his hand.
void bunker_marshal(const BunkerStage& st, const CutsceneView& v, f32 m) {
  const bool seated = v.marker == 2;
  const f32 feet = seated ? 0.85f : 0.88f;
  const f32 bob = v.drift_moving ? 0.006f * std::abs(std::sin(v.drift_phase)) : 0.0f;
  const f32 slump = v.marker == 6 ? 0.02f : 0.0f;
  stage_figure(st, m, feet - bob + slump, 0.34f, story::speaker_colour("marshal"), seated);
  const f32 hip = feet - bob + slump - (seated ? 0.32f : 0.48f) * 0.34f;
  const f32 head_y = hip - 0.46f * 0.34f;
  if (v.flags[10]) st.dot(m, hip - 0.36f * 0.34f, 0.008f, hex_rgb(0xECC04C));
  if (v.flags[13]) stage_hat(st, m, head_y - 0.02f, 0.9f, v.flags[12]);
  if (v.flags[9]) st.rect(m - 0.09f, head_y + 0.02f, m - 0.045f, head_y + 0.08f, hex_rgb(0xF4EEDE));
  if (v.flags[5]) st.rect(m - 0.035f, head_y - 0.01f, m - 0.02f, head_y + 0.03f, hex_rgb(0xC4282C), 0.004f);
  if (v.marker == 3) st.line(m + 0.04f, hip - 0.3f * 0.34f, m + 0.03f, head_y - 0.01f, 0.012f, story::speaker_colour("marshal"));
}

void bunker_light(const BunkerStage& st, ui::Rect screen, const CutsceneView& v) {
  const f32 amplitude = v.shake_started ? 0.02f + 0.09f * std::exp(-v.shake_age / 2.5f) : 0.02f;
  const f32 sway = amplitude * std::sin(1.25f * v.g);
  const Pos2 bulb{1.4f + 0.3f * sway, 0.3f};
  const f32 pull = v.after_fade;
  const Pos2 knob{1.4f + 0.5f * sway, 0.655f + 0.025f * pull};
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

void paint_bunker_set(ui::Painter& p, ui::Rect screen, ui::Rect stage, const CutsceneView& view,
                      const EndSceneInputs& facts) {
  const BunkerStage st{{&p, stage.center(), cutscene_camera(view.zoom, view.drift_level), stage.height(), view.zoom}, p};
  const f32 t = view.g;
  const f32 m = view.drift_level * 1.7777778f;
  bunker_room(st, screen);
  if (view.flags[4]) bunker_portraits(st, facts.medals);
  st.rect(1.522f, 0.40f, 1.578f, 0.48f, hex_rgb(0x96968C), 0.005f);
  st.rect(1.528f, 0.408f, 1.572f, 0.448f, hex_rgb(0x5A5C58), 0.003f);
  st.dot(1.538f, 0.464f, 0.005f, t >= 15 && t < 17.4f && std::sin(6 * t) > -0.3f ? hex_rgb(0xFF5A3C) : hex_rgb(0x5A2824));
  if (view.flags[7]) {
    st.line(0.09f, 0.86f, 0.09f, 0.47f, 0.008f, hex_rgb(0x462E1E));
    st.line(0.04f, 0.875f, 0.14f, 0.875f, 0.008f, hex_rgb(0x462E1E));
    st.dot(0.09f, 0.465f, 0.008f, hex_rgb(0x68462C));
    stage_hat(st, 0.125f, 0.49f, 0.45f, false);
  }
  bunker_desk(st, t, view.flags[5]);
  if (view.flags[3])
    for (const f32 x : {0.68f, 0.87f, 1.05f, 1.22f}) {
      bunker_chair(st, x, 0.8f);
      st.rect(x - 0.062f, 0.405f, x + 0.066f, 0.62f, hex_rgb(0x866946), 0.006f);
      st.rect(x - 0.058f, 0.41f, x + 0.062f, 0.62f, hex_rgb(0xA88458), 0.005f);
      stage_figure(st, x, 0.7f, 0.26f, hex_rgb(0x5A5E52), true);
    }
  bunker_chair(st, 1.4755556f, 0.85f);
  if (view.flags[1]) bunker_war_table(st, view, facts);
  bunker_gramophone(st, t, view.flags[6]);
  if (view.flags[11]) bunker_microphone(st, m - 0.065f);
  bunker_marshal(st, view, m);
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
  if (s_meal < 1) {
    const f32 b = election_paper_bottom(t);
    st.rect(1.1f, 0.69f, 1.155f, b, hex_rgb(0xECE2C4));
    st.rect(1.106f, 0.698f, 1.149f, std::min(b, 0.706f), hex_rgb(0xB42828));
    if (b > 0.75f) stage_hat(st, 1.1275f, 0.748f, 0.32f, false);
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
  stage_figure(st, 0.565f, 0.88f, 0.17f, hex_rgb(0x6A5A4A), false);
  st.polygon({{0.52f, 0.78f}, {0.61f, 0.78f}, {0.6f, 0.86f}, {0.53f, 0.86f}}, hex_rgb(0xF0F0F0));
  stage_figure(st, 0.9f, 0.93f, 0.27f, hex_rgb(0x5A6E8A), false);
  stage_figure(st, 1.4f, 0.93f, 0.26f, hex_rgb(0x8A5A4A), false);
  stage_figure(st, 1.6f, 0.94f, 0.22f, hex_rgb(0x6A8A5A), false);
}

}  // namespace wq::hud::campaign
