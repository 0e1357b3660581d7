// The sound board's first stages: every take of the thirteen checked interface
// sounds measured against its kind's limits, the takes of a kind compared with
// each other, eight plays of each through the game's take picker, the mix rules
// that set the interface under the alarms and the war, and the references.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_audio/audio.h"
#include "wq_audio/legacy_sounds.h"
#include "wq_audio/soundboard.h"
#include "wq_audio/uisynth.h"

namespace wq::audio {

namespace {

using TakeClip = SoundClip;

struct KindRow {
  SoundClip kind;
  KindLimits limits;
};

// The take table's peak and length with the board's own limits and the event
// that stands for the kind in its plays through the picker.
const std::array<KindRow, 13>& kind_rows() {
  using Verb = UiSound;
  static const std::array<KindRow, 13> rows = {{
      {TakeClip::Slide, {-20.0f, 0.095f, {-37.5, -28.5}, {3.0, 10.0}, {2.0, 3.8}, 0.1, 0.7, Verb::Hover, 0, 0.25}},
      {TakeClip::Tick, {-24.0f, 0.04f, {-42.0, -32.0}, {0.0, 2.0}, {1.3, 2.7}, 0.1, 0.35, Verb::Hover, 4, 0.25}},
      {TakeClip::Tap, {-18.0f, 0.07f, {-36.0, -26.0}, {0.0, 2.0}, {0.8, 1.9}, 0.2, 0.35, Verb::Tap, 1, 0.25}},
      {TakeClip::ToggleOn, {-19.0f, 0.11f, {-37.0, -27.0}, {0.0, 2.0}, {0.9, 2.4}, 0.2, 0.35, Verb::Toggle, 1, 0.25}},
      {TakeClip::ToggleOff, {-19.0f, 0.11f, {-37.0, -27.0}, {0.0, 2.0}, {0.6, 1.7}, 0.2, 0.35, Verb::Toggle, 0, 0.25}},
      {TakeClip::Select, {-17.0f, 0.14f, {-35.0, -25.0}, {0.0, 12.0}, {1.1, 2.5}, 0.2, 0.35, Verb::Select, 0, 0.25}},
      {TakeClip::Confirm, {-15.5f, 0.48f, {-34.5, -24.5}, {0.0, 8.0}, {0.5, 1.4}, 0.35, 0.35, Verb::Confirm, 0, 0.5}},
      {TakeClip::Refuse, {-19.0f, 0.17f, {-37.0, -27.0}, {0.0, 3.0}, {0.45, 1.1}, 0.35, 0.35, Verb::Refuse, 0, 0.4}},
      {TakeClip::SheetOpen, {-22.0f, 0.16f, {-39.0, -29.0}, {2.0, 75.0}, {1.8, 3.6}, 0.1, 0.7, Verb::Open, 0, 0.25}},
      {TakeClip::SheetClose, {-23.0f, 0.13f, {-40.0, -30.0}, {2.0, 12.0}, {1.6, 3.4}, 0.1, 0.7, Verb::Close, 0, 0.25}},
      {TakeClip::Deal, {-21.0f, 0.12f, {-39.0, -29.0}, {3.0, 10.0}, {1.8, 3.4}, 0.1, 0.7, Verb::Deal, 0, 0.25}},
      {TakeClip::HoldRamp, {-22.0f, 0.5f, {-40.0, -28.0}, {0.0, 500.0}, {1.2, 3.5}, 0.1, 0.35, Verb::HoldRamp, 0, 0.25}},
      {TakeClip::Stamp, {-17.0f, 0.22f, {-34.0, -22.0}, {0.0, 10.0}, {0.05, 0.6}, 1.0, 0.35, Verb::Stamp, 0, 0.3}},
  }};
  return rows;
}

// A limit in its shortest exact form: 0.7, 0.35, 1.
std::string shortest(f64 v) { return fmt::format("{}", v); }
// A bound of a range: the shortest form with at least one decimal.
std::string with_decimal(f64 v) {
  std::string s = fmt::format("{}", v);
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}
std::string range_text(const std::pair<f64, f64>& r) {
  return "(" + with_decimal(r.first) + ", " + with_decimal(r.second) + ")";
}
bool within(f64 v, const std::pair<f64, f64>& r) { return v >= r.first && v <= r.second; }

SoundBoardCheck board_check(std::string name, std::string detail, bool passed) {
  return SoundBoardCheck{std::move(name), std::move(detail), passed};
}

bool interface_kind(SoundClip k) {
  switch (k) {
    case TakeClip::Slide: case TakeClip::Tick: case TakeClip::Tap: case TakeClip::ToggleOn: case TakeClip::ToggleOff: case TakeClip::Select:
    case TakeClip::Confirm: case TakeClip::Refuse: case TakeClip::Deal: case TakeClip::CardPlay: case TakeClip::SheetOpen: case TakeClip::SheetClose:
    case TakeClip::ResearchStart: case TakeClip::ResearchDone: case TakeClip::Built: case TakeClip::Coins: case TakeClip::HoldRamp: case TakeClip::Stamp:
      return true;
    default: return false;
  }
}
bool alarm_kind(SoundClip k) {
  switch (k) {
    case TakeClip::ExcuseMe: case TakeClip::KlaxonTaken: case TakeClip::KlaxonLost: case TakeClip::Alarm75: case TakeClip::Alarm50: case TakeClip::Alarm25:
    case TakeClip::NukeKlaxon:
      return true;
    default: return false;
  }
}

}  // namespace

std::vector<std::vector<f32>> render_takes(SoundClip kind) {
  if (kind == TakeClip::ExcuseMe) {
    Result<Samples> decoded = decode_embedded_clip();
    if (!decoded) return {};
    return {std::move(*decoded)};
  }
  return build_clip_takes(kind);
}

TakeMap take_map() {
  TakeMap map;
  for (usize i = 0; i < CLIP_COUNT; ++i) map[i] = render_takes(static_cast<SoundClip>(i));
  return map;
}

std::optional<KindLimits> board_limits(SoundClip kind) {
  for (const KindRow& row : kind_rows())
    if (row.kind == kind) return row.limits;
  return std::nullopt;
}

std::span<const SoundClip> checked_kinds() {
  static const std::array<SoundClip, 13> kinds = [] {
    std::array<SoundClip, 13> out{};
    for (usize i = 0; i < out.size(); ++i) out[i] = kind_rows()[i].kind;
    return out;
  }();
  return kinds;
}

std::vector<SoundBoardCheck> take_checks(SoundClip kind, usize take, const ClipMeasure& m, const KindLimits& limits) {
  const std::string head = fmt::format("{} v{} ", clip_file_name(kind), take);
  std::vector<SoundBoardCheck> out;
  const auto add = [&](std::string_view rule, std::string detail, bool passed) {
    out.push_back(board_check(head + std::string(rule), std::move(detail), passed));
  };
  add("length", fmt::format("{:.1f} ms", m.length_s * 1000),
      std::abs(m.length_s - static_cast<f64>(limits.length_s)) <= 0.005);
  add("peak", fmt::format("{:.2f} dBFS", m.peak_db), std::abs(m.peak_db - static_cast<f64>(limits.peak_db)) <= 0.1);
  add("edges at zero", fmt::format("{:.1f} {:.1f}", m.first_abs, m.last_abs),
      m.first_abs < 0.000001 && m.last_abs < 0.000001);
  add("first 8 samples", fmt::format("{:.3f} of peak", m.head_ratio), m.head_ratio <= 0.2);
  add("last 3 ms", fmt::format("{:.1f} dB", m.tail_db), m.tail_db <= -30);
  add("dc", fmt::format("mean {:.5f} lp5 {:.5f}", m.mean_ratio, m.lp5), m.mean_ratio <= 0.001 && m.lp5 <= 0.01);
  add("step", fmt::format("{:.3f} of peak (<= {})", m.step_ratio, shortest(limits.step)), m.step_ratio <= limits.step);
  add("rms", fmt::format("{:.1f} dBFS in {}", m.rms_db, range_text(limits.rms)), within(m.rms_db, limits.rms));
  add("attack", fmt::format("{:.1f} ms in {}", m.attack_ms, range_text(limits.attack)),
      within(m.attack_ms, limits.attack));
  add("centroid", fmt::format("{:.2f} kHz in {}", m.centroid_khz, range_text(limits.centroid)),
      within(m.centroid_khz, limits.centroid));
  add("under 400 Hz", fmt::format("{:.3f} (<= {})", m.under_400, shortest(limits.under_400)),
      m.under_400 <= limits.under_400);
  add("over 8 kHz", fmt::format("{:.3f} (<= 0.15)", m.over_8k), m.over_8k <= 0.15);
  return out;
}

f64 take_echo(std::span<const f32> a, std::span<const f32> b) {
  if (a.empty()) return 0;
  f64 aa = 0, bb = 0;
  for (f32 v : a) aa += static_cast<f64>(v) * v;
  for (f32 v : b) bb += static_cast<f64>(v) * v;
  const f64 norm = std::max(std::sqrt(aa * bb), 1e-30);
  f64 best = 0;
  const auto nb = static_cast<i64>(b.size());
  for (i64 lag = -88; lag <= 88; ++lag) {
    f64 sum = 0;
    for (i64 k = 0; k < static_cast<i64>(a.size()); ++k) {
      const i64 j = k + lag;
      if (j < 0 || j >= nb) continue;
      sum += static_cast<f64>(a[static_cast<usize>(k)]) * b[static_cast<usize>(j)];
    }
    best = std::max(best, std::abs(sum));
  }
  return best / norm;
}

namespace {

std::string take_file_path(std::string_view name, usize take) { return fmt::format("clips/{}_v{}.wav", name, take); }
std::string variety_file_path(std::string_view name) { return fmt::format("clips/{}_variety.wav", name); }

// How many takes `render_takes` gives a kind, known without rendering them:
// the recipe's count, the one recording, none for the live charge, else one
// (the most there can be: a take that comes out empty is not written).
usize takes_to_render(SoundClip kind) {
  if (kind == SoundClip::ExcuseMe) return 1;
  if (const std::optional<UiSynthRecipe> recipe = ui_synth_recipe(kind)) return recipe->takes;
  return kind == SoundClip::Charge ? 0 : 1;
}

}  // namespace

void add_kind_stage(SoundClip kind, const TakeMap& takes, SoundBoard& board) {
  const std::string name(clip_file_name(kind));
  const std::vector<std::vector<f32>>& list = takes[static_cast<usize>(kind)];
  const std::optional<KindLimits> limits = board_limits(kind);
  if (!limits) {
    board.checks.push_back(board_check(name + " has a recipe", "none", false));
    return;
  }
  std::vector<ClipMeasure> measures;
  for (const std::vector<f32>& take : list) measures.push_back(measure_samples(take));
  for (usize i = 0; i < measures.size(); ++i)
    for (SoundBoardCheck& c : take_checks(kind, i, measures[i], *limits)) board.checks.push_back(std::move(c));
  for (usize i = 0; i < list.size(); ++i)
    for (usize j = i + 1; j < list.size(); ++j) {
      const f64 echo = take_echo(list[i], list[j]);
      board.checks.push_back(
          board_check(fmt::format("{} v{}~v{} differ", name, i, j), fmt::format("echo {:.2f}", echo), echo < 0.85));
    }
  f64 loudest = -std::numeric_limits<f64>::infinity(), quietest = std::numeric_limits<f64>::infinity();
  f64 mean = 0;
  for (const ClipMeasure& m : measures) {
    loudest = std::max(loudest, m.rms_db);
    quietest = std::min(quietest, m.rms_db);
    mean += m.centroid_khz;
  }
  const f64 apart = loudest - quietest;
  board.checks.push_back(board_check(name + " takes' rms together", fmt::format("{:.2f} dB apart", apart),
                                     measures.empty() || apart <= 1.5));
  f64 off = 0;
  if (!measures.empty()) {
    mean /= static_cast<f64>(measures.size());
    for (const ClipMeasure& m : measures) off = std::max(off, std::abs(m.centroid_khz / mean - 1));
  }
  board.checks.push_back(
      board_check(name + " takes' centroids together", fmt::format("{:.0f}% off", off * 100), off <= 0.15));

  StagedScene variety;
  variety.name = "variety";
  variety.length_s = 8 * limits->spacing + 0.3;
  for (usize i = 0; i < 8; ++i)
    add_cue(variety, 0.1 + static_cast<f64>(i) * limits->spacing,
            ui_event(limits->verb, limits->variant, 0, UiSoundSource::Site));
  SceneRender render = render_staged_scene(variety, takes);
  for (SoundBoardCheck& c : scene_checks(name + "_variety", render.mix, render.plays))
    board.checks.push_back(std::move(c));

  for (usize i = 0; i < list.size(); ++i)
    board.files.push_back(SoundBoardFile{take_file_path(name, i), list[i], fmt::format("take {} of {}", i, name), 1});
  board.files.push_back(SoundBoardFile{variety_file_path(name), std::move(render.mix),
                                       fmt::format("eight plays of {} through the picker", name), 2});
}

void add_kind_stage_paths(SoundClip kind, std::vector<std::string>& out) {
  if (!board_limits(kind)) return;
  const std::string name(clip_file_name(kind));
  for (usize i = 0; i < takes_to_render(kind); ++i) out.push_back(take_file_path(name, i));
  out.push_back(variety_file_path(name));
}

MixFigures mix_figures() {
  MixFigures f;
  for (usize i = 0; i < CLIP_COUNT; ++i) {
    const auto kind = static_cast<SoundClip>(i);
    const bool hand = board_limits(kind).has_value();
    for (const std::vector<f32>& take : render_takes(kind)) {
      const ClipMeasure m = measure_samples(take);
      if (kind == TakeClip::Tracks) continue;
      if (interface_kind(kind)) {
        f.interface_peak = std::max(f.interface_peak, m.peak_db);
        f.interface_rms = std::max(f.interface_rms, m.rms_db);
        if (hand) {
          f.hand_peak = std::max(f.hand_peak, m.peak_db);
          f.hand_rms = std::max(f.hand_rms, m.rms_db);
        }
      } else if (alarm_kind(kind)) {
        f.alarm_peak = std::min(f.alarm_peak, m.peak_db);
        f.alarm_rms = std::min(f.alarm_rms, m.rms_db);
      } else {
        f.war_rms = std::max(f.war_rms, m.rms_db);
      }
    }
  }
  return f;
}

std::vector<SoundBoardCheck> mix_rules(const MixFigures& f) {
  return {
      board_check("mix: the hand's sounds peak at -15 dBFS or under", fmt::format("loudest {:.2f}", f.hand_peak),
                  f.hand_peak <= -15),
      board_check("mix: the hand's sounds 6 dB under the quietest alarm",
                  fmt::format("alarm {:.2f}, interface {:.2f}", f.alarm_peak, f.hand_peak),
                  f.alarm_peak - f.hand_peak >= 6),
      board_check("mix: the hand's sounds' rms 3 dB under the war's",
                  fmt::format("war {:.1f}, interface {:.1f}", f.war_rms, f.hand_rms), f.war_rms - f.hand_rms >= 3),
      board_check("mix: alarms 5 dB over every interface peak",
                  fmt::format("alarm {:.1f}, interface {:.1f}", f.alarm_peak, f.interface_peak),
                  f.alarm_peak - f.interface_peak >= 5),
      board_check("mix: alarms 12 dB over every interface rms",
                  fmt::format("alarm {:.1f}, interface {:.1f}", f.alarm_rms, f.interface_rms),
                  f.alarm_rms - f.interface_rms >= 12),
  };
}

namespace {

// Scaled to a peak and faded out over the last `fade` samples.
std::vector<f32> scaled_and_faded(std::vector<f32> x, f64 target, usize fade) {
  f64 m = 0;
  for (f32 v : x)
    if (!std::isnan(v)) m = std::max(m, std::abs(static_cast<f64>(v)));
  const f64 s = target / std::max(m, 0.000001);
  const usize n = x.size();
  for (usize k = 0; k < n; ++k)
    x[k] = static_cast<f32>(x[k] * s * std::min(1.0, static_cast<f64>(n - k) / static_cast<f64>(fade)));
  return x;
}

}  // namespace

namespace {

constexpr u64 LEGACY_CULTURE_HOVERS = 7;
std::string legacy_hover_path(u64 i) { return fmt::format("ref/legacy_hover_{}.wav", i); }
// The old interface sounds after the culture hovers, in the board's order.
constexpr std::array<const char*, 5> LEGACY_SOUND_PATHS = {"ref/legacy_pick.wav", "ref/legacy_hover_item.wav",
                                                           "ref/legacy_hover_tech.wav", "ref/legacy_hover_map.wav",
                                                           "ref/legacy_hover_tile.wav"};
// The game's sounds for scale, then the SAM's.
constexpr std::array<SoundClip, 5> SCALE_KINDS = {TakeClip::Crack, TakeClip::Chime, TakeClip::Alarm50,
                                                  TakeClip::ResearchDone, TakeClip::Built};
constexpr std::array<SoundClip, 2> SAM_KINDS = {TakeClip::SamLaunch, TakeClip::SamBurst};
std::string reference_path(SoundClip kind) { return fmt::format("ref/{}.wav", clip_file_name(kind)); }

}  // namespace

void add_references(const TakeMap& takes, SoundBoard& board) {
  for (u64 i = 0; i < LEGACY_CULTURE_HOVERS; ++i)
    board.files.push_back(SoundBoardFile{legacy_hover_path(i), legacy_culture_hover_take(i), "the old culture hover", 1});
  const std::string old_note = "an old interface sound";
  const std::array<std::vector<f32>, 5> old_takes = {
      scaled_and_faded(legacy_pick_take(), 0.18, 8'820), scaled_and_faded(legacy_hover_item_take(), 0.06, 441),
      scaled_and_faded(legacy_hover_tech_take(), 0.065, 2'646), legacy_hover_map_take(), legacy_hover_tile_take()};
  for (usize i = 0; i < old_takes.size(); ++i)
    board.files.push_back(SoundBoardFile{LEGACY_SOUND_PATHS[i], old_takes[i], old_note, 1});
  const auto first_take = [&](SoundClip kind, std::string note) {
    const std::vector<std::vector<f32>>& list = takes[static_cast<usize>(kind)];
    board.files.push_back(
        SoundBoardFile{reference_path(kind), list.empty() ? std::vector<f32>{} : list.front(), std::move(note), 1});
  };
  for (SoundClip kind : SCALE_KINDS) first_take(kind, "a sound of the game, for scale");
  for (SoundClip kind : SAM_KINDS) first_take(kind, "a SAM's shot at a bomb, off unless Settings' SAM shot sounds is on");
}

void add_reference_paths(std::vector<std::string>& out) {
  for (u64 i = 0; i < LEGACY_CULTURE_HOVERS; ++i) out.push_back(legacy_hover_path(i));
  for (const char* path : LEGACY_SOUND_PATHS) out.emplace_back(path);
  for (SoundClip kind : SCALE_KINDS) out.push_back(reference_path(kind));
  for (SoundClip kind : SAM_KINDS) out.push_back(reference_path(kind));
}

}  // namespace wq::audio
