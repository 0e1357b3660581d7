// The window's hand-over of its queued cues to the interface sounds: the origin
// becomes the source ("Button sounds" off silences the pointer's clicks only),
// the touch layout halves the pan and hears no hover, and a cue of no known
// kind is dropped.
#include <gmock/gmock.h>

#include <array>
#include <optional>
#include <variant>
#include <vector>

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
    audio::UiSoundState pacing(audio::SOUND_BOARD_SEED);
    EXPECT_EQ(notes(interface_sound_commands(pacing, row.cues, 1.0, row.touch, row.button_clicks)), row.heard)
        << row.what;
  }
}

TEST(InterfaceSounds, TheTouchLayoutHalvesThePan) {
  for (const bool touch : {false, true}) {
    audio::UiSoundState pacing(audio::SOUND_BOARD_SEED);
    const std::vector<QueuedCue> cues = {{.pan = 0.4f, .kind = 6, .origin = 0}};
    const auto out = interface_sound_commands(pacing, cues, 1.0, touch, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<audio::sound::Play>(out[0].verb).pan, touch ? 0.2f : 0.4f);
  }
}

TEST(InterfaceSounds, TheFarewellCuesAsCommands) {
  using audio::SoundClip;
  const audio::VoiceKey whine = audio::VoiceKey::of_clip(SoundClip::NukeWhine, 7);
  const std::vector<u8> cues = {0, 1, 2, 3};
  const std::vector<audio::SoundCommand> got = farewell_sound_commands(cues, whine);
  ASSERT_EQ(got.size(), 4u);
  struct Played {
    SoundClip clip;
    f32 gain;
    std::optional<audio::VoiceKey> key;
  };
  const std::array<std::optional<Played>, 4> want = {
      Played{SoundClip::NukeWhoosh, 0.8f, std::nullopt}, Played{SoundClip::NukeWhine, 0.6f, whine}, std::nullopt,
      Played{SoundClip::NukeThump, 1.0f, std::nullopt}};
  for (usize i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].note, "farewell") << i;
    EXPECT_EQ(got[i].tick, 0u) << i;
    if (!want[i]) {
      const auto* stop = std::get_if<audio::sound::Stop>(&got[i].verb);
      ASSERT_TRUE(stop) << i;
      EXPECT_EQ(stop->key, whine) << "the stop ends the whine's loop";
      EXPECT_EQ(stop->style, 0) << "a plain stop";
      continue;
    }
    const auto* play = std::get_if<audio::sound::Play>(&got[i].verb);
    ASSERT_TRUE(play) << i;
    EXPECT_EQ(play->clip, want[i]->clip) << i;
    EXPECT_FLOAT_EQ(play->gain, want[i]->gain) << i;
    EXPECT_EQ(play->pan, 0.0f) << i;
    EXPECT_EQ(play->from, 0.0f) << i;
    EXPECT_EQ(play->rate, 1.0f) << i;
    EXPECT_EQ(play->key, want[i]->key) << i;
  }
  EXPECT_TRUE(farewell_sound_commands({}, whine).empty());
  const std::vector<u8> repeated = {3, 3};
  EXPECT_EQ(farewell_sound_commands(repeated, whine).size(), 2u) << "one command per cue, in order";
}

}  // namespace
}  // namespace wq::app
