// The touch gesture recogniser: its state's reset, and its step over scripted
// touch streams (every gesture and the edge cases between them).
#include "wq_ui/widgets/touch.h"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace wq::ui::touch {
namespace {

TEST(TouchGestureState, AResetMidGestureForgetsEveryFingerAndKeepsTheQueuesStorage) {
  TouchGestures t;
  for (u64 i = 0; i < 8; ++i) t.pending.push_back({i, {1, 2}, 0.1 * static_cast<f64>(i), TouchPhase::Moved});
  t.touches.push_back({.id = 1});
  t.touches.push_back({.id = 2});
  t.last_tap = LastTap{1.0, {3, 4}};
  t.two_finger_tap = TwoFingerTapCandidate{0.5, {5, 5}};
  t.fling = Fling{{1, 1}, {10, 0}, 1.0};
  t.mode = gesture_mode::Two{.active = true};
  const usize capacity = t.pending.capacity();
  touch_gestures_reset(t);
  EXPECT_TRUE(t.pending.empty());
  EXPECT_EQ(t.pending.capacity(), capacity);
  EXPECT_TRUE(t.touches.empty());
  EXPECT_FALSE(t.last_tap || t.two_finger_tap || t.fling);
  EXPECT_TRUE(std::holds_alternative<gesture_mode::Idle>(t.mode));
  // The next finger starts afresh.
  t.pending.push_back({9, {0, 0}, 2.0, TouchPhase::Started});
  EXPECT_EQ(t.pending.capacity(), capacity);
}

// ---- scripted streams

TouchInput down(u64 id, f32 x, f32 y, f64 t) { return {id, {x, y}, t, TouchPhase::Started}; }
TouchInput move(u64 id, f32 x, f32 y, f64 t) { return {id, {x, y}, t, TouchPhase::Moved}; }
TouchInput up(u64 id, f32 x, f32 y, f64 t) { return {id, {x, y}, t, TouchPhase::Ended}; }
TouchInput cancel(u64 id, f32 x, f32 y, f64 t) { return {id, {x, y}, t, TouchPhase::Cancelled}; }

// One frame: its time and the touches queued before it. `reset` stands for the
// window losing the focus before the frame.
struct ScriptFrame {
  f64 now = 0;
  std::vector<TouchInput> inputs;
  bool reset = false;
};

std::string pt(Pos2 p) { return fmt::format("{:.0f},{:.0f}", p.x, p.y); }

std::string gesture_text(const GestureEvent& e) {
  return std::visit(
      [](const auto& g) -> std::string {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, gesture::Tap>) return "Tap " + pt(g.pos);
        if constexpr (std::is_same_v<G, gesture::DoubleTap>) return "DoubleTap " + pt(g.pos);
        if constexpr (std::is_same_v<G, gesture::TwoFingerTap>) return "TwoFingerTap " + pt(g.midpoint);
        if constexpr (std::is_same_v<G, gesture::LongPress>) return "LongPress " + pt(g.pos);
        if constexpr (std::is_same_v<G, gesture::Pan>) return "Pan " + pt(g.from) + ">" + pt(g.to);
        if constexpr (std::is_same_v<G, gesture::Pinch>)
          return "Pinch " + pt(g.from[0]) + "+" + pt(g.from[1]) + ">" + pt(g.to[0]) + "+" + pt(g.to[1]);
        if constexpr (std::is_same_v<G, gesture::ReticleDrag>) return "ReticleDrag " + pt(g.from) + ">" + pt(g.to);
        if constexpr (std::is_same_v<G, gesture::BoxDrag>) return "BoxDrag " + pt(g.start) + ">" + pt(g.current);
        if constexpr (std::is_same_v<G, gesture::BoxEnd>) return "BoxEnd " + pt(g.start) + ">" + pt(g.end);
        if constexpr (std::is_same_v<G, gesture::BoxCancel>) return "BoxCancel";
        return "?";
      },
      e);
}

