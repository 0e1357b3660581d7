#include "wq_audio/music_score.h"

#include <cmath>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_base/text.h"

namespace wq::audio {

namespace {

// The byte length of a white-space character at `i` (ASCII or any other
// Unicode white space written in UTF-8), 0 when there is none.
usize white_at(std::string_view s, usize i) {
  const auto b = [&](usize k) { return i + k < s.size() ? static_cast<u8>(s[i + k]) : u8{0}; };
  const u8 c = b(0);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;
  if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && b(1) == 0x80) {
    const u8 d = b(2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::vector<std::string_view> split_white(std::string_view s) {
  std::vector<std::string_view> out;
  usize i = 0, start = 0;
  bool in_word = false;
  while (i < s.size()) {
    const usize w = white_at(s, i);
    if (w > 0) {
      if (in_word) out.push_back(s.substr(start, i - start));
      in_word = false;
      i += w;
    } else {
      if (!in_word) start = i;
      in_word = true;
      ++i;
    }
  }
  if (in_word) out.push_back(s.substr(start));
  return out;
}

Result<f32> parse_length(std::string_view text) {
  const auto refuse = [&] { return fail(fmt::format("`{}` is not a length", text)); };
  f32 value = 0;
  if (usize slash = text.find('/'); slash != std::string_view::npos) {
    auto a = read_f32(text.substr(0, slash));
    auto b = read_f32(text.substr(slash + 1));
    if (!a || !b || !(*b > 0)) return refuse();
    value = *a / *b;
  } else {
    auto v = read_f32(text);
    if (!v) return refuse();
    value = *v;
  }
  if (!std::isfinite(value) || !(value > 0)) return refuse();
  return value;
}

// The tempo change per beat of a bar whose tempo moves from s to e; whether it
// moves at all.
bool tempo_moves(f64 s, f64 e) { return std::abs(e - s) >= 0.000001; }

}  // namespace

std::string_view instrument_name(Instrument instrument) {
  switch (instrument) {
    case Instrument::HumMm: return "hum_mm";
    case Instrument::HumOo: return "hum_oo";
    case Instrument::HumAh: return "hum_ah";
    case Instrument::Epiano: return "epiano";
    case Instrument::Pad: return "pad";
    case Instrument::Bass: return "bass";
    case Instrument::Kick: return "kick";
    case Instrument::Snap: return "snap";
    case Instrument::Hihat: return "hihat";
    case Instrument::Crackle: return "crackle";
    case Instrument::Brass: return "brass";
    case Instrument::Tuba: return "tuba";
    case Instrument::Snare: return "snare";
    case Instrument::Crash: return "crash";
    case Instrument::HandCymbals: return "hand_cymbals";
    case Instrument::Timpani: return "timpani";
    case Instrument::Glock: return "glock";
    case Instrument::MusicBox: return "music_box";
    case Instrument::Kazoo: return "kazoo";
    case Instrument::Trombone: return "trombone";
    case Instrument::Hiss: return "hiss";
  }
  return "?";
}

std::span<const Instrument> demo_instrument_order() { return DEMO_INSTRUMENT_ORDER; }

Result<f32> parse_pitch(std::string_view word) {
  if (word == "x") return 60.0f;
  static constexpr i64 BASE[] = {21, 23, 12, 14, 16, 17, 19};  // A to G
  if (word.empty() || word[0] < 'A' || word[0] > 'G') return fail(fmt::format("`{}` is not a pitch", word));
  i64 note = BASE[word[0] - 'A'];
  std::string_view rest = word.substr(1);
  if (!rest.empty() && (rest[0] == 'b' || rest[0] == '#')) {
    note += rest[0] == 'b' ? -1 : 1;
    rest.remove_prefix(1);
  }
  auto octave = read_signed<i32>(rest);
  if (!octave) return fail(fmt::format("`{}` has no octave", word));
  return static_cast<f32>(note + 12 * static_cast<i64>(*octave));
}

Result<NoteEvent> read_note_token(std::string_view token, TokenChecks order) {
  NoteEvent event;
  if (!token.empty() && token[0] == '~') {
    event.scoop = true;
    token.remove_prefix(1);
  }
  std::string_view pitch_text, after;
  if (!token.empty() && token[0] == '[') {
    const usize close = token.find(']');
    if (close == std::string_view::npos) return fail(fmt::format("`{}`: a chord without its `]`", token));
    // The board's reader also wants something after the colon.
    const usize least = order == TokenChecks::PitchesFirst ? close + 2 : close + 1;
    if (least >= token.size() || token[close + 1] != ':')
      return fail(fmt::format("`{}`: a chord without its length", token));
    pitch_text = token.substr(1, close - 1);
    after = token.substr(close + 2);
  } else {
    const usize colon = token.find(':');
    if (colon == std::string_view::npos) return fail(fmt::format("`{}` has no length", token));
    pitch_text = token.substr(0, colon);
    after = token.substr(colon + 1);
  }
  const auto read_pitches = [&]() -> Result<void> {
    if (pitch_text == "r") return {};
    const auto words = split_white(pitch_text);
    if (words.empty()) return fail(fmt::format("`{}`: an empty chord", token));
    if (!(words.size() == 1 && words[0] == "r"))
      for (std::string_view word : words) event.pitches.push_back(WQ_TRY(parse_pitch(word)));
    return {};
  };
  if (order == TokenChecks::PitchesFirst) WQ_CHECK(read_pitches());
  std::string_view length_text = after;
  if (usize at = after.find('@'); at != std::string_view::npos) {
    length_text = after.substr(0, at);
    const std::string_view velocity_text = after.substr(at + 1);
    auto velocity = read_f32(velocity_text);
    if (!velocity) return fail(fmt::format("`{}`: `{}` is not a velocity", token, velocity_text));
    if (!(*velocity >= 0 && *velocity <= 1)) return fail(fmt::format("`{}`: a velocity is 0 to 1", token));
    event.has_velocity = true;
    event.velocity = *velocity;
  }
  if (order == TokenChecks::VelocityFirst) WQ_CHECK(read_pitches());
  event.beats = WQ_TRY(parse_length(length_text));
  return event;
}

Result<NoteEvent> parse_note_event(std::string_view token) { return read_note_token(token, TokenChecks::VelocityFirst); }

Result<ScoreBars> parse_score_text(std::string_view text) {
  std::vector<std::string_view> bar_texts;
  for (usize start = 0;;) {
    const usize bar = text.find('|', start);
    bar_texts.push_back(text.substr(start, bar == std::string_view::npos ? bar : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (bar_texts.size() > 1 && split_white(bar_texts.back()).empty()) bar_texts.pop_back();

  ScoreBars bars;
  for (usize b = 0; b < bar_texts.size(); ++b) {
    const usize number = b + 1;
    const auto tokens = split_white(bar_texts[b]);
    std::vector<NoteEvent> events;
    for (usize t = 0; t < tokens.size(); ++t) {
      std::string joined(tokens[t]);
      if (joined.find('[') != std::string::npos) {
        while (joined.find(']') == std::string::npos) {
          if (t + 1 >= tokens.size()) return fail(fmt::format("bar {}: `{}` never closes", number, joined));
          joined += ' ';
          joined += tokens[++t];
        }
      }
      auto event = parse_note_event(joined);
      if (!event) return fail(fmt::format("bar {}: {}", number, event.error().message()));
      events.push_back(std::move(*event));
    }
    f32 sum = 0;
    for (const NoteEvent& e : events) sum += e.beats;
    if (std::abs(sum - 4.0f) > 0.001f)
      return fail(fmt::format("bar {} holds {} beats, not 4", number, fmt_display_f32(sum)));
    bars.push_back(std::move(events));
  }
  return bars;
}

Result<void> validate_score(const Score& score) {
  bool tempos_ok = !score.tempo.empty();
  for (const auto& [s, e] : score.tempo) tempos_ok = tempos_ok && s > 0 && e > 0;
  if (!tempos_ok) return fail(fmt::format("{}: every bar needs a tempo above 0", score.name));
  const usize bars = score.tempo.size();
  if (!score.echo.empty() && score.echo.size() != bars)
    return fail(fmt::format("{}: the echo has {} bars of {}", score.name, score.echo.size(), bars));
  for (usize i = 0; i < score.parts.size(); ++i) {
    const ScorePart& part = score.parts[i];
    auto parsed = parse_score_text(part.notes);
    if (!parsed)
      return fail(fmt::format("{} part {} ({}): {}", score.name, i, instrument_name(part.instrument),
                              parsed.error().message()));
    if (part.start_bar > bars || parsed->size() > bars - part.start_bar)
      return fail(fmt::format("{} part {}: runs past bar {}", score.name, i, bars));
  }
  return {};
}

std::vector<f64> bar_start_times(const Score& score) {
  std::vector<f64> out;
  out.reserve(score.tempo.size() + 1);
  f64 t = 0;
  out.push_back(t);
  for (const auto& [start, end] : score.tempo) {
    const f64 s = start, e = end;
    if (!tempo_moves(s, e)) {
      t += 240 / s;
    } else {
      const f64 k = (e - s) / 4;
      t += (60 / k) * std::log((4 * k + s) / s);
    }
    out.push_back(t);
  }
  return out;
}

f64 score_length(const Score& score) {
  const auto times = bar_start_times(score);
  return (score.tempo.empty() ? 0.0 : times.back()) + static_cast<f64>(score.tail);
}

Score with_echo(Score score, f32 amount) {
  score.echo.assign(score.tempo.size(), amount);
  return score;
}

}  // namespace wq::audio
