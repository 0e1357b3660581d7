// The sound board's staged scenes: short moments of interface use as timed
// scripts of interface events, rendered offline through the game's own
// interface-sound logic and voice chain, and their checks.

#include <algorithm>
#include <bit>
#include <compare>
#include <optional>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "wq_audio/legacy_sounds.h"
#include "wq_audio/soundboard.h"
#include "wq_audio/voices.h"

namespace wq::audio {

namespace {

using U = UiSound;
using Src = UiSoundSource;

constexpr f64 SCENE_RATE = 44100.0;

// The pan of a culture place 0 (left) to 6 (right).
f32 place_pan(u32 place) { return (static_cast<f32>(place) / 6.0f + (-0.5f)) * 0.8f; }

SoundClip stop_target(const VoiceKey& key) {
  switch (key.kind) {
    case VoiceKey::Kind::Charge: return SoundClip::Charge;
    case VoiceKey::Kind::Tracks: return SoundClip::Tracks;
    case VoiceKey::Kind::NukeWhine: return SoundClip::NukeWhine;
    case VoiceKey::Kind::Clip: return key.clip;
  }
  return key.clip;
}

// Adds a stereo voice into the mix from a frame on; what passes the end is dropped.
void mix_in(std::vector<f32>& mix, const std::vector<f32>& voice, f64 time) {
  const auto from = 2 * static_cast<usize>(std::max(0.0, std::round(time * SCENE_RATE)));
  for (usize i = 0; i < voice.size() && from + i < mix.size(); ++i) mix[from + i] += voice[i];
}

std::vector<f32> scene_voice(const std::vector<f32>& take, usize first, SoundClip kind, f32 pitch, f32 gain, f32 pan,
                             f32 master, std::optional<usize> stop) {
  const usize from = std::min(first, take.size());
  Take samples = std::make_shared<const std::vector<f32>>(take.begin() + static_cast<std::ptrdiff_t>(from), take.end());
  OfflineVoiceSettings settings;
  settings.master = master;
  settings.gain = gain;
  settings.pan = pan;
  settings.rate = pitch;
  settings.frames = stop;
  return render_voice_offline(std::move(samples), kind, settings);
}

f64 semitones_of(f32 pitch) { return 12 * std::log2(static_cast<f64>(pitch)); }

std::string semitone_list(const std::vector<f64>& s) {
  std::string out = "[";
  for (usize i = 0; i < s.size(); ++i) out += (i ? ", " : "") + fmt::format("{:.2f}", s[i]);
  return out + "]";
}

bool scene_named(std::string_view name, std::string_view scene) { return name == scene; }

}  // namespace

UiSoundRequest ui_event(UiSound verb, u8 variant, f32 pan, UiSoundSource source) {
  return UiSoundRequest{.pan = pan, .kind = UiSoundKind{verb, variant}, .source = source};
}

StagedScene& add_cue(StagedScene& scene, f64 time, const UiSoundRequest& event) {
  for (SceneCue& cue : scene.cues)
    if (std::abs(cue.time - time) < 1e-9) {
      cue.events.push_back(event);
      return scene;
    }
  scene.cues.push_back(SceneCue{time, {event}});
  return scene;
}

StagedScene menu_scene(std::string name) {
  StagedScene s;
  s.name = std::move(name);
  s.length_s = 5.4;
  add_cue(s, 0.2, ui_event(U::Open, 0, 0, Src::Watch));
  add_cue(s, 0.9, ui_event(U::Tap, 1, 0, Src::Generic));
  add_cue(s, 0.9, ui_event(U::Open, 0, 0, Src::Watch));
  add_cue(s, 1.6, ui_event(U::Toggle, 0, 0.1f, Src::Generic));
  add_cue(s, 2.0, ui_event(U::Toggle, 1, 0.1f, Src::Generic));
  for (f64 t : {2.5, 2.56, 2.62, 2.68, 2.74, 2.8, 2.86, 2.92}) add_cue(s, t, ui_event(U::Notch, 1, 0.05f, Src::Generic));
  for (f64 t : {3.1, 3.17, 3.24, 3.31}) add_cue(s, t, ui_event(U::Notch, 0, 0.05f, Src::Generic));
  add_cue(s, 3.8, ui_event(U::Tap, 1, -0.2f, Src::Generic));
  add_cue(s, 3.8, ui_event(U::Close, 0, 0, Src::Watch));
  add_cue(s, 4.6, ui_event(U::Close, 0, 0, Src::Watch));
  add_cue(s, 4.6, ui_event(U::Toggle, 1, 0, Src::Watch));
  return s;
}

std::vector<StagedScene> staged_scenes() {
  std::vector<StagedScene> out;
  const auto scene = [&](std::string name, f64 length) -> StagedScene& {
    StagedScene& s = out.emplace_back();
    s.name = std::move(name);
    s.length_s = length;
    return s;
  };
  {
    StagedScene& s = scene("01_culture_sweep", 5.2);
    for (u32 i = 0; i < 7; ++i)
      add_cue(s, static_cast<f64>(i) * 0.12 + 0.2, ui_event(U::Hover, 0, place_pan(i), Src::Site));
    for (u32 i = 0; i < 7; ++i)
      add_cue(s, static_cast<f64>(i) * 0.09 + 1.72, ui_event(U::Hover, 0, place_pan(6 - i), Src::Site));
    const u32 places[3] = {2, 5, 3};
    for (u32 k = 0; k < 3; ++k)
      add_cue(s, static_cast<f64>(k) * 0.7 + 3.0, ui_event(U::Hover, 0, place_pan(places[k]), Src::Site));
  }
  {
    StagedScene& s = scene("02_culture_pick_pc", 3.2);
    add_cue(s, 0.2, ui_event(U::Open, 0, 0, Src::Watch));
    add_cue(s, 0.6, ui_event(U::Hover, 0, place_pan(1), Src::Site));
    add_cue(s, 0.75, ui_event(U::Hover, 0, place_pan(2), Src::Site));
    add_cue(s, 0.9, ui_event(U::Hover, 0, place_pan(3), Src::Site));
    add_cue(s, 1.9, ui_event(U::Hover, 0, place_pan(4), Src::Site));
    add_cue(s, 2.4, ui_event(U::Confirm, 0, 0, Src::Site));
  }
  {
    StagedScene& s = scene("03_phone_carousel", 4.2);
    add_cue(s, 0.2, ui_event(U::Refuse, 0, 0.15f, Src::Generic));
    add_cue(s, 0.8, ui_event(U::Open, 0, 0, Src::Watch));
    add_cue(s, 1.4, ui_event(U::Pass, 0, 0.1f, Src::Site));
    add_cue(s, 1.55, ui_event(U::Pass, 0, 0, Src::Site));
    add_cue(s, 1.7, ui_event(U::Pass, 0, -0.1f, Src::Site));
    add_cue(s, 2.0, ui_event(U::Rest, 0, -0.1f, Src::Site));
    add_cue(s, 2.6, ui_event(U::Select, 0, 0.05f, Src::Site));
    add_cue(s, 3.3, ui_event(U::Confirm, 0, 0.15f, Src::Site));
  }
  out.push_back(menu_scene("04_menu"));
  out.push_back(menu_scene("04_menu_no_clicks"));
  out.back().button_clicks = false;
  {
    StagedScene& s = scene("05_dock", 4.6);
    for (u32 i = 0; i < 8; ++i)
      add_cue(s, static_cast<f64>(i) * 0.1 + 0.2,
              ui_event(U::Hover, 4, -0.3f + 0.08f * static_cast<f32>(i), Src::Site));
    add_cue(s, 1.3, ui_event(U::Select, 4, -0.1f, Src::Watch));
    add_cue(s, 2.0, ui_event(U::Back, 4, 0, Src::Watch));
    add_cue(s, 2.6, ui_event(U::Refuse, 4, 0.1f, Src::Generic));
    add_cue(s, 3.2, ui_event(U::Select, 4, 0.05f, Src::Watch));
    add_cue(s, 3.9, ui_event(U::Back, 4, 0, Src::Watch));
  }
  {
    StagedScene& s = scene("06_hand", 4.4);
    add_cue(s, 0.2, ui_event(U::Deal, 4, 0.3f, Src::Site));
    add_cue(s, 0.6, ui_event(U::Deal, 4, 0.3f, Src::Site));
    add_cue(s, 1.1, ui_event(U::Hover, 1, 0.28f, Src::Site));
    add_cue(s, 1.3, ui_event(U::Hover, 1, 0.32f, Src::Site));
    add_cue(s, 1.8, ui_event(U::Lift, 1, 0.3f, Src::Site));
    add_cue(s, 2.5, ui_event(U::PutBack, 1, 0.3f, Src::Site));
    add_cue(s, 3.0, ui_event(U::Lift, 1, 0.3f, Src::Site));
    s.beds.push_back(SceneBed{3.6, 1.0f, SoundClip::CardPlay, 0.3f});
  }
  {
    StagedScene& s = scene("07_spam", 3.6);
    for (f64 t = 0.2; t < 3.2; t += 1.0 / 12.0) add_cue(s, t, ui_event(U::Tap, 1, 0, Src::Generic));
    for (f64 t = 0.21; t < 3.2; t += 0.03) add_cue(s, t, ui_event(U::Hover, 1, 0.2f, Src::Site));
  }
  {
    StagedScene s = menu_scene("08_in_a_fight");
    s.master_gain = 0.36f;
    s.beds = {{0.0, 1.0f, SoundClip::Tracks, -0.2f}, {0.5, 0.9f, SoundClip::Crack, 0.3f},
              {2.0, 0.8f, SoundClip::Crack, -0.4f},  {3.5, 0.9f, SoundClip::Crack, 0.1f},
              {1.0, 0.8f, SoundClip::Thud, 0.2f},    {4.0, 0.7f, SoundClip::Thud, -0.3f}};
    out.push_back(std::move(s));
  }
  {
    StagedScene& s = scene("09_sam_intercept", 5.0);
    s.master_gain = 0.36f;
    s.beds = {{0.0, 1.0f, SoundClip::Tracks, -0.2f},
              {0.3, 0.9f, SoundClip::NukeWhoosh, -0.4f},
              {1.6, 0.9f, SoundClip::SamLaunch, 0.3f},
              {2.1, 0.9f, SoundClip::SamBurst, 0.05f},
              {3.3, 0.3f, SoundClip::NukeThump, 0.5f}};
  }
  {
    StagedScene& s = scene("10_choice_moment", 4.4);
    add_cue(s, 0.2, ui_event(U::Open, 0, 0, Src::Site));
    add_cue(s, 0.26, ui_event(U::Dealt, 0, -0.2f, Src::Site));
    add_cue(s, 0.34, ui_event(U::Dealt, 1, 0, Src::Site));
    add_cue(s, 0.42, ui_event(U::Dealt, 2, 0.2f, Src::Site));
    add_cue(s, 0.9, ui_event(U::Hover, 2, 0, Src::Site));
    add_cue(s, 1.3, ui_event(U::Select, 2, 0, Src::Site));
    add_cue(s, 1.8, ui_event(U::HoldRamp, 0, 0, Src::Site));
    add_cue(s, 1.8, ui_event(U::Lift, 0, 0, Src::Site));
    add_cue(s, 2.1, ui_event(U::HoldStop, 0, 0, Src::Site));
    add_cue(s, 2.1, ui_event(U::PutBack, 0, 0, Src::Site));
    add_cue(s, 2.7, ui_event(U::HoldRamp, 0, 0, Src::Site));
    add_cue(s, 2.7, ui_event(U::Lift, 0, 0, Src::Site));
    add_cue(s, 3.2, ui_event(U::Confirm, 0, 0, Src::Site));
    add_cue(s, 3.2, ui_event(U::Stamp, 0, 0, Src::Site));
    add_cue(s, 3.6, ui_event(U::Close, 0, 0, Src::Site));
  }
  return out;
}

SceneRender render_staged_scene(const StagedScene& scene, const TakeMap& takes) {
  SceneRender out;
  out.mix.assign(2 * static_cast<usize>(std::max(0.0, std::round(SCENE_RATE * scene.length_s))), 0.0f);
  UiSoundState pacing(SOUND_BOARD_SEED);
  pacing.no_hover = scene.no_hover;
  pacing.button_clicks = scene.button_clicks;
  std::vector<SceneCue> cues = scene.cues;
  std::stable_sort(cues.begin(), cues.end(), [](const SceneCue& a, const SceneCue& b) {
    return std::strong_order(a.time, b.time) < 0;
  });
  struct Timed {
    f64 time;
    SoundCommand command;
  };
  std::vector<Timed> commands;
  for (const SceneCue& cue : cues)
    for (SoundCommand& c : ui_sound_frame(pacing, cue.events, cue.time)) commands.push_back({cue.time, std::move(c)});

  for (usize i = 0; i < commands.size(); ++i) {
    const auto* play = std::get_if<sound::Play>(&commands[i].command.verb);
    if (play == nullptr) continue;
    const f64 time = commands[i].time;
    const std::vector<std::vector<f32>>& list = takes[static_cast<usize>(play->clip)];
    if (list.empty()) continue;
    const std::vector<f32>& take = list[play->take < list.size() ? play->take : play->take % list.size()];
    std::optional<usize> stop;
    for (usize j = i + 1; j < commands.size(); ++j) {
      const auto* s = std::get_if<sound::Stop>(&commands[j].command.verb);
      if (s != nullptr && stop_target(s->key) == play->clip) {
        stop = static_cast<usize>(std::trunc(std::max(0.0, (commands[j].time - time) * SCENE_RATE)));
        break;
      }
    }
    const auto first = static_cast<usize>(std::trunc(std::max(0.0, static_cast<f64>(play->from) * SCENE_RATE)));
    mix_in(out.mix, scene_voice(take, first, play->clip, play->rate, play->gain, play->pan, scene.master_gain, stop),
           time);
    out.plays.push_back(ScenePlay{commands[i].command.note, time, play->rate, play->clip, play->take});
  }
  for (const SceneBed& bed : scene.beds) {
    const std::vector<std::vector<f32>>& list = takes[static_cast<usize>(bed.kind)];
    if (list.empty()) continue;
    const auto stop = static_cast<usize>(std::trunc(std::max(0.0, (scene.length_s - bed.time) * SCENE_RATE)));
    mix_in(out.mix, scene_voice(list.front(), 0, bed.kind, 1.0f, bed.gain, bed.pan, scene.master_gain, stop),
           bed.time);
  }
  return out;
}

std::vector<SoundBoardCheck> scene_checks(std::string_view name, std::span<const f32> mix,
                                          std::span<const ScenePlay> plays) {
  std::vector<SoundBoardCheck> out;
  const std::string head = std::string(name) + ": ";
  f64 peak = 0;
  for (f32 v : mix)
    if (!std::isnan(v)) peak = std::max(peak, std::abs(static_cast<f64>(v)));
  out.push_back({head + "nothing over 0.5", fmt::format("peak {:.3f}", peak), peak <= 0.5});

  std::map<SoundClip, std::pair<u8, f32>> latest;
  usize repeats = 0;
  for (const ScenePlay& p : plays) {
    const auto it = latest.find(p.kind);
    if (it != latest.end() && it->second.first == p.take &&
        std::bit_cast<u32>(it->second.second) == std::bit_cast<u32>(p.pitch))
      ++repeats;
    latest[p.kind] = {p.take, p.pitch};
  }
  out.push_back({head + "no take and pitch twice running", fmt::format("{} repeats", repeats), repeats == 0});

  const auto semitones_of_kind = [&](SoundClip kind) {
    std::vector<f64> s;
    for (const ScenePlay& p : plays)
      if (p.kind == kind) s.push_back(semitones_of(p.pitch));
    return s;
  };

  if (scene_named(name, "07_spam")) {
    std::vector<f64> t;
    for (const ScenePlay& p : plays)
      if (p.kind == SoundClip::Tap) t.push_back(p.start);
    usize most = 0;
    for (usize i = 0; i < t.size(); ++i) {
      usize count = 0;
      for (usize j = i; j < t.size() && t[j] - t[i] < 1.0; ++j) ++count;
      most = std::max(most, count);
    }
    out.push_back({head + "17 taps a second at most", fmt::format("{} in a second", most), most <= 17});
    const f64 level = 20 * std::log10(std::max(peak, 1e-12));
    out.push_back({head + "nothing over -12 dBFS", fmt::format("{:.1f} dBFS", level), level <= -12});
  }

  if (scene_named(name, "01_culture_sweep")) {
    const std::vector<f32> levels = block_loudness_db(mix, 440);
    usize onsets = 0;
    if (levels.size() >= 4) {
      const f32 top = *std::max_element(levels.begin(), levels.end());
      std::optional<f64> last;
      for (usize i = 3; i < levels.size(); ++i) {
        const f32 before = std::min({levels[i - 1], levels[i - 2], levels[i - 3]});
        const f64 time = static_cast<f64>(i) * 0.005;
        if (levels[i] > top - 45.0f && levels[i] - before >= 10.0f && (!last || time - *last >= 0.04)) {
          ++onsets;
          last = time;
        }
      }
    }
    out.push_back(
        {head + "14 + 3 onsets", fmt::format("{} onsets, {} played", onsets, plays.size()), onsets == 17});
    std::vector<f64> first;
    for (usize i = 0; i < std::min<usize>(4, plays.size()); ++i) first.push_back(semitones_of(plays[i].pitch));
    bool climbs = plays.size() >= 4;
    for (usize i = 1; climbs && i < 4; ++i) climbs = first[i] >= first[i - 1] - 0.3;
    out.push_back({head + "the first four climb", semitone_list(first), climbs});
    if (plays.size() >= 8) {
      const f64 eighth = semitones_of(plays[7].pitch);
      out.push_back({head + "the rest starts it over", fmt::format("Some({:.2f})", eighth), std::abs(eighth) <= 0.31});
    } else {
      out.push_back({head + "the rest starts it over", "None", false});
    }
  }

  if (scene_named(name, "10_choice_moment")) {
    const std::vector<f64> s = semitones_of_kind(SoundClip::Deal);
    const bool steps =
        s.size() == 3 && std::abs((s[1] - s[0]) - 2) < 0.5 && std::abs((s[2] - s[1]) - 2) < 0.5;
    out.push_back({head + "the three cards climb a step each", semitone_list(s), steps});
    usize ramps = 0, thuds = 0;
    for (const ScenePlay& p : plays) {
      ramps += p.kind == SoundClip::HoldRamp;
      thuds += p.kind == SoundClip::Stamp;
    }
    out.push_back({head + "two ramps and one thud", fmt::format("{} ramps, {} thuds", ramps, thuds),
                   ramps == 2 && thuds == 1});
  }
  return out;
}

std::vector<std::pair<f64, u64>> legacy_sweep_events(const StagedScene& scene) {
  std::vector<std::pair<f64, u64>> out;
  for (const SceneCue& cue : scene.cues) {
    if (cue.events.empty()) continue;
    const f32 place = std::round((cue.events.front().pan / 0.8f + 0.5f) * 6.0f);
    out.emplace_back(cue.time, place < 0 ? 0 : static_cast<u64>(place));
  }
  return out;
}

namespace {

// The scene whose sweep is played again with the old hover notes, and that file.
constexpr std::string_view LEGACY_SWEEP_SCENE = "01_culture_sweep";
constexpr std::string_view LEGACY_SWEEP_PATH = "seq/01b_culture_sweep_legacy.wav";
std::string scene_file_path(std::string_view scene) { return fmt::format("seq/{}.wav", scene); }

}  // namespace

void add_scene_stage(const TakeMap& takes, SoundBoard& board) {
  std::optional<SoundBoardFile> legacy;
  for (const StagedScene& scene : staged_scenes()) {
    if (scene.name == LEGACY_SWEEP_SCENE) {
      const std::vector<std::pair<f64, u64>> events = legacy_sweep_events(scene);
      legacy = SoundBoardFile{std::string(LEGACY_SWEEP_PATH), legacy_hover_sweep(events, scene.length_s),
                              "01's sweep with the old hover notes", 1};
    }
    SceneRender render = render_staged_scene(scene, takes);
    for (SoundBoardCheck& c : scene_checks(scene.name, render.mix, render.plays)) board.checks.push_back(std::move(c));
    std::string note;
    for (const ScenePlay& p : render.plays) note += (note.empty() ? "" : ", ") + fmt::format("{:.2f}s {}", p.start, p.label);
    board.files.push_back(SoundBoardFile{scene_file_path(scene.name), std::move(render.mix), std::move(note), 2});
  }
  if (legacy) board.files.push_back(std::move(*legacy));
}

void add_scene_stage_paths(std::vector<std::string>& out) {
  bool legacy = false;
  for (const StagedScene& scene : staged_scenes()) {
    legacy = legacy || scene.name == LEGACY_SWEEP_SCENE;
    out.push_back(scene_file_path(scene.name));
  }
  if (legacy) out.emplace_back(LEGACY_SWEEP_PATH);
}

}  // namespace wq::audio
