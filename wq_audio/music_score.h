#pragma once
// The game's music as text: the instruments, a piece's score with its parts in
// note strings, the parser that turns a note string into bars of note events,
// the check that a whole piece is playable, and the seconds at which its bars
// start.
//
// A note string is bars split at "|", each of exactly 4 beats, each token one of
// PITCH:LENGTH, [PITCH PITCH ...]:LENGTH or r:LENGTH, optionally followed by
// "@VELOCITY" and preceded by "~" (the bass scoops up into the note). Pitches are
// note names ("C4", "Bb1", "C#4") or "x", the hit word of the drums (note 60).
// Lengths are beats, decimal or a fraction ("1/3"). Every failure is an English
// sentence; nothing here logs.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::audio {

// One byte. The three hums share one voice and differ in their vowel (tags 0,
// 1 and 2, the vowel table's order); tag 5 is unused.
enum class Instrument : u8 {
  HumMm = 0,
  HumOo = 1,
  HumAh = 2,
  Epiano = 3,
  Pad = 4,
  Bass = 6,
  Kick = 7,
  Snap = 8,
  Hihat = 9,
  Crackle = 10,
  Brass = 11,
  Tuba = 12,
  Snare = 13,
  Crash = 14,
  HandCymbals = 15,
  Timpani = 16,
  Glock = 17,
  MusicBox = 18,
  Kazoo = 19,
  Trombone = 20,
  Hiss = 21,
};

// "epiano", "hum_mm", "hand_cymbals", ...
std::string_view instrument_name(Instrument instrument);
constexpr bool is_hum(Instrument i) { return static_cast<u8>(i) <= 2; }

// The 21 instruments in the order the demo pieces are built, searched and listed.
inline constexpr std::array<Instrument, 21> DEMO_INSTRUMENT_ORDER = {
    Instrument::Epiano,  Instrument::Pad,   Instrument::HumMm,       Instrument::HumOo,   Instrument::HumAh,
    Instrument::Bass,    Instrument::Kick,  Instrument::Snap,        Instrument::Hihat,   Instrument::Crackle,
    Instrument::Brass,   Instrument::Tuba,  Instrument::Snare,       Instrument::Crash,   Instrument::HandCymbals,
    Instrument::Timpani, Instrument::Glock, Instrument::MusicBox,    Instrument::Kazoo,   Instrument::Trombone,
    Instrument::Hiss,
};
std::span<const Instrument> demo_instrument_order();

struct ScorePart {
  std::string notes;
  u64 start_bar = 0;
  u8 unison = 1;
  f32 unison_cents = 0;
  f32 default_velocity = 0.7f;
  f32 gain = 1;
  f32 pan = 0;
  f32 transpose = 0;
  f32 detune_cents = 0;
  f32 drift_cents = 0;
  f32 tone = 1200;
  f32 formant_scale = 1;
  f32 strum_ms = 0;
  f32 last_note = 0;
  Instrument instrument = Instrument::Epiano;
};

struct Score {
  std::vector<std::pair<f32, f32>> tempo;  // (start bpm, end bpm) per bar
  std::vector<ScorePart> parts;            // in mix order
  std::vector<f32> echo;                   // one amount per bar, or empty
  std::string name;
  f32 peak_db = -9;
  f32 tail = 1.5f;
};

struct NoteEvent {
  std::vector<f32> pitches;  // note numbers (69 is A4); empty for a rest
  bool has_velocity = false;
  f32 velocity = 0;
  f32 beats = 0;
  bool scoop = false;
  friend bool operator==(const NoteEvent&, const NoteEvent&) = default;
};

using ScoreBars = std::vector<std::vector<NoteEvent>>;

Result<f32> parse_pitch(std::string_view word);
Result<NoteEvent> parse_note_event(std::string_view token);
// The order of a token's checks. The scores' parser reads the velocity before
// the pitches, and a chord's colon may end the token (an empty length); the
// sound board's token reader reads the pitches first and wants a character
// after a chord's colon.
enum class TokenChecks : u8 { VelocityFirst, PitchesFirst };
Result<NoteEvent> read_note_token(std::string_view token, TokenChecks order);
Result<ScoreBars> parse_score_text(std::string_view text);

// Nothing, or the first problem that keeps the piece from playing.
Result<void> validate_score(const Score& score);

// The start of every bar in seconds, then the end of the last one.
std::vector<f64> bar_start_times(const Score& score);
// The last bar's end (0 for no bars) plus the tail.
f64 score_length(const Score& score);
// The score with the same echo amount in every bar.
Score with_echo(Score score, f32 amount);

}  // namespace wq::audio
