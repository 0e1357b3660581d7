// The window's hand-over of its queued cues to the interface sounds: the origin
// becomes the source ("Button sounds" off silences the pointer's clicks only),
// the touch layout halves the pan and hears no hover, and a cue of no known
// kind is dropped.
#include <gmock/gmock.h>

#include "wq_app/window/sound.h"

namespace wq::app {
namespace {

std::vector<std::string> notes(const std::vector<audio::SoundCommand>& cs) {
  std::vector<std::string> out;
  for (const audio::SoundCommand& c : cs) out.push_back(c.note);
  return out;
}

TEST(InterfaceSounds, TheQueuedCuesBecomeTheFramesSounds) {
  struct Row {
    const char* what;
    std::vector<QueuedCue> cues;
    bool touch, button_clicks;
    std::vector<std::string> heard;
  };
  const std::vector<Row> rows = {
      {"the pointer's tap", {{.kind = 1, .argument = 1, .origin = 2}}, false, true, {"ui tap generic"}},
      {"button sounds off", {{.kind = 1, .argument = 1, .origin = 2}}, false, false, {}},
      {"the HUD's confirm stays", {{.kind = 1, .origin = 2}, {.kind = CUE_CONFIRM, .origin = 0}}, false, false,
       {"ui confirm site"}},
      {"the state's open", {{.kind = 9, .argument = 1, .origin = 1}}, false, true, {"ui open small watch"}},
      {"a hover", {{.kind = 0, .argument = 3, .origin = 0}}, false, true, {"ui hover map site"}},
      {"no hover on touch", {{.kind = 0, .argument = 3, .origin = 0}}, true, true, {}},
      {"unknown kinds and arguments", {{.kind = 20}, {.kind = 0, .argument = 5}, {.kind = 1, .argument = 3}, {.kind = 2, .origin = 3}},
       false, true, {}},
  };
  for (const Row& row : rows) {
    audio::UiSoundPacing pacing(audio::SOUND_BOARD_SEED);
    EXPECT_EQ(notes(interface_sound_commands(pacing, row.cues, 1.0, row.touch, row.button_clicks)), row.heard)
        << row.what;
  }
}

TEST(InterfaceSounds, TheTouchLayoutHalvesThePan) {
  for (const bool touch : {false, true}) {
    audio::UiSoundPacing pacing(audio::SOUND_BOARD_SEED);
    const std::vector<QueuedCue> cues = {{.pan = 0.4f, .kind = 6, .origin = 0}};
    const auto out = interface_sound_commands(pacing, cues, 1.0, touch, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<audio::sound::Play>(out[0].verb).pan, touch ? 0.2f : 0.4f);
  }
}

}  // namespace
}  // namespace wq::app
