// The sound board's audio side: the measures of one rendering, the take and mix
// rules at their edges, the staged scenes' cues and checks, the old sounds, and
// the campaign's scores (the anthem's cuts, the closing song's chart, bass,
// comp and drums) read as the note strings they are.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "wq_audio/campaign_music.h"
#include "wq_audio/legacy_sounds.h"
#include "wq_audio/soundboard.h"

namespace wq::audio {
namespace {

using ::testing::HasSubstr;

const SoundBoardCheck* check_named(std::span<const SoundBoardCheck> checks, std::string_view name) {
  for (const SoundBoardCheck& c : checks)
    if (c.name == name) return &c;
  return nullptr;
}

bool passes(std::span<const SoundBoardCheck> checks, std::string_view name) {
  const SoundBoardCheck* c = check_named(checks, name);
  EXPECT_NE(c, nullptr) << name;
  return c != nullptr && c->passed;
}

std::vector<f32> held_level(f32 v, usize n) { return std::vector<f32>(n, v); }

TEST(SoundBoardMeasure, EdgeCases) {
  const ClipMeasure empty = measure_samples({});
  EXPECT_EQ(empty.peak_db, -240);
  EXPECT_EQ(empty.rms_db, -240);
  for (f64 v : {empty.length_s, empty.first_abs, empty.last_abs, empty.head_ratio, empty.tail_db, empty.mean_ratio,
                empty.lp5, empty.step_ratio, empty.attack_ms, empty.centroid_khz, empty.under_400, empty.over_8k})
    EXPECT_EQ(v, 0);

  const std::vector<f32> one = {0.5f};
  const ClipMeasure single = measure_samples(one);
  EXPECT_DOUBLE_EQ(single.length_s, 1.0 / 44100);
  EXPECT_NEAR(single.peak_db, -6.02, 0.005);
  EXPECT_EQ(single.first_abs, 0.5);
  EXPECT_EQ(single.last_abs, 0.5);
  EXPECT_EQ(single.head_ratio, 1);
  EXPECT_NEAR(single.tail_db, 0, 1e-12);
  EXPECT_EQ(single.step_ratio, 0);

  std::vector<f32> sine(44100);
  for (usize i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<f32>(0.5 * std::sin(2 * std::numbers::pi * 1000 * static_cast<f64>(i) / 44100));
  const ClipMeasure tone = measure_samples(sine);
  EXPECT_NEAR(tone.rms_db, -9.03, 0.05);
  EXPECT_LT(tone.mean_ratio, 0.001);
  EXPECT_LT(tone.lp5, 0.01);
  EXPECT_NEAR(tone.centroid_khz, 1.0, 0.02);
  EXPECT_LT(tone.under_400, 0.01);
  EXPECT_LT(tone.over_8k, 0.01);

  const ClipMeasure second = measure_samples(held_level(0.1f, 44100));
  EXPECT_NEAR(second.mean_ratio, 1, 1e-12);
  EXPECT_NEAR(second.lp5, 1, 1e-12);
  EXPECT_NEAR(second.head_ratio, 1, 1e-12);
  EXPECT_NEAR(second.tail_db, 0, 1e-9);
  EXPECT_NEAR(measure_samples(held_level(0.1f, 4410)).lp5, 0.821, 0.001);

  // Samples at exactly 1 % of the peak are not active.
  std::vector<f32> quiet = held_level(0.01f, 100);
  quiet[50] = 1.0f;
  EXPECT_NEAR(measure_samples(quiet).rms_db, 0, 1e-9);
}

TEST(SoundBoardMeasure, RowsOfMonoAndStereoFiles) {
  std::vector<f32> opposite;
  for (usize i = 0; i < 4410; ++i) {
    const f32 v = static_cast<f32>(0.25 * std::sin(static_cast<f64>(i) * 0.3));
    opposite.insert(opposite.end(), {v, -v});
  }
  const SoundBoardRow row = clip_row(SoundBoardFile{"seq/x.wav", opposite, "", 2});
  EXPECT_EQ(row.file, "seq/x.wav");
  EXPECT_DOUBLE_EQ(row.length_s, 0.1);
  EXPECT_EQ(row.centroid_khz, 0);
  EXPECT_NEAR(row.peak_db, 20 * std::log10(0.25), 0.01);
  EXPECT_NEAR(row.rms_db, 20 * std::log10(0.25 / std::sqrt(2.0)), 0.2);

  // A transform of length 8 has the five bins 0 to 4 of its lower half.
  const std::vector<f64> re = {1, 2, 3, 4, 5, 6, 7, 8}, im = {0, 1, 0, 1, 0, 1, 0, 1};
  EXPECT_EQ(power_spectrum(re, im), (std::vector<f64>{1, 5, 9, 17, 25}));

  const SoundBoardRow silent = clip_row(SoundBoardFile{"clips/s.wav", held_level(0.0f, 10), "", 1});
  EXPECT_EQ(silent.rms_db, -240);
  EXPECT_EQ(mix_to_mono(std::vector<f32>{0.5f, 0.25f, 0.5f}), (std::vector<f32>{0.375f, 0.25f}));
}

TEST(SoundBoardTakes, RulesAtTheirEdges) {
  const KindLimits tap = board_limits(SoundClip::Tap).value();
  EXPECT_FALSE(board_limits(SoundClip::Crack));
  EXPECT_EQ(checked_kinds().size(), 13u);
  ClipMeasure m;
  m.length_s = static_cast<f64>(tap.length_s) + 0.004;
  m.peak_db = tap.peak_db;
  EXPECT_TRUE(passes(take_checks(SoundClip::Tap, 2, m, tap), "tap v2 length"));
  m.length_s = static_cast<f64>(tap.length_s) + 0.006;
  EXPECT_FALSE(passes(take_checks(SoundClip::Tap, 2, m, tap), "tap v2 length"));
  m.first_abs = 0.00001;
  EXPECT_FALSE(passes(take_checks(SoundClip::Tap, 0, m, tap), "tap v0 edges at zero"));
  m.first_abs = 0;
  EXPECT_TRUE(passes(take_checks(SoundClip::Tap, 0, m, tap), "tap v0 edges at zero"));
  m.peak_db = tap.peak_db - 0.09;
  EXPECT_TRUE(passes(take_checks(SoundClip::Tap, 0, m, tap), "tap v0 peak"));
  m.peak_db = tap.peak_db - 0.11;
  EXPECT_FALSE(passes(take_checks(SoundClip::Tap, 0, m, tap), "tap v0 peak"));
  EXPECT_EQ(take_checks(SoundClip::Tap, 0, m, tap).size(), 12u);

  // Limits print in their shortest exact form, ranges with at least one decimal.
  struct Detail {
    SoundClip kind;
    const char* check;
    const char* ending;
  };
  for (const Detail& d : {Detail{SoundClip::Tick, "tick v0 attack", " ms in (0.0, 2.0)"},
                          Detail{SoundClip::Slide, "slide v0 step", " of peak (<= 0.7)"},
                          Detail{SoundClip::Stamp, "stamp v0 under 400 Hz", " (<= 1)"},
                          Detail{SoundClip::Slide, "slide v0 rms", " dBFS in (-37.5, -28.5)"},
                          Detail{SoundClip::Stamp, "stamp v0 centroid", " kHz in (0.05, 0.6)"}}) {
    const std::vector<SoundBoardCheck> checks = take_checks(d.kind, 0, ClipMeasure{}, board_limits(d.kind).value());
    const SoundBoardCheck* c = check_named(checks, d.check);
    ASSERT_NE(c, nullptr) << d.check;
    EXPECT_TRUE(c->detail.ends_with(d.ending)) << d.check << ": " << c->detail;
  }

  std::vector<f32> take(2000), negated(2000);
  for (usize i = 0; i < take.size(); ++i) {
    take[i] = static_cast<f32>(std::sin(static_cast<f64>(i) * 0.05) * std::exp(-static_cast<f64>(i) / 500));
    negated[i] = -take[i];
  }
  EXPECT_NEAR(take_echo(take, negated), 1.0, 1e-9);
  EXPECT_EQ(fmt::format("{:.2f}", take_echo(take, take)), "1.00");

  MixFigures f;
  f.hand_peak = -15.0;
  EXPECT_TRUE(mix_rules(f)[0].passed);
  f.hand_peak = -14.99;
  EXPECT_FALSE(mix_rules(f)[0].passed);
  EXPECT_EQ(mix_rules(f)[3].name, "mix: alarms 5 dB over every interface peak");
}

TEST(SoundBoardScenes, CuesAndSceneChecks) {
  StagedScene s;
  add_cue(s, 1.0, ui_event(UiSound::Tap, 1, 0, UiSoundSource::Generic));
  add_cue(s, 1.0 + 1e-10, ui_event(UiSound::Hover, 1, 0, UiSoundSource::Site));
  add_cue(s, 1.0 + 1e-8, ui_event(UiSound::Hover, 1, 0, UiSoundSource::Site));
  ASSERT_EQ(s.cues.size(), 2u);
  EXPECT_EQ(s.cues[0].events.size(), 2u);
  EXPECT_EQ(staged_scenes().size(), 11u);

  // Taps 0.055 s apart: 18 of them inside a second fail, 17 pass.
  const std::vector<f32> mix(200, 0.0f);
  for (usize taps : {17u, 18u}) {
    std::vector<ScenePlay> plays;
    for (usize i = 0; i < taps; ++i)
      plays.push_back({"tap", 0.2 + static_cast<f64>(i) * (0.94 / 17), 1.0f + 0.01f * static_cast<f32>(i % 3),
                       SoundClip::Tap, static_cast<u8>(i % 2)});
    EXPECT_EQ(passes(scene_checks("07_spam", mix, plays), "07_spam: 17 taps a second at most"), taps == 17) << taps;
  }

  std::vector<ScenePlay> deal;
  for (f32 semitones : {0.0f, 2.0f, 4.0f})
    deal.push_back({"deal", 0.3, std::exp2(semitones / 12), SoundClip::Deal, 0});
  const auto checks = scene_checks("10_choice_moment", mix, deal);
  EXPECT_TRUE(passes(checks, "10_choice_moment: the three cards climb a step each"));
  EXPECT_EQ(check_named(checks, "10_choice_moment: the three cards climb a step each")->detail, "[0.00, 2.00, 4.00]");
  EXPECT_FALSE(passes(checks, "10_choice_moment: two ramps and one thud"));
  deal[1] = deal[0];
  deal[1].start = 0.4;
  EXPECT_FALSE(passes(scene_checks("x", mix, deal), "x: no take and pitch twice running"));
}

TEST(SoundBoardScenes, ThePickersTakeIsReducedToTheTakesThereAre) {
  TakeMap takes;
  for (u8 t = 0; t < 3; ++t) takes[static_cast<usize>(SoundClip::Tap)].push_back(std::vector<f32>(400, 0.01f * (t + 1)));
  StagedScene s;
  s.length_s = 0.5;
  for (usize i = 0; i < 8; ++i) add_cue(s, 0.05 * static_cast<f64>(i), ui_event(UiSound::Tap, 1, 0, UiSoundSource::Generic));
  const SceneRender r = render_staged_scene(s, takes);
  ASSERT_FALSE(r.plays.empty());
  for (const ScenePlay& p : r.plays) {
    EXPECT_EQ(p.kind, SoundClip::Tap);
    const usize frame = static_cast<usize>(std::round(p.start * 44100)) + 50;
    const f32 expected = 0.01f * static_cast<f32>(p.take % 3 + 1);
    EXPECT_GT(std::abs(r.mix[2 * frame]) + std::abs(r.mix[2 * frame + 1]), 0.2f * expected) << int(p.take);
  }
}

TEST(SoundBoardLegacy, OldSoundsKeepTheirShapes) {
  const std::vector<f32> tile = legacy_hover_tile_take();
  ASSERT_EQ(tile.size(), 2205u);
  f32 peak = 0;
  for (f32 v : tile) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.035f, 1e-6);
  EXPECT_EQ(legacy_pick_take().size(), 30870u);
  EXPECT_EQ(legacy_hover_map_take().size(), 9702u);
  // Note k mod 7 of the scale, a little softer the higher it is; the noise is
  // seeded by the step itself, so the same step always sounds the same.
  EXPECT_EQ(legacy_culture_hover_take(9), legacy_culture_hover_take(9));
  for (const auto& [k, level] : {std::pair{u64{0}, 0.08f}, std::pair{u64{6}, 0.062f}, std::pair{u64{13}, 0.062f}}) {
    f32 top = 0;
    for (f32 v : legacy_culture_hover_take(k)) top = std::max(top, std::abs(v));
    EXPECT_NEAR(top, level, 1e-6) << k;
  }
  EXPECT_EQ(legacy_culture_hover_take(3).size(), 11466u);
  const std::vector<std::pair<f64, u64>> close = {{0.1, 0}, {0.2, 1}, {0.3, 2}};
  const std::vector<f32> sweep = legacy_hover_sweep(close, 1.0);
  EXPECT_EQ(sweep.size(), 44100u);
  EXPECT_EQ(band_power(std::vector<f64>{1, 2}, std::vector<f64>{0, 1}, 0, 1), (std::vector<f64>{1, 5}));
  EXPECT_TRUE(band_power(std::vector<f64>{1}, std::vector<f64>{0}, 1, 0).empty());
}

TEST(SoundBoardMusic, PeakAndListedPieces) {
  Score s = campaign_score("sad_trombone").value();
  for (const auto& [off, passed] : {std::pair{0.09, true}, std::pair{0.1, false}}) {
    std::vector<f32> held(400, 0.0f);
    held[200] = static_cast<f32>(std::pow(10.0, (static_cast<f64>(s.peak_db) - off) / 20));
    EXPECT_EQ(passes(piece_checks(s, held), "music sad_trombone peak"), passed) << off;
  }
  SoundBoard board;
  const std::vector<std::string> names = {"no_such_piece"};
  add_music_stage(board, names);
  ASSERT_EQ(board.checks.size(), 1u);
  EXPECT_EQ(board.checks[0].name, "music no_such_piece");
  EXPECT_EQ(board.checks[0].detail, "listed, but no such piece");
  EXPECT_TRUE(board.files.empty());
  EXPECT_EQ(mix_table_targets("party_of_one"), (std::pair<f32, f32>{-23.7f, -9}));
  EXPECT_FALSE(mix_table_targets("demo_band"));
}

// The names a run looks at before anything is rendered are the names the
// stages give their renderings: each checked kind's takes and its plays
// through the picker, the references, a listed piece that is not there.
TEST(SoundBoardPaths, TheStagesNameTheirFilesBeforeRendering) {
  const auto paths_of = [](const SoundBoard& board) {
    std::vector<std::string> out;
    for (const SoundBoardFile& f : board.files) out.push_back(f.path);
    return out;
  };
  TakeMap takes;
  for (SoundClip kind : checked_kinds()) {
    takes[static_cast<usize>(kind)] = render_takes(kind);
    SoundBoard board;
    add_kind_stage(kind, takes, board);
    std::vector<std::string> named;
    add_kind_stage_paths(kind, named);
    EXPECT_EQ(paths_of(board), named) << clip_file_name(kind);
  }
  for (SoundClip kind : {SoundClip::Crack, SoundClip::Chime, SoundClip::Alarm50, SoundClip::ResearchDone,
                         SoundClip::Built, SoundClip::SamLaunch, SoundClip::SamBurst})
    takes[static_cast<usize>(kind)] = render_takes(kind);
  SoundBoard references;
  add_references(takes, references);
  std::vector<std::string> named;
  add_reference_paths(named);
  EXPECT_EQ(paths_of(references), named);
  named.clear();
  add_music_stage_paths(std::vector<std::string>{"no_such_piece"}, named);
  EXPECT_TRUE(named.empty());

  const std::vector<std::string> all = sound_board_paths();
  EXPECT_THAT(all, ::testing::Contains("seq/01b_culture_sweep_legacy.wav"));
  EXPECT_THAT(all, ::testing::Contains("music/party_of_one.wav"));
  std::vector<std::string> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no file is named twice";
}

// The note tokens the music box rule reads: a note, a chord with its
// velocity, a rest, and tokens the parser refuses.
TEST(SoundBoardMusic, NoteTokens) {
  struct Case {
    std::string_view token;
    bool ok;
    std::vector<f32> pitches;
    f32 beats = 0;
    f32 velocity = 0;
  };
  const Case cases[] = {{"A4:.5", true, {69}, 0.5f},
                        {"[F3 A3 C4]:1.5@.4", true, {53, 57, 60}, 1.5f, 0.4f},
                        {"r:1", true, {}, 1},
                        {"A4", false, {}},
                        {"Q4:1", false, {}}};
  for (const Case& c : cases) {
    const Result<NoteEvent> got = parse_note_token(c.token);
    ASSERT_EQ(got.has_value(), c.ok) << c.token;
    if (!c.ok) continue;
    EXPECT_EQ(got->pitches, c.pitches) << c.token;
    EXPECT_FLOAT_EQ(got->beats, c.beats) << c.token;
    if (c.velocity > 0) {
      EXPECT_FLOAT_EQ(got->velocity, c.velocity) << c.token;
    }
  }
}

// The board's token reader checks the pitches before the velocity, and a
// chord's colon must be followed by something.
TEST(SoundBoardMusic, NoteTokenRefusalsInTheirOrder) {
  struct Case {
    std::string_view token, message;
  };
  for (const Case& c : {Case{"c4:4@2", "`c4` is not a pitch"}, Case{"[]:0@2", "`[]:0@2`: an empty chord"},
                        Case{"C4:0@2", "`C4:0@2`: a velocity is 0 to 1"},
                        Case{"[A4]:", "`[A4]:`: a chord without its length"},
                        Case{"~[A4]:", "`[A4]:`: a chord without its length"}}) {
    const Result<NoteEvent> got = parse_note_token(c.token);
    ASSERT_FALSE(got) << c.token;
    EXPECT_EQ(got.error().message(), c.message) << c.token;
  }
}

TEST(CampaignMusic, TheAnthemsCutsAndTheTrombone) {
  for (std::string_view name : {"party_of_one", "anthem_glorious", "anthem_proud", "anthem_strained", "anthem_pathetic",
                                "sting_propaganda", "sting_won", "sting_lost", "music_box", "music_box_daylight",
                                "sad_trombone"}) {
    const std::optional<Score> s = campaign_score(name);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->name, name);
    EXPECT_TRUE(validate_score(*s)) << name << ": " << validate_score(*s).error().message();
  }
  EXPECT_FALSE(campaign_score("Sad_trombone"));
  const Score glorious = campaign_score("anthem_glorious").value();
  const Score won = campaign_score("sting_won").value();
  ASSERT_EQ(won.parts.size(), glorious.parts.size());
  for (usize i = 0; i < won.parts.size(); ++i) {
    const ScorePart& g = glorious.parts[i];
    const usize skipped = g.start_bar >= 8 ? 0 : 8 - g.start_bar;
    EXPECT_EQ(won.parts[i].notes, bars_of(g.notes, skipped + 1, skipped + 3)) << i;
  }
  EXPECT_NEAR(score_length(campaign_score("sad_trombone").value()), 5.0, 1e-6);
  EXPECT_EQ(bars_of("a:1 | b:1 | c:1 | d:1", 2, 3), "b:1 | c:1");
  EXPECT_EQ(roll_bar("x", 3, ".5", 0.2f, 0.4f), "x:.5@0.20 x:.5@0.30 x:.5@0.40");
}

// The eleven scores' shapes: bars, peak, tail, length, parts and echo.
TEST(CampaignMusic, EachScoresBarsLevelsLengthAndParts) {
  struct Case {
    std::string_view name;
    usize bars;
    f32 peak_db, tail;
    f64 length;
    usize parts;
    bool echo;
  };
  const Case cases[] = {
      {"party_of_one", 24, -9, 4.0f, 84.6, 16, true},   {"anthem_glorious", 11, -8, 2.2f, 26.4, 8, false},
      {"anthem_proud", 20, -8, 2.4f, 47.5, 20, false},  {"anthem_strained", 11, -8, 2.2f, 29.0, 7, false},
      {"anthem_pathetic", 11, -8, 1.5f, 30.6, 2, false}, {"sting_propaganda", 2, -8, 1.2f, 4.8, 6, false},
      {"sting_won", 3, -8, 2.2f, 9.3, 8, false},         {"sting_lost", 3, -8, 2.0f, 11.1, 5, false},
      {"music_box", 3, -14, 2.5f, 16.1, 1, false},       {"music_box_daylight", 2, -16, 2.5f, 8.5, 1, false},
      {"sad_trombone", 1, -12, 1.0f, 5.0, 1, false},
  };
  for (const Case& c : cases) {
    const std::optional<Score> s = campaign_score(c.name);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->tempo.size(), c.bars) << c.name;
    EXPECT_EQ(s->peak_db, c.peak_db) << c.name;
    EXPECT_EQ(s->tail, c.tail) << c.name;
    EXPECT_NEAR(score_length(*s), c.length, 0.05) << c.name;
    EXPECT_EQ(s->parts.size(), c.parts) << c.name;
    EXPECT_EQ(!s->echo.empty(), c.echo) << c.name;
  }
  // Tempos that change from bar to bar run through their boundary values.
  const struct {
    std::string_view name;
    std::vector<f32> bounds;
  } tempos[] = {
      {"anthem_strained", {104, 102.960f, 101.930f, 100.911f, 99.902f, 98.903f, 97.914f, 96.935f, 95.965f, 95.006f,
                           94.056f, 93.115f}},
      {"anthem_pathetic", {92.703f, 91.457f, 90.160f, 96.613f, 94.141f, 86.543f, 90.512f, 86.523f, 88.720f, 86.719f,
                           94.173f, 91.592f}},
      {"music_box", {84, 62.836f, 47.005f, 35.162f}},
      {"sting_lost", {96, 85.333f, 74.667f, 64}},
  };
  for (const auto& t : tempos) {
    const Score s = campaign_score(t.name).value();
    ASSERT_EQ(s.tempo.size() + 1, t.bounds.size()) << t.name;
    for (usize i = 0; i < s.tempo.size(); ++i) {
      EXPECT_NEAR(s.tempo[i].first, t.bounds[i], 0.001) << t.name << " bar " << i + 1;
      EXPECT_NEAR(s.tempo[i].second, t.bounds[i + 1], 0.001) << t.name << " bar " << i + 1;
    }
  }
  EXPECT_FALSE(campaign_score("music_box_day"));
}