struct StreamCase {
  const char* name;
  std::vector<ScriptFrame> frames;
  // Each frame's gestures joined by ", ", the frames by " | ".
  std::string expected;
  bool box_mode = false;
  std::optional<Pos2> reticle;
  bool blocked = false;
  bool gui_uses_pointer = false;
  f32 scale = 1;
};

std::string run_stream(const StreamCase& c, TouchGestures& t) {
  t.box_mode = c.box_mode;
  t.scale = c.scale;
  TouchStepInput input{.blocked = c.blocked,
                       // A GUI window covers the top-left corner.
                       .gui_area_at = [](Pos2 p) { return p.x < 50 && p.y < 50; },
                       .gui_uses_pointer = c.gui_uses_pointer,
                       .reticle = c.reticle};
  std::string out;
  for (usize i = 0; i < c.frames.size(); ++i) {
    const ScriptFrame& f = c.frames[i];
    if (f.reset) touch_gestures_reset(t);
    for (const TouchInput& in : f.inputs) t.pending.push_back(in);
    std::string frame;
    for (const GestureEvent& e : touch_gestures_step(t, f.now, input)) {
      if (!frame.empty()) frame += ", ";
      frame += gesture_text(e);
    }
    if (i > 0) out += " | ";
    out += frame;
  }
  return out;
}

