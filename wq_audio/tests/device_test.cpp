// The engine's device rules over a test output: what it opens, the health
// report's windows, the reopen after a stream error, no device, the fallback,
// the background and --mute. The test output pulls on the test's own call.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include "wq_audio/commands.h"
#include "wq_audio/engine.h"
#include "wq_base/testing/log_capture.h"
#include "wq_sim/prof.h"

namespace wq::audio {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

class TestStream final : public OutputStream {
 public:
  TestStream(OutputGrant grant, bool wired) : grant_(std::move(grant)), wired_(wired) {}
  const OutputGrant& grant() const override { return grant_; }
  void start(std::function<void(std::span<f32>)> pull) override { pull_ = std::move(pull); }
  bool wired() const override { return wired_; }
  u32 device_id() const override { return 7; }
  // Pulls `frames` frames as the device's thread would; the last pull kept.
  void pull(usize frames) {
    last_.assign(frames * grant_.channels, 0.0f);
    if (pull_) pull_(last_);
  }
  std::vector<f32> last_;

 private:
  OutputGrant grant_;
  bool wired_;
  std::function<void(std::span<f32>)> pull_;
};

// Grants a chosen format; the first `failing` default opens fail (and the
// fallback too while `fallback_fails`).
class TestService final : public OutputService {
 public:
  OutputGrant grant{.rate = 44'100, .channels = 2, .format = "f32", .buffer = "512 frames"};
  int failing = 0;
  bool fallback_fails = true;
  int opens = 0;
  TestStream* stream = nullptr;
  std::shared_ptr<std::atomic<u8>> flag;

  Result<std::unique_ptr<OutputStream>> open_default(std::shared_ptr<std::atomic<u8>> failed) override {
    ++opens;
    if (failing > 0) {
      --failing;
      return fail("no default device");
    }
    flag = std::move(failed);
    return made(true);
  }
  Result<std::unique_ptr<OutputStream>> open_fallback() override {
    if (fallback_fails) return fail("no device at all");
    return made(false);
  }
  // A stream error, as the error callback reports it.
  void error() { output_failed(*flag, "stream broke"); }

 private:
  Result<std::unique_ptr<OutputStream>> made(bool wired) {
    auto s = std::make_unique<TestStream>(grant, wired);
    stream = s.get();
    return std::unique_ptr<OutputStream>(std::move(s));
  }
};

const Instant T0 = Instant{} + 1000s;

TEST(AudioDevice, OpensReportsAndMakesTheTakes) {
  test_support::LogCapture log;
  log::set_filter(log::Filter::parse("debug"));
  TestService service;
  service.grant.rate = 48'000;
  AudioEngine engine = start_audio(service, false, T0);
  ASSERT_TRUE(engine.output);
  EXPECT_EQ(engine.mixer->rate(), 48'000u);
  EXPECT_THAT(log.text(), HasSubstr("audio: opened default output device, 48000 Hz, 2 channels, f32 samples, buffer 512 frames"));
  EXPECT_THAT(log.text(), HasSubstr("audio: 41 sounds in 62 takes made in"));
  EXPECT_EQ(engine.buses->master.load(), 0.36f);
  EXPECT_EQ(engine.buses->mute.load(), 0);
  // The first report comes 2 s after the window opens, with silence; then every 60 s.
  EXPECT_TRUE(check_output_device(engine, T0));
  for (int i = 0; i < 10; ++i) service.stream->pull(4'800);
  log.clear();
  EXPECT_TRUE(check_output_device(engine, T0 + 1900ms));
  EXPECT_EQ(log.text(), "");
  EXPECT_TRUE(check_output_device(engine, T0 + 2s));
  EXPECT_THAT(log.text(), HasSubstr("audio: the device took 95744 samples in 2.0 s (23936 frames a second of its 48000 Hz, "
                                    "the callback running), loudest 0.000 (silence); 0 sounds started, volume 0.36"));
  log.clear();
  apply_sound_commands(engine, {{.note = "", .verb = sound::Play{.take = 0, .clip = SoundClip::Tap, .gain = 1, .pan = 0}, .tick = 0}});
  service.stream->pull(4'800);
  EXPECT_TRUE(check_output_device(engine, T0 + 61s));
  EXPECT_EQ(log.text(), "") << "the next window is 60 s long";
  EXPECT_TRUE(check_output_device(engine, T0 + 62s));
  EXPECT_THAT(log.text(), HasSubstr("1 sounds started"));
  EXPECT_THAT(log.text(), Not(HasSubstr("(silence)")));
  // A window in which the device took nothing is a warning, never a reopen.
  log.clear();
  EXPECT_TRUE(check_output_device(engine, T0 + 122s));
  EXPECT_THAT(log.text(), HasSubstr("audio: the device took nothing in 60.0 s: its callback is not running"));
  EXPECT_EQ(service.opens, 1);
  log::set_filter(log::Filter::defaults());
}

TEST(AudioDevice, AMutedEngineTimesItsTakesOnlyUnderTheProfiler) {
  for (const bool profiling : {false, true}) {
    test_support::LogCapture log;
    log::set_filter(log::Filter::parse("debug"));
    sim::set_tick_profile(profiling);
    TestService service;
    AudioEngine engine = start_audio(service, true, T0);
    sim::set_tick_profile(false);
    EXPECT_FALSE(engine.output);
    EXPECT_TRUE(std::ranges::all_of(engine.clip_banks, [](const auto& takes) { return takes.empty(); })) << "none kept";
    EXPECT_THAT(log.text(), Not(HasSubstr("takes made in")));
    if (profiling) {
      EXPECT_THAT(log.text(), HasSubstr("audio: 40 sounds ("));
      EXPECT_THAT(log.text(), HasSubstr(" ms to make (muted, not kept)"));
    } else {
      EXPECT_THAT(log.text(), Not(HasSubstr("would take")));
    }
    log::set_filter(log::Filter::defaults());
  }
}

TEST(AudioDevice, AStreamErrorReopensAfterASecondAndNoDeviceRetriesQuietly) {
  test_support::LogCapture log;
  log::set_filter(log::Filter::parse("debug"));
  TestService service;
  AudioEngine engine = start_audio(service, false, T0);
  check_output_device(engine, T0);
  const VoiceKey key = VoiceKey::of_clip(SoundClip::Boom, 1);
  apply_sound_commands(engine, {{.note = "", .verb = sound::Play{.clip = SoundClip::Boom, .key = key}, .tick = 0}});
  const SharedControl keyed = engine.keyed_voices.read()->at(key);
  service.error();
  EXPECT_THAT(log.text(), HasSubstr("audio: the output device failed (stream broke)"));
  log.clear();
  EXPECT_TRUE(check_output_device(engine, T0 + 500ms)) << "less than a second after the last try";
  EXPECT_EQ(service.opens, 1);
  // The next try finds no device: one quiet line a second from then on.
  service.failing = 100;
  EXPECT_FALSE(check_output_device(engine, T0 + 1s));
  EXPECT_THAT(log.text(), HasSubstr("audio: the output device failed; opening it again"));
  EXPECT_THAT(log.text(), HasSubstr("audio: no output device, sounds will be dropped (no device at all)"));
  EXPECT_EQ(keyed->stop.load(), 1) << "the keyed voices stop first";
  log.clear();
  EXPECT_FALSE(check_output_device(engine, T0 + 1500ms));
  EXPECT_EQ(service.opens, 2);
  EXPECT_FALSE(check_output_device(engine, T0 + 2s));
  EXPECT_EQ(service.opens, 3);
  EXPECT_THAT(log.text(), HasSubstr("DEBUG wq_app::audio] audio: still no output device (no device at all)"));
  EXPECT_THAT(log.text(), Not(HasSubstr("opening it again")));
  // A device again: playing, with a new report window.
  service.failing = 0;
  EXPECT_TRUE(check_output_device(engine, T0 + 3s));
  EXPECT_TRUE(engine.output);
  EXPECT_FALSE(engine.open_failed);
  log::set_filter(log::Filter::defaults());
}

TEST(AudioDevice, AFallbackStreamIsNotWiredToTheFailedFlag) {
  test_support::LogCapture log;
  TestService service;
  service.failing = 1;
  service.fallback_fails = false;
  AudioEngine engine = start_audio(service, false, T0);
  ASSERT_TRUE(engine.output);
  EXPECT_THAT(log.text(), HasSubstr("audio: the default device would not open as asked (no default device)"));
  log.clear();
  device_removed(engine, 7);
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(engine.device_failed->load(), 0);
}

TEST(AudioDevice, NoDeviceAtStartMuteAndTheBackground) {
  test_support::LogCapture log;
  TestService service;
  service.failing = 1;
  AudioEngine silent = start_audio(service, false, T0);
  EXPECT_FALSE(silent.output);
  EXPECT_THAT(log.text(), HasSubstr("audio: no output device, sounds will be dropped (no device at all)"));
  EXPECT_TRUE(silent.clip_banks[static_cast<usize>(SoundClip::Tap)].empty()) << "no takes without a device";
  // No retry after a failed first open...
  EXPECT_FALSE(check_output_device(silent, T0 + 5s));
  EXPECT_EQ(service.opens, 1);
  // ...until the game comes back from the background: the device, and the takes then.
  release_device(silent);
  EXPECT_THAT(log.text(), HasSubstr("audio: device let go of (in the background)"));
  resume_audio(silent, T0 + 6s);
  EXPECT_TRUE(silent.output);
  EXPECT_EQ(silent.clip_banks[static_cast<usize>(SoundClip::Tap)].size(), 4u);

  TestService muted_service;
  AudioEngine muted = start_audio(muted_service, true, T0);
  EXPECT_EQ(muted_service.opens, 0);
  EXPECT_EQ(muted.buses->mute.load(), 1);
  EXPECT_TRUE(muted.clip_banks[static_cast<usize>(SoundClip::Tap)].empty());
  muted.device_failed->store(1);
  log.clear();
  EXPECT_FALSE(check_output_device(muted, T0 + 10s));
  release_device(muted);
  EXPECT_EQ(muted_service.opens, 0);
  EXPECT_EQ(log.text(), "") << "a suspend under --mute says and changes nothing";
}

TEST(AudioDevice, APlayComesOutAtItsLevel) {
  TestService service;
  AudioEngine engine = start_audio(service, false, T0);
  for (const f32 volume : {1.0f, 0.5f}) {
    engine.buses->master.store(volume * volume);
    apply_sound_commands(engine, {{.note = "", .verb = sound::Play{.clip = SoundClip::Tap, .gain = 1, .pan = 0}, .tick = 0}});
    service.stream->pull(8'000);
    f32 left = 0, right = 0;
    usize sounding = 0;
    for (usize f = 0; f < 8'000; ++f) {
      left = std::max(left, std::abs(service.stream->last_[2 * f]));
      right = std::max(right, std::abs(service.stream->last_[2 * f + 1]));
      sounding += service.stream->last_[2 * f] != 0;
    }
    const f32 want = 0.1259f * 0.7071f * volume * volume;
    EXPECT_NEAR(left, want, 0.02f * want) << volume;
    EXPECT_NEAR(right, want, 0.02f * want) << volume;
    EXPECT_LE(sounding, 3'087u) << "silence after the take";
  }
}

}  // namespace
}  // namespace wq::audio

namespace wq::audio {
namespace {

// SDL2's own drivers: the dummy one pulls in real time; the disk one writes
// what it pulled to a file.
TEST(AudioDeviceSdl, TheDummyDriverPullsAndTheDiskDriverWritesTheMix) {
  test_support::LogCapture log;
  {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<OutputService> service = sdl_output_service();
    AudioEngine engine = start_audio(*service, false);
    ASSERT_TRUE(engine.output) << log.text();
    EXPECT_THAT(log.text(), HasSubstr("audio: opened default output device, "));
    for (int i = 0; i < 100 && engine.meter->samples.load() == 0; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_GT(engine.meter->samples.load(), 0u) << "the callback runs";
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "wq_audio_disk_test.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  {
    std::unique_ptr<OutputService> service = sdl_output_service();
    AudioEngine engine = start_audio(*service, false);
    ASSERT_TRUE(engine.output) << log.text();
    engine.buses->master.store(1.0f);
    apply_sound_commands(engine, {{.note = "", .verb = sound::Play{.clip = SoundClip::Tap, .gain = 1, .pan = 0}, .tick = 0}});
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(engine.output->grant().format, "f32") << "the disk driver takes floats";
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<f32> samples(bytes.size() / sizeof(f32));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(f32));
  f32 peak = 0;
  for (f32 v : samples) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.1259f * 0.7071f, 0.02f * 0.1259f * 0.7071f);
  std::filesystem::remove(file);
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace wq::audio
