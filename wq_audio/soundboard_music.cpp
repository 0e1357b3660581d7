// The sound board's music stage: every piece of the game's list rendered as the
// music voice holds it, written and checked: the score, finite samples, the
// peak it asks for, silence at both ends, no clicks, the mix table's loudness
// for the main pieces, and the rules particular pieces were composed to meet.

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "wq_audio/campaign_music.h"
#include "wq_audio/music.h"
#include "wq_audio/music_pieces.h"
#include "wq_audio/music_player.h"
#include "wq_audio/music_render.h"
#include "wq_audio/soundboard.h"

namespace wq::audio {

namespace {

struct MixTarget {
  std::string_view piece;
  f32 rms, peak;
};
constexpr std::array<MixTarget, 11> MIX_TABLE = {{
    {"party_of_one", -23.7f, -9},
    {"anthem_glorious", -24.6f, -8},
    {"anthem_proud", -25.1f, -8},
    {"anthem_strained", -24.9f, -8},
    {"anthem_pathetic", -20.7f, -8},
    {"sting_propaganda", -25, -8},
    {"sting_won", -24.7f, -8},
    {"sting_lost", -25.2f, -8},
    {"music_box", -29.1f, -14},
    {"music_box_daylight", -29.9f, -16},
    {"sad_trombone", -20.6f, -12},
}};

constexpr f64 MUSIC_RATE_F = 44100.0;

f64 held_peak(std::span<const f32> s) {
  f64 peak = 0;
  for (f32 v : s)
    if (!std::isnan(v)) peak = std::max(peak, std::abs(static_cast<f64>(v)));
  return peak;
}

// A frame number of a time: cut to a whole number, negative values to 0.
usize frame_of_time(f64 seconds) { return static_cast<usize>(std::max(0.0, std::trunc(seconds * MUSIC_RATE_F))); }

SoundBoardCheck music_check(std::string name, std::string detail, bool passed) {
  return SoundBoardCheck{std::move(name), std::move(detail), passed};
}

// The length of a bar's first beat, the tempo moving linearly over its four beats.
f64 first_beat(std::pair<f32, f32> tempo) {
  const f64 s = tempo.first, e = tempo.second;
  if (std::abs(e - s) < 0.000001) return 60 / s;
  const f64 d = (e - s) / 4;
  return (60 / d) * std::log((s + d) / s);
}

bool music_box_rests_off_b_flat(const Score& score, std::string& token) {
  if (score.parts.empty()) return false;
  std::string_view notes = score.parts.front().notes;
  std::string_view last;
  usize at = 0;
  while (at < notes.size()) {
    const usize start = notes.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    const usize end = std::min(notes.find_first_of(" \t\r\n", start), notes.size());
    last = notes.substr(start, end - start);
    at = end;
  }
  token = std::string(last);
  Result<NoteEvent> event = parse_note_token(last);
  if (!event || event->pitches.empty()) return false;
  const f32 pitch = event->pitches.front();
  i64 whole = 0;
  if (!std::isnan(pitch))
    whole = pitch >= 9.2e18f ? INT64_MAX : pitch <= -9.2e18f ? INT64_MIN : static_cast<i64>(std::trunc(pitch));
  const i64 pitch_class = ((whole % 12) + 12) % 12;
  return pitch_class != 10;
}

bool chorus_rises_from_off_the_beat() {
  Result<ScoreBars> bars = parse_score_text(party_of_one_chorus());
  if (!bars || bars->size() != 8) return false;
  for (usize b : {0u, 4u}) {
    const std::vector<NoteEvent>& bar = (*bars)[b];
    if (bar.empty() || !bar.front().pitches.empty()) return false;
    std::vector<f32> firsts;
    for (const NoteEvent& e : bar)
      if (!e.pitches.empty()) firsts.push_back(e.pitches.front());
    if (firsts.size() >= 2 && std::abs(firsts[1] - firsts[0] + 3) < 0.5f) return false;
  }
  return true;
}

}  // namespace

Result<NoteEvent> parse_note_token(std::string_view token) { return read_note_token(token, TokenChecks::PitchesFirst); }

std::optional<std::pair<f32, f32>> mix_table_targets(std::string_view piece) {
  for (const MixTarget& t : MIX_TABLE)
    if (t.piece == piece) return std::pair{t.rms, t.peak};
  return std::nullopt;
}

std::vector<f32> held_rendering(const Score& score) {
  const SharedPcm pcm = samples_to_pcm16(play_score(score));
  std::vector<f32> held(pcm->size());
  for (usize i = 0; i < held.size(); ++i) held[i] = static_cast<f32>((*pcm)[i]) / 32767.0f;
  return held;
}

std::string piece_note(const Score& score) {
  const std::vector<f64> starts = bar_start_times(score);
  const f64 end = (starts.empty() ? 0.0 : starts.back()) + static_cast<f64>(score.tail);
  return fmt::format("{:.1f} s, {} bars, {} parts", end, score.tempo.size(), score.parts.size());
}

std::vector<SoundBoardCheck> piece_checks(const Score& score, std::span<const f32> s) {
  std::vector<SoundBoardCheck> out;
  const std::string& name = score.name;
  const Result<void> valid = validate_score(score);
  out.push_back(music_check(fmt::format("music {} checks", name), valid ? "" : valid.error().message(), valid.has_value()));

  const bool finite = std::all_of(s.begin(), s.end(), [](f32 v) { return std::isfinite(v); });
  out.push_back(music_check(fmt::format("music {} has no NaN", name), "", finite));

  const f64 peak = held_peak(s);
  const f64 peak_db = s.empty() ? -240.0 : 20 * std::log10(std::max(peak, 1e-12));
  out.push_back(music_check(fmt::format("music {} peak", name),
                            fmt::format("{:.2f} dBFS for {:.1f}", peak_db, score.peak_db),
                            std::abs(peak_db - static_cast<f64>(score.peak_db)) < 0.1));

  const usize n = s.size();
  const bool silent_ends = n >= 4 && s[0] == 0 && s[1] == 0 && s[n - 2] == 0 && s[n - 1] == 0;
  out.push_back(music_check(fmt::format("music {} starts and ends in silence", name), "", silent_ends));

  const bool crackles = std::any_of(score.parts.begin(), score.parts.end(),
                                    [](const ScorePart& p) { return p.instrument == Instrument::Crackle; });
  if (!crackles) {
    const std::vector<Click> clicks = find_clicks(s);
    std::string detail;
    if (!clicks.empty())
      detail = fmt::format("{} clicks, the first at {:.3f} s, {:.2f} of the peak", clicks.size(),
                           static_cast<f64>(clicks.front().sample) / MUSIC_RATE_F, clicks.front().size);
    out.push_back(music_check(fmt::format("music {} has no click", name), detail, clicks.empty()));
  }

  if (const auto targets = mix_table_targets(name)) {
    const auto [rms_target, peak_target] = *targets;
    const f32 p = s.empty() ? -240.0f : static_cast<f32>(20 * std::log10(std::max(peak, 1e-12)));
    f32 r = -120.0f;
    const usize even = n - n % 2;
    if (even >= 2) {
      f64 sum = 0;
      for (usize i = 0; i < even; ++i) sum += static_cast<f64>(s[i]) * s[i];
      r = static_cast<f32>(20 * std::log10(std::max(std::sqrt(sum / static_cast<f64>(even)), 1e-12)));
    }
    out.push_back(music_check(fmt::format("{} peak on the mix table", name),
                              fmt::format("{:.1f} dBFS for {}", p, peak_target), std::abs(p - peak_target) <= 1.5f));
    out.push_back(music_check(fmt::format("{} RMS on the mix table", name),
                              fmt::format("{:.1f} dBFS for {}", r, rms_target), std::abs(r - rms_target) <= 1.5f));
  }

  const std::vector<f64> t = bar_start_times(score);
  const usize frames = n / 2;
  if (name == "music_box") {
    std::string token;
    const bool passed = music_box_rests_off_b_flat(score, token);
    out.push_back(music_check("music_box: stops unresolved, never on Bb", fmt::format("the last note is {}", token), passed));
  } else if (name == "anthem_glorious") {
    const f32 cents = tuning_offset_cents(s, std::min<usize>(49'612, frames), std::min<usize>(59'062, frames), 698.4565);
    out.push_back(music_check("anthem_glorious: in tune", fmt::format("the F5 of bar 1 is {:+.0f} cents off", cents),
                              std::abs(cents) <= 2));
  } else if (name == "anthem_pathetic" && t.size() > 9) {
    const usize from = std::min(frame_of_time(t[9] + 0.3), frames), to = std::min(frame_of_time(t[9] + 1.5), frames);
    const f32 cents = tuning_offset_cents(s, from, std::max(from, to), 466.1638);
    out.push_back(music_check("anthem_pathetic: measurably out of tune",
                              fmt::format("the Bb4 of bar 10 is {:+.0f} cents off", cents), std::abs(cents) >= 10));
  } else if (name == "party_of_one" && t.size() > 24) {
    const usize end = std::min<usize>(frames, 82 * 44'100);
    const usize from = std::min<usize>(74 * 44'100, end);
    const auto [height, when] = loudest_jump(s, from, end);
    out.push_back(music_check(
        "party_of_one: nothing sharp in the last 8 s before black",
        fmt::format("the sharpest 10 ms window, at {:.2f} s, stands {:.1f} dB over the 200 ms around it", when, height),
        height <= 12));
    const std::vector<Click> late = find_clicks(s.subspan(2 * from, 2 * (end - from)));
    out.push_back(music_check("party_of_one: no click in the last 8 s before black", fmt::format("{} clicks", late.size()),
                              late.empty()));
    const std::pair<f32, f32> tempo = score.tempo.size() > 22 ? score.tempo[22] : score.tempo.back();
    const f64 breaks = t[22] + first_beat(tempo) + 0.18;
    const f64 length = score_length(score);
    const bool on_bars = std::abs(13.3 - t[4]) <= 0.5 && std::abs(40.0 - t[12]) <= 0.5 &&
                         std::abs(66.7 - t[20]) <= 0.5 && std::abs(74.5 - breaks) <= 0.5 &&
                         std::abs(77.0 - t[23]) <= 0.5 && t[24] < 82.0 && length > 82.0 &&
                         std::abs(85.0 - length) <= 0.5;
    out.push_back(music_check("party_of_one: the cue points sit on its bars",
                              fmt::format("hum {:.1f}, chorus {:.1f}, outro {:.1f}, breaks {:.1f}, last chord {:.1f}, "
                                          "end {:.1f}",
                                          t[4], t[12], t[20], breaks, t[23], t.back() + static_cast<f64>(score.tail)),
                              on_bars));
    out.push_back(music_check("party_of_one: the chorus rises from off the beat",
                              "bars 13 and 17: a rest on beat 1, and no falling minor third",
                              chorus_rises_from_off_the_beat()));
  }
  return out;
}

namespace {

std::string music_file_path(std::string_view piece) { return fmt::format("music/{}.wav", piece); }

}  // namespace

void add_music_stage(SoundBoard& board, std::span<const std::string> names) {
  for (const std::string& name : names) {
    const std::optional<Score> score = score_by_name(name);
    if (!score) {
      board.checks.push_back(music_check(fmt::format("music {}", name), "listed, but no such piece", false));
      continue;
    }
    std::vector<f32> held = held_rendering(*score);
    for (SoundBoardCheck& c : piece_checks(*score, held)) board.checks.push_back(std::move(c));
    board.files.push_back(SoundBoardFile{music_file_path(name), std::move(held), piece_note(*score), 2});
  }
}

void add_music_stage_paths(std::span<const std::string> names, std::vector<std::string>& out) {
  for (const std::string& name : names)
    if (score_by_name(name)) out.push_back(music_file_path(name));
}

}  // namespace wq::audio
