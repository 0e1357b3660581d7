// The engine's parts without a device: the voices, the mixer with its
// converters, the limiter and the meter, the bus record, the sound commands and
// their trace. The mixer is pulled directly, as the device's thread would.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include <gmock/gmock.h>
#include <sndfile.h>

#include "wq_audio/commands.h"
#include "wq_audio/mixer.h"
#include "wq_audio/music.h"
#include "wq_audio/music_file.h"
#include "wq_audio/voices.h"

namespace wq::audio {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

Take take_of(std::vector<f32> s) { return std::make_shared<const std::vector<f32>>(std::move(s)); }
Take constant(usize n, f32 v) { return take_of(std::vector<f32>(n, v)); }

struct Rig {
  std::shared_ptr<BusRecord> buses = std::make_shared<BusRecord>();
  SharedControl control = std::make_shared<VoiceControl>();
  Rig(f32 gain = 1, f32 pan = 0) {
    buses->master.store(1.0f);
    control->gain.store(gain);
    control->pan.store(pan);
  }
};

// Pulls frames of a voice: (left, right) pairs until it ends or `limit` frames.
std::vector<std::pair<f32, f32>> frames_of(Source& v, usize limit) {
  std::vector<std::pair<f32, f32>> out;
  f32 l, r;
  while (out.size() < limit && v.next(l) && v.next(r)) out.emplace_back(l, r);
  return out;
}

TEST(Voices, EqualPowerPan) {
  struct Case {
    f32 pan, left, right;
  };
  const f32 h = std::sqrt(0.5f);
  for (const Case c : {Case{-1, 1, 0}, Case{0, h, h}, Case{1, 0, 1}, Case{-5, 1, 0}}) {
    Rig rig(1, c.pan);
    Voice v(constant(100, 0.5f), SoundClip::Tap, rig.buses, rig.control, 0, 1);
    const auto f = frames_of(v, 1).at(0);
    EXPECT_NEAR(f.first, 0.5f * c.left, 1e-6) << c.pan;
    EXPECT_NEAR(f.second, 0.5f * c.right, 1e-6) << c.pan;
  }
}

TEST(Voices, AttacksReleasesAndLoops) {
  struct Case {
    SoundClip clip;
    usize attack_frames, release_frames;
  };
  for (const Case c : {Case{SoundClip::Tracks, 44'100, 35'280}, Case{SoundClip::NukeWhine, 17'640, 13'230},
                       Case{SoundClip::Boom, 0, 1'323}}) {
    Rig rig;
    Voice v(constant(200'000, 1.0f), c.clip, rig.buses, rig.control, 0, 1);
    // Full level after the attack (its steps add up in single precision, so a
    // few dozen frames late).
    const auto rise = frames_of(v, c.attack_frames + 200);
    EXPECT_EQ(rise.front().first, c.attack_frames > 0 ? 0.0f : std::sqrt(0.5f)) << clip_name(c.clip);
    EXPECT_NEAR(rise.back().first, std::sqrt(0.5f), 1e-4) << clip_name(c.clip);
    if (c.attack_frames > 10) {
      EXPECT_LT(rise[c.attack_frames / 2].first, 0.6f * std::sqrt(0.5f));
    }
    rig.control->stop.store(1);
    const usize left = frames_of(v, 100'000).size();
    EXPECT_NEAR(static_cast<f64>(left), static_cast<f64>(c.release_frames), 33) << clip_name(c.clip);
  }
  // A looping take reads across its end into its start and never ends alone.
  Rig rig;
  Voice loop(take_of({0.0f, 1.0f, 2.0f, 3.0f}), SoundClip::NukeWhine, rig.buses, rig.control, 3.5, 1);
  EXPECT_EQ(frames_of(loop, 50'000).size(), 50'000u);
}

TEST(Voices, StartPositionAndRate) {
  struct Case {
    f32 from;
    usize length;
    f64 at;
  };
  for (const Case c : {Case{0, 100, 0}, Case{-1, 100, 0}, Case{NAN, 100, 0}, Case{1e30f, 100, 99}, Case{1.0f, 44'200, 44'100},
                       Case{5.0f, 100, 99}, Case{1, 0, 0}})
    EXPECT_EQ(start_position(c.from, c.length), c.at) << c.from;
  for (const f32 bad : {0.0f, -1.0f, NAN, INFINITY}) EXPECT_EQ(play_rate(bad), 1.0) << bad;
  EXPECT_EQ(play_rate(1.5f), 1.5);
  // From past the end: the last sample, then the end.
  Rig rig;
  Voice v(constant(100, 0.5f), SoundClip::Boom, rig.buses, rig.control, start_position(9, 100), 1);
  EXPECT_EQ(frames_of(v, 10).size(), 1u);
}

TEST(Voices, HushHoldsAllButTheInterfaceAndMuteKeepsTime) {
  Rig rig;
  std::vector<f32> ramp(1000);
  for (usize i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<f32>(i) / 1000;
  Voice boom(take_of(ramp), SoundClip::Boom, rig.buses, rig.control, 0, 1);
  Voice tap(constant(1000, 0.5f), SoundClip::Tap, rig.buses, rig.control, 0, 1);
  frames_of(boom, 64);
  frames_of(tap, 64);
  rig.buses->hush.store(1);
  const auto held = frames_of(boom, 64), clicked = frames_of(tap, 64);
  EXPECT_TRUE(std::ranges::all_of(held, [](auto f) { return f.first == 0 && f.second == 0; }));
  EXPECT_TRUE(std::ranges::all_of(clicked, [](auto f) { return f.first > 0.3f; }));
  rig.buses->hush.store(0);
  const auto resumed = frames_of(boom, 64);
  // It goes on from sample 64 (the refresh comes every 32 frames).
  EXPECT_NEAR(resumed[1].first / std::sqrt(0.5f), 65.0f / 1000, 2e-3);

  Rig muted;
  muted.buses->mute.store(1);
  Voice quiet(constant(1000, 0.5f), SoundClip::Boom, muted.buses, muted.control, 0, 1);
  const auto silent = frames_of(quiet, 5000);
  EXPECT_EQ(silent.size(), 1000u) << "a muted sound ends as if heard";
  EXPECT_TRUE(std::ranges::all_of(silent, [](auto f) { return f.first == 0; }));
}

TEST(Voices, TheChargeRisesAndPowersDown) {
  Rig rig;
  ChargeVoice charge(rig.buses, rig.control, 0);
  std::vector<f32> stereo;
  f32 s;
  while (charge.next(s)) stereo.push_back(s);
  // Three charged seconds, then the end (the charged time adds up in single
  // precision: within 0.3 %).
  EXPECT_NEAR(static_cast<f64>(stereo.size()) / 2, 3 * 44'100, 400);
  // The pitch in 50 ms windows: 200 × 4.5^(t / 3) at the window's middle.
  for (const f64 t : {0.5, 1.5, 2.5}) {
    const auto first = static_cast<usize>(t * 44'100);
    const f64 want = 200 * std::pow(4.5, (t + 0.025) / 3);
    EXPECT_LE(std::abs(tuning_offset_cents(stereo, first, first + 2'205, want)), 20.0f) << t;
  }
  // Started at 2.5 s: the last half second.
  Rig late;
  ChargeVoice tail(late.buses, late.control, 2.5f);
  EXPECT_NEAR(static_cast<f64>(frames_of(tail, 1'000'000).size()), 22'050, 70);
  Rig over;
  ChargeVoice done(over.buses, over.control, 5.0f);
  EXPECT_TRUE(frames_of(done, 10).empty());
  // A power-down fades over one second.
  Rig fired;
  ChargeVoice gun(fired.buses, fired.control, 1.0f);
  frames_of(gun, 100);
  fired.control->power_down.store(1);
  EXPECT_NEAR(static_cast<f64>(frames_of(gun, 1'000'000).size()), 44'100, 140);
}

TEST(Voices, MusicEndsWhenItsSlotMovesOnAndAFileStreams) {
  auto pcm = std::make_shared<const std::vector<i16>>(2 * 10'000, i16{16'000});
  auto cursor = std::make_shared<MusicCursor>();
  Rig rig;
  MusicVoice old(pcm, cursor, rig.buses, 0, 0);
  frames_of(old, 100);
  cursor->generation.fetch_add(1);
  EXPECT_LE(frames_of(old, 1000).size(), 32u);
  MusicVoice fresh(pcm, cursor, rig.buses, 0, 0);
  EXPECT_EQ(frames_of(fresh, 20'000).size(), 10'000u);
  EXPECT_EQ(cursor->finished.load(), 1);

  const fs::path wav = fs::temp_directory_path() / "wq_audio_stream_test.wav";
  SF_INFO info{.frames = 0, .samplerate = 22'050, .channels = 1, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, .sections = 0, .seekable = 0};
  SNDFILE* out = sf_open(wav.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr);
  const std::vector<f32> half(5'000, 0.5f);
  sf_write_float(out, half.data(), static_cast<sf_count_t>(half.size()));
  sf_close(out);
  auto decoder = open_music_decoder(wav);
  ASSERT_TRUE(decoder) << decoder.error().message();
  auto stream_cursor = std::make_shared<MusicCursor>();
  rig.buses->levels[static_cast<usize>(Bus::Music)].store(0.8f);
  StreamVoice stream(std::move(*decoder), stream_cursor, rig.buses, 0);
  EXPECT_EQ(stream.rate(), 22'050u);
  const auto played = frames_of(stream, 10'000);
  EXPECT_EQ(played.size(), 5'000u);
  EXPECT_NEAR(played[4'000].first, 0.5f * 0.8f, 1e-3) << "at the music level";
  EXPECT_EQ(played[4'000].first, played[4'000].second);
  EXPECT_EQ(stream_cursor->finished.load(), 1);
  fs::remove(wav);
}

TEST(Voices, OfflineRenderingIsTheEnginesVoice) {
  std::vector<f32> take(3'000);
  for (usize i = 0; i < take.size(); ++i) take[i] = std::sin(0.05f * static_cast<f32>(i));
  const OfflineVoiceSettings settings{.master = 0.5f, .levels = {1, 1, 1, 0.7f, 1}, .gain = 0.8f, .pan = 0.3f, .rate = 1.25f};
  const std::vector<f32> offline = render_voice_offline(take_of(take), SoundClip::Tap, settings);
  auto buses = std::make_shared<BusRecord>();
  buses->master.store(0.5f);
  buses->levels[3].store(0.7f);
  auto control = std::make_shared<VoiceControl>();
  control->gain.store(0.8f);
  control->pan.store(0.3f);
  Voice v(take_of(take), SoundClip::Tap, buses, control, 0, 1.25);
  std::vector<f32> engine;
  f32 s;
  while (v.next(s)) engine.push_back(s);
  EXPECT_EQ(offline, engine);
  EXPECT_EQ(render_voice_offline(take_of(take), SoundClip::Tap, {.frames = 10}).size(), 20u);
}

// ---------------------------------------------------------------- the mix

TEST(Mix, TheLimiter) {
  auto level_after = [](f32 amplitude, f32* worst_after_5ms) {
    Limiter limiter(44'100, 1);
    f32 peak = 0, worst = 0;
    for (usize n = 0; n < 44'100; ++n) {
      f32 x = amplitude * static_cast<f32>(std::sin(2 * std::numbers::pi * 1000 * static_cast<f64>(n) / 44'100));
      limiter.process({&x, 1});
      if (n > 220) worst = std::max(worst, std::abs(x));
      if (n > 22'050) peak = std::max(peak, std::abs(x));
    }
    if (worst_after_5ms) *worst_after_5ms = worst;
    return 20 * std::log10(peak);
  };
  EXPECT_NEAR(level_after(0.1f, nullptr), -20.0, 0.1);
  f32 worst = 0;
  EXPECT_NEAR(level_after(2.0f, &worst), -3.0, 0.5);
  EXPECT_LE(worst, 1.0f);
}

TEST(Mix, TheMeterCountsBlocks) {
  auto shared = std::make_shared<MeterShared>();
  Meter meter(shared);
  for (usize i = 0; i < 3 * 512 + 100; ++i) meter.count(i == 700 ? -0.75f : 0.25f);
  EXPECT_EQ(shared->samples.load(), 3u * 512);
  EXPECT_EQ(std::bit_cast<f32>(shared->peak.load()), 0.75f);
  raise_peak(shared->peak, 0.5f);
  EXPECT_EQ(std::bit_cast<f32>(shared->peak.load()), 0.75f);
}

TEST(Mix, ConversionKeepsLengthAndPitch) {
  struct Case {
    u32 rate;
    u16 channels;
  };
  std::vector<f32> tone(44'100);
  for (usize i = 0; i < tone.size(); ++i)
    tone[i] = 0.25f * static_cast<f32>(std::sin(2 * std::numbers::pi * 1000 * static_cast<f64>(i) / 44'100));
  for (const Case c : {Case{48'000, 2}, Case{48'000, 1}, Case{22'050, 2}, Case{44'100, 2}}) {
    Mixer mixer(c.rate, c.channels, std::make_shared<MeterShared>());
    Rig rig;
    ASSERT_TRUE(mixer.add(std::make_unique<Voice>(take_of(tone), SoundClip::Tap, rig.buses, rig.control, 0, 1)));
    std::vector<f32> out(static_cast<usize>(c.rate) * 2 * c.channels);
    mixer.pull(out);
    usize last = 0, crossings = 0;
    for (usize f = 0; f < out.size() / c.channels; ++f) {
      if (out[f * c.channels] != 0) last = f;
      if (f > 0 && f < c.rate && (out[(f - 1) * c.channels] < 0) != (out[f * c.channels] < 0)) ++crossings;
    }
    EXPECT_NEAR(static_cast<f64>(last + 1), c.rate, 2) << c.rate << "/" << c.channels;
    EXPECT_NEAR(static_cast<f64>(crossings) / 2, 1000, 1) << c.rate << "/" << c.channels;
    EXPECT_EQ(mixer.playing(), 0u);
    mixer.collect();
  }
}

// ---------------------------------------------------------------- commands

SoundCommand play(SoundClip clip, std::optional<VoiceKey> key = {}, u8 take = 0, f32 rate = 1, f32 from = 0) {
  return {.note = "", .verb = sound::Play{.take = take, .clip = clip, .gain = 0.6f, .pan = 0.3f, .from = from, .rate = rate, .key = key}, .tick = 4512};
}

TEST(SoundCommands, TraceLines) {
  struct Case {
    SoundCommand command;
    std::string line;
  };
  const VoiceKey hull = VoiceKey::tracks(17), clip_key = VoiceKey::of_clip(SoundClip::HoldRamp, 0);
  SoundCommand noted = play(SoundClip::SamLaunch);
  noted.note = "target";
  const Case cases[] = {
      {noted, "t4512 play sam_launch 0.60 pan0.30 target"},
      {play(SoundClip::Tap, clip_key), "t4512 play tap 0.60 pan0.30 "},
      {play(SoundClip::Tap, {}, 2), "t4512 play tap 0.60 pan0.30 x1.00 v2"},
      {play(SoundClip::Tap, {}, 0, NAN), "t4512 play tap 0.60 pan0.30 xNaN v0"},
      {play(SoundClip::Tap, {}, 0, 1, 1.5f), "t4512 play tap 0.60 pan0.30 from 1.5s"},
      {play(SoundClip::Tracks, hull, 0, 1, NAN), "t4512 play tracks 0.60 pan0.30 hull#17"},
      {{.note = "", .verb = sound::Gain{.muffled = true, .gain = 0.4f, .pan = -0.1f, .key = hull}, .tick = 4513},
       "t4513 gain tracks 0.40 pan-0.10 muffled hull#17"},
      {{.note = "", .verb = sound::Gain{.gain = INFINITY, .pan = 0, .key = clip_key}, .tick = 1}, "t1 gain hold_ramp inf pan0.00 "},
      {{.note = "", .verb = sound::Stop{.style = 1, .key = VoiceKey::charge(17)}, .tick = 4520}, "t4520 stop charge - hull#17 power-down"},
      {{.note = "x", .verb = sound::Stop{.style = 0, .key = VoiceKey::nuke_whine(3)}, .tick = 9}, "t9 stop nuke_whine - nuke#3"},
      {{.note = "onlooker", .verb = sound::Drop{.clip = SoundClip::Boom, .gain = 0.35f, .reason = "budget"}, .tick = 4521},
       "t4521 drop boom 0.35 (budget) onlooker"},
  };
  for (const Case& c : cases) EXPECT_EQ(sound_command_line(c.command), c.line);
}

TEST(SoundCommands, KeysTakesAndWhatIsHeard) {
  AudioEngine engine;
  engine.clip_banks[static_cast<usize>(SoundClip::Select)] = {constant(100, 0.1f), constant(200, 0.2f), constant(300, 0.3f)};
  engine.clip_banks[static_cast<usize>(SoundClip::Boom)] = {constant(100, 0.5f)};
  const VoiceKey key = VoiceKey::of_clip(SoundClip::Boom, 7);

  // Without an output a keyed play still stops its key's old voice, but the new one is not kept.
  auto old = std::make_shared<VoiceControl>();
  (*engine.keyed_voices.write())[key] = old;
  apply_sound_commands(engine, {play(SoundClip::Boom, key)});
  EXPECT_EQ(old->stop.load(), 1);
  EXPECT_FALSE(engine.keyed_voices.read()->contains(key));
  EXPECT_EQ(engine.plays_started, 0u);

  engine.mixer = std::make_unique<Mixer>(44'100, 2, engine.meter);
  apply_sound_commands(engine, {play(SoundClip::Boom, key), play(SoundClip::Boom, key)});
  ASSERT_TRUE(engine.keyed_voices.read()->contains(key));
  const SharedControl second = engine.keyed_voices.read()->at(key);
  EXPECT_EQ(second->stop.load(), 0) << "the key names the second play";
  EXPECT_EQ(engine.plays_started, 2u);
  // Gain passes its values unchanged; a Stop of style 1 on a key not held does nothing.
  apply_sound_commands(engine, {{.note = "", .verb = sound::Gain{.gain = 4, .pan = -1, .key = key}, .tick = 0},
                                {.note = "", .verb = sound::Stop{.style = 1, .key = VoiceKey::charge(99)}, .tick = 0}});
  EXPECT_EQ(second->gain.load(), 4.0f);
  EXPECT_EQ(second->pan.load(), -1.0f);
  apply_sound_commands(engine, {{.note = "", .verb = sound::Stop{.style = 0, .key = key}, .tick = 0}});
  EXPECT_EQ(second->stop.load(), 1);
  EXPECT_FALSE(engine.keyed_voices.read()->contains(key));

  // Take 5 of 3 is take 2: the longest of the three, at its own level.
  Mixer& mixer = *engine.mixer;
  std::vector<f32> drain(2 * 4000);
  mixer.pull(drain);
  mixer.collect();
  apply_sound_commands(engine, {play(SoundClip::Select, {}, 5)});
  std::vector<f32> out(2 * 400);
  mixer.pull(out);
  usize sounding = 0;
  for (usize f = 0; f < 400; ++f) sounding += out[2 * f] != 0;
  EXPECT_EQ(sounding, 300u);
  // A drop is heard by nobody; an empty list does nothing.
  const u32 before = engine.plays_started;
  apply_sound_commands(engine, {{.note = "", .verb = sound::Drop{.clip = SoundClip::Boom, .gain = 1, .reason = "budget"}, .tick = 0}});
  apply_sound_commands(engine, {});
  EXPECT_EQ(engine.plays_started, before);
}

TEST(SoundCommands, TheTraceFile) {
  AudioEngine engine;
  const fs::path path = fs::temp_directory_path() / "wq_audio_trace_test.log";
  ASSERT_TRUE(write_audio_trace_header(engine, path));
  apply_sound_commands(engine, {});
  apply_sound_commands(engine, {play(SoundClip::Tap), play(SoundClip::Boom)});
  engine.trace.reset();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "# tick verb clip gain [voice] [note]\nt4512 play tap 0.60 pan0.30\nt4512 play boom 0.60 pan0.30\n");
  fs::remove(path);
  const Result<void> refused = write_audio_trace_header(engine, "/nonexistent-folder/trace.log");
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().message(), HasSubstr("/nonexistent-folder/trace.log"));
  // A device is no trace's file: refused, and the engine keeps no trace.
  const Result<void> device = write_audio_trace_header(engine, "/dev/full");
  ASSERT_FALSE(device);
  EXPECT_EQ(device.error().chained(), "creating the sound log /dev/full: /dev/full is a character device");
  EXPECT_FALSE(engine.trace);
  EXPECT_TRUE(finish_audio_trace(engine));
}

// A trace whose writes fail says so when it is finished, with the file's name
// and the system's reason: the run that played it fails, not silently empty.
TEST(SoundCommands, AFailedTraceWriteIsToldAtTheEnd) {
  AudioEngine engine;
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  engine.trace = std::make_unique<AudioTrace>(full, "/dev/full");
  apply_sound_commands(engine, {play(SoundClip::Tap)});
  const Result<void> done = finish_audio_trace(engine);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().chained(), "writing the sound log /dev/full: No space left on device");
  EXPECT_FALSE(engine.trace);
  // A trace that wrote everything finishes cleanly.
  const fs::path path = fs::temp_directory_path() / "wq_audio_trace_finish.log";
  ASSERT_TRUE(write_audio_trace_header(engine, path));
  apply_sound_commands(engine, {play(SoundClip::Tap)});
  EXPECT_TRUE(finish_audio_trace(engine));
  fs::remove(path);
}

TEST(SoundCommands, HullDetunes) {
  for (const u32 hull : {0u, 1u, 17u, 0xFFFFFFFFu}) {
    const f32 d = hull_detune(hull);
    EXPECT_GE(d, -0.03f) << hull;
    EXPECT_LT(d, 0.03f) << hull;
  }
  EXPECT_NE(hull_detune(1), hull_detune(17));
}

TEST(SoundSettings, TheBusRecordFromTheSettings) {
  struct Case {
    f32 volume, music;
    f32 master, music_level;
  };
  for (const Case c : {Case{0.6f, 0.8f, 0.36f, 0.8f}, Case{2, 2, 1, 1}, Case{-1, -1, 0, 0}, Case{NAN, NAN, 1, 1}}) {
    BusRecord buses;
    SoundSettings s;
    s.volume = c.volume;
    s.music = c.music;
    write_bus_levels(buses, s);
    EXPECT_FLOAT_EQ(buses.master.load(), c.master) << c.volume;
    EXPECT_FLOAT_EQ(buses.level(Bus::Music), c.music_level) << c.music;
  }
}

// The pace follows the factor whether the match is held or runs.
TEST(SoundSettings, TheBusRecordsPace) {
  struct Case {
    bool held;
    f32 factor;
    f32 time_scale;
  };
  for (const Case c : {Case{false, 1, 1}, Case{false, 2.5f, 2.5f}, Case{true, 4, 4}, Case{true, NAN, 1},
                       Case{false, INFINITY, 1}, Case{true, 100, 16}, Case{false, 0.01f, 0.1f}}) {
    BusRecord buses;
    write_bus_pace(buses, c.held, c.factor);
    EXPECT_FLOAT_EQ(buses.time_scale.load(), c.time_scale) << c.factor;
    EXPECT_EQ(buses.hush.load(), c.held ? 1 : 0);
  }
}

}  // namespace
}  // namespace wq::audio
