// The game's sounds checked by their properties: sample counts, zero ends, peaks,
// tuning and clicks, never whole buffers against stored ones.
#include <cmath>
#include <filesystem>
#include <limits>
#include <numeric>
#include <set>

#include <gmock/gmock.h>
#include <sndfile.h>

#include "wq_audio/audio.h"
#include "wq_audio/music.h"
#include "wq_audio/soundboard.h"
#include "wq_audio/uisynth.h"
#include "wq_base/testing/log_capture.h"

namespace wq::audio {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

f32 peak(const std::vector<f32>& x) {
  f32 p = 0;
  for (f32 v : x) p = std::max(p, std::abs(v));
  return p;
}

// A mono take as the interleaved stereo the measures read.
std::vector<f32> stereo_of(std::span<const f32> mono) {
  std::vector<f32> out;
  out.reserve(2 * mono.size());
  for (f32 v : mono) out.insert(out.end(), {v, v});
  return out;
}

// ---------------------------------------------------------------- primitives

TEST(Synthesis, FinishingATake) {
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  struct Case {
    const char* what;
    Buffer in;
    f64 fade_out;
    Buffer want;  // empty: only the checks below
  };
  Buffer empty;
  finish_take(empty, 0.5, 0.01);
  EXPECT_TRUE(empty.empty());
  Buffer one{0.7};
  finish_take(one, 0.5, 0.01);
  EXPECT_EQ(one, Buffer{0.0}) << "sample 0 has a fade-in weight of 0";
  Buffer silent(500, 0.0);
  finish_take(silent, 0.5, 0.01);
  EXPECT_EQ(silent, Buffer(500, 0.0));
  // NaN samples give no peak; the other samples set it.
  Buffer with_nan(400, 0.25);
  with_nan[200] = nan;
  with_nan[100] = -1.0;
  finish_take(with_nan, 0.5, 0.001);
  f64 p = 0;
  for (f64 v : with_nan)
    if (!std::isnan(v)) p = std::max(p, std::abs(v));
  EXPECT_DOUBLE_EQ(p, 0.5);
  // A fade-out longer than the buffer covers all of it; one of 0 s still zeroes the end.
  for (const f64 fade : {0.0, 1.0}) {
    Buffer x(300, 1.0);
    for (usize i = 0; i < x.size(); ++i) x[i] = std::sin(0.3 * static_cast<f64>(i));
    finish_take(x, 0.8, fade);
    EXPECT_EQ(x.front(), 0.0) << fade;
    EXPECT_EQ(x.back(), 0.0) << fade;
  }
}

// Fades given in seconds become whole samples, rounded half away from zero
// (0.005 s is 220.5 samples: 221).
TEST(Synthesis, ShapingATakeCountsItsFadesInSamples) {
  struct Case {
    f32 attack, release;
    usize fade_in, fade_out;
  };
  for (const Case c : {Case{0.005f, 0.35f, 221, 15'435}, Case{0.006f, 0.003f, 265, 132}, Case{0.004f, 0, 176, 0},
                       Case{0, 0.2f, 0, 8'820}}) {
    Samples shaped(20'000, 0.5f);
    shape_take(shaped, 0.3f, c.attack, c.release);
    Samples counted(20'000, 0.5f);
    normalise_take(counted, 0.3f, c.fade_in, c.fade_out);
    EXPECT_EQ(shaped, counted) << c.attack << " s, " << c.release << " s";
  }
}

TEST(Synthesis, ResampleAndMixLengths) {
  struct Case {
    usize in;
    f64 ratio;
    usize out;
  };
  for (const Case c : {Case{4190, 1.25, 3352}, Case{3087, 0.749, 4121}, Case{0, 2.0, 0}}) {
    EXPECT_EQ(resample_linear(Buffer(c.in, 0.5), c.ratio).size(), c.out) << c.in << " at " << c.ratio;
  }
  Buffer ramp(100);
  std::iota(ramp.begin(), ramp.end(), 0.0);
  EXPECT_EQ(resample_linear(ramp, 1.0), ramp);
  // Halfway reads halfway between two samples; the last reads 0 past the end.
  const Buffer slow = resample_linear(Buffer{1.0, 3.0}, 0.5);
  EXPECT_EQ(slow, (Buffer{1.0, 2.0, 3.0}));

  Buffer dst(4851, 0.0);
  mix_at(dst, Buffer(4121, 1.0), 1676, 0.5);
  EXPECT_EQ(std::count(dst.begin(), dst.end(), 0.5), 3175);
  EXPECT_EQ(dst.size(), 4851u);
}

TEST(Synthesis, SeededNoise) {
  std::set<u32> seeds;
  for (u64 index = 0; index < 2000; ++index) {
    for (const u32 stream : {0u, 0xCF331C83u, 0x2656F711u}) {
      const u32 s = noise_seed(index, stream);
      EXPECT_NE(s, 0u);
      seeds.insert(s);
    }
  }
  EXPECT_EQ(seeds.size(), 6000u) << "indexes and streams give apart seeds";
  EXPECT_EQ(white_noise(64, noise_seed(3, 7)), white_noise(64, noise_seed(3, 7)));
  EXPECT_NE(white_noise(64, noise_seed(3, 7)), white_noise(64, noise_seed(3, 8)));
  u32 state = 1;
  f64 lowest = 1;
  for (int i = 0; i < 200'000; ++i) lowest = std::min(lowest, noise_draw(state));
  EXPECT_GT(lowest, -1.0);
  const Buffer burst = noise_burst(300, 44, 12345);
  EXPECT_EQ(burst[0], 0.0);
  EXPECT_TRUE(std::all_of(burst.begin() + 44, burst.end(), [](f64 v) { return v == 0.0; }));
  EXPECT_TRUE(std::any_of(burst.begin() + 1, burst.begin() + 44, [](f64 v) { return v != 0.0; }));
}

TEST(Synthesis, FilterCoefficients) {
  // The resonator's impulse response gives its three coefficients.
  const Buffer y = resonate(Buffer{1.0, 0.0, 0.0}, 720, 60);
  const f64 gain = y[0], a1 = y[1] / y[0], a2 = (a1 * y[1] - y[2]) / y[0];
  EXPECT_NEAR(gain, 0.0042651540035782975, 1e-15);
  EXPECT_NEAR(a1, 1.9810005672204591, 1e-15);
  EXPECT_NEAR(a2, 0.9914878835315176, 1e-15);
  // One low-pass step from 0 with an input of 1 is the coefficient itself.
  struct Case {
    f64 cutoff, a;
  };
  for (const Case c : {Case{30, 0.0042651540035782975}, Case{1000, 0.13279150921095517},
                       Case{5000, 0.5095241744578065}}) {
    Buffer x{1.0};
    low_pass(x, c.cutoff);
    EXPECT_NEAR(x[0], c.a, 1e-15) << c.cutoff;
    Buffer h{1.0};
    high_pass(h, c.cutoff);
    EXPECT_NEAR(h[0], 1 - c.a, 1e-15) << c.cutoff;
  }
  EXPECT_EQ(attack_decay(0.01, 0.01, 0.2), 1.0);
  EXPECT_EQ(attack_decay(0.0, 0.01, 0.2), 0.0);
}

// ---------------------------------------------------------------- the interface clips

struct RecipeCase {
  SoundClip clip;
  u64 takes;
  usize samples;
  f64 amplitude;  // to 4 places where the table gives them
};
constexpr RecipeCase RECIPE_CASES[] = {
    {SoundClip::Slide, 4, 4190, 0.1},       {SoundClip::Tick, 4, 1764, 0.0631},
    {SoundClip::Tap, 4, 3087, 0.1259},      {SoundClip::ToggleOn, 2, 4851, 0.1122},
    {SoundClip::ToggleOff, 2, 4851, 0.1122}, {SoundClip::Select, 3, 6174, 0.1413},
    {SoundClip::Confirm, 2, 21168, 0.1679}, {SoundClip::Refuse, 2, 7497, 0.1122},
    {SoundClip::Deal, 3, 5292, 0.0891},     {SoundClip::SheetOpen, 2, 7056, 0.0794},
    {SoundClip::SheetClose, 2, 5733, 0.0708}, {SoundClip::HoldRamp, 2, 22050, 0.0794},
    {SoundClip::Stamp, 2, 9702, 0.1413},
};

TEST(UiSynth, EveryTakeHasItsLengthZeroEndsAndItsPeak) {
  for (const RecipeCase& c : RECIPE_CASES) {
    const auto recipe = ui_synth_recipe(c.clip);
    ASSERT_TRUE(recipe) << clip_name(c.clip);
    EXPECT_EQ(recipe->takes, c.takes) << clip_name(c.clip);
    const auto amplitude = static_cast<f32>(::powf(10.0f, recipe->gain_db / 20.0f));
    std::vector<std::vector<f32>> takes;
    for (u64 v = 0; v < c.takes; ++v) {
      const std::vector<f32> take = render_ui_sound(c.clip, v);
      ASSERT_EQ(take.size(), c.samples) << clip_name(c.clip) << " take " << v;
      EXPECT_EQ(take.front(), 0.0f) << clip_name(c.clip) << " take " << v;
      EXPECT_EQ(take.back(), 0.0f) << clip_name(c.clip) << " take " << v;
      EXPECT_FLOAT_EQ(peak(take), amplitude) << clip_name(c.clip) << " take " << v;
      EXPECT_NEAR(peak(take), c.amplitude, 5e-5) << clip_name(c.clip);
      for (const std::vector<f32>& other : takes) EXPECT_NE(take, other) << clip_name(c.clip) << " take " << v;
      takes.push_back(take);
    }
    EXPECT_EQ(render_ui_sound(c.clip, 0), takes[0]) << "a second render of " << clip_name(c.clip);
  }
  EXPECT_EQ(static_cast<f64>(::powf(10.0f, -20.0f / 20.0f)), 0.10000000149011612);
}

TEST(UiSynth, TakesWrapAndClipsWithoutARecipeAreEmpty) {
  struct Case {
    SoundClip clip;
    u64 asked, same_as;
  };
  for (const Case c : {Case{SoundClip::Select, 5, 2}, Case{SoundClip::Slide, 7, 3}, Case{SoundClip::ToggleOn, 2, 0}})
    EXPECT_EQ(render_ui_sound(c.clip, c.asked), render_ui_sound(c.clip, c.same_as)) << clip_name(c.clip);
  for (const SoundClip clip : {SoundClip::CardPlay, SoundClip::ExcuseMe, SoundClip::Boom, static_cast<SoundClip>(99)}) {
    EXPECT_FALSE(ui_synth_recipe(clip));
    EXPECT_TRUE(render_ui_sound(clip, 0).empty());
  }
}

TEST(UiSynth, TheTogglesShareTheirFirstTapAndPartAfterIt) {
  for (u64 v = 0; v < 2; ++v) {
    const std::vector<f32> on = render_ui_sound(SoundClip::ToggleOn, v), off = render_ui_sound(SoundClip::ToggleOff, v);
    // The same first tap, scaled by each clip's own peak.
    f64 ratio = 0;
    for (usize i = 0; i < 1676; ++i) {
      if (std::abs(off[i]) < 1e-4f) continue;
      const f64 r = static_cast<f64>(on[i]) / off[i];
      if (ratio == 0) ratio = r;
      EXPECT_NEAR(r, ratio, 1e-3 * ratio) << "sample " << i;
    }
    EXPECT_GT(ratio, 0);
    bool differ = false;
    for (usize i = 1676; i < on.size() && !differ; ++i) differ = std::abs(on[i] - ratio * off[i]) > 1e-4;
    EXPECT_TRUE(differ);
  }
}

TEST(UiSynth, TheHoldRampsTicks) {
  EXPECT_THAT(hold_ramp_onsets(0), ::testing::ElementsAre(0, 5142, 8125, 10618, 12839, 14876, 16778, 18575, 20286));
  EXPECT_THAT(hold_ramp_onsets(1), ::testing::ElementsAre(0, 4997, 8231, 11022, 13558, 15922, 18155, 20286));
  // The last tick, raised by 1.4, ends before the clip does.
  EXPECT_EQ(resample_linear(render_tick(0), 1.4).size(), 1260u);
  EXPECT_LT(20286u + 1260u, 22050u);
}

// ---------------------------------------------------------------- generated clips

struct GeneratedCase {
  SoundClip clip;
  usize raw;             // the generator's length
  bool first_zero;       // its first sample before the finishing
};
constexpr GeneratedCase GENERATED[] = {
    {SoundClip::Crack, 13'230, false},        {SoundClip::KlaxonTaken, 33'075, true},
    {SoundClip::KlaxonLost, 33'075, true},    {SoundClip::Chime, 13'230, true},
    {SoundClip::Horn, 48'510, false},         {SoundClip::Alarm75, 7'938, true},
    {SoundClip::Alarm50, 15'876, true},       {SoundClip::Alarm25, 23'814, true},
    {SoundClip::Thud, 8'820, false},          {SoundClip::Groan, 35'280, false},
    {SoundClip::Splash, 35'280, true},        {SoundClip::NukeWhoosh, 48'510, true},
    {SoundClip::NukeWhine, 48'510, false},    {SoundClip::NukeThump, 66'150, false},
    {SoundClip::NukeKlaxon, 88'200, true},    {SoundClip::CardPlay, 14'112, true},
    {SoundClip::ResearchStart, 13'230, true}, {SoundClip::ResearchDone, 30'870, true},
    {SoundClip::Built, 11'025, false},        {SoundClip::Static, 52'920, true},
    {SoundClip::Boom, 30'870, true},          {SoundClip::SamLaunch, 19'845, true},
    {SoundClip::SamBurst, 26'460, true},      {SoundClip::Coins, 22'050, true},
    {SoundClip::PostShell, 13'230, true},     {SoundClip::FuseBeep, 6'615, true},
};

TEST(ClipGenerators, LengthsAndFirstSamples) {
  for (const GeneratedCase& c : GENERATED) {
    const Samples raw = generate_clip(c.clip);
    ASSERT_EQ(raw.size(), c.raw) << clip_name(c.clip);
    if (c.first_zero) EXPECT_EQ(raw.front(), 0.0f) << clip_name(c.clip);
    else EXPECT_NE(raw.front(), 0.0f) << clip_name(c.clip);
  }
  const Samples tracks = build_tracks_loop(0);
  EXPECT_EQ(tracks.size(), 44'100u);
  EXPECT_NE(tracks.front(), 0.0f);
}

TEST(ClipGenerators, TheKlaxonsRiseAndFall) {
  struct Case {
    SoundClip clip;
    std::array<f64, 3> notes;
  };
  for (const Case c : {Case{SoundClip::KlaxonTaken, {440, 497, 554}}, Case{SoundClip::KlaxonLost, {554, 497, 440}}}) {
    const std::vector<f32> stereo = stereo_of(build_clip_takes(c.clip).at(0));
    for (usize k = 0; k < 3; ++k) {
      const f32 cents = tuning_offset_cents(stereo, k * 11'025, (k + 1) * 11'025, c.notes[k]);
      EXPECT_LE(std::abs(cents), 2.0f) << clip_name(c.clip) << " note " << k;
    }
  }
}

TEST(ClipGenerators, SilencesBetweenBeeps) {
  struct Case {
    SoundClip clip;
    usize from, to;  // inclusive
  };
  for (const Case c : {Case{SoundClip::Alarm50, 4'851, 7'937}, Case{SoundClip::FuseBeep, 5'292, 6'614}}) {
    const Samples take = build_clip_takes(c.clip).at(0);
    for (usize i = c.from; i <= c.to; ++i) ASSERT_EQ(take[i], 0.0f) << clip_name(c.clip) << " sample " << i;
    EXPECT_NE(take[c.from - 100], 0.0f) << clip_name(c.clip);
  }
  // The second beep of Alarm50 starts where the second period does.
  const Samples alarm = generate_clip(SoundClip::Alarm50);
  EXPECT_EQ(alarm[7'938], 0.0f);
  EXPECT_NE(alarm[7'939], 0.0f);
}

TEST(ClipGenerators, TheLoopsJoinWithoutAClick) {
  for (const SoundClip clip : {SoundClip::Tracks, SoundClip::NukeWhine}) {
    const Samples take = build_clip_takes(clip).at(0);
    ASSERT_EQ(take.size(), 44'100u) << clip_name(clip);
    Samples twice = take;
    twice.insert(twice.end(), take.begin(), take.end());
    for (const Click& c : find_clicks(stereo_of(twice)))
      EXPECT_FALSE(c.sample > 44'100 - 500 && c.sample < 44'100 + 500) << clip_name(clip) << " at " << c.sample;
  }
}

// ---------------------------------------------------------------- the catalogue

TEST(ClipCatalogue, TakesPeaksAndLengths) {
  const ClipCatalogue catalogue = build_catalogue(true);
  std::array<usize, CLIP_COUNT> counts{};
  for (usize i = 0; i < CLIP_COUNT; ++i) counts[i] = catalogue[i].size();
  auto count_of = [&](SoundClip c) { return counts[static_cast<usize>(c)]; };
  EXPECT_EQ(count_of(SoundClip::Charge), 0u);
  EXPECT_EQ(count_of(SoundClip::ExcuseMe), 1u);
  for (const SoundClip c : {SoundClip::Slide, SoundClip::Tick, SoundClip::Tap}) EXPECT_EQ(count_of(c), 4u);
  for (const SoundClip c : {SoundClip::Select, SoundClip::Deal}) EXPECT_EQ(count_of(c), 3u);
  for (const SoundClip c : {SoundClip::ToggleOn, SoundClip::ToggleOff, SoundClip::Confirm, SoundClip::Refuse,
                            SoundClip::SheetOpen, SoundClip::SheetClose, SoundClip::HoldRamp, SoundClip::Stamp})
    EXPECT_EQ(count_of(c), 2u) << clip_name(c);
  usize single = 0;
  for (const GeneratedCase& g : GENERATED) {
    EXPECT_EQ(count_of(g.clip), 1u) << clip_name(g.clip);
    single += catalogue[static_cast<usize>(g.clip)][0]->size();
  }
  single += catalogue[static_cast<usize>(SoundClip::Tracks)][0]->size();
  EXPECT_EQ(single, 800'415u) << "the 27 single-take clips";
  // Peaks of takes without fades are exactly the table's.
  EXPECT_EQ(peak(*catalogue[static_cast<usize>(SoundClip::Tracks)][0]), 0.1f);
  EXPECT_EQ(peak(*catalogue[static_cast<usize>(SoundClip::Alarm75)][0]), 0.35f);
  EXPECT_EQ(*catalogue[static_cast<usize>(SoundClip::Tracks)][0], build_tracks_loop(0));
  // Crack: faded in from 0, its last sample the normalised one over 2,646.
  const Samples crack = build_clip_takes(SoundClip::Crack).at(0);
  EXPECT_EQ(crack.size(), 13'230u);
  EXPECT_EQ(crack.front(), 0.0f);
  EXPECT_EQ(build_clip_takes(SoundClip::Crack), build_clip_takes(SoundClip::Crack));
  // The recording: 112,320 frames at 48,000 Hz become 103,194 at 44,100.
  EXPECT_EQ(catalogue[0][0]->size(), 103'194u);
  EXPECT_GT(peak(*catalogue[0][0]), 0.3f);
}

TEST(ClipCatalogue, WithoutADeviceNothingIsMadeAndABadRecordingIsSilentAlone) {
  const ClipCatalogue none = build_catalogue(false);
  for (const auto& list : none) EXPECT_TRUE(list.empty());
  test_support::LogCapture log;
  std::vector<u8> garbled(embedded_recording().begin(), embedded_recording().end());
  for (usize i = 0; i < 40; ++i) garbled[i] ^= 0x5A;
  const ClipCatalogue built = build_catalogue(true, garbled);
  EXPECT_TRUE(built[0].empty());
  EXPECT_EQ(built[static_cast<usize>(SoundClip::Tap)].size(), 4u);
  EXPECT_THAT(log.text(), HasSubstr("audio: failed to decode ExcuseMe, it will be silent ("));
  EXPECT_THAT(log.text(), HasSubstr("wq_app::audio"));
  // A file that holds no samples.
  std::vector<u8> header(embedded_recording().begin(), embedded_recording().begin() + 44);
  header[40] = header[41] = header[42] = header[43] = 0;
  const Result<Samples> empty = decode_clip_bytes(header);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "asset decoded to zero samples");
}

TEST(ClipCatalogue, TheCarriedRecordingFile) {
  // The repository root, three folders above this component's test data.
  const fs::path root = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path();
  const fs::path path = root / "assets" / "sounds" / "excuse_me.wav";
  ASSERT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(fs::file_size(path), 224'684u);
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(info.samplerate, 48'000);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
  EXPECT_EQ(info.frames, 112'320);
  std::vector<f32> samples(static_cast<usize>(info.frames));
  sf_read_float(f, samples.data(), info.frames);
  sf_close(f);
  const f64 db = 20 * std::log10(peak(samples));
  EXPECT_GE(db, -6.0);
  EXPECT_LE(db, -3.0);
}

TEST(ClipCatalogue, EveryTakeWritesAsAWavFile) {
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "test-out" / "clips";
  fs::create_directories(dir);
  const ClipCatalogue catalogue = build_catalogue(true);
  for (usize i = 0; i < CLIP_COUNT; ++i) {
    for (usize v = 0; v < catalogue[i].size(); ++v) {
      const std::vector<f32>& take = *catalogue[i][v];
      const fs::path path = dir / fmt::format("{}_v{}.wav", clip_file_name(static_cast<SoundClip>(i)), v);
      SF_INFO info{.frames = 0, .samplerate = 44'100, .channels = 1, .format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                   .sections = 0, .seekable = 0};
      SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
      ASSERT_NE(out, nullptr) << path;
      EXPECT_EQ(sf_write_float(out, take.data(), static_cast<sf_count_t>(take.size())),
                static_cast<sf_count_t>(take.size()));
      sf_close(out);
      SF_INFO back{};
      SNDFILE* in = sf_open(path.c_str(), SFM_READ, &back);
      ASSERT_NE(in, nullptr) << path;
      EXPECT_EQ(back.frames, static_cast<sf_count_t>(take.size())) << path;
      EXPECT_EQ(back.samplerate, 44'100);
      sf_close(in);
    }
  }
}

// ---------------------------------------------------------------- measures

TEST(SoundMeasures, SilenceAStepAndATone) {
  const std::vector<f32> silence(2 * 44'100, 0.0f);
  EXPECT_TRUE(find_clicks(silence).empty());
  EXPECT_EQ(loudest_jump(silence, 0, 44'100), (std::pair<f32, f64>{0.0f, 0.0}));
  EXPECT_EQ(tuning_offset_cents(silence, 0, 44'100, 440), 0.0f);

  // One full-scale step in a silent left channel: once, where it lands, size 1.
  std::vector<f32> step(2 * 4'000, 0.0f);
  for (usize i = 2'000; i < 4'000; ++i) step[2 * i] = 1.0f;
  EXPECT_THAT(find_clicks(step), ::testing::ElementsAre(Click{2'000, 1.0f}));
  // The same step inside loud noise is not a click.
  u32 state = 99;
  std::vector<f32> noisy(2 * 4'000);
  for (usize i = 0; i < 4'000; ++i) {
    const auto n = static_cast<f32>(noise_draw(state));
    noisy[2 * i] = n + (i >= 2'000 ? 0.6f : 0.0f);
    noisy[2 * i + 1] = n;
  }
  EXPECT_TRUE(std::ranges::none_of(find_clicks(noisy), [](const Click& c) { return c.sample == 2'000; }));

  // Half a second of 440 Hz.
  std::vector<f32> tone(2 * 22'050);
  for (usize i = 0; i < 22'050; ++i)
    tone[2 * i] = tone[2 * i + 1] = static_cast<f32>(std::sin(2 * 3.141592653589793 * 440 * static_cast<f64>(i) / 44'100));
  EXPECT_EQ(tuning_offset_cents(tone, 0, 22'050, 440), 0.0f);
  EXPECT_EQ(tuning_offset_cents(tone, 0, 22'050, 440 * std::pow(2.0, 10.0 / 1200)), -10.0f);
  EXPECT_EQ(loudest_jump(tone, 0, 400), (std::pair<f32, f64>{0.0f, 0.0}));
  // A short burst in quiet: its block is the loudest jump.
  std::vector<f32> burst(2 * 44'100, 0.001f);
  for (usize i = 22'050; i < 22'050 + 441; ++i) burst[2 * i] = burst[2 * i + 1] = 0.9f;
  const auto [db, when] = loudest_jump(burst, 0, 44'100);
  EXPECT_GT(db, 5.0f);
  EXPECT_DOUBLE_EQ(when, 22'050.0 / 44'100);
}

TEST(SoundMeasures, Blocks) {
  std::vector<f32> samples(1'000, 0.5f);
  std::fill(samples.begin(), samples.begin() + 441, 0.0f);
  const std::vector<f32> db = block_loudness_db(samples, 441);
  ASSERT_EQ(db.size(), 3u) << "the last block holds 118 samples";
  EXPECT_EQ(db[0], -240.0f);
  EXPECT_NEAR(db[1], -6.0206f, 1e-3);
  EXPECT_NEAR(db[2], -6.0206f, 1e-3);
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  EXPECT_EQ(block_peaks(std::vector<f64>{0.1, -0.7, nan, nan, 0.2}, 2), (std::vector<f64>{0.7, 0.0, 0.2}));
  EXPECT_TRUE(block_peaks({}, 4).empty());
  EXPECT_TRUE(block_loudness_db({}, 4).empty());
}

}  // namespace
}  // namespace wq::audio