TEST(CampaignMusic, TheStingsAndTheProudVerseAreCutFromTheBand) {
  const Score propaganda = campaign_score("sting_propaganda").value();
  for (const ScorePart& p : propaganda.parts) EXPECT_EQ(split_score_voices(p.notes).size(), 2u) << p.notes;
  EXPECT_THAT(propaganda.parts[0].notes, ::testing::EndsWith("| Bb4:1.5 r:2.5"));
  EXPECT_THAT(propaganda.parts[2].notes, ::testing::EndsWith("| [F3 Bb3 D4]:1.5 r:2.5"));

  const Score glorious = campaign_score("anthem_glorious").value();
  const Score proud = campaign_score("anthem_proud").value();
  // The twelfth bar on repeats bars 3 to 11 a semitone up; the drums keep their key.
  const ScorePart& moved = proud.parts[10];
  EXPECT_EQ(moved.instrument, Instrument::Brass);
  EXPECT_EQ(moved.notes, bars_of(glorious.parts[0].notes, 3, 11));
  EXPECT_EQ(moved.start_bar, 11u);
  EXPECT_EQ(moved.transpose, 1);
  for (const ScorePart& p : std::span(proud.parts).subspan(10)) {
    if (p.instrument == Instrument::Crash || p.instrument == Instrument::Snare ||
        p.instrument == Instrument::HandCymbals) {
      EXPECT_EQ(p.transpose, 0) << p.notes;
    }
  }

  // The music box never comes to rest on B flat; the trombone's sigh falls.
  const ScoreBars box = parse_score_text(campaign_score("music_box")->parts[0].notes).value();
  const NoteEvent& last = box.back().back();
  ASSERT_FALSE(last.pitches.empty());
  EXPECT_NE(std::fmod(last.pitches.back(), 12.0f), std::fmod(70.0f, 12.0f)) << "B flat is 70 and its octaves";
  EXPECT_EQ(campaign_score("anthem_pathetic")->parts[0].drift_cents, -3);
}

