// The instruments' voices, the score player and the built-in pieces, checked by
// what a listener would notice: lengths, decays, pitches, onsets, pans, and the
// same samples on every render.
#include <cmath>
#include <filesystem>
#include <numeric>

#include <gmock/gmock.h>
#include <sndfile.h>

#include "wq_audio/music.h"
#include "wq_audio/music_pieces.h"
#include "wq_audio/music_player.h"
#include "wq_audio/music_voices.h"
#include "wq_base/testing/log_capture.h"

namespace wq::audio {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

usize at(f64 seconds) { return static_cast<usize>(std::lround(seconds * 44100)); }

// A voice's buffer as interleaved stereo (mono copied to both sides, stereo
// summed to its middle).
std::vector<f32> as_stereo(const std::vector<f32>& voice, bool stereo) {
  std::vector<f32> out;
  const usize frames = stereo ? voice.size() / 2 : voice.size();
  out.reserve(2 * frames);
  for (usize i = 0; i < frames; ++i) {
    const f32 v = stereo ? 0.5f * (voice[2 * i] + voice[2 * i + 1]) : voice[i];
    out.insert(out.end(), {v, v});
  }
  return out;
}

// Root mean square of one channel (0 left, 1 right, 2 both) over frames [from, to).
f64 rms(const std::vector<f32>& stereo, usize from, usize to, int channel = 2) {
  f64 sum = 0;
  for (usize f = from; f < to; ++f)
    for (int c = 0; c < 2; ++c)
      if (channel == 2 || channel == c) sum += static_cast<f64>(stereo[2 * f + c]) * stereo[2 * f + c];
  return std::sqrt(sum / static_cast<f64>((to - from) * (channel == 2 ? 2 : 1)));
}

// Strength of one frequency in a mono buffer over [from, to) (Goertzel).
f64 strength(const std::vector<f32>& mono, usize from, usize to, f64 freq) {
  const f64 coefficient = 2 * std::cos(2 * std::numbers::pi * freq / 44100);
  f64 s1 = 0, s2 = 0;
  for (usize i = from; i < to; ++i) {
    const f64 s = mono[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)) / static_cast<f64>(to - from);
}

f32 loudest(const std::vector<f32>& x) {
  f32 p = 0;
  for (f32 v : x) p = std::max(p, std::abs(v));
  return p;
}

Score one_part(std::string notes, Instrument instrument, f32 bpm = 60, usize bars = 1) {
  Score s;
  s.name = "test_piece";
  s.tempo.assign(bars, {bpm, bpm});
  s.tail = 0.5f;
  s.parts.push_back({.notes = std::move(notes), .instrument = instrument});
  return s;
}

// ---------------------------------------------------------------- voices

TEST(MusicVoices, BufferLengths) {
  struct Case {
    Instrument instrument;
    f32 duration;
    usize frames;
  };
  for (const Case& c : {
           Case{Instrument::HumAh, 0.5f, 29988},     Case{Instrument::Epiano, 0.5f, 33075},
           Case{Instrument::Pad, 0.5f, 110250},      Case{Instrument::Bass, 0.5f, 24696},
           Case{Instrument::Kick, 0.05f, 39690},     Case{Instrument::Kick, 8.0f, 39690},
           Case{Instrument::Snap, 2.0f, 17640},      Case{Instrument::Hihat, 0.5f, 5292},
           Case{Instrument::Crackle, 0.5f, 26460},   Case{Instrument::Brass, 0.5f, 25578},
           Case{Instrument::Tuba, 0.5f, 25578},      Case{Instrument::Snare, 0.5f, 13230},
           Case{Instrument::Crash, 0.5f, 88200},     Case{Instrument::HandCymbals, 0.5f, 39690},
           Case{Instrument::Timpani, 0.5f, 70560},   Case{Instrument::Glock, 0.5f, 52920},
           Case{Instrument::Glock, 1.5f, 70560},     Case{Instrument::MusicBox, 0.5f, 105840},
           Case{Instrument::MusicBox, 2.3f, 105840}, Case{Instrument::Kazoo, 0.5f, 24696},
           Case{Instrument::Trombone, 0.5f, 25578},  Case{Instrument::Hiss, 0.5f, 26460},
       }) {
    const auto voice = render_voice(c.instrument, {.freq = 440, .duration = c.duration});
    const usize channels = renders_stereo(c.instrument) ? 2 : 1;
    EXPECT_EQ(voice.size(), c.frames * channels) << instrument_name(c.instrument) << " " << c.duration;
  }
}

TEST(MusicVoices, EpianoDecaysSlowerForLowNotes) {
  struct Case {
    f32 freq, tau;
  };
  for (const Case& c : {Case{55, 2.43f}, Case{220, 1.6f}, Case{3520, 0.8f}}) {
    const auto voice = as_stereo(render_voice(Instrument::Epiano, {.freq = c.freq, .duration = 4}), true);
    const f64 ratio = rms(voice, at(1.0), at(1.2)) / rms(voice, at(2.0), at(2.2));
    EXPECT_NEAR(1 / std::log(ratio), c.tau, 0.03 * c.tau) << c.freq;
  }
}

TEST(MusicVoices, Pitches) {
  struct Case {
    std::string_view what;
    Instrument instrument;
    VoiceRequest request;
    f64 from, to;
    f32 cents_low, cents_high;
  };
  for (const Case& c : {
           Case{"bass without a scoop", Instrument::Bass, {.freq = 880, .duration = 1}, 0.0, 0.03, -2, 2},
           Case{"bass scooping up", Instrument::Bass, {.freq = 880, .duration = 1, .scoop = true}, 0.0, 0.03, -80,
                -30},
           Case{"bass after its scoop", Instrument::Bass, {.freq = 880, .duration = 1, .scoop = true}, 0.04, 0.3, -2,
                2},
           // Low, where the vibrato's sidebands stay weaker than the note itself.
           Case{"trombone held", Instrument::Trombone, {.freq = 110, .duration = 3}, 2.2, 3.0, -1, 1},
           Case{"trombone's last note falls", Instrument::Trombone, {.freq = 110, .duration = 3, .last_note = 50},
                2.2, 3.0, -55, -32},
           Case{"music box sagging on its last note", Instrument::MusicBox,
                {.freq = 880, .duration = 1, .last_note = 30}, 1.0, 1.6, -30, -15},
           Case{"glock in tune", Instrument::Glock, {.freq = 880, .duration = 1}, 0.05, 0.5, -1, 1},
       }) {
    const auto voice = as_stereo(render_voice(c.instrument, c.request), renders_stereo(c.instrument));
    const f32 cents = tuning_offset_cents(voice, at(c.from), at(c.to), c.request.freq);
    EXPECT_GE(cents, c.cents_low) << c.what;
    EXPECT_LE(cents, c.cents_high) << c.what;
  }
}

TEST(MusicVoices, HarmonicsStopBelowTheLimit) {
  const auto brass_1k = render_voice(Instrument::Brass, {.freq = 1000, .duration = 1});
  EXPECT_GT(strength(brass_1k, at(0.1), at(0.3), 8000), 1e-4);
  EXPECT_LT(strength(brass_1k, at(0.1), at(0.3), 9000), 1e-6);
  const auto brass_8k = render_voice(Instrument::Brass, {.freq = 8000, .duration = 1});
  EXPECT_GT(strength(brass_8k, at(0.1), at(0.3), 8000), 1e-3);
  EXPECT_LT(strength(brass_8k, at(0.1), at(0.3), 16000), 1e-6);

  struct Case {
    f32 freq, cap, index;
  };
  for (const Case& c : {Case{1000, 1.8f, 1.8f}, Case{1000, 1.2f, 1.2f}, Case{4000, 1.8f, 0.2857143f},
                        Case{5142.9f, 1.8f, 0}, Case{9000, 1.8f, 0}})
    EXPECT_NEAR(bell_index(c.freq, c.cap), c.index, 1e-5) << c.freq;
  // Below the limit the bell has sidebands 3.5 f away; above it, it is a plain
  // decaying sine (the lower sideband of 6000 Hz would fold back to 15000 Hz).
  const auto low = render_voice(Instrument::Glock, {.freq = 1000, .duration = 1});
  EXPECT_GT(strength(low, 0, at(0.2), 4500), 0.05 * strength(low, 0, at(0.2), 1000));
  const auto high = render_voice(Instrument::Glock, {.freq = 6000, .duration = 1});
  EXPECT_LT(strength(high, 0, at(0.2), 15000), 1e-3 * strength(high, 0, at(0.2), 6000));
}

TEST(MusicVoices, EndsAndTails) {
  // The music box rings its whole 2.4 s and its release ends at the last sample.
  const auto box = render_voice(Instrument::MusicBox, {.freq = 880, .duration = 0.3f});
  EXPECT_LT(std::abs(box.back()), 1e-4f);
  EXPECT_GT(rms(as_stereo(box, false), at(2.0), at(2.2)), 1e-4);

  // The hiss of a last event sounds through the tail and its last 0.1 s is silent.
  const auto tailed = render_voice(Instrument::Hiss, {.duration = 1, .tail = 1.5f});
  ASSERT_EQ(tailed.size(), at(2.6));
  const auto stereo = as_stereo(tailed, false);
  EXPECT_GT(rms(stereo, at(1.3), at(1.4)), 0.5 * rms(stereo, at(0.5), at(1.0)));  // the fade starts at 1.5 s
  EXPECT_EQ(rms(stereo, at(2.5) + 1, at(2.6)), 0);
  const auto plain = render_voice(Instrument::Hiss, {.duration = 1});
  EXPECT_EQ(rms(as_stereo(plain, false), at(1.0), at(1.1)), 0);  // faded over its last 0.1 s
  EXPECT_GT(rms(as_stereo(plain, false), at(0.85), at(0.9)), 0);
}

TEST(MusicVoices, SameRequestSameSamples) {
  for (Instrument i : demo_instrument_order()) {
    const VoiceRequest request{.freq = 330, .duration = 0.3f, .seed = 77};
    VoiceRequest other_seed = request;
    other_seed.seed = 78;
    const auto a = render_voice(i, request);
    EXPECT_EQ(a, render_voice(i, request)) << instrument_name(i);
    const bool noisy = i != Instrument::Epiano && i != Instrument::Bass && i != Instrument::Brass &&
                       i != Instrument::Tuba && i != Instrument::Glock && i != Instrument::Trombone &&
                       i != Instrument::HumMm && i != Instrument::HumAh;
    EXPECT_EQ(a != render_voice(i, other_seed), noisy) << instrument_name(i);
  }
}

TEST(HumVoices, GlideVibratoAndLevel) {
  // C4 then E4 in one phrase: the pitch glides over the second note's first 60 ms.
  const f32 c4 = 261.62558f, e4 = 329.62756f;
  const HumSegment phrase[] = {{0, 1, c4, 0.8f}, {1, 1, e4, 0.4f}};
  const auto voice = as_stereo(hum_voice(phrase, 2, 1.0f, 5), false);
  ASSERT_EQ(voice.size() / 2, at(2.18));
  EXPECT_EQ(tuning_offset_cents(voice, at(0.05), at(0.25), c4), 0);
  EXPECT_EQ(tuning_offset_cents(voice, at(1.06), at(1.24), e4), 0);
  // A phrase has no gap between its notes, and the level follows the second
  // note's velocity within some tens of milliseconds.
  EXPECT_GT(rms(voice, at(0.99), at(1.01)), 0.8 * rms(voice, at(0.9), at(0.95)));
  EXPECT_NEAR(rms(voice, at(1.1), at(1.2)) / rms(voice, at(0.1), at(0.2)), 0.5, 0.1);
  // The vibrato waits 0.25 s into a note, then swings up to 15 cents at 5.2 Hz.
  const HumSegment held[] = {{0, 2, 440, 0.8f}};
  const auto sung = as_stereo(hum_voice(held, 2, 1.0f, 5), false);
  EXPECT_GE(tuning_offset_cents(sung, at(0.80), at(0.835), 440), 8);
  EXPECT_LE(tuning_offset_cents(sung, at(0.895), at(0.93), 440), -8);
  EXPECT_TRUE(hum_voice({}, 0, 1.0f, 5).empty());
}

// ---------------------------------------------------------------- the player

TEST(ScorePlayer, Lengths) {
  Score three = one_part("C4:4 | C4:4 | C4:4", Instrument::Bass, 72, 3);
  three.tail = 1.5f;
  EXPECT_EQ(score_frames(three), 507150u);
  Score band = demo_band();
  EXPECT_EQ(score_frames(band), 565058u);
}

// The first frame from `from` at which the left channel rises above `level`.
usize onset(const std::vector<f32>& stereo, usize from, f32 level) {
  for (usize f = from; f < stereo.size() / 2; ++f)
    if (std::abs(stereo[2 * f]) > level) return f;
  return stereo.size() / 2;
}

TEST(ScorePlayer, NotesFallOnTheirBeats) {
  // A bar whose tempo ramps from 60 to 120: the beats land on the logarithm.
  Score ramp = one_part("x:1 x:1 x:1 x:1", Instrument::Hihat);
  ramp.tempo = {{60, 120}};
  const auto out = play_score(ramp);
  EXPECT_EQ(out.size() / 2, at(4 * std::log(2.0) + 0.5));
  for (f64 beat : {1.0, 2.0, 3.0}) {
    const f64 when = 4 * std::log((60 + 15 * beat) / 60);
    EXPECT_NEAR(static_cast<f64>(onset(out, at(when - 0.05), 1e-3f)), when * 44100, 10) << beat;
  }
  // A strummed chord starts its pitches 25 ms apart.
  Score strum = one_part("[C4 E4 G4]:4", Instrument::Hihat);
  strum.parts[0].strum_ms = 25;
  const auto strummed = play_score(strum);
  for (f64 delay : {0.025, 0.05}) {
    const usize from = at(delay - 0.004);
    const f64 before = rms(strummed, from, at(delay - 0.0005)), after = rms(strummed, at(delay), at(delay + 0.002));
    EXPECT_GT(after, 3 * before) << delay;
  }
}

TEST(ScorePlayer, VelocitiesAndEvents) {
  // A silent hit still counts: the next hit gets the same seed as after a rest.
  const auto after_silent = play_score(one_part("x:1@0 x:3", Instrument::Snap));
  EXPECT_EQ(after_silent, play_score(one_part("r:1 x:3", Instrument::Snap)));
  EXPECT_EQ(rms(after_silent, 0, at(0.99)), 0);
  // No unison voice, no sound (and nothing to normalise).
  Score none = one_part("C4:4", Instrument::Bass);
  none.parts[0].unison = 0;
  EXPECT_EQ(loudest(play_score(none)), 0);
  // The default velocity applies where an event gives none.
  Score quiet = one_part("r:1 x:1 x:2@.2", Instrument::Snap);
  quiet.parts[0].default_velocity = 0.8f;
  const auto q = play_score(quiet);
  EXPECT_NEAR(rms(q, at(1), at(1.3)) / rms(q, at(2), at(2.3)), 4, 0.2);
}

TEST(ScorePlayer, PitchesNoFloatHoldsSoundNothing) {
  // The parser takes any 32-bit octave; C255 is far past what an f32 frequency
  // holds, and C-999 is none at all. They are silent; the notes beside them play.
  for (const Instrument instrument : {Instrument::Epiano, Instrument::Bass, Instrument::HumOo, Instrument::Glock}) {
    SCOPED_TRACE(std::string(instrument_name(instrument)));
    const auto out = play_score(one_part("C255:1 C-999:1 [C255 C4]:2", instrument));
    for (const f32 sample : out) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_EQ(rms(out, 0, at(1.9)), 0);
    EXPECT_GT(rms(out, at(2.1), at(3)), 0.001);
  }
}

TEST(ScorePlayer, UnisonVoicesSpreadInPitchAndPan) {
  Score s = one_part("A4:4", Instrument::Bass);
  s.parts[0].unison = 2;
  s.parts[0].unison_cents = 6;
  const auto out = play_score(s);
  std::vector<f32> left, right;
  for (usize f = 0; f < out.size() / 2; ++f) {
    left.insert(left.end(), {out[2 * f], out[2 * f]});
    right.insert(right.end(), {out[2 * f + 1], out[2 * f + 1]});
  }
  EXPECT_EQ(tuning_offset_cents(left, at(0.05), at(2.5), 440), -6);
  EXPECT_EQ(tuning_offset_cents(right, at(0.05), at(2.5), 440), 6);
}

TEST(ScorePlayer, HumPhraseThenChord) {
  Score s = one_part("C4:1 D4:1 r:1 [C4 E4]:1", Instrument::HumOo);
  const auto out = play_score(s);
  // One phrase: no gap where C4 glides into D4; then the rest, then the chord.
  EXPECT_GT(rms(out, at(0.99), at(1.01)), 0.7 * rms(out, at(0.9), at(0.95)));
  EXPECT_EQ(tuning_offset_cents(out, at(1.1), at(1.9), 293.66476), 0);
  EXPECT_LT(rms(out, at(2.3), at(2.95)), 1e-6);
  EXPECT_GT(rms(out, at(3.2), at(3.8)), 0.01);
}

TEST(ScorePlayer, AFailingScoreIsSilence) {
  test_support::LogCapture log;
  Score s = one_part("C4:3", Instrument::Bass, 72, 2);
  const auto out = play_score(s);
  EXPECT_EQ(out.size() / 2, at(2 * 240.0 / 72 + 0.5));
  EXPECT_EQ(loudest(out), 0);
  const std::string text = log.text();
  EXPECT_THAT(text, HasSubstr("music: test_piece part 0 (bass): bar 1 holds 3 beats, not 4"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(ScorePlayer, EchoAndEdges) {
  Score dry = one_part("r:1 x:1 r:2", Instrument::Hihat);
  Score zero_echo = with_echo(dry, 0);
  const auto plain = play_score(dry);
  EXPECT_EQ(plain, play_score(zero_echo));
  // The echo answers 3925 frames after the hit on the left, 4983 on the right.
  const auto wet = play_score(with_echo(dry, 0.4f));
  const usize hit = 44100;
  EXPECT_LT(rms(plain, hit + 3925 + 100, hit + 3925 + 300), 1e-5);
  EXPECT_GT(rms(wet, hit + 3925 + 100, hit + 3925 + 300, 0), 1e-3);
  EXPECT_LT(rms(wet, hit + 3925 + 100, hit + 3925 + 300, 1), 1e-5);
  EXPECT_GT(rms(wet, hit + 4983 + 100, hit + 4983 + 300, 1), 1e-3);
  for (const auto* out : {&plain, &wet}) {
    EXPECT_EQ((*out)[0], 0);
    EXPECT_EQ((*out)[1], 0);
    EXPECT_EQ(out->back(), 0);
    EXPECT_EQ((*out)[out->size() - 2], 0);
    EXPECT_NEAR(loudest(*out), std::pow(10.0f, -9.0f / 20), 1e-6);
  }
}

TEST(ScorePlayer, SameScoreSameSamples) {
  const Score s = demo_piece(Instrument::Kazoo);
  EXPECT_EQ(play_score(s), play_score(s));
}

// ---------------------------------------------------------------- the pieces

TEST(MusicPieces, Names) {
  const auto names = piece_names();
  ASSERT_EQ(names.size(), 33u);
  EXPECT_EQ(names.front(), "party_of_one");
  EXPECT_EQ(names[10], "sad_trombone");
  EXPECT_EQ(names[11], "demo_epiano");
  EXPECT_EQ(names[13], "demo_hum_mm");
  EXPECT_EQ(names[14], "demo_hum_oo");
  EXPECT_EQ(names[15], "demo_hum_ah");
  EXPECT_EQ(names[31], "demo_hiss");
  EXPECT_EQ(names.back(), "demo_band");
  for (std::string_view name : {"Demo_band", "demo_band ", "demo", "Party_of_one", "music_box_day", ""})
    EXPECT_FALSE(score_by_name(name)) << name;
}

TEST(MusicPieces, EveryPiecePasses) {
  for (usize i = 0; i < 33; ++i) {
    const std::string name = piece_names()[i];
    auto score = score_by_name(name);
    ASSERT_TRUE(score) << name;
    EXPECT_EQ(score->name, name);
    EXPECT_TRUE(validate_score(*score)) << name << ": " << validate_score(*score).error().message();
  }
  const Score band = score_by_name("demo_band").value();
  EXPECT_EQ(band.parts.size(), 8u);
  EXPECT_EQ(band.tempo.size(), 3u);
  EXPECT_EQ(band.tempo.back(), (std::pair<f32, f32>{72, 60}));
  EXPECT_EQ(band.parts[6].instrument, Instrument::Pad);
  EXPECT_EQ(band.parts[6].start_bar, 1u);
  EXPECT_EQ(parse_score_text(band.parts[6].notes)->size(), 2u);

  Score mm = demo_piece(Instrument::HumMm), oo = demo_piece(Instrument::HumOo), ah = demo_piece(Instrument::HumAh);
  EXPECT_EQ(mm.parts[0].notes, oo.parts[0].notes);
  EXPECT_EQ(ah.parts[0].unison, 3);
  EXPECT_EQ(ah.parts[0].unison_cents, 8);
  EXPECT_EQ(mm.parts[0].unison, 1);
}

// Every demo piece as 16-bit stereo WAV under the build folder, for a listener,
// then read back and measured.
TEST(MusicPieces, RenderedToWav) {
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "test-out" / "music";
  fs::create_directories(dir);
  std::vector<Score> pieces;
  for (Instrument i : demo_instrument_order()) pieces.push_back(demo_piece(i));
  pieces.push_back(demo_band());
  for (const Score& score : pieces) {
    const auto out = play_score(score);
    const usize frames = out.size() / 2;
    EXPECT_EQ(frames, static_cast<usize>(std::lround(score_length(score) * 44100))) << score.name;
    EXPECT_NEAR(loudest(out), std::pow(10.0f, score.peak_db / 20), 1e-6) << score.name;
    EXPECT_EQ(out[0], 0) << score.name;
    EXPECT_EQ(out.back(), 0) << score.name;
    if (score.name == "demo_pad" || score.name.starts_with("demo_hum")) {
      EXPECT_THAT(find_clicks(out), ElementsAre()) << score.name;
    }
    if (score.name == "demo_bass") {
      EXPECT_LE(std::abs(tuning_offset_cents(out, at(0.05), at(1.2), 73.416191)), 2) << score.name;
    }
    if (score.name == "demo_tuba") {
      EXPECT_LE(std::abs(tuning_offset_cents(out, at(0.05), at(0.8), 58.270466)), 2) << score.name;
    }

    const fs::path path = dir / (score.name + ".wav");
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(sf_writef_float(file, out.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
    sf_close(file);
    SF_INFO back{};
    file = sf_open(path.c_str(), SFM_READ, &back);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(back.frames, static_cast<sf_count_t>(frames)) << score.name;
    EXPECT_EQ(back.channels, 2);
    sf_close(file);
  }
}

}  // namespace
}  // namespace wq::audio
