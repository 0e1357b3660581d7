// The music slot through a test output that pulls on the test's call: a
// rendered piece played, switched, stopped, kept in time without a device and
// across the background.
#include <chrono>
#include <thread>

#include <filesystem>

#include <gmock/gmock.h>
#include <sndfile.h>

#include "wq_audio/engine.h"
#include "wq_audio/music_render.h"
#include "wq_audio/music_slot.h"
#include "wq_base/testing/log_capture.h"

namespace wq::audio {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

class MusicTestStream final : public OutputStream {
 public:
  explicit MusicTestStream(OutputGrant grant) : grant_(std::move(grant)) {}
  const OutputGrant& grant() const override { return grant_; }
  void start(std::function<void(std::span<f32>)> pull) override { pull_ = std::move(pull); }
  std::vector<f32> pull(usize frames) {
    std::vector<f32> out(frames * grant_.channels, 0.0f);
    if (pull_) pull_(out);
    return out;
  }

 private:
  OutputGrant grant_;
  std::function<void(std::span<f32>)> pull_;
};

class MusicTestService final : public OutputService {
 public:
  bool absent = false;
  MusicTestStream* stream = nullptr;
  Result<std::unique_ptr<OutputStream>> open_default(std::shared_ptr<std::atomic<u8>>) override {
    if (absent) return fail("no default device");
    auto s = std::make_unique<MusicTestStream>(OutputGrant{44'100, 2, "f32", "512 frames"});
    stream = s.get();
    return std::unique_ptr<OutputStream>(std::move(s));
  }
  Result<std::unique_ptr<OutputStream>> open_fallback() override { return fail("no device at all"); }
};

const Instant START = Instant{} + 1000s;

// An engine at full volume with these pieces rendered.
AudioEngine engine_with(MusicTestService& service, std::initializer_list<std::string_view> pieces) {
  AudioEngine engine = start_audio(service, false, START);
  engine.buses->master.store(1);
  for (auto& level : engine.buses->levels) level.store(1);
  for (std::string_view name : pieces) {
    start_music_render(engine, name);
    // The slot is held here, not through the map's guard, which ends with the line.
    const std::shared_ptr<RenderSlot> slot = engine.music_renders.read()->find(name)->second;
    for (int i = 0; i < 6000 && !slot->get(); ++i) std::this_thread::sleep_for(10ms);
  }
  return engine;
}

f32 loudest_of(const std::vector<f32>& x) {
  f32 p = 0;
  for (f32 v : x) p = std::max(p, std::abs(v));
  return p;
}

f32 ramp_at(usize i, usize frames) { return 0.5f * static_cast<f32>(i) / static_cast<f32>(frames); }

TEST(MusicSlot, PlaysARenderedPieceThenSilence) {
  MusicTestService service;
  AudioEngine engine = engine_with(service, {"demo_band"});
  ASSERT_TRUE(engine.output);
  ASSERT_TRUE(play_music(engine, "demo_band", 0));
  std::vector<f32> heard;
  for (usize done = 0; done < 565058 + 4410; done += 4410) {
    const auto block = service.stream->pull(4410);
    heard.insert(heard.end(), block.begin(), block.end());
  }
  EXPECT_NEAR(loudest_of(heard), 0.3548f, 0.01f * 0.3548f);
  // Sound until the piece's last stretch, then nothing.
  const std::vector<f32> last_second(heard.begin() + 2 * (565058 - 44100), heard.begin() + 2 * (565058 - 22050));
  EXPECT_GT(loudest_of(last_second), 0.001f);
  const std::vector<f32> after(heard.begin() + 2 * 565058, heard.end());
  EXPECT_EQ(loudest_of(after), 0);
  EXPECT_EQ(engine.music->cursor->finished.load(), 1);
}

TEST(MusicSlot, RequestsThatChangeNothing) {
  test_support::LogCapture log;
  MusicTestService service;
  AudioEngine engine = engine_with(service, {});
  EXPECT_FALSE(play_music(engine, "demo_nothing", 0));
  EXPECT_THAT(log.text(), HasSubstr("music: no piece called demo_nothing"));
  // Still rendering (never asked for) with a device open.
  EXPECT_FALSE(play_music(engine, "demo_hihat", 0));
  EXPECT_THAT(log.text(), HasSubstr("music: demo_hihat is not rendered yet; nothing plays"));
  EXPECT_EQ(engine.music, nullptr);
}

TEST(MusicSlot, SwitchAndStopFade) {
  MusicTestService service;
  AudioEngine engine = engine_with(service, {"demo_hihat", "demo_kick"});
  ASSERT_TRUE(play_music(engine, "demo_hihat", 0));
  const SharedCursor first = engine.music->cursor;
  service.stream->pull(4410);
  ASSERT_TRUE(play_music(engine, "demo_kick", 0));
  EXPECT_EQ(first->fade_out_frames.load(), 22050u);
  const SharedCursor second = engine.music->cursor;
  // The new piece fades in over half a second: quiet at first, full later.
  const auto start = service.stream->pull(441);
  EXPECT_EQ(engine.mixer->playing(), 2u);
  service.stream->pull(22050);
  service.stream->pull(64);
  EXPECT_EQ(engine.mixer->playing(), 1u) << "the old piece has faded out";
  EXPECT_LT(loudest_of(start), 0.05f);

  stop_music(engine, 0);
  EXPECT_EQ(second->fade_out_frames.load(), 1u);
  EXPECT_EQ(engine.music, nullptr);
  service.stream->pull(64);
  EXPECT_EQ(engine.mixer->playing(), 0u);
  ASSERT_TRUE(play_music(engine, "demo_kick", 0));
  const SharedCursor third = engine.music->cursor;
  stop_music(engine, -2);
  EXPECT_EQ(third->fade_out_frames.load(), 1u);
  ASSERT_TRUE(play_music(engine, "demo_kick", 0));
  const SharedCursor fourth = engine.music->cursor;
  stop_music(engine, 2);
  EXPECT_EQ(fourth->fade_out_frames.load(), 88200u);
}

TEST(MusicSlot, KeepsTimeWithoutADevice) {
  MusicTestService service;
  AudioEngine rendered = engine_with(service, {"demo_hihat"});
  service.absent = true;
  AudioEngine engine = start_audio(service, false, START);
  engine.music_renders = rendered.music_renders;  // rendered while a device was there
  ASSERT_FALSE(engine.output);
  ASSERT_TRUE(play_music(engine, "demo_hihat", 0, START));
  ASSERT_TRUE(engine.music->paused_at);
  service.absent = false;
  reopen_output_device(engine, START + 10s);
  ASSERT_TRUE(engine.output);
  EXPECT_EQ(engine.music->cursor->position.load(), 441000u);
  service.stream->pull(1024);
  EXPECT_GE(engine.music->cursor->position.load(), 441000u + 960);
  EXPECT_LE(engine.music->cursor->position.load(), 441000u + 1024);

  // A piece shorter than the time away ends at once when the device comes back.
  service.absent = true;
  reopen_output_device(engine, START + 11s);
  EXPECT_TRUE(engine.music->paused_at);
  service.absent = false;
  reopen_output_device(engine, START + 30s);
  EXPECT_EQ(engine.music->cursor->position.load(), 507150u);
  service.stream->pull(64);
  EXPECT_EQ(engine.music->cursor->finished.load(), 1);
}

TEST(MusicSlot, SuspendAndResumeKeepThePlace) {
  MusicTestService service;
  AudioEngine engine = engine_with(service, {"demo_hihat"});
  ASSERT_TRUE(play_music(engine, "demo_hihat", 0));
  service.stream->pull(10'000);
  const u64 before = engine.music->cursor->position.load();
  release_device(engine);
  EXPECT_FALSE(engine.output);
  EXPECT_EQ(engine.music->cursor->position.load(), before);
  resume_audio(engine, START + 5s);
  ASSERT_TRUE(engine.output);
  EXPECT_EQ(engine.music->cursor->position.load(), before);
  EXPECT_EQ(engine.mixer->playing(), 0u);
  service.stream->pull(32);
  EXPECT_EQ(engine.mixer->playing(), 1u);
  EXPECT_EQ(engine.music->cursor->position.load(), before);  // published at its first check
}

// A stereo WAV at 44,100 Hz whose samples rise from 0 to 0.5 over its length.
std::filesystem::path ramp_wav(const std::string& name, usize frames) {
  const auto path = std::filesystem::path(WQ_BUILD_DIR) / "test-out" / name;
  std::filesystem::create_directories(path.parent_path());
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  EXPECT_NE(f, nullptr);
  std::vector<f32> samples(2 * frames);
  for (usize i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = ramp_at(i, frames);
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(f);
  return path;
}

TEST(MusicSlot, PlaysThePlayersOwnFile) {
  test_support::LogCapture log;
  MusicTestService service;
  AudioEngine engine = engine_with(service, {});
  constexpr usize FRAMES = 88200;
  const auto path = ramp_wav("music_slot_ramp.wav", FRAMES);
  ASSERT_TRUE(play_music(engine, MusicRequest::file(path.string()), 0));
  EXPECT_EQ(engine.music->length, FRAMES);
  auto heard = service.stream->pull(1000);
  EXPECT_NEAR(heard[2 * 999], ramp_at(999, FRAMES), 1e-4);
  // Across the background the file picks up where it was.
  service.stream->pull(9000);
  release_device(engine);
  const u64 place = engine.music->cursor->position.load();
  EXPECT_GE(place, 9900u);
  resume_audio(engine, START + 1s);
  heard = service.stream->pull(4000);
  EXPECT_NEAR(heard[2 * 3999], ramp_at(place + 3999, FRAMES), 1e-4);
  // Then to its end, and silence.
  for (int i = 0; i < 20; ++i) service.stream->pull(4410);
  EXPECT_EQ(engine.music->cursor->finished.load(), 1);

  // A file gone by the time its voice starts again stops the slot.
  ASSERT_TRUE(play_music(engine, MusicRequest::file(path.string()), 0));
  std::filesystem::remove(path);
  reopen_output_device(engine, START + 2s);
  EXPECT_THAT(log.text(), HasSubstr("music: " + path.string() + " stopped (No such file or directory)"));
  EXPECT_EQ(engine.music->cursor->finished.load(), 1);
  EXPECT_FALSE(play_music(engine, MusicRequest::file(path.string()), 0));
  EXPECT_THAT(log.text(), HasSubstr("music: " + path.string() + " cannot be played (No such file or directory)"));
}

}  // namespace
}  // namespace wq::audio