TEST(ScoreBuilders, VoicesRangesAndSwells) {
  using Pieces = std::vector<std::string>;
  const struct {
    std::string_view text;
    Pieces pieces;
  } splits[] = {
      {"a:1 | b:1 | c:1", {"a:1", "b:1", "c:1"}},
      {"a:1|b:1|c:1", {"a:1", "b:1", "c:1"}},
      {"a:1 || c:1", {"a:1", "", "c:1"}},
      {"| a:1", {"", "a:1"}},
      {"", {""}},
      {"  a:1  ", {"a:1"}},
  };
  for (const auto& c : splits) EXPECT_EQ(split_score_voices(c.text), c.pieces) << c.text;

  const auto range = [](usize a, usize b) {
    Pieces out;
    for (std::string_view v : score_voice_range("a | b | c | d", a, b)) out.emplace_back(v);
    return out;
  };
  EXPECT_EQ(range(2, 3), (Pieces{"b", "c"}));
  EXPECT_EQ(range(4, 6), (Pieces{"d"}));
  EXPECT_EQ(range(5, 6), Pieces{});

  EXPECT_EQ(swell_tokens("x", ".5", 3, 0.2f, 0.8f), (Pieces{"x:.5@0.20", "x:.5@0.50", "x:.5@0.80"}));
  EXPECT_EQ(swell_tokens("Bb2", ".25", 1, 0.4f, 0.9f), (Pieces{"Bb2:.25@0.40"}));
  EXPECT_EQ(swell_tokens("x", ".5", 0, 0.2f, 0.8f), Pieces{});

  const auto voice = [](u32 i) { return std::to_string(i); };
  EXPECT_EQ(numbered_voices(5, 7, voice), (Pieces{"5", "6", "7"}));
  EXPECT_EQ(numbered_voices(7, 5, voice), Pieces{});
  const auto bar = [](usize i) { return "b" + std::to_string(i); };
  EXPECT_EQ(indexed_voices(3, 5, bar), (Pieces{"b3", "b4", "b5"}));
  EXPECT_EQ(indexed_voices(4, 4, bar), (Pieces{"b4"}));
  EXPECT_EQ(indexed_voices(5, 3, bar), Pieces{});
}

