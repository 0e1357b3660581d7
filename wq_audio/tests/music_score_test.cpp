// The note strings of the game's music: what the parser reads, every refusal
// word for word, the whole-piece check and the bar times.
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "wq_audio/music_score.h"

namespace wq::audio {
namespace {

using ::testing::ElementsAre;

TEST(Instruments, NamesInTheDemoOrder) {
  std::vector<std::string_view> names;
  for (Instrument i : demo_instrument_order()) names.push_back(instrument_name(i));
  EXPECT_THAT(names, ElementsAre("epiano", "pad", "hum_mm", "hum_oo", "hum_ah", "bass", "kick", "snap", "hihat",
                                 "crackle", "brass", "tuba", "snare", "crash", "hand_cymbals", "timpani", "glock",
                                 "music_box", "kazoo", "trombone", "hiss"));
  for (Instrument i : demo_instrument_order())
    EXPECT_EQ(is_hum(i), instrument_name(i).starts_with("hum_")) << instrument_name(i);
}

TEST(NoteStrings, Pitches) {
  struct Case {
    std::string_view word;
    f32 note;
  };
  for (const Case& c : {Case{"C4", 60}, Case{"Bb1", 34}, Case{"C#4", 61}, Case{"C-1", 0}, Case{"A4", 69},
                        Case{"x", 60}, Case{"G+2", 43}})
    EXPECT_EQ(parse_pitch(c.word).value(), c.note) << c.word;
}

TEST(NoteStrings, WhatTheyRead) {
  auto chord = parse_score_text("[F4 Bb4 D5]:4").value();
  ASSERT_EQ(chord.size(), 1u);
  ASSERT_EQ(chord[0].size(), 1u);
  EXPECT_THAT(chord[0][0].pitches, ElementsAre(65, 70, 74));
  EXPECT_EQ(chord[0][0].beats, 4);

  auto bass = parse_score_text("~D2:1.5 r:1 D2:1 r:.5 | Bb1:1.5 r:1 Bb1:1 r:.5 | A1:2 A1:1.5 r:.5").value();
  ASSERT_EQ(bass.size(), 3u);
  EXPECT_EQ(bass[0][0], (NoteEvent{{38}, false, 0, 1.5f, true}));
  EXPECT_FALSE(bass[0][2].scoop);
  EXPECT_TRUE(bass[0][1].pitches.empty());
  EXPECT_THAT(bass[1][0].pitches, ElementsAre(34));
  EXPECT_THAT(bass[2][0].pitches, ElementsAre(33));

  auto hits = parse_score_text("r:.5 x:1@.4 x:1@.55 x:1@.35 x:.5@.5").value();
  ASSERT_EQ(hits[0].size(), 5u);
  EXPECT_EQ(hits[0][0], (NoteEvent{{}, false, 0, 0.5f, false}));
  const f32 velocities[] = {0.4f, 0.55f, 0.35f, 0.5f};
  for (usize i = 0; i < 4; ++i) {
    EXPECT_THAT(hits[0][i + 1].pitches, ElementsAre(60));
    EXPECT_TRUE(hits[0][i + 1].has_velocity);
    EXPECT_EQ(hits[0][i + 1].velocity, velocities[i]);
  }

  struct Case {
    std::string_view text;
    usize bars;
  };
  for (const Case& c : {
           Case{"C4:4 |", 1},
           Case{"C4:4 | \t ", 1},
           Case{"C4:1/3 D4:1/3 E4:1/3 F4:3", 1},  // thirds within the tolerance
           Case{"[r]:4", 1},
           Case{"C4:2e0 r:2", 1},
           Case{"C4:4\xe2\x80\x83|\xc2\xa0" "D4:4", 2},  // white space beyond ASCII
           Case{"[C4\xe3\x80\x80" "E4]:4", 1},
       }) {
    auto bars = parse_score_text(c.text);
    ASSERT_TRUE(bars) << c.text << ": " << bars.error().message();
    EXPECT_EQ(bars->size(), c.bars) << c.text;
  }
  EXPECT_TRUE(parse_score_text("[r]:4").value()[0][0].pitches.empty());
  EXPECT_THAT(parse_score_text("[C4\xe3\x80\x80" "E4]:4").value()[0][0].pitches, ElementsAre(60, 64));
}

TEST(NoteStrings, Refusals) {
  struct Case {
    std::string_view text, message;
  };
  for (const Case& c : {
           Case{"", "bar 1 holds 0 beats, not 4"},
           Case{"   ", "bar 1 holds 0 beats, not 4"},
           Case{"C4:4 | | ", "bar 2 holds 0 beats, not 4"},
           Case{"C4:3 D4:.5", "bar 1 holds 3.5 beats, not 4"},
           Case{"C4:4 | C4:2 [E4 G4", "bar 2: `[E4 G4` never closes"},
           Case{"[E4 G4:4 | C4:4", "bar 1: `[E4 G4:4` never closes"},
           Case{"[F4 A4]4", "bar 1: `[F4 A4]4`: a chord without its length"},
           Case{"[F4 A4]", "bar 1: `[F4 A4]`: a chord without its length"},
           Case{"C4", "bar 1: `C4` has no length"},
           Case{"C4:1/0 r:3", "bar 1: `1/0` is not a length"},
           Case{"C4:0", "bar 1: `0` is not a length"},
           Case{"C4:-1", "bar 1: `-1` is not a length"},
           Case{"C4:inf", "bar 1: `inf` is not a length"},
           Case{"C4:four", "bar 1: `four` is not a length"},
           Case{"C4:4@1.5", "bar 1: `C4:4@1.5`: a velocity is 0 to 1"},
           Case{"C4:4@-0.1", "bar 1: `C4:4@-0.1`: a velocity is 0 to 1"},
           Case{"C4:4@nan", "bar 1: `C4:4@nan`: a velocity is 0 to 1"},
           Case{"~C4:4@loud", "bar 1: `C4:4@loud`: `loud` is not a velocity"},
           Case{"c4:4", "bar 1: `c4` is not a pitch"},
           Case{"H4:4", "bar 1: `H4` is not a pitch"},
           Case{"C:4", "bar 1: `C` has no octave"},
           Case{"Cb#4:4", "bar 1: `Cb#4` has no octave"},
           Case{"[C4 e4]:4", "bar 1: `e4` is not a pitch"},
           Case{"[]:4", "bar 1: `[]:4`: an empty chord"},
           Case{"[ ]:4", "bar 1: `[ ]:4`: an empty chord"},
           Case{":4", "bar 1: `:4`: an empty chord"},
           // The velocity is read before the pitches, the pitches before the length.
           Case{"c4:4@2", "bar 1: `c4:4@2`: a velocity is 0 to 1"},
           Case{"[]:0@2", "bar 1: `[]:0@2`: a velocity is 0 to 1"},
           Case{"[]:0", "bar 1: `[]:0`: an empty chord"},
           Case{"C4:0@2", "bar 1: `C4:0@2`: a velocity is 0 to 1"},
           // A chord's colon may end the token: its length is then empty.
           Case{"[A4]:", "bar 1: `` is not a length"},
           Case{"~[A4]:", "bar 1: `` is not a length"},
       }) {
    auto bars = parse_score_text(c.text);
    ASSERT_FALSE(bars) << c.text;
    EXPECT_EQ(bars.error().message(), c.message) << c.text;
  }
}

Score three_bars() {
  Score s;
  s.name = "tune";
  s.tempo = {{72, 72}, {72, 72}, {72, 72}};
  s.parts.push_back({.notes = "C4:4 | D4:4 | E4:4"});
  return s;
}

TEST(ScoreCheck, Refusals) {
  struct Case {
    std::string_view what;
    void (*change)(Score&);
    std::string_view message;
  };
  for (const Case& c : {
           Case{"no bars", [](Score& s) { s.tempo.clear(); }, "tune: every bar needs a tempo above 0"},
           Case{"a tempo of 0", [](Score& s) { s.tempo[1].second = 0; }, "tune: every bar needs a tempo above 0"},
           Case{"a NaN tempo", [](Score& s) { s.tempo[2].first = std::numeric_limits<f32>::quiet_NaN(); },
                "tune: every bar needs a tempo above 0"},
           Case{"a short echo", [](Score& s) { s.echo = {0.2f, 0.2f}; }, "tune: the echo has 2 bars of 3"},
           Case{"a part that does not parse",
                [](Score& s) {
                  s.parts.push_back({.notes = "c4:4", .instrument = Instrument::HumAh});
                },
                "tune part 1 (hum_ah): bar 1: `c4` is not a pitch"},
           Case{"a late part",
                [](Score& s) {
                  s.parts.push_back({.notes = "C4:4 | C4:4", .start_bar = 2});
                },
                "tune part 1: runs past bar 3"},
       }) {
    Score s = three_bars();
    c.change(s);
    auto checked = validate_score(s);
    ASSERT_FALSE(checked) << c.what;
    EXPECT_EQ(checked.error().message(), c.message) << c.what;
  }
  Score fits = three_bars();
  fits.parts.push_back({.notes = "C4:4 | C4:4", .start_bar = 1});
  fits = with_echo(std::move(fits), 0.22f);
  EXPECT_THAT(fits.echo, ElementsAre(0.22f, 0.22f, 0.22f));
  EXPECT_TRUE(validate_score(fits));
}

TEST(ScoreTimes, Bars) {
  struct Case {
    std::vector<std::pair<f32, f32>> tempo;
    f32 tail;
    std::vector<f64> starts;
    f64 length;
  };
  for (const Case& c : {
           Case{{{72, 72}}, 0, {0, 3.3333}, 3.3333},
           Case{{{72, 60}}, 0, {0, 3.6464}, 3.6464},
           Case{{{60, 120}}, 0, {0, 2.7726}, 2.7726},
           Case{{{72, 72}, {72, 72}, {72, 60}}, 2.5f, {0, 3.3333, 6.6667, 10.3131}, 12.8131},
           Case{{{72, 72}, {72, 72}, {72, 72}}, 1.5f, {0, 3.3333, 6.6667, 10}, 11.5},
           Case{{}, 1.5f, {0}, 1.5},
       }) {
    Score s;
    s.tempo = c.tempo;
    s.tail = c.tail;
    const auto starts = bar_start_times(s);
    ASSERT_EQ(starts.size(), c.starts.size());
    for (usize i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.starts[i], 0.00005) << i;
    EXPECT_NEAR(score_length(s), c.length, 0.00005);
  }
  Score none;
  EXPECT_TRUE(with_echo(none, 0.5f).echo.empty());
}

}  // namespace
}  // namespace wq::audio
