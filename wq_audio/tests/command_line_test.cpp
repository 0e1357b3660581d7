// The one text form of a sound command, byte for byte, on the lines the audio
// trace and the HUD driver's log write.
#include <gtest/gtest.h>

#include <string>

#include "wq_audio/commands.h"

namespace wq::audio {
namespace {

TEST(SoundCommandLine, EveryVerbByteForByte) {
  struct Case {
    std::string_view name;
    SoundCommand command;
    std::string_view line;
  };
  const Case cases[] = {
      {"a plain play",
       {.note = "", .verb = sound::Play{.clip = SoundClip::Chime, .gain = 0.8f, .pan = 0, .rate = 1}, .tick = 120},
       "t120 play chime 0.80 pan0.00"},
      {"every part of a play",
       {.note = "",
        .verb = sound::Play{.take = 2, .clip = SoundClip::Chime, .muffled = true, .gain = 0.8f, .pan = 0,
                            .from = 1.5f, .rate = 1.25f, .key = VoiceKey::charge(3)},
        .tick = 120},
       "t120 play chime 0.80 pan0.00 x1.25 v2 muffled hull#3 from 1.5s"},
      {"a rate of 1 with variant 1",
       {.note = "", .verb = sound::Play{.take = 1, .clip = SoundClip::Chime, .gain = 0.8f, .rate = 1}, .tick = 120},
       "t120 play chime 0.80 pan0.00 x1.00 v1"},
      {"a power-down stop of a nuke's whine",
       {.note = "", .verb = sound::Stop{.style = 1, .key = VoiceKey::nuke_whine(7)}, .tick = 40},
       "t40 stop nuke_whine - nuke#7 power-down"},
      {"a gain of a named loop ends with a blank",
       {.note = "", .verb = sound::Gain{.gain = 0.5f, .pan = 0.25f, .key = VoiceKey::of_clip(SoundClip::Tick, 0)},
        .tick = 8},
       "t8 gain tick 0.50 pan0.25 "},
  };
  for (const Case& c : cases) EXPECT_EQ(sound_command_line(c.command), c.line) << c.name;
}

}  // namespace
}  // namespace wq::audio