TEST(CampaignMusic, TheClosingSongsChartBassCompAndDrums) {
  EXPECT_EQ(party_chart().size(), 24u);
  for (u32 bar = 1; bar <= 24; ++bar)
    EXPECT_EQ(one_chord_bar(bar), party_chart()[bar - 1].second_chord.empty()) << bar;
  EXPECT_EQ(party_comp_bar(4), party_comp_bar(4));
  EXPECT_EQ(party_comp_bar(4), "[G3 A3 D4 E4]:2@.55 [G3 A3 C#4 E4]:2@.5");
  EXPECT_EQ(party_pad_bar(4), party_pad_bar(23));
  EXPECT_EQ(party_pad_bar(24), "[F3 A3 D4 E4]:4");
  for (u32 bar = 1; bar <= 3; ++bar) EXPECT_EQ(party_bass_bar(bar), "r:4") << bar;
  EXPECT_DEATH(party_comp_bar(25), "internal error: entered unreachable code: the chart.s bar 25");
  // The song's runs of bars ask the chart's bar texts, which are these voices.
  for (u32 bar = 1; bar <= 24; ++bar) {
    EXPECT_EQ(bar_keys_text(bar), party_comp_bar(bar)) << bar;
    EXPECT_EQ(bar_bass_text(bar), party_bass_bar(bar)) << bar;
    EXPECT_EQ(bar_pad_text(bar), party_pad_bar(bar)) << bar;
  }
  EXPECT_NE(bar_keys_text(4), bar_bass_text(4));
  EXPECT_NE(bar_pad_text(4), bar_keys_text(4));

  u32 state = 45991;
  EXPECT_EQ(percussion_bar(7, 13, state), "x:1.75 x:.75 x:1.5");
  EXPECT_EQ(percussion_bar(8, 12, state), "r:1 x:2 x:.25 x:.25@.35 x:.25@.35 x:.25@.35");
  EXPECT_EQ(state, 45991u);
  const std::string hats = percussion_bar(9, 13, state);
  EXPECT_NE(state, 45991u);
  const Result<NoteEvent> bar13 = parse_note_event("x:.5");
  ASSERT_TRUE(bar13);
  const Result<ScoreBars> parsed = parse_score_text(hats);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 1u);
  EXPECT_EQ((*parsed)[0].size(), 8u);
  for (const NoteEvent& e : (*parsed)[0]) {
    EXPECT_GE(e.velocity, 0.35f);
    EXPECT_LE(e.velocity, 0.55f);
  }
  EXPECT_EQ(parse_score_text(party_drum_part(Instrument::Kick))->size(), 16u);
  EXPECT_EQ(party_drum_part(Instrument::Hihat), party_drum_part(Instrument::Hihat));
}

}  // namespace
}  // namespace wq::audio
