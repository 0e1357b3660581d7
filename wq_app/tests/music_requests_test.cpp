// The window's music requests: the newest of a frame wins, a request waits up
// to 4 s for its piece and is then let go with its line, and leaving a match
// fades the music out over 2 s. Through the window's sound over a test output.
#include <chrono>

#include <gmock/gmock.h>

#include "wq_app/window/cutscene_step.h"
#include "wq_app/window/sound.h"
#include "wq_audio/music_slot.h"
#include "wq_base/testing/log_capture.h"
#include "wq_hud/campaign/story/state.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;
using Time = std::chrono::steady_clock::time_point;

class QuietStream final : public audio::OutputStream {
 public:
  const audio::OutputGrant& grant() const override { return grant_; }
  void start(std::function<void(std::span<f32>)>) override {}

 private:
  audio::OutputGrant grant_{44'100, 2, "f32", "512 frames"};
};

class QuietService final : public audio::OutputService {
 public:
  Result<std::unique_ptr<audio::OutputStream>> open_default(std::shared_ptr<std::atomic<u8>>) override {
    return std::unique_ptr<audio::OutputStream>(std::make_unique<QuietStream>());
  }
  Result<std::unique_ptr<audio::OutputStream>> open_fallback() override { return fail("no device at all"); }
};

const Time T0 = Time{} + 500s;

// The window's sound on a device that never pulls, or on none.
WindowAudio window_sound(QuietService& service, bool device) {
  WindowAudio a;
  a.engine = audio::start_audio(service, !device, T0);
  return a;
}

MusicWish piece(std::string_view name) { return {.what = audio::MusicRequest::piece(name), .fade_in = 0.5f}; }

TEST(MusicRequests, ARequestWaitsFourSecondsForItsPiece) {
  QuietService service;
  WindowAudio a = window_sound(service, true);
  test_support::LogCapture log;
  a.music_asked.push_back(piece("demo_band"));
  music_request_upkeep(a, T0);
  EXPECT_THAT(log.text(), HasSubstr("music: demo_band is not rendered yet; nothing plays"));
  struct Step {
    std::chrono::milliseconds at;
    bool waiting;
  };
  for (const Step& s : {Step{1000ms, true}, Step{4000ms, true}, Step{4001ms, false}}) {
    music_request_upkeep(a, T0 + s.at);
    EXPECT_EQ(a.music_pending.has_value(), s.waiting) << s.at.count();
  }
  EXPECT_THAT(log.text(), HasSubstr("music: demo_band was not ready in 4 s; let go"));
  EXPECT_FALSE(a.engine.music);
  log.clear();
  music_request_upkeep(a, T0 + 5s);
  EXPECT_EQ(log.text(), "") << "nothing is tried once it is let go";
}

TEST(MusicRequests, TheNewestRequestWins) {
  QuietService service;
  WindowAudio a = window_sound(service, true);
  test_support::LogCapture log;
  a.music_asked = {piece("no_such_piece"), piece("demo_band")};
  music_request_upkeep(a, T0);
  EXPECT_THAT(log.text(), Not(HasSubstr("no_such_piece")));
  EXPECT_THAT(log.text(), HasSubstr("demo_band"));
  EXPECT_TRUE(a.music_asked.empty());
  // A newer request replaces the one waiting, and its 4 s start anew.
  a.music_asked = {piece("demo_pad")};
  music_request_upkeep(a, T0 + 3s);
  ASSERT_TRUE(a.music_pending);
  EXPECT_EQ(a.music_pending->wish.what.text, "demo_pad");
  music_request_upkeep(a, T0 + 6s);
  EXPECT_TRUE(a.music_pending) << "asked at 3 s, it waits until 7 s";
}

TEST(MusicRequests, WithoutADeviceThePieceIsTakenAndLeavingAMatchFadesItOut) {
  QuietService service;
  WindowAudio a = window_sound(service, false);
  a.music_asked.push_back(piece("demo_band"));
  music_request_upkeep(a, T0);
  EXPECT_FALSE(a.music_pending) << "the piece keeps time without a device";
  ASSERT_TRUE(a.engine.music);
  EXPECT_EQ(a.engine.music->name, "demo_band");
  const audio::SharedCursor cursor = a.engine.music->cursor;
  leave_match_music(a);
  EXPECT_FALSE(a.engine.music);
  EXPECT_EQ(cursor->fade_out_frames.load(), 88'200u);
}

// The closing film's notes as the engine takes them: the group byte names the
// clip, the flag muffles it, the two numbers are the gain and the rate; the
// film's other events are no sounds. Its three tracks by name.
TEST(ClosingFilmSound, NotesBecomeClipPlaysNotedBunker) {
  namespace ev = hud::campaign::cutscene_event;
  struct Case {
    u8 group;
    audio::SoundClip clip;
  };
  const Case cases[] = {{34, audio::SoundClip::Boom},
                        {33, audio::SoundClip::Static},
                        {6, audio::SoundClip::Chime},
                        {19, audio::SoundClip::Tick},
                        {20, audio::SoundClip::Tap}};
  for (const Case& c : cases) {
    const std::vector<hud::campaign::CutsceneEvent> events{ev::Music{0}, ev::Sound{0, 0.55f, 0.75f, c.group, true},
                                                           ev::Fade{2}, ev::Finished{}};
    const std::vector<audio::SoundCommand> out = cutscene_sound_commands(events);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].note, "bunker");
    const auto& play = std::get<audio::sound::Play>(out[0].verb);
    EXPECT_EQ(play.clip, c.clip) << int(c.group);
    EXPECT_TRUE(play.muffled);
    EXPECT_FLOAT_EQ(play.gain, 0.55f);
    EXPECT_FLOAT_EQ(play.rate, 0.75f);
  }
  EXPECT_TRUE(cutscene_sound_commands(std::vector<hud::campaign::CutsceneEvent>{ev::Sound{0, 1, 1, 200, false}}).empty())
      << "no clip of that number";
  EXPECT_EQ(cutscene_track_piece(0), "party_of_one");
  EXPECT_EQ(cutscene_track_piece(1), "music_box");
  EXPECT_EQ(cutscene_track_piece(2), "music_box_daylight");
}

TEST(MusicRequests, OnlyTheStorysLastCuePlays) {
  QuietService service;
  WindowAudio a = window_sound(service, false);
  hud::story::StoryState story;
  story_cue_upkeep(a, story);
  EXPECT_TRUE(a.music_asked.empty()) << "no cue, no request";
  hud::story::story_queue_cue(story, "no_such_piece");
  hud::story::story_queue_cue(story, "demo_band");
  story_cue_upkeep(a, story);
  EXPECT_TRUE(story.cues.empty());
  music_request_upkeep(a, T0);
  ASSERT_TRUE(a.engine.music);
  EXPECT_EQ(a.engine.music->name, "demo_band");
}

}  // namespace
}  // namespace wq::app