TEST(TouchGestureStep, ScriptedStreams) {
  const std::vector<StreamCase> cases = {
      {"a short touch is one tap at the lift", {{0.1, {down(1, 200, 200, 0), up(1, 204, 203, 0.1)}}}, "Tap 204,203"},
      {"a second tap soon and near is a double tap, a third a tap again",
       {{0.05, {down(1, 200, 200, 0), up(1, 200, 200, 0.05)}},
        {0.2, {down(2, 220, 210, 0.15), up(2, 220, 210, 0.2)}},
        {0.3, {down(3, 220, 210, 0.25), up(3, 220, 210, 0.3)}}},
       "Tap 200,200 | DoubleTap 220,210 | Tap 220,210"},
      {"a second tap after 0.3 s is a tap",
       {{0.05, {down(1, 200, 200, 0), up(1, 200, 200, 0.05)}}, {0.4, {down(2, 200, 200, 0.3), up(2, 200, 200, 0.36)}}},
       "Tap 200,200 | Tap 200,200"},
      {"a second tap 31 away is a tap",
       {{0.05, {down(1, 200, 200, 0), up(1, 200, 200, 0.05)}}, {0.2, {down(2, 231, 200, 0.15), up(2, 231, 200, 0.2)}}},
       "Tap 200,200 | Tap 231,200"},
      {"the double-tap distance grows with the scale",
       {{0.05, {down(1, 200, 200, 0), up(1, 200, 200, 0.05)}}, {0.2, {down(2, 250, 200, 0.15), up(2, 250, 200, 0.2)}}},
       "Tap 200,200 | DoubleTap 250,200",
       false, std::nullopt, false, false, 2},
      {"a tremble within 10 lifted after 0.2 s is a tap",
       {{0.1, {down(1, 200, 200, 0), move(1, 208, 204, 0.1)}}, {0.2, {up(1, 209, 204, 0.2)}}},
       " | Tap 209,204"},
      {"a finger held 0.35 s is a long press, its lift nothing",
       {{0.2, {down(1, 200, 200, 0)}}, {0.35, {}}, {0.6, {up(1, 200, 200, 0.6)}}, {0.7, {}}},
       " | LongPress 200,200 |  | "},
      {"a drag's first pan starts where the finger came down",
       {{0.1, {down(1, 200, 200, 0), move(1, 205, 200, 0.05), move(1, 215, 200, 0.1)}},
        {0.2, {move(1, 230, 200, 0.15), move(1, 240, 200, 0.2)}},
        {0.5, {up(1, 240, 200, 0.5)}}},
       "Pan 200,200>215,200 | Pan 215,200>240,200 | "},
      {"a drag that crosses 10 never becomes a long press",
       {{0.1, {down(1, 200, 200, 0), move(1, 215, 200, 0.1)}}, {0.5, {}}, {0.9, {up(1, 215, 200, 0.9)}}},
       "Pan 200,200>215,200 |  | "},
      {"a finger on a GUI window gives nothing, nor a second finger on the map",
       {{0.1, {down(1, 20, 20, 0), down(2, 300, 300, 0.05)}},
        {0.2, {move(2, 360, 300, 0.15), move(1, 60, 20, 0.2)}},
        {0.5, {up(1, 60, 20, 0.4), up(2, 360, 300, 0.5)}},
        {0.7, {down(3, 300, 300, 0.6), up(3, 300, 300, 0.7)}}},
       " |  |  | Tap 300,300"},
      {"while blocked nothing", {{0.1, {down(1, 200, 200, 0), up(1, 200, 200, 0.1)}}}, "", false, std::nullopt, true},
      {"while a widget holds the pointer nothing",
       {{0.1, {down(1, 200, 200, 0), up(1, 200, 200, 0.1)}}},
       "", false, std::nullopt, false, true},
      {"two fingers lifted within 0.4 s are a two-finger tap at their start midpoint",
       {{0.1, {down(1, 100, 100, 0), down(2, 200, 120, 0.05)}},
        {0.3, {move(2, 204, 120, 0.2), up(1, 100, 100, 0.25), up(2, 204, 120, 0.3)}}},
       " | TwoFingerTap 150,110"},
      {"two fingers lifted after 0.4 s are nothing",
       {{0.1, {down(1, 100, 100, 0), down(2, 200, 120, 0.05)}}, {0.45, {up(1, 100, 100, 0.3), up(2, 200, 120, 0.45)}}},
       " | "},
      {"a third finger spoils the two-finger tap",
       {{0.1, {down(1, 100, 100, 0), down(2, 200, 120, 0.05), down(3, 300, 120, 0.08)}},
        {0.3, {up(1, 100, 100, 0.2), up(2, 200, 120, 0.25), up(3, 300, 120, 0.3)}}},
       " | "},
      {"a moved finger spoils the two-finger tap and pinches",
       {{0.1, {down(1, 100, 100, 0), down(2, 200, 120, 0.05)}},
        {0.2, {move(2, 230, 120, 0.15)}},
        {0.3, {up(1, 100, 100, 0.25), up(2, 230, 120, 0.3)}}},
       " | Pinch 100,100+200,120>100,100+230,120 | "},
      {"a cancelled finger spoils the two-finger tap",
       {{0.1, {down(1, 100, 100, 0), down(2, 200, 120, 0.05)}},
        {0.3, {cancel(1, 100, 100, 0.25), up(2, 200, 120, 0.3)}}},
       " | "},
      {"a pinch that loses a finger pans on with the other, without a jump",
       {{0.1, {down(1, 100, 100, 0), down(2, 200, 100, 0.02)}},
        {0.2, {move(1, 80, 100, 0.1), move(2, 230, 100, 0.15)}},
        {0.3, {up(2, 230, 100, 0.25)}},
        {0.4, {move(1, 60, 110, 0.35)}},
        {0.6, {up(1, 60, 110, 0.6)}}},
       " | Pinch 100,100+200,100>80,100+230,100 |  | Pan 80,100>60,110 | "},
      {"a second finger mid-pan pinches at once",
       {{0.1, {down(1, 100, 100, 0), move(1, 130, 100, 0.1)}},
        {0.2, {down(2, 300, 100, 0.15), move(2, 305, 100, 0.2)}},
        {0.6, {up(1, 130, 100, 0.5), up(2, 305, 100, 0.6)}}},
       "Pan 100,100>130,100 | Pinch 130,100+300,100>130,100+305,100 | "},
      {"a focus loss mid-pan forgets it: the next touch is a tap",
       {{0.1, {down(1, 100, 100, 0), move(1, 130, 100, 0.1)}},
        {0.2, {move(1, 160, 100, 0.15)}, true},
        {0.3, {up(1, 160, 100, 0.2), down(2, 300, 300, 0.25), up(2, 300, 300, 0.3)}}},
       "Pan 100,100>130,100 |  | Tap 300,300"},
      {"touches of a finger never started are ignored",
       {{0.1, {move(7, 100, 100, 0), up(7, 100, 100, 0.05), cancel(8, 1, 1, 0.1)}}},
       ""},
      {"a start for a finger already down replaces it",
       {{0.1, {down(1, 100, 100, 0), down(1, 300, 300, 0.05), up(1, 300, 300, 0.1)}}},
       "Tap 300,300"},
      {"a drag from the reticle moves the reticle and leaves no fling",
       {{0.02, {down(1, 110, 100, 0), move(1, 130, 100, 0.01), move(1, 150, 100, 0.02)}},
        {0.04, {move(1, 170, 100, 0.03), up(1, 190, 100, 0.04)}},
        {0.2, {}}},
       "ReticleDrag 110,100>150,100 | ReticleDrag 150,100>190,100 | ",
       false, Pos2{100, 100}},
      {"a drag 25 from the reticle pans",
       {{0.1, {down(1, 125, 100, 0), move(1, 145, 100, 0.1)}}, {0.5, {up(1, 145, 100, 0.5)}}},
       "Pan 125,100>145,100 | ",
       false, Pos2{100, 100}},
      {"a box drag reports from its start and ends on the lift; the camera stays",
       {{0.1, {down(1, 100, 100, 0), move(1, 130, 120, 0.1)}},
        {0.2, {move(1, 160, 150, 0.2)}},
        {0.3, {up(1, 170, 160, 0.3)}}},
       "BoxDrag 100,100>130,120 | BoxDrag 100,100>160,150 | BoxDrag 100,100>170,160, BoxEnd 100,100>170,160",
       true},
      {"a cancelled box drag is a box cancel",
       {{0.1, {down(1, 100, 100, 0), move(1, 130, 120, 0.1)}}, {0.2, {cancel(1, 130, 120, 0.2)}}},
       "BoxDrag 100,100>130,120 | BoxCancel",
       true},
      {"a second finger cancels the box and pinches",
       {{0.1, {down(1, 100, 100, 0), move(1, 130, 120, 0.1)}},
        {0.2, {down(2, 300, 100, 0.15), move(2, 320, 100, 0.2)}},
        {0.4, {up(1, 130, 120, 0.35), up(2, 320, 100, 0.4)}}},
       "BoxDrag 100,100>130,120 | BoxCancel, Pinch 130,120+300,100>130,120+320,100 | ",
       true},
  };
  for (const StreamCase& c : cases) {
    TouchGestures t;
    EXPECT_EQ(run_stream(c, t), c.expected) << c.name;
    EXPECT_TRUE(t.touches.empty()) << c.name;
  }
}

