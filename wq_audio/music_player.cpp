#include "wq_audio/music_player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "wq_audio/clip.h"
#include "wq_audio/music_voices.h"
#include "wq_base/log.h"

namespace wq::audio {

namespace {

constexpr std::string_view LOG_MUSIC = "wq_app::music";

u32 mix(u32 key, u32 event_seed) {
  u32 h = (key * 0xC2B2AE3Du) ^ event_seed;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h | 1u;
}

usize frame_at(f32 seconds) { return music_frames(seconds); }

// Adds a voice's buffer into the output from `start`, cut at the output's end.
void mix_voice(std::vector<f32>& out, const std::vector<f32>& voice, bool stereo, usize start, f32 g, f32 pan) {
  const usize frames = out.size() / 2;
  if (start >= frames) return;
  if (stereo) {
    const usize n = std::min(voice.size() / 2, frames - start);
    for (usize k = 0; k < n; ++k) {
      out[2 * (start + k)] += g * voice[2 * k];
      out[2 * (start + k) + 1] += g * voice[2 * k + 1];
    }
    return;
  }
  const f32 angle = (std::clamp(pan, -1.0f, 1.0f) + 1) * std::numbers::pi_v<f32> / 4;
  const f32 left = g * std::cos(angle), right = g * std::sin(angle);
  const usize n = std::min(voice.size(), frames - start);
  for (usize k = 0; k < n; ++k) {
    out[2 * (start + k)] += left * voice[k];
    out[2 * (start + k) + 1] += right * voice[k];
  }
}

f32 unison_cents(const ScorePart& part, u32 v) {
  if (part.unison < 2) return 0;
  return ((2.0f * static_cast<f32>(v)) / static_cast<f32>(part.unison - 1) - 1) * part.unison_cents;
}

f32 unison_pan(const ScorePart& part, f32 cents) {
  return part.pan + (part.unison >= 2 ? cents * 0.3f / std::max(part.unison_cents, 0.001f) : 0.0f);
}

struct PendingHumNote {
  u64 event = 0;
  f32 offset = 0, duration = 0, freq = 0, velocity = 0;
};

// Sings a hum part's gathered phrase once per unison voice, then empties it.
void hum_phrase(std::vector<f32>& out, const ScorePart& part, usize part_index, usize phrase_start,
                std::vector<PendingHumNote>& phrase) {
  if (!is_hum(part.instrument) || phrase.empty()) {
    phrase.clear();
    return;
  }
  const u32 part_seed = static_cast<u32>(part_index) * 0x9E3779B1u;
  const u32 event_seed = (static_cast<u32>(phrase[0].event) * 0x85EBCA77u) ^ part_seed;
  const f32 g = part.gain / static_cast<f32>(part.unison);
  std::vector<HumSegment> segments(phrase.size());
  for (u32 v = 0; v < part.unison; ++v) {
    const f32 cents = unison_cents(part, v);
    const f32 ratio = std::exp2(cents / 1200);
    for (usize i = 0; i < phrase.size(); ++i)
      segments[i] = {phrase[i].offset, phrase[i].duration, phrase[i].freq * ratio, phrase[i].velocity};
    const auto voice =
        hum_voice(segments, static_cast<u8>(part.instrument), part.formant_scale, mix(99 + v, event_seed));
    mix_voice(out, voice, false, phrase_start, g, unison_pan(part, cents));
  }
  phrase.clear();
}

void play_part(std::vector<f32>& out, const Score& score, const std::vector<f64>& starts, usize part_index) {
  const ScorePart& part = score.parts[part_index];
  auto parsed = parse_score_text(part.notes);
  if (!parsed) return;
  usize total = 0;
  for (const auto& bar : *parsed) total += bar.size();
  const u32 part_seed = static_cast<u32>(part_index) * 0x9E3779B1u;
  const bool hum = is_hum(part.instrument);
  const bool stereo = renders_stereo(part.instrument);
  const f32 g = part.gain / static_cast<f32>(part.unison);
  std::vector<PendingHumNote> phrase;
  usize phrase_start = 0;
  u64 n = 0;
  for (usize b = 0; b < parsed->size(); ++b) {
    const usize a = static_cast<usize>(part.start_bar) + b;
    const f64 s = score.tempo[a].first, e = score.tempo[a].second;
    const f64 bar_time = starts[a];
    const f32 bar_number = static_cast<f32>(a);
    f64 p = 0;
    for (const NoteEvent& event : (*parsed)[b]) {
      const f64 length = event.beats;
      f64 from = 0, to = 0;
      if (std::abs(e - s) < 0.000001) {
        from = p * 60 / s;
        to = (p + length) * 60 / s;
      } else {
        const f64 k = (e - s) * 0.25;
        from = (60 / k) * std::log((s + k * p) / s);
        to = (60 / k) * std::log((s + k * (p + length)) / s);
      }
      p += length;
      const f64 event_start = bar_time + from;
      const f32 event_length = static_cast<f32>((bar_time + to) - event_start);
      const f32 start_f32 = static_cast<f32>(event_start);
      const f32 velocity = event.has_velocity ? event.velocity : part.default_velocity;
      if (hum && event.pitches.size() != 1 && !phrase.empty()) hum_phrase(out, part, part_index, phrase_start, phrase);
      ++n;
      const u32 event_seed = (static_cast<u32>(n) * 0x85EBCA77u) ^ part_seed;
      const bool last = n == total;
      for (usize i = 0; i < event.pitches.size(); ++i) {
        f32 scatter = 0;
        if (part.detune_cents > 0) {
          const u32 h = xorshift32(mix(static_cast<u32>(i), event_seed));
          const f32 u = static_cast<f32>(h) * 0x1p-32f;
          scatter = (2 * u - 1) * part.detune_cents;
        }
        const f32 base = 440 * std::exp2((event.pitches[i] + part.transpose - 69) / 12);
        const f32 freq = std::exp2((part.drift_cents * bar_number + scatter) / 1200) * base;
        // An octave the parser takes but no float holds sounds nothing.
        if (!(std::isfinite(freq) && freq > 0)) continue;
        const f32 strum = part.strum_ms / 1000 * static_cast<f32>(i);
        const usize start_sample = frame_at(start_f32 + strum);
        const f32 duration = event_length - strum;
        if (hum && event.pitches.size() == 1) {
          if (phrase.empty()) phrase_start = start_sample;
          phrase.push_back({n, static_cast<f32>(start_sample - phrase_start) / 44100.0f, duration, freq, velocity});
          continue;
        }
        for (u32 v = 0; v < part.unison; ++v) {
          const f32 cents = unison_cents(part, v);
          const VoiceRequest request{event_start,
                                     freq * std::exp2(cents / 1200),
                                     duration,
                                     velocity,
                                     mix(v + 8 * static_cast<u32>(i), event_seed),
                                     part.tone,
                                     last ? part.last_note : 0.0f,
                                     last ? score.tail : 0.0f,
                                     event.scoop};
          const auto voice = render_voice(part.instrument, request);
          mix_voice(out, voice, stereo, start_sample, g, unison_pan(part, cents));
        }
      }
    }
  }
  if (!phrase.empty()) hum_phrase(out, part, part_index, phrase_start, phrase);
}

struct EchoPoint {
  usize frame;
  f32 amount;
};

std::vector<EchoPoint> echo_points(const Score& score, const std::vector<f64>& starts) {
  std::vector<EchoPoint> points;
  for (usize i = 0; i < score.tempo.size(); ++i)
    points.push_back({frame_at(static_cast<f32>(starts[i])), score.echo[i]});
  return points;
}

// Two taps, 3925 and 4983 frames late, crossed between the channels through a
// soft low-pass, at the bar's amount (gliding from bar to bar).
void bar_echo(std::vector<f32>& out, const std::vector<EchoPoint>& points) {
  std::vector<f32> line_a(3925, 0.0f), line_b(4983, 0.0f);
  usize pos_a = 0, pos_b = 0, point = 0;
  f32 l0 = 0, l1 = 0;
  const usize frames = out.size() / 2;
  for (usize f = 0; f < frames; ++f) {
    const f32 a = line_a[pos_a], c = line_b[pos_b];
    l0 += (0.2f * a + 0.8f * c - l0) * 0.32896394f;
    l1 += (0.8f * a + 0.2f * c - l1) * 0.32896394f;
    line_a[pos_a] = out[2 * f] + 0.42f * l1;
    line_b[pos_b] = out[2 * f + 1] + 0.42f * l0;
    pos_a = pos_a + 1 == line_a.size() ? 0 : pos_a + 1;
    pos_b = pos_b + 1 == line_b.size() ? 0 : pos_b + 1;
    while (point + 1 < points.size() && points[point + 1].frame <= f) ++point;
    f32 w = points[point].amount;
    if (point + 1 < points.size() && points[point + 1].frame > points[point].frame && f >= points[point].frame) {
      const auto& here = points[point];
      const auto& next = points[point + 1];
      w += (next.amount - w) * static_cast<f32>(f - here.frame) / static_cast<f32>(next.frame - here.frame);
    }
    out[2 * f] += w * a;
    out[2 * f + 1] += w * c;
  }
}

void normalise(std::vector<f32>& out, f32 peak_db) {
  f32 m = 0;
  for (f32 x : out)
    if (!std::isnan(x)) m = std::max(m, std::abs(x));
  if (!(m > 0) || !std::isfinite(m)) return;
  const f32 scale = std::pow(10.0f, peak_db / 20) / m;
  for (f32& x : out) x *= scale;
}

void edge_fades(std::vector<f32>& out) {
  const usize frames = out.size() / 2;
  if (frames == 0) return;
  const usize fade = std::min<usize>(frames, 2205);
  const f64 pi = std::numbers::pi;
  for (usize j = 0; j < frames; ++j) {
    f64 h = 1;
    const f64 t = static_cast<f64>(j) / 44100;
    if (t < 0.005) h = 0.5 - 0.5 * std::cos(pi * t / 0.005);
    if (j + fade >= frames) h *= 0.5 - 0.5 * std::cos(pi * static_cast<f64>(frames - j) / static_cast<f64>(fade));
    if (h == 1) continue;
    out[2 * j] = static_cast<f32>(out[2 * j] * h);
    out[2 * j + 1] = static_cast<f32>(out[2 * j + 1] * h);
  }
  out[2 * frames - 2] = 0;
  out[2 * frames - 1] = 0;
}

}  // namespace

usize score_frames(const Score& score) {
  const auto starts = bar_start_times(score);
  const f64 end = score.tempo.empty() ? 0.0 : starts.back();
  return music_frames(static_cast<f32>(end + static_cast<f64>(score.tail)));
}

std::vector<f32> play_score(const Score& score) {
  std::vector<f32> out(2 * score_frames(score), 0.0f);
  if (auto checked = validate_score(score); !checked) {
    log::warn(LOG_MUSIC, "music: {}", checked.error().message());
    edge_fades(out);
    return out;
  }
  const auto starts = bar_start_times(score);
  for (usize i = 0; i < score.parts.size(); ++i) play_part(out, score, starts, i);
  if (!score.echo.empty()) bar_echo(out, echo_points(score, starts));
  normalise(out, score.peak_db);
  edge_fades(out);
  return out;
}

}  // namespace wq::audio
