// The interface's state cues: screens and pages opening and closing, the
// selection, the armed tool, the pause, the sliders by tenths, the sound back on
// and refusals, each frame against the one before; and the pointer's cues of
// taps, toggles, tabs, notches and presses on disabled widgets.
#include "wq_app/window/ui_cues.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::app {
namespace {

using Cues = std::vector<std::pair<u8, u8>>;

// The frames in turn from a fresh memory; the cues of the last one.
Cues cues_of(const std::vector<UiSoundState>& frames, UiSoundMemory memory = {}) {
  std::vector<QueuedCue> last;
  for (const UiSoundState& f : frames) last = ui_state_cues(memory, f, true);
  Cues out;
  for (const QueuedCue& c : last) {
    EXPECT_EQ(c.origin, 1);
    EXPECT_EQ(c.pan, 0.0f);
    out.emplace_back(c.kind, c.argument);
  }
  return out;
}

UiSoundState on_screen(u8 screen, u8 page = 0) {
  UiSoundState s;
  s.screen = screen;
  s.page = page;
  return s;
}
UiSoundState in_match(f32 slider = 0, bool paused = false, bool menu = false) {
  UiSoundState s;
  s.in_match = true;
  s.sliders = {slider, 0.5f};
  s.paused = paused;
  s.menu = menu;
  return s;
}

constexpr std::pair<u8, u8> OPEN{ui_cue::OPEN, 0}, CLOSE{ui_cue::CLOSE, 0};

TEST(UiCues, ScreensAndPages) {
  struct Case {
    const char* what;
    std::vector<UiSoundState> frames;
    Cues want;  // of the last frame
  };
  const Case cases[] = {
      {"the first screen opens", {UiSoundState{}, on_screen(0)}, {OPEN}},
      {"a panel over the front page", {on_screen(0), on_screen(1, 2)}, {OPEN}},
      {"and back to the front page", {on_screen(0), on_screen(1, 2), on_screen(0)}, {CLOSE}},
      {"or on to a third screen", {on_screen(0), on_screen(1, 2), on_screen(2)}, {OPEN}},
      {"a page of screen 2 changes nothing", {on_screen(2, 0), on_screen(2, 1)}, {}},
      {"a page of screen 1 opens", {on_screen(1, 0), on_screen(1, 1)}, {OPEN}},
      {"and going back closes", {on_screen(1, 0), on_screen(1, 1), on_screen(1, 0)}, {CLOSE}},
      {"the last screen closes", {on_screen(2), UiSoundState{}}, {CLOSE}},
      {"the culture choice leaves silently", {on_screen(3), UiSoundState{}}, {}},
      {"the front page gives way to the first match silently", {on_screen(0), in_match()}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(cues_of(c.frames), c.want) << c.what;
}

TEST(UiCues, SelectionToolPauseSlidersMuteAndRefusal) {
  auto with = [](auto change) {
    UiSoundState s = in_match(0.46f);
    change(s);
    return s;
  };
  const UiSoundState base = in_match(0.46f);
  struct Case {
    const char* what;
    std::vector<UiSoundState> frames;
    Cues want;
  };
  const Case cases[] = {
      {"a unit selected", {base, with([](auto& s) { s.selection_kind = 1, s.selection_value = 5; })},
       {{ui_cue::OPEN, 1}}},
      {"another unit", {with([](auto& s) { s.selection_kind = 1, s.selection_value = 5; }),
                        with([](auto& s) { s.selection_kind = 1, s.selection_value = 6; })},
       {{ui_cue::OPEN, 1}}},
      {"the same panel", {with([](auto& s) { s.selection_kind = 4, s.selection_value = 5; }),
                          with([](auto& s) { s.selection_kind = 4, s.selection_value = 6; })},
       {}},
      {"the selection gone", {with([](auto& s) { s.selection_kind = 2; }), base}, {{ui_cue::CLOSE, 1}}},
      {"a tool armed", {base, with([](auto& s) { s.tool_armed = true, s.tool_id = 3; })}, {{ui_cue::SELECT, 0}}},
      {"another tool", {with([](auto& s) { s.tool_armed = true, s.tool_id = 3; }),
                        with([](auto& s) { s.tool_armed = true, s.tool_id = 4; })},
       {{ui_cue::SELECT, 0}}},
      {"the tool put away", {with([](auto& s) { s.tool_armed = true; }), base}, {{ui_cue::BACK, 0}}},
      {"the tool used up by an order", {with([](auto& s) { s.tool_armed = true; }),
                                        with([](auto& s) { s.quiet_disarm = true; })},
       {}},
      {"paused", {base, in_match(0.46f, true)}, {{ui_cue::TOGGLE, 0}}},
      {"running again", {in_match(0.46f, true), base}, {{ui_cue::TOGGLE, 1}}},
      {"the pause with the menu", {base, in_match(0.46f, true, true)}, {}},
      {"a slider past a tenth", {base, in_match(0.51f)}, {{ui_cue::NOTCH, 1}}},
      {"within a tenth", {in_match(0.51f), in_match(0.55f)}, {}},
      {"down a tenth", {in_match(0.51f), base}, {{ui_cue::NOTCH, 0}}},
      {"the first frame of a match", {UiSoundState{}, in_match(0.9f)}, {}},
      {"not a number counts as 0", {in_match(0.05f), in_match(std::nanf(""))}, {}},
      {"unmuted: nothing yet", {with([](auto& s) { s.muted = true; }), base}, {}},
      {"one frame later", {with([](auto& s) { s.muted = true; }), base, base}, {{ui_cue::TOGGLE, 1}}},
      {"muted", {base, with([](auto& s) { s.muted = true; })}, {}},
      {"a refusal", {base, with([](auto& s) { s.refusal = true; })}, {{ui_cue::REFUSE, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cues_of(c.frames), c.want) << c.what;
}

TEST(UiCues, ADisabledFrameNeitherSoundsNorStores) {
  UiSoundMemory memory;
  ui_state_cues(memory, on_screen(0), true);
  EXPECT_TRUE(ui_state_cues(memory, on_screen(2), false).empty());
  EXPECT_EQ(cues_of({on_screen(2)}, memory), (Cues{OPEN})) << "compared with the last enabled frame";
}

TEST(PointerActivity, AButtonDownATouchOrAScroll) {
  struct Case {
    const char* name;
    std::function<void(ui::InputState&)> set;
    bool active;
  };
  const auto touch = [](ui::TouchPhase phase) {
    return [phase](ui::InputState& in) { in.raw.events.push_back(ui::event::Touch{1, 7, phase, {5, 5}, 1.0f}); };
  };
  const Case cases[] = {
      {"nothing", [](ui::InputState&) {}, false},
      {"the primary button held", [](ui::InputState& in) { in.pointer.down[0] = true; }, true},
      {"another button held", [](ui::InputState& in) { in.pointer.down[1] = true; }, true},
      {"a button that went up this frame", [](ui::InputState& in) { in.pointer.released[0] = true; }, false},
      {"the wheel turned down", [](ui::InputState& in) { in.wheel_delta = {0, -3}; }, true},
      {"the wheel turned sideways", [](ui::InputState& in) { in.wheel_delta = {2, 0}; }, true},
      {"a finger put down", touch(ui::TouchPhase::Start), true},
      {"a finger moving", touch(ui::TouchPhase::Move), true},
      {"a finger lifted", touch(ui::TouchPhase::End), false},
      {"a touch cancelled", touch(ui::TouchPhase::Cancel), false},
      {"a pointer that only moved", [](ui::InputState& in) { in.pointer.hover_pos = ui::Pos2{3, 4}; }, false},
  };
  for (const Case& c : cases) {
    ui::InputState in;
    c.set(in);
    EXPECT_EQ(pointer_active(in), c.active) << c.name;
  }
}

// Widgets laid out by hand on a 400 x 300 screen; the pointer's cues after each frame.
class PointerCues : public ::testing::Test {
 protected:
  struct Widget {
    std::string label;
    ui::Rect rect;
    ui::WidgetType type = ui::WidgetType::Button;
    bool enabled = true;
    bool own_sound = false;
    ui::Sense sense = ui::Sense::click();
  };
  std::vector<QueuedCue> frame(std::vector<ui::OutputEvent> extra = {}) {
    clear_own_sound(h.ctx());
    const ui::FullOutput out = h.frame_ctx([&](ui::Context& c) {
      const ui::LayerId layer{ui::Order::Background, ui::Id::make("root")};
      for (const Widget& w : widgets) {
        const ui::Id id = ui::Id::make(w.label);
        const ui::Response r = c.interact(layer, c.screen_rect(), w.rect, id, w.sense, w.enabled);
        c.report_widget(r, ui::WidgetInfo::labeled(w.type, w.enabled, w.label));
        if (w.own_sound) mark_own_sound(c, id);
      }
    });
    std::vector<ui::OutputEvent> events = out.platform_output.events;
    events.insert(events.end(), extra.begin(), extra.end());
    return pointer_cues(h.ctx(), h.ctx().screen_rect(), events, state);
  }
  // A press and release at the point, a frame each; the release's cues.
  std::vector<QueuedCue> click(ui::Pos2 p) {
    h.move(p);
    frame();
    h.press(p);
    frame();
    h.release(p);
    return frame();
  }
  ui::testing::Harness h{{400, 300}};
  PointerSoundState state;
  std::vector<Widget> widgets{
      {"Play", {{10, 10}, {110, 40}}},                                   // 3000 points: medium, left
      {"Off", {{300, 10}, {340, 40}}, ui::WidgetType::Button, false},    // small, disabled, right
      {"Own", {{10, 100}, {60, 130}}, ui::WidgetType::Button, true, true},
      {"Sheet", {{0, 150}, {390, 300}}},                                 // over 0.3 of the screen
      {"Big", {{150, 60}, {290, 130}}},                                  // 9800 points: medium
  };
};

QueuedCue pointer_cue(u8 kind, u8 argument, f32 pan) {
  return QueuedCue{.pan = pan, .kind = kind, .argument = argument, .origin = 2};
}

TEST_F(PointerCues, TapsByWidgetAndQuietOnes) {
  // The pan: the widget's centre across the screen, from -0.4 to 0.4.
  EXPECT_EQ(click({60, 25}), (std::vector<QueuedCue>{pointer_cue(ui_cue::TAP, 1, (60.0f / 400.0f - 0.5f) * 0.8f)}));
  EXPECT_EQ(click({220, 95}), (std::vector<QueuedCue>{pointer_cue(ui_cue::TAP, 1, (220.0f / 400.0f - 0.5f) * 0.8f)}));
  EXPECT_TRUE(click({30, 115}).empty()) << "a widget with its own sound";
  EXPECT_TRUE(click({200, 250}).empty()) << "a widget over 0.3 of the screen";
  // A press and release on a disabled button is refused.
  const std::vector<QueuedCue> off = click({320, 25});
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].kind, ui_cue::REFUSE);
  EXPECT_NEAR(off[0].pan, (320.0f / 400.0f - 0.5f) * 0.8f, 1e-6f);
  // Pressing on nothing makes no sound.
  EXPECT_TRUE(click({380, 120}).empty());
}

TEST_F(PointerCues, ClickEventsByWidgetTypeAndNotchesBySliderLabel) {
  frame();
  const auto clicked = [](ui::WidgetType type, std::string label, std::optional<bool> selected = {}) {
    ui::OutputEvent e{.kind = ui::OutputEventKind::Clicked, .id = ui::Id::make(label), .info = {}};
    e.info = ui::WidgetInfo::labeled(type, true, label);
    e.info.selected = selected;
    return e;
  };
  const auto slid = [](std::string label, f64 value) {
    return ui::OutputEvent{
        .kind = ui::OutputEventKind::ValueChanged, .id = ui::Id::make(label), .info = ui::WidgetInfo::slider(true, value, label)};
  };
  const std::vector<std::pair<u8, u8>> want{{ui_cue::TOGGLE, 1}, {ui_cue::TOGGLE, 0}, {ui_cue::TAB, 0},
                                            {ui_cue::TAB, 0},    {ui_cue::OPEN, 1},   {ui_cue::NOTCH, 1}};
  const std::vector<QueuedCue> got = frame({clicked(ui::WidgetType::Checkbox, "a", true),
                                            clicked(ui::WidgetType::Checkbox, "b", false),
                                            clicked(ui::WidgetType::RadioButton, "c"),
                                            clicked(ui::WidgetType::CollapsingHeader, "d"),
                                            clicked(ui::WidgetType::ComboBox, "e"),
                                            clicked(ui::WidgetType::Label, "f"),
                                            slid("volume", 0.4)});
  std::vector<std::pair<u8, u8>> kinds;
  for (const QueuedCue& c : got) kinds.emplace_back(c.kind, c.argument);
  EXPECT_EQ(kinds, want);
  // The same value again is silent; lower notches down; another label is its own.
  EXPECT_TRUE(frame({slid("volume", 0.4)}).empty());
  EXPECT_EQ(frame({slid("volume", 0.3)}).at(0).argument, 0);
  EXPECT_EQ(frame({slid("", 0.1)}).at(0).argument, 1);
  EXPECT_TRUE(frame({slid("Own", 0.9)}).empty()) << "a widget with its own sound";
}

TEST_F(PointerCues, ADragIsNoTap) {
  widgets[0].sense = ui::Sense::click_and_drag();
  h.move({60, 25});
  frame();
  h.press({60, 25});
  EXPECT_TRUE(frame().empty());
  h.move({100, 60});
  EXPECT_TRUE(frame().empty());
  h.release({100, 60});
  EXPECT_TRUE(frame().empty());
  // The own-sound list lives for one pass.
  EXPECT_TRUE(has_own_sound(h.ctx(), ui::Id::make("Own")));
  clear_own_sound(h.ctx());
  EXPECT_FALSE(has_own_sound(h.ctx(), ui::Id::make("Own")));
}

}  // namespace
}  // namespace wq::app
