#pragma once
// The campaign's own music, written in code as note-string scores: the national
// anthem in its four moods and the three stings cut from it, the music boxes,
// the sad trombone and the closing song `party_of_one` with its chord chart and
// its percussion bars. Every score is built afresh on each request.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_audio/music_score.h"

namespace wq::audio {

// The campaign's piece of that name (exact, case-sensitive), or none.
std::optional<Score> campaign_score(std::string_view name);
// 0 glorious, 1 proud, 2 strained, 3 pathetic.
Score anthem_score(u8 mood);

// ---- text operations on note strings

// The pieces between the text's bars, each trimmed, in order; two bars in a row
// give an empty piece, a text without a bar one piece.
std::vector<std::string> split_score_voices(std::string_view notes);
// Pieces first to last (from 1) of that split, trimmed, borrowed from `notes`;
// fewer when the text has fewer.
std::vector<std::string_view> score_voice_range(std::string_view notes, usize first, usize last);
// `n` tokens "{note}:{length}@{level}", the levels in equal steps from `start`
// to `end` with two decimals (one token at `start` when n is 1).
std::vector<std::string> swell_tokens(std::string_view note, std::string_view length, usize n, f32 start, f32 end);
// The callback's text for each index first to last, in order; none when
// last < first.
std::vector<std::string> indexed_voices(usize first, usize last, const std::function<std::string(usize)>& voice);
// The voice maker's text for each index first to last, in order.
std::vector<std::string> numbered_voices(u32 first, u32 last, const std::function<std::string(u32)>& voice);

// Bars first to last (from 1) joined with " | ".
std::string bars_of(std::string_view notes, usize first, usize last);
// The third bar replaced by a weak stab of `sound` and silence.
std::string stab_third_bar(std::string_view notes, std::string_view sound);
// `count` hits of `sound` lasting `duration`, levels in equal steps from first to last.
std::string roll_bar(std::string_view sound, usize count, std::string_view duration, f32 first, f32 last);
std::string crackle_bar();

// ---- part lists

// Of every part, the bars inside bars first to last of the score (from 1);
// parts with none there, or whose notes do not parse, are dropped.
std::vector<ScorePart> excerpt_parts(std::span<const ScorePart> parts, usize first, usize last);
void add_parts(Score& score, std::vector<ScorePart> parts);
// One closing bar on every part, by instrument, then the parts added.
void add_ending_bar(Score& score, std::vector<ScorePart> parts);
// Eleven bars later and, for the pitched parts, a semitone higher.
std::vector<ScorePart> shift_bars_and_key(std::vector<ScorePart> parts);

// ---- the closing song

struct ChartRow {
  std::string_view first_chord, first_bass, second_chord, second_bass;
};
// Row n - 1 for bar n of the closing song.
std::span<const ChartRow> party_chart();
// Bars with one chord: bit n - 1 for bar n; kept in step with the chart.
inline constexpr u32 PARTY_ONE_CHORD_BARS = 0xBBF377;
bool one_chord_bar(u32 bar);

// One bar (1 to 24) of the electric piano, the bass and the pad.
std::string party_comp_bar(u32 bar);
std::string party_bass_bar(u32 bar);
std::string party_pad_bar(u32 bar);
// The same three voices as the chart's bar texts that the song's runs of bars
// are built from.
std::string bar_keys_text(u32 bar);
std::string bar_bass_text(u32 bar);
std::string bar_pad_text(u32 bar);
// One bar (5 to 20) of the kick (line 7), the snap (8) or the hi-hat (any
// other line); the hi-hat draws its levels from `state`.
std::string percussion_bar(u8 line, u32 bar, u32& state);
// The durations' hits with levels drawn from `state`, one draw a hit.
std::string accented_hits(std::span<const std::string_view> durations, u32& state);
// The drum line over bars 5 to 20 (seed 45991 for the hi-hat).
std::string party_drum_part(Instrument instrument);
// Bars first to last of a builder, joined with " | ".
std::string party_bars(const std::function<std::string(u32)>& bar, u32 first, u32 last);
// The chorus the song is built from (and the sound board parses again).
std::string_view party_of_one_chorus();
Score party_of_one();

}  // namespace wq::audio
