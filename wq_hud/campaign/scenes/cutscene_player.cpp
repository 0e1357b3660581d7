#include "wq_hud/campaign/scenes/cutscene_player.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

namespace wq::hud::campaign {

namespace {

namespace film = cutscene_event;

bool is_film_stop(const CutsceneSegment& s) { return s.kind == 2; }
bool is_film_shot(const CutsceneSegment& s) { return s.kind == 1; }

void finish_film(CutscenePlayer& p) {
  if (p.finished) return;
  p.finished = true;
  p.delayed.clear();
  p.events.emplace_back(film::Finished{});
}

bool film_stop_before(const CutscenePlayer& p, usize index) {
  for (usize k = 0; k < index && k < p.segments.size(); ++k)
    if (is_film_stop(p.segments[k])) return true;
  return false;
}

template <class Pred>
std::optional<usize> first_film_segment(const CutscenePlayer& p, Pred pred) {
  for (usize k = 0; k < p.segments.size(); ++k)
    if (pred(p.segments[k])) return k;
  return std::nullopt;
}

std::optional<usize> epitaph_index(const CutscenePlayer& p) {
  return first_film_segment(p, [](const CutsceneSegment& s) { return is_film_stop(s) && s.sub == 0; });
}

f32 film_clamp01(f32 x) { return std::clamp(x, 0.0f, 1.0f); }

// A level moving from `from` to `to` over `length` seconds from `start`.
struct LevelMove {
  f32 start = 0, from = 0, to = 0, length = 0;
  bool runs_at(f32 t) const { return length > 0 && t < start + length; }
  f32 at(f32 t) const { return length > 0 ? from + (to - from) * film_clamp01((t - start) / length) : to; }
};

}  // namespace

std::vector<film::Sound> cutscene_phrase(u8 index) {
  switch (index) {
    case 0: return {{0, 0.55f, 0.55f, 34, true}};
    case 1: return {{0, 0.7f, 1.0f, 33, false}};
    case 2: return {{0, 0.8f, 1.3f, 6, false}, {0.2f, 0.8f, 1.3f, 6, false}};
    case 3: return {{0, 0.9f, 0.7f, 19, false}};
    case 4: return {{0, 0.45f, 2.2f, 6, false}};
    case 5: return {{0, 1.0f, 0.75f, 20, false}, {0.24f, 0.35f, 0.72f, 20, true}, {0.5f, 0.14f, 0.7f, 20, true}};
    case 6: return {{0, 0.5f, 0.55f, 19, true}, {0.05f, 0.25f, 1.5f, 33, true}};
    default: return {};
  }
}

f64 cutscene_segment_start(const CutscenePlayer& player, usize index) {
  f64 m = -6;
  for (usize k = 0; k < index && k < player.segments.size(); ++k) m += player.segments[k].duration;
  return m;
}

void cutscene_fire_cue(CutscenePlayer& p, const CutsceneCue& cue) {
  switch (cue.type) {
    case 4:
      if (cue.index == 1 && p.own_music) return;
      p.events.emplace_back(film::Music{cue.index});
      return;
    case 5: p.events.emplace_back(film::Fade{cue.value}); return;
    case 7:
      for (const film::Sound& s : cutscene_phrase(cue.index)) {
        if (s.delay <= 0)
          p.events.emplace_back(s);
        else
          p.delayed.emplace_back(p.total + s.delay, s);
      }
      return;
    default: return;
  }
}

void cutscene_enter(CutscenePlayer& p, usize index, f64 leftover) {
  while (index < p.segments.size()) {
    p.current = index;
    p.time = 0;
    const CutsceneSegment& s = p.segments[index];
    if (is_film_stop(s) && s.sub == 0) cutscene_fire_cue(p, CutsceneCue{.type = 4, .index = 1});
    if (is_film_shot(s))
      for (const CutsceneCue& cue : s.cues)
        if (cue.at > -1 && cue.at <= leftover) cutscene_fire_cue(p, cue);
    p.time = leftover;
    if (is_film_stop(s) || leftover < s.duration) return;
    leftover -= s.duration;
    ++index;
  }
  finish_film(p);
}

void cutscene_advance(CutscenePlayer& p, f64 dt, bool music_known, f64 music_position) {
  if (p.finished) return;
  p.total += dt;
  std::vector<std::pair<f64, film::Sound>> waiting;
  for (auto& [due, sound] : p.delayed) {
    if (due <= p.total)
      p.events.emplace_back(sound);
    else
      waiting.emplace_back(due, sound);
  }
  p.delayed = std::move(waiting);
  if (p.current >= p.segments.size()) {
    finish_film(p);
    return;
  }
  const CutsceneSegment& s = p.segments[p.current];
  f64 next = p.time + dt;
  if (is_film_stop(s)) {
    p.time = next;
    return;
  }
  if (p.sync == SYNC_FOLLOW && !film_stop_before(p, p.current) && music_known) {
    const f64 target = music_position + MUSIC_SCENE_SECOND - cutscene_segment_start(p, p.current);
    if (!p.music_seen || music_position > p.music_last) next = std::max(p.time, target);
    p.music_seen = true;
    p.music_last = music_position;
  }
  if (is_film_shot(s))
    for (const CutsceneCue& cue : s.cues)
      if (p.time < cue.at && cue.at <= next) cutscene_fire_cue(p, cue);
  p.time = next;
  if (p.time >= s.duration) cutscene_enter(p, p.current + 1, p.time - s.duration);
}

void cutscene_skip(CutscenePlayer& p) {
  const std::optional<usize> epitaph = epitaph_index(p);
  if (epitaph && *epitaph > p.current) {
    p.delayed.clear();
    if (!(p.own_music && p.sync == SYNC_OWN)) p.events.emplace_back(film::Fade{1.0f});
    cutscene_enter(p, *epitaph, 0);
    return;
  }
  finish_film(p);
}

bool cutscene_go_on(CutscenePlayer& p) {
  if (p.finished || p.current >= p.segments.size()) return false;
  const CutsceneSegment& s = p.segments[p.current];
  if (!is_film_stop(s)) return false;
  if (p.time < s.duration) {
    p.time = s.duration;
    return true;
  }
  if (s.sub == 0) {
    p.events.emplace_back(film::Fade{2.0f});
    p.own_music = false;
  }
  cutscene_enter(p, p.current + 1, 0);
  return true;
}

void cutscene_seek(CutscenePlayer& p, const CutsceneMoment& target) {
  using Kind = CutsceneMoment::Kind;
  const auto place = [&](std::optional<usize> at, f64 time) {
    p.current = at.value_or(0);
    p.time = time;
  };
  switch (target.kind) {
    case Kind::Credits:
      place(first_film_segment(p, [](const CutsceneSegment& s) { return is_film_stop(s) && s.sub == 1; }), target.seconds);
      break;
    case Kind::Post:
      place(first_film_segment(p, [](const CutsceneSegment& s) { return is_film_shot(s) && (s.sub & 1) != 0; }), target.seconds);
      break;
    case Kind::Fine: place(first_film_segment(p, [](const CutsceneSegment& s) { return is_film_stop(s) && s.sub == 2; }), 9); break;
    case Kind::Seconds: {
      const f64 seconds = target.seconds;
      const usize end =
          epitaph_index(p).value_or(p.segments.empty() ? 0 : p.segments.size() - 1);
      bool placed = false;
      for (usize k = 0; k < end; ++k) {
        const f64 m = cutscene_segment_start(p, k);
        if (seconds < m + p.segments[k].duration) {
          place(k, std::max(seconds - m, 0.0));
          placed = true;
          break;
        }
      }
      if (!placed) place(end, std::max(seconds - 125.0, 0.0));
      break;
    }
  }
  if (p.own_music && !film_stop_before(p, p.current) &&
      cutscene_segment_start(p, p.current) + p.time >= MUSIC_SCENE_SECOND)
    p.sync = SYNC_OWN;
  p.events.clear();
  p.delayed.clear();
}

std::optional<CutsceneView> cutscene_view_at(const CutscenePlayer& p) {
  if (p.current >= p.segments.size()) return std::nullopt;
  const CutsceneSegment& s = p.segments[p.current];
  if (!is_film_shot(s)) return std::nullopt;
  CutsceneView v;
  const f32 g = static_cast<f32>(p.time);
  v.g = g;
  v.sub0 = (s.sub & 1) != 0;
  f32 marker_time = 0;
  LevelMove drift{0, 0.83f, 0.83f, 0};
  const f32 lit = v.sub0 ? 1.0f : 0.0f;
  LevelMove light{0, lit, lit, 0};
  for (const CutsceneCue& cue : s.cues) {
    if (cue.at > g) continue;
    switch (cue.type) {
      case 0:
        v.marker = cue.index;
        marker_time = cue.at;
        break;
      case 1: {
        const f32 level = drift.runs_at(cue.at) ? drift.at(cue.at) : drift.to;
        drift = {cue.at, level, cue.value, std::abs(cue.value - level) / 0.3f};
        break;
      }
      case 2: {
        const f32 level = light.runs_at(cue.at) ? light.at(cue.at) : light.to;
        light = {cue.at, level, cue.value, cue.span};
        break;
      }
      case 3:
        if (cue.index < v.flags.size()) v.flags[cue.index] = (cue.flag & 1) != 0;
        if (cue.index == 2) {
          v.flag2 = cue.flag & 1;
          v.flag2_age = g - cue.at;
        }
        break;
      case 6:
        if (cue.text.empty() || (p.own_music && cue.text == SAD_SONG_CAPTION)) {
          v.caption.reset();
        } else {
          v.caption = cue.text;
          v.caption_age = g - cue.at;
        }
        break;
      case 7:
        if (cue.index == 0) {
          v.shake_started = true;
          v.shake_age = g - cue.at;
        } else if (cue.index == 5) {
          v.clap_started = true;
          v.clap_age = g - cue.at;
        }
        break;
      default: break;
    }
  }
  v.drift_level = drift.at(g);
  if (drift.runs_at(g)) {
    v.drift_moving = true;
    v.drift_phase = (g - drift.start) * 2.6f * 2.0f * std::numbers::pi_v<f32>;
    v.marker = 1;
  }
  const f32 level = light.at(g);
  v.switch_level = level;
  if (light.to > light.from && light.start <= g && g < light.start + light.length) {
    const u32 k = g > 0 ? static_cast<u32>(std::floor(23.0f * g)) : 0u;
    const u32 hash = k * 0x9E3779B1u;
    if (hash < 0x50000000u && g - light.start <= 0.75f * light.length) v.switch_level = 0.15f * level;
  }
  if (light.to < light.from) {
    const f32 end = light.start + light.length;
    const f32 h = g > end ? 1 - std::min((g - end) / 1.4f, 1.0f) : 1.0f;
    v.fade_window = std::min(film_clamp01((g - (light.start - 0.9f)) / 0.9f), h);
    if (g >= light.start) {
      v.after_fade = 1 - film_clamp01(2 * (g - light.start - 0.35f));
      v.residual = g < end ? 0.35f + 0.65f * level : 0.35f * std::exp(-(g - end));
    }
  }
  if (!v.sub0 && g >= 80) {
    const f32 k = film_clamp01((g - 80) / 26.7f);
    v.zoom = 1 + 0.45f * k * k * (3 - 2 * k);
  }
  v.marker_age = g - marker_time;
  return v;
}

namespace {

bool caps_word(std::string_view w) {
  return !w.empty() && std::ranges::all_of(w, [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::optional<CaptionSpeech> caption_speech(std::string_view caption) {
  const usize colon = caption.find(": ");
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view label = caption.substr(0, colon);
  const std::string_view word = label.substr(0, label.find(' '));
  // The first word in capitals A to Z also settles the label's first character.
  if (!caps_word(word)) return std::nullopt;
  std::string id;
  for (const char c : word) id.push_back(static_cast<char>(c - 'A' + 'a'));
  if (id == "note") id = "subject";
  return CaptionSpeech{std::move(id), std::string(label), std::string(caption.substr(colon + 2))};
}

std::optional<CutsceneMoment> read_cutscene_moment(std::string_view item) {
  while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
  while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
  std::string lower;
  for (const char c : item) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  using Kind = CutsceneMoment::Kind;
  if (lower == "credits") return CutsceneMoment{Kind::Credits, 9};
  if (lower == "post" || lower == "daylight") return CutsceneMoment{Kind::Post, 9};
  if (lower == "fine") return CutsceneMoment{Kind::Fine, 9};
  f32 seconds = 0;
  const char* end = lower.data() + lower.size();
  const auto [ptr, ec] = std::from_chars(lower.data(), end, seconds);
  if (lower.empty() || ec != std::errc{} || ptr != end || !std::isfinite(seconds) || seconds < -6) return std::nullopt;
  return CutsceneMoment{Kind::Seconds, seconds};
}

std::string cutscene_moment_refusal(std::string_view item) {
  if (item.empty())
    return "--cutscene-at wants scene seconds (from -6), credits, post or fine, one between each two commas; it was "
           "given an empty moment";
  return fmt::format("--cutscene-at wants scene seconds (from -6), credits, post or fine, not {}", item);
}

std::string end_scene_capture_label(const CutsceneMoment& moment) {
  using Kind = CutsceneMoment::Kind;
  switch (moment.kind) {
    case Kind::Credits: return "credits";
    case Kind::Post: return "post";
    case Kind::Fine: return "fine";
    case Kind::Seconds: break;
  }
  std::string text = fmt::format("{}", moment.seconds);
  for (char& c : text) {
    if (c == '.') c = '_';
    if (c == '-') c = 'm';
  }
  return text;
}

}  // namespace wq::hud::campaign