// A flick of 100 points in 0.05 s: samples every 10 ms, lifted at once.
std::vector<ScriptFrame> flick(f32 speed) {
  std::vector<TouchInput> in{down(1, 100, 100, 0)};
  for (int i = 1; i <= 5; ++i)
    in.push_back(move(1, 100 + speed * 0.01f * static_cast<f32>(i), 100, 0.01 * i));
  in.push_back(up(1, 100 + speed * 0.06f, 100, 0.06));
  return {{0.06, in}};
}

f32 pan_length(const std::vector<GestureEvent>& events) {
  for (const GestureEvent& e : events)
    if (const auto* p = std::get_if<gesture::Pan>(&e)) return (p->to - p->from).length();
  return 0;
}

TEST(TouchGestureStep, AFlingCoastsDecaysAndStops) {
  TouchGestures t;
  const TouchStepInput input;
  const std::vector<ScriptFrame> script = flick(1000);
  for (const TouchInput& in : script[0].inputs) t.pending.push_back(in);
  touch_gestures_step(t, 0.06, input);
  ASSERT_TRUE(t.fling);
  EXPECT_NEAR(t.fling->velocity.x, 1000, 1);
  // 0.1 s later it has covered v × 0.3 × (1 − e^(−1/3)) from its anchor.
  const std::vector<GestureEvent> first = touch_gestures_step(t, 0.16, input);
  EXPECT_NEAR(pan_length(first), 1000 * 0.3 * (1 - std::exp(-0.1 / 0.3)), 0.5);
  EXPECT_NEAR(t.fling->velocity.x, 1000 * std::exp(-0.1 / 0.3), 1);
  // It stops once below 20 points a second: ln(50) × 0.3 ≈ 1.17 s on.
  touch_gestures_step(t, 1.1, input);
  EXPECT_TRUE(t.fling);
  touch_gestures_step(t, 1.3, input);
  EXPECT_FALSE(t.fling);
}

