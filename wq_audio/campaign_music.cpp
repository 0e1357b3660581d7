#include "wq_audio/campaign_music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "wq_base/panic.h"

namespace wq::audio {

namespace {

using I = Instrument;

// ---- the anthem's material (B flat major, eleven bars)

constexpr std::array<std::string_view, 11> ANTHEM_MELODY = {
    "F4:.75 F4:.25 Bb4:.5 D5:.5 F5:2",
    "Eb5:.75 D5:.25 C5:.75 A4:.25 Bb4:1 r:1",
    "F5:.75 Eb5:.25 D5:1 C5:1 Bb4:1",
    "C5:1.5 D5:.5 C5:2",
    "F4:.75 F4:.25 Bb4:.5 D5:.5 F5:2",
    "G5:.75 F5:.25 Eb5:.75 C5:.25 D5:2",
    "Bb4:1.5 D5:.5 G5:2",
    "F5:1 Eb5:1 D5:1 C5:1",
    "D5:1 F5:1 Eb5:1 C5:1",
    "Bb4:3 r:1",
    "Bb4:.5 r:.5 Bb4:.5 r:.5 Bb4:2",
};

// The bass's two notes in bars 2 to 9, on beats 1 and 3.
constexpr std::array<std::array<std::string_view, 2>, 8> ANTHEM_BASS_PAIRS = {{
    {"F1", "Bb1"},
    {"Bb1", "F1"},
    {"F1", "F1"},
    {"Bb1", "Eb2"},
    {"Eb2", "Bb1"},
    {"G1", "Eb2"},
    {"F1", "F1"},
    {"Bb1", "F1"},
}};

// The voicing and the second timpani's note over a bass note.
struct OverBass {
  std::string_view bass, voicing, drum;
};
constexpr std::array<OverBass, 4> OVER_BASS = {{
    {"Bb1", "[F3 Bb3 D4]", "Bb2"},
    {"F1", "[F3 A3 Eb4]", "F2"},
    {"Eb2", "[G3 Bb3 Eb4]", "Eb2"},
    {"G1", "[G3 Bb3 D4]", "G2"},
}};

const OverBass& over(std::string_view bass) {
  for (const OverBass& o : OVER_BASS)
    if (o.bass == bass) return o;
  return OVER_BASS[0];
}

std::string join_bars(const std::vector<std::string>& bars) {
  std::string out;
  for (usize i = 0; i < bars.size(); ++i) out += (i ? " | " : "") + bars[i];
  return out;
}

std::string_view trimmed_view(std::string_view s) {
  const usize a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const usize b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The pieces of a score text between its bars, untrimmed, in order.
std::vector<std::string_view> voice_pieces(std::string_view notes) {
  std::vector<std::string_view> pieces;
  usize start = 0;
  while (true) {
    const usize bar = notes.find('|', start);
    pieces.push_back(notes.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return pieces;
}

std::string join_pieces(std::span<const std::string_view> pieces) {
  std::string out;
  for (usize i = 0; i < pieces.size(); ++i) {
    if (i) out += " | ";
    out += pieces[i];
  }
  return out;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (usize at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string anthem_melody() {
  return join_bars(std::vector<std::string>(ANTHEM_MELODY.begin(), ANTHEM_MELODY.end()));
}

std::vector<std::string> anthem_bass_bars() {
  std::vector<std::string> bars = {"Bb1:4"};
  for (const auto& pair : ANTHEM_BASS_PAIRS) bars.push_back(fmt::format("{}:1 r:1 {}:1 r:1", pair[0], pair[1]));
  bars.push_back("Bb1:4");
  bars.push_back("Bb1:.5 r:.5 Bb1:.5 r:.5 Bb1:2");
  return bars;
}

std::string anthem_bass() { return join_bars(anthem_bass_bars()); }

// Every even bar from 2 to 10 a quarter beat late.
std::string anthem_late_bass() {
  std::vector<std::string> bars = anthem_bass_bars();
  for (usize bar = 2; bar <= 8; bar += 2) {
    const auto& pair = ANTHEM_BASS_PAIRS[bar - 2];
    bars[bar - 1] = fmt::format("r:.25 {}:1 r:1 {}:1 r:.75", pair[0], pair[1]);
  }
  bars[9] = "r:.25 Bb1:3.75";
  return join_bars(bars);
}

std::string anthem_chords() {
  std::vector<std::string> bars = {"[F3 Bb3 D4]:4"};
  for (const auto& pair : ANTHEM_BASS_PAIRS)
    bars.push_back(fmt::format("r:1 {}:.4 r:1.6 {}:.4 r:.6", over(pair[0]).voicing, over(pair[1]).voicing));
  bars.push_back("[F3 Bb3 D4]:4");
  bars.push_back("[F3 Bb3 D4]:.5 r:.5 [F3 Bb3 D4]:.5 r:.5 [F3 Bb3 D4]:2");
  return join_bars(bars);
}

// Silent from bar `rest_from` on (12 leaves all eleven bars).
std::string anthem_snare(usize rest_from) {
  constexpr std::string_view MARCH = "x:1.5@.8 x:.5@.5 x:1@.8 x:.5@.5 x:.25@.5 x:.25@.5";
  std::vector<std::string> bars = {roll_bar("x", 32, ".125", 0.2f, 0.5f), roll_bar("x", 32, ".125", 0.5f, 0.8f)};
  for (usize bar = 3; bar <= 9; ++bar) bars.emplace_back(MARCH);
  bars.push_back(roll_bar("x", 32, ".125", 0.5f, 0.9f));
  bars.emplace_back("x:.5@.9 r:.5 x:.5@.9 r:.5 x:2@1");
  for (usize bar = rest_from; bar <= bars.size(); ++bar) bars[bar - 1] = "r:4";
  return join_bars(bars);
}

constexpr std::string_view ANTHEM_CRASH = "r:4 | r:4 | x:4 | r:4 | r:4 | r:4 | r:4 | r:4 | r:4 | x:4 | r:2 x:2";
constexpr std::string_view ANTHEM_HAND_CYMBALS = "x:2 x:2 | x:2 x:2 | x:2 x:2";

std::string anthem_timpani() {
  std::vector<std::string> bars = {roll_bar("Bb2", 16, ".25", 0.3f, 0.7f), "F2:2 Bb2:2"};
  for (usize bar = 3; bar <= 9; ++bar) bars.emplace_back("r:4");
  bars.push_back(roll_bar("Bb2", 16, ".25", 0.4f, 0.8f));
  bars.emplace_back("F2:.5 r:.5 Bb2:.5 r:.5 Bb2:2");
  return join_bars(bars);
}

// The second timpani of the proud anthem: bars 3 to 9, half notes on the bass's notes.
std::string proud_timpani() {
  return join_bars(indexed_voices(3, 9, [](usize bar) {
    const auto& pair = ANTHEM_BASS_PAIRS[bar - 2];
    return fmt::format("{}:2@.5 {}:2@.5", over(pair[0]).drum, over(pair[1]).drum);
  }));
}

ScorePart score_part(std::string notes, Instrument instrument, f32 gain) {
  ScorePart p;
  p.notes = std::move(notes);
  p.instrument = instrument;
  p.gain = gain;
  return p;
}

ScorePart& with_voices(ScorePart& p, u8 voices, f32 spread) {
  p.unison = voices;
  p.unison_cents = spread;
  return p;
}

std::vector<ScorePart> anthem_band() {
  std::vector<ScorePart> parts;
  with_voices(parts.emplace_back(score_part(anthem_melody(), I::Brass, 1.0f)), 2, 6);
  parts.push_back(score_part(anthem_bass(), I::Tuba, 0.9f));
  parts.back().pan = -0.1f;
  parts.push_back(score_part(anthem_chords(), I::Brass, 0.45f));
  parts.back().pan = 0.15f;
  parts.push_back(score_part(anthem_snare(12), I::Snare, 0.5f));
  parts.back().pan = -0.2f;
  parts.push_back(score_part(std::string(ANTHEM_CRASH), I::Crash, 0.35f));
  parts.push_back(score_part(std::string(ANTHEM_HAND_CYMBALS), I::HandCymbals, 0.3f));
  parts.back().start_bar = 6;
  parts.back().pan = 0.25f;
  parts.push_back(score_part(anthem_timpani(), I::Timpani, 0.6f));
  parts.push_back(score_part(bars_of(anthem_melody(), 7, 11), I::Glock, 0.3f));
  parts.back().start_bar = 6;
  parts.back().pan = 0.3f;
  parts.back().transpose = 24;
  return parts;
}

Score score_named(std::string name, std::vector<std::pair<f32, f32>> tempo, f32 peak_db, f32 tail) {
  Score s;
  s.name = std::move(name);
  s.tempo = std::move(tempo);
  s.peak_db = peak_db;
  s.tail = tail;
  return s;
}

// Bars whose tempo runs through the boundary values in turn.
std::vector<std::pair<f32, f32>> boundary_tempos(std::span<const f32> values) {
  std::vector<std::pair<f32, f32>> out;
  for (usize i = 0; i + 1 < values.size(); ++i) out.emplace_back(values[i], values[i + 1]);
  return out;
}

std::vector<std::pair<f32, f32>> steady(usize bars, f32 bpm) { return std::vector<std::pair<f32, f32>>(bars, {bpm, bpm}); }

bool pitched(Instrument i) {
  switch (i) {
    case I::Kick: case I::Snap: case I::Hihat: case I::Crackle: case I::Snare: case I::Crash: case I::HandCymbals:
    case I::Hiss:
      return false;
    default: return true;
  }
}

Score glorious() {
  std::vector<std::pair<f32, f32>> tempo = steady(8, 112);
  tempo.emplace_back(112, 100);
  tempo.emplace_back(100, 100);
  tempo.emplace_back(100, 100);
  Score s = score_named("anthem_glorious", std::move(tempo), -8, 2.2f);
  s.parts = anthem_band();
  return s;
}

Score proud() {
  std::vector<std::pair<f32, f32>> tempo = steady(17, 108);
  tempo.emplace_back(108, 96);
  tempo.emplace_back(96, 96);
  tempo.emplace_back(96, 96);
  Score s = score_named("anthem_proud", std::move(tempo), -8, 2.4f);
  std::vector<ScorePart> parts = anthem_band();
  ScorePart& choir = with_voices(parts.emplace_back(score_part(bars_of(anthem_melody(), 3, 11), I::HumAh, 0.5f)), 3, 8);
  choir.start_bar = 2;
  ScorePart& drums = parts.emplace_back(score_part(proud_timpani(), I::Timpani, 0.5f));
  drums.start_bar = 2;
  drums.pan = -0.35f;
  std::vector<ScorePart> verse = shift_bars_and_key(excerpt_parts(parts, 3, 11));
  add_parts(s, std::move(parts));
  add_parts(s, std::move(verse));
  return s;
}

Score strained() {
  std::array<f32, 12> values{};
  values[0] = 104;
  for (usize i = 1; i < values.size(); ++i) values[i] = values[i - 1] * 0.99f;
  Score s = score_named("anthem_strained", boundary_tempos(values), -8, 2.2f);
  const std::string melody = replace_all(anthem_melody(), "Bb4:1.5 D5:.5 G5:2", "Bb4:1.5 D5:.5 G5:.5 G6:.15 G5:1.35");
  ScorePart& lead = with_voices(s.parts.emplace_back(score_part(melody, I::Brass, 1.0f)), 2, 6);
  lead.detune_cents = 18;
  ScorePart& bass = s.parts.emplace_back(score_part(anthem_late_bass(), I::Tuba, 0.9f));
  bass.pan = -0.1f;
  bass.detune_cents = 18;
  ScorePart& chords = s.parts.emplace_back(score_part(anthem_chords(), I::Brass, 0.45f));
  chords.pan = 0.15f;
  chords.detune_cents = 18;
  s.parts.emplace_back(score_part(anthem_snare(9), I::Snare, 0.5f)).pan = -0.2f;
  s.parts.push_back(score_part("r:4 | r:4 | C7:4@.4 | r:4 | r:4 | r:4 | r:4 | r:4 | r:4 | C7:4@.4 | r:2 C7:2@.4",
                               I::Glock, 0.3f));
  ScorePart& cymbals = s.parts.emplace_back(score_part(std::string(ANTHEM_HAND_CYMBALS), I::HandCymbals, 0.3f));
  cymbals.start_bar = 6;
  cymbals.pan = 0.25f;
  s.parts.emplace_back(score_part(anthem_timpani(), I::Timpani, 0.6f)).detune_cents = 18;
  return s;
}

Score pathetic() {
  constexpr std::array<f32, 12> values = {92.703f, 91.457f, 90.160f, 96.613f, 94.141f, 86.543f,
                                          90.512f, 86.523f, 88.720f, 86.719f, 94.173f, 91.592f};
  Score s = score_named("anthem_pathetic", boundary_tempos(values), -8, 1.5f);
  std::string melody = replace_all(anthem_melody(), "D5:1 F5:1 Eb5:1 C5:1", "D5:1 F5:1 E5:1 C5:1");
  melody = replace_all(melody, "Bb4:.5 r:.5 Bb4:.5 r:.5 Bb4:2", "Bb4:.5 r:.5 Bb4:.5 r:.5 r:2");
  ScorePart& kazoo = s.parts.emplace_back(score_part(melody, I::Kazoo, 1.0f));
  kazoo.detune_cents = 6;
  kazoo.drift_cents = -3;
  const std::string bass_line = replace_all(anthem_bass(), "Bb1:.5 r:.5 Bb1:.5 r:.5 Bb1:2", "Bb1:.5 r:.5 Bb1:.5 r:.5 r:2");
  ScorePart& tuba = s.parts.emplace_back(score_part(bass_line, I::Tuba, 0.9f));
  tuba.pan = -0.1f;
  tuba.detune_cents = 6;
  tuba.drift_cents = -3;
  return s;
}

Score sting_propaganda() {
  Score s = score_named("sting_propaganda", {{112, 112}, {160, 160}}, -8, 1.2f);
  add_ending_bar(s, excerpt_parts(anthem_band(), 1, 1));
  return s;
}

Score sting_won() {
  Score s = score_named("sting_won", {{112, 100}, {100, 100}, {100, 100}}, -8, 2.2f);
  s.parts = excerpt_parts(anthem_band(), 9, 11);
  return s;
}

Score sting_lost() {
  constexpr std::array<f32, 4> values = {96.0f, 96.0f - 32.0f / 3.0f, 96.0f - 64.0f / 3.0f, 64.0f};
  Score s = score_named("sting_lost", boundary_tempos(values), -8, 2.0f);
  const auto collapsing = [&](std::string notes, Instrument instrument, f32 gain) -> ScorePart& {
    ScorePart& p = s.parts.emplace_back(score_part(std::move(notes), instrument, gain));
    p.detune_cents = 18;
    p.drift_cents = -12;
    return p;
  };
  with_voices(collapsing(stab_third_bar(bars_of(anthem_melody(), 9, 11), "Bb4"), I::Brass, 1.0f), 2, 6);
  collapsing(stab_third_bar(bars_of(anthem_late_bass(), 9, 11), "Bb1"), I::Tuba, 0.9f).pan = -0.1f;
  collapsing(stab_third_bar(bars_of(anthem_chords(), 9, 11), "[F3 Bb3 D4]"), I::Brass, 0.45f).pan = 0.15f;
  s.parts.push_back(
      score_part(fmt::format("r:4 | {} | F2:.5@.5 r:3.5", roll_bar("Bb2", 16, ".25", 0.4f, 0.3f)), I::Timpani, 0.6f));
  s.parts.push_back(score_part("r:4 | C7:4@.4 | r:4", I::Glock, 0.3f));
  return s;
}

Score music_box() {
  std::array<f32, 4> values{};
  values[0] = 84;
  for (usize i = 1; i < values.size(); ++i) values[i] = values[i - 1] * 0.93f * 0.93f * 0.93f * 0.93f;
  Score s = score_named("music_box", boundary_tempos(values), -14, 2.5f);
  ScorePart& box = s.parts.emplace_back(score_part(
      "Bb5:1 D6:.5 C6:.5 Db6:1 F6:1 | Gb6:1.5 F6:.5 Eb6:1 Db6:1 | A5:.75 Bb5:.25 C6:3", I::MusicBox, 1.0f));
  box.last_note = 30;
  return s;
}

Score music_box_daylight() {
  Score s = score_named("music_box_daylight", steady(2, 80), -16, 2.5f);
  s.parts.push_back(score_part("F5:.75 F5:.25 Bb5:.5 D6:.5 F6:2 | Eb6:.75 D6:.25 C6:.75 A5:.25 Bb5:2",
                               I::MusicBox, 1.0f));
  return s;
}

Score sad_trombone() {
  Score s = score_named("sad_trombone", steady(1, 60), -12, 1.0f);
  s.parts.emplace_back(score_part("D4:.6 C#4:.6 C4:.6 B3:1.6 r:.6", I::Trombone, 1.0f)).last_note = 50;
  return s;
}

// ---- the closing song

constexpr std::array<ChartRow, 24> PARTY_CHART = {{
    {"F3 A3 C4 E4", "D2", "", ""},
    {"Bb3 D4 F4 A4", "Bb1", "", ""},
    {"Bb3 D4 F4 A4", "G1", "", ""},
    {"G3 A3 D4 E4", "A1", "G3 A3 C#4 E4", "A1"},
    {"F3 A3 C4 E4", "D2", "", ""},
    {"Bb3 D4 F4 A4", "Bb1", "", ""},
    {"Bb3 D4 F4 A4", "G1", "", ""},
    {"G3 A3 D4 E4", "A1", "G3 A3 C#4 E4", "A1"},
    {"F3 A3 C4 E4", "D2", "", ""},
    {"Bb3 D4 F4 A4", "Bb1", "", ""},
    {"F3 Bb3 D4 G4", "G1", "Bb3 D4 E4 G4", "C2"},
    {"A3 C4 E4 F4", "F1", "G3 A3 C#4 E4", "A1"},
    {"Bb3 D4 F4 A4", "Bb1", "", ""},
    {"G3 C4 D4 E4", "C2", "", ""},
    {"G3 A3 C4 E4", "A1", "", ""},
    {"F3 A3 C4 E4", "D2", "", ""},
    {"Bb3 D4 F4 A4", "Bb1", "", ""},
    {"G3 C4 D4 E4", "C2", "", ""},
    {"G3 A3 D4 E4", "A1", "G3 A3 C#4 E4", "A1"},
    {"F3 A3 C4 E4", "D2", "", ""},
    {"Bb3 D4 F4 A4", "Bb1", "", ""},
    {"Bb3 D4 F4 A4", "G1", "", ""},
    {"G3 A3 D4 E4", "A1", "G3 A3 C#4 E4", "A1"},
    {"F3 A3 D4 E4", "D2", "", ""},
}};

constexpr std::string_view PARTY_VERSE =
    "r:1 D4:.5 F4:.5 A4:1.5 G4:.5 | F4:1 E4:.5 D4:2 r:.5 | r:.5 D4:.5 F4:.5 G4:.5 A4:1 F4:1 | G4:1 F4:.5 E4:2.5 | "
    "r:1 D4:.5 F4:.5 A4:1.5 C5:.5 | Bb4:1 A4:.5 G4:2 r:.5 | r:.5 G4:.5 A4:.5 Bb4:.5 A4:1 F4:1 | E4:1.5 D4:.5 C#4:2";
constexpr std::string_view PARTY_CHORUS =
    "r:.5 A4:.5 Bb4:.5 C5:.5 D5:2 | G4:.5 A4:.5 C5:1 E5:1 D5:1 | C5:1.5 A4:.5 G4:1 E4:1 | F4:3 r:1 | "
    "r:.5 F4:.5 A4:.5 C5:.5 Bb4:1 A4:1 | C5:1 D5:.5 E5:.5 G5:2 | F5:1 E5:1 C#5:1 A4:1 | D5:3 r:1";
constexpr std::string_view PARTY_OUTRO =
    "D4:1.5 E4:.5 F4:.75 G4:.25 A4:1 | Bb4:1 A4:.75 G4:.25 E4:2 | D4:1 r:3";

const ChartRow& chart_row(u32 bar) {
  if (bar < 1 || bar > PARTY_CHART.size()) panic(fmt::format("internal error: entered unreachable code: the chart's bar {}", bar));
  return PARTY_CHART[bar - 1];
}

std::string chord(std::string_view pitches) { return fmt::format("[{}]", pitches); }

}  // namespace

// ---- text operations

std::vector<std::string> split_score_voices(std::string_view notes) {
  std::vector<std::string> voices;
  for (std::string_view piece : voice_pieces(notes)) voices.emplace_back(trimmed_view(piece));
  return voices;
}

std::vector<std::string_view> score_voice_range(std::string_view notes, usize first, usize last) {
  const std::vector<std::string_view> pieces = voice_pieces(notes);
  std::vector<std::string_view> out;
  for (usize voice = std::max<usize>(first, 1); voice <= last && voice <= pieces.size(); ++voice)
    out.push_back(trimmed_view(pieces[voice - 1]));
  return out;
}

std::vector<std::string> swell_tokens(std::string_view note, std::string_view length, usize n, f32 start, f32 end) {
  std::vector<std::string> tokens;
  const f32 steps = n > 1 ? static_cast<f32>(n - 1) : 1.0f;
  for (usize i = 0; i < n; ++i) {
    const f32 level = n == 1 ? start : (end - start) * static_cast<f32>(i) / steps + start;
    tokens.push_back(fmt::format("{}:{}@{:.2f}", note, length, level));
  }
  return tokens;
}

std::vector<std::string> indexed_voices(usize first, usize last, const std::function<std::string(usize)>& voice) {
  std::vector<std::string> voices;
  for (usize i = first; i <= last && i >= first; ++i) voices.push_back(voice(i));
  return voices;
}

std::vector<std::string> numbered_voices(u32 first, u32 last, const std::function<std::string(u32)>& voice) {
  std::vector<std::string> voices;
  if (last < first) return voices;
  for (u32 i = first;; ++i) {
    voices.push_back(voice(i));
    if (i == last) break;
  }
  return voices;
}

std::string bars_of(std::string_view notes, usize first, usize last) {
  return join_pieces(score_voice_range(notes, first, last));
}

std::string stab_third_bar(std::string_view notes, std::string_view sound) {
  std::vector<std::string> bars = split_score_voices(notes);
  if (bars.size() >= 3) bars[2] = fmt::format("{}:.5@.5 r:3.5", sound);
  return join_bars(bars);
}

std::string roll_bar(std::string_view sound, usize count, std::string_view duration, f32 first, f32 last) {
  std::string out;
  for (const std::string& token : swell_tokens(sound, duration, count, first, last)) {
    if (!out.empty()) out += ' ';
    out += token;
  }
  return out;
}

std::string crackle_bar() { return "x:4"; }

// ---- part lists

std::vector<ScorePart> excerpt_parts(std::span<const ScorePart> parts, usize first, usize last) {
  std::vector<ScorePart> out;
  for (const ScorePart& part : parts) {
    if (!parse_score_text(part.notes)) continue;
    const usize bars = split_score_voices(part.notes).size();
    // The part's bars are bars start_bar + 1 ... start_bar + bars of the score.
    const usize from = std::max<usize>(first, part.start_bar + 1);
    const usize to = std::min<usize>(last, part.start_bar + bars);
    if (from > to) continue;
    ScorePart p = part;
    p.notes = bars_of(part.notes, from - part.start_bar, to - part.start_bar);
    p.start_bar = from - first;
    out.push_back(std::move(p));
  }
  return out;
}

void add_parts(Score& score, std::vector<ScorePart> parts) {
  for (ScorePart& p : parts) score.parts.push_back(std::move(p));
}

void add_ending_bar(Score& score, std::vector<ScorePart> parts) {
  for (ScorePart& p : parts) {
    std::string_view ending = "Bb2:2 r:2";
    switch (p.instrument) {
      case I::Brass: ending = p.unison >= 2 ? "Bb4:1.5 r:2.5" : "[F3 Bb3 D4]:1.5 r:2.5"; break;
      case I::Tuba: ending = "Bb1:1.5 r:2.5"; break;
      case I::Snare: ending = "x:1.5@1 r:2.5"; break;
      case I::Crash: ending = "x:4"; break;
      default: break;
    }
    p.notes += " | " + std::string(ending);
  }
  add_parts(score, std::move(parts));
}

std::vector<ScorePart> shift_bars_and_key(std::vector<ScorePart> parts) {
  for (ScorePart& p : parts) {
    p.start_bar += 11;
    if (pitched(p.instrument)) p.transpose += 1;
  }
  return parts;
}

// ---- the closing song

std::span<const ChartRow> party_chart() { return PARTY_CHART; }

bool one_chord_bar(u32 bar) { return bar >= 1 && bar <= 24 && ((PARTY_ONE_CHORD_BARS >> (bar - 1)) & 1) != 0; }

std::string party_comp_bar(u32 bar) {
  const ChartRow& row = chart_row(bar);
  const std::string c = chord(row.first_chord);
  const std::string c2 = row.second_chord.empty() ? c : chord(row.second_chord);
  const bool one = one_chord_bar(bar);
  if (bar <= 3) return c + ":4@.55";
  if (bar == 4) return c + ":2@.55 " + c2 + ":2@.5";
  if (bar == 16) return c + ":1.5@.6 " + c + ":2.25@.4 " + c + ":.25@.3";
  if (bar >= 5 && bar <= 20 && one) return c + ":1.5@.6 " + c + ":2.5@.4";
  if (bar == 8 || bar == 12) return c + ":1.5@.6 " + c + ":.5@.4 " + c2 + ":1.75@.55 " + c2 + ":.25@.3";
  if (bar == 11 || bar == 19) return c + ":1.5@.6 " + c + ":.5@.4 " + c2 + ":1.5@.55 " + c2 + ":.5@.4";
  if (bar == 21) return c + ":4@.5";
  if (bar == 22) return c + ":4@.45";
  if (bar == 23) return c + ":2@.4 " + c2 + ":2@.4";
  if (bar == 24) return c + ":4@.35";
  panic(fmt::format("internal error: entered unreachable code: the chart's bar {}", bar));
}

std::string party_bass_bar(u32 bar) {
  const ChartRow& row = chart_row(bar);
  const std::string b(row.first_bass);
  if (bar <= 3) return "r:4";
  if (bar == 4) return "r:2 A1:1.5@.4 r:.5";
  if (bar <= 20) {
    const std::string slide = (bar == 5 || bar == 9 || bar == 13 || bar == 17) ? "~" : "";
    if (one_chord_bar(bar)) return slide + b + ":1.5 r:1 " + b + ":1 r:.5";
    return slide + b + ":1.5 r:.5 " + std::string(row.second_bass) + ":1.5 r:.5";
  }
  if (bar == 23) return b + ":2 A1:2";
  return b + ":4";
}

std::string party_pad_bar(u32 bar) {
  const ChartRow& row = chart_row(bar);
  if (one_chord_bar(bar)) return fmt::format("[{}]:4", row.first_chord);
  return fmt::format("[{}]:2 [{}]:2", row.first_chord, row.second_chord);
}

std::string accented_hits(std::span<const std::string_view> durations, u32& state) {
  std::string out;
  for (std::string_view d : durations) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const f32 v = (static_cast<f32>(state) * 2.3283064365386963e-10f * 2.0f - 1.0f) * 0.1f + 0.45f;
    out += fmt::format("{}x:{}@{:.2f}", out.empty() ? "" : " ", d, v);
  }
  return out;
}

std::string bar_keys_text(u32 bar) { return party_comp_bar(bar); }
std::string bar_bass_text(u32 bar) { return party_bass_bar(bar); }
std::string bar_pad_text(u32 bar) { return party_pad_bar(bar); }

std::string percussion_bar(u8 line, u32 bar, u32& state) {
  if (line == 7) {
    if (bar == 14 || bar == 16 || bar == 18) return "x:1.75 x:.75 x:1 x:.5";
    if (bar == 20) return "x:1.75 x:.75 x:.5 r:1";
    return "x:1.75 x:.75 x:1.5";
  }
  if (line == 8) {
    if (bar == 12) return "r:1 x:2 x:.25 x:.25@.35 x:.25@.35 x:.25@.35";
    if (bar == 20) return "r:1 x:2 r:1";
    return "r:1 x:2 x:1";
  }
  static constexpr std::array<std::string_view, 4> VERSE = {"1", "1", "1", ".5"};
  static constexpr std::array<std::string_view, 10> BUSY = {".5", ".5", ".5", ".5", ".5", ".25", ".25", ".5", ".25", ".25"};
  static constexpr std::array<std::string_view, 6> LAST = {".5", ".5", ".5", ".5", ".5", ".5"};
  static constexpr std::array<std::string_view, 8> EIGHTHS = {".5", ".5", ".5", ".5", ".5", ".5", ".5", ".5"};
  if (bar >= 5 && bar <= 12) return "r:.5 " + accented_hits(VERSE, state);
  if (bar == 14 || bar == 16 || bar == 18) return accented_hits(BUSY, state);
  if (bar == 20) return accented_hits(LAST, state) + " r:1";
  return accented_hits(EIGHTHS, state);
}

std::string party_drum_part(Instrument instrument) {
  const u8 line = instrument == I::Kick ? 7 : instrument == I::Snap ? 8 : 9;
  u32 state = 45991;
  return party_bars([&](u32 bar) { return percussion_bar(line, bar, state); }, 5, 20);
}

std::string party_bars(const std::function<std::string(u32)>& bar, u32 first, u32 last) {
  return join_bars(numbered_voices(first, last, bar));
}

std::string_view party_of_one_chorus() { return PARTY_CHORUS; }

Score party_of_one() {
  std::vector<std::pair<f32, f32>> tempo = steady(22, 72);
  tempo.emplace_back(72, 66);
  tempo.emplace_back(66, 60);
  Score s = score_named("party_of_one", std::move(tempo), -9, 4.0f);
  s = with_echo(std::move(s), 0.22f);
  s.echo[20] = 0.245f;
  s.echo[21] = 0.27f;
  s.echo[22] = 0.295f;
  s.echo[23] = 0.32f;
  const auto part = [&](std::string notes, u64 start, Instrument instrument, f32 gain) -> ScorePart& {
    ScorePart& p = s.parts.emplace_back(score_part(std::move(notes), instrument, gain));
    p.start_bar = start;
    return p;
  };
  part(party_bars(bar_keys_text, 1, 4), 0, I::Epiano, 0.8f).strum_ms = 25;
  part(party_bars(bar_keys_text, 5, 20), 4, I::Epiano, 0.8f);
  part(party_bars(bar_keys_text, 21, 23), 20, I::Epiano, 0.8f).strum_ms = 25;
  part(party_comp_bar(24), 23, I::Epiano, 0.8f).strum_ms = 60;
  part(party_bars(bar_bass_text, 1, 24), 0, I::Bass, 0.8f);
  part(std::string(PARTY_VERSE), 4, I::HumMm, 0.9f).formant_scale = 1.15f;
  part(std::string(PARTY_CHORUS), 12, I::HumOo, 0.9f).formant_scale = 1.25f;
  part(std::string(PARTY_CHORUS), 12, I::HumOo, 0.225f).transpose = -12;
  part(std::string(PARTY_OUTRO), 20, I::HumMm, 0.85f).formant_scale = 1.15f;
  part(party_drum_part(I::Kick), 4, I::Kick, 0.7f);
  part(party_drum_part(I::Snap), 4, I::Snap, 0.35f).pan = 0.15f;
  part(party_drum_part(I::Hihat), 4, I::Hihat, 0.25f).pan = -0.25f;
  part(party_bars(bar_pad_text, 13, 20), 12, I::Pad, 0.3f);
  part(party_bars(bar_pad_text, 21, 24), 20, I::Pad, 0.3f).tone = 700;
  part(party_bars([](u32) { return crackle_bar(); }, 1, 22), 0, I::Crackle, 11.5f);
  part("x:4 | x:4", 22, I::Hiss, 11.5f);
  return s;
}

// ---- the lookup

Score anthem_score(u8 mood) {
  switch (mood) {
    case 0: return glorious();
    case 1: return proud();
    case 2: return strained();
    default: return pathetic();
  }
}

std::optional<Score> campaign_score(std::string_view name) {
  if (name == "party_of_one") return party_of_one();
  if (name == "anthem_glorious") return anthem_score(0);
  if (name == "anthem_proud") return anthem_score(1);
  if (name == "anthem_strained") return anthem_score(2);
  if (name == "anthem_pathetic") return anthem_score(3);
  if (name == "sting_propaganda") return sting_propaganda();
  if (name == "sting_won") return sting_won();
  if (name == "sting_lost") return sting_lost();
  if (name == "music_box") return music_box();
  if (name == "music_box_daylight") return music_box_daylight();
  if (name == "sad_trombone") return sad_trombone();
  return std::nullopt;
}

}  // namespace wq::audio
