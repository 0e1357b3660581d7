// The interface's state cues: screens and pages opening and closing, the
// selection, the armed tool, the pause, the sliders by tenths, the sound back on
// and refusals, each frame against the one before.
#include "wq_app/ui_cues.h"

#include <cmath>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace wq::app