TEST(TouchGestureStep, AFastFlickIsCappedANewFingerStopsIt) {
  TouchGestures t;
  const TouchStepInput input;
  const std::vector<ScriptFrame> script = flick(9000);
  for (const TouchInput& in : script[0].inputs) t.pending.push_back(in);
  touch_gestures_step(t, 0.06, input);
  ASSERT_TRUE(t.fling);
  EXPECT_NEAR(t.fling->velocity.length(), 4000, 1);
  t.pending.push_back(down(2, 400, 400, 0.08));
  EXPECT_TRUE(touch_gestures_step(t, 0.08, input).empty());
  EXPECT_FALSE(t.fling);
}

TEST(TouchGestureStep, FlingEstimates) {
  using S = std::vector<std::pair<f64, Pos2>>;
  struct Case {
    const char* name;
    S samples;
    f64 lift;
    std::optional<f32> speed;
  };
  const std::vector<Case> cases = {
      {"no samples", {}, 1, std::nullopt},
      {"only the lift", {{1, {0, 0}}}, 1, std::nullopt},
      {"rested 0.06 s before the lift", {{0.9, {0, 0}}, {0.94, {100, 0}}, {1.0, {100, 0}}}, 1, std::nullopt},
      {"nothing in the last 0.1 s but the lift", {{0.8, {0, 0}}, {1.0, {100, 0}}}, 1, std::nullopt},
      {"a window of 0.01 s", {{0.99, {0, 0}}, {1.0, {10, 0}}}, 1, std::nullopt},
      {"299 points a second", {{0.95, {0, 0}}, {0.98, {8.97f, 0}}, {1.0, {14.95f, 0}}}, 1, std::nullopt},
      {"1000 points a second from the first sample of the window",
       {{0.85, {0, 0}}, {0.92, {0, 0}}, {0.96, {40, 0}}, {1.0, {80, 0}}},
       1,
       1000.0f},
  };
  for (const Case& c : cases) {
    const std::optional<Fling> f = fling_from_samples(c.samples, 1, c.lift);
    ASSERT_EQ(f.has_value(), c.speed.has_value()) << c.name;
    if (f) {
      EXPECT_NEAR(f->velocity.length(), *c.speed, 1) << c.name;
      EXPECT_EQ(f->anchor, c.samples.back().second) << c.name;
    }
  }
}

TEST(TouchGestureStep, ASampleListKeeps32WhileMoving) {
  TouchGestures t;
  t.pending.push_back(down(1, 0, 0, 0));
  for (int i = 1; i <= 40; ++i) t.pending.push_back(move(1, static_cast<f32>(i), 0, 0.001 * i));
  touch_gestures_step(t, 0.04, {});
  ASSERT_EQ(t.touches.size(), 1u);
  EXPECT_EQ(t.touches[0].samples.size(), TrackedTouch::MAX_SAMPLES);
  EXPECT_EQ(t.touches[0].samples.back().second, (Pos2{40, 0}));
}

}  // namespace
}  // namespace wq::ui::touch
