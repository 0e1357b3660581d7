#pragma once
// The sound board: a review run that renders every interface sound and take,
// the old sounds kept for comparison, staged moments of interface use and every
// piece of music through the game's own synthesis, measures each rendering and
// checks it against fixed rules. This is the render-and-check side; writing the
// WAV files and the reports is the run mode's (wq_app/soundboard).
//
// Every measure is computed in 64-bit floats from 32-bit samples at 44,100 Hz,
// with a floor of 1e-12 under every amplitude before it becomes dB.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_audio/clip.h"
#include "wq_audio/music_score.h"
#include "wq_audio/uisound.h"
#include "wq_base/types.h"

namespace wq::audio {

struct Score;

// ---- the records the stages hand to the run

// One rendering to write: path relative to the board's folder ("clips/slide_v0.wav";
// the part before the first "/" is its group on the page), interleaved samples
// at 44,100 Hz a channel, the note shown beside it, 1 or 2 channels.
struct SoundBoardFile {
  std::string path;
  std::vector<f32> samples;
  std::string note;
  u16 channels = 1;
};

// One rule's result: the rule as a statement, the measured values, the verdict.
struct SoundBoardCheck {
  std::string name;
  std::string detail;
  bool passed = false;
};

// One line of the board's table.
struct SoundBoardRow {
  std::string file;
  f64 length_s = 0;
  f64 peak_db = 0;
  f64 rms_db = 0;
  f64 centroid_khz = 0;
};

struct SoundBoard {
  std::vector<SoundBoardFile> files;
  std::vector<SoundBoardCheck> checks;
};

// Renders and checks everything, in the board's orders: the interface sounds
// and their plays through the picker, the mix rules, the references, the staged
// scenes, the music. Writes nothing.
SoundBoard sound_board();
// The paths of every file `sound_board` gives, in its order, named without
// rendering anything, so that a run can look at all of them first (a take
// that comes out empty is named here and not given).
std::vector<std::string> sound_board_paths();

// ---- measuring one rendering

struct ClipMeasure {
  f64 length_s = 0;
  f64 peak_db = 0;
  f64 first_abs = 0;
  f64 last_abs = 0;
  f64 head_ratio = 0;
  f64 tail_db = 0;
  f64 mean_ratio = 0;
  f64 lp5 = 0;
  f64 step_ratio = 0;
  f64 rms_db = 0;
  f64 attack_ms = 0;
  f64 centroid_khz = 0;
  f64 under_400 = 0;
  f64 over_8k = 0;
};

// The largest magnitude per block, NaN ignored (0 for a block of NaN only).
std::vector<f64> block_peaks(std::span<const f64> samples, usize block);
// 20 log10 of each block's RMS, at least -240 dB (silence).
std::vector<f32> block_loudness_db(std::span<const f32> samples, usize block);

// The power re² + im² of bins 0 to N/2 inclusive of a transform of length N.
std::vector<f64> power_spectrum(std::span<const f64> re, std::span<const f64> im);

ClipMeasure measure_samples(std::span<const f32> samples);
// Frames of a stereo run as (left + right) x 0.5; an odd last sample counts
// against a silent partner.
std::vector<f32> mix_to_mono(std::span<const f32> stereo);
SoundBoardRow clip_row(const SoundBoardFile& file);

// ---- interface sounds, their takes and the mix rules

// Every take of a kind, in take order, the same on every call (none for the
// charge, which the game synthesises live).
std::vector<std::vector<f32>> render_takes(SoundClip kind);
using TakeMap = std::array<std::vector<std::vector<f32>>, CLIP_COUNT>;
TakeMap take_map();

// The board's limits of a checked interface kind; none for any other kind.
struct KindLimits {
  f32 peak_db = 0;
  f32 length_s = 0;
  std::pair<f64, f64> rms;
  std::pair<f64, f64> attack;
  std::pair<f64, f64> centroid;
  f64 under_400 = 0;
  f64 step = 0;
  UiSound verb = UiSound::Hover;
  u8 variant = 0;
  f64 spacing = 0.25;
};
std::optional<KindLimits> board_limits(SoundClip kind);
// The thirteen checked kinds in the board's order.
std::span<const SoundClip> checked_kinds();

// The twelve checks of one take (its number counted from 0).
std::vector<SoundBoardCheck> take_checks(SoundClip kind, usize take, const ClipMeasure& m, const KindLimits& limits);
// The largest normalised cross-correlation of two takes within 88 samples of lag.
f64 take_echo(std::span<const f32> a, std::span<const f32> b);
// One kind's checks and files: its takes, their pairs, the spreads and its
// eight plays through the picker.
void add_kind_stage(SoundClip kind, const TakeMap& takes, SoundBoard& board);
// The paths of a kind's files, of the references, of the scenes and of the
// music, as their stages name them.
void add_kind_stage_paths(SoundClip kind, std::vector<std::string>& out);
void add_reference_paths(std::vector<std::string>& out);
void add_scene_stage_paths(std::vector<std::string>& out);
void add_music_stage_paths(std::span<const std::string> names, std::vector<std::string>& out);

// The running extremes the mix rules compare.
struct MixFigures {
  f64 interface_peak = -1.7976931348623157e308, interface_rms = -1.7976931348623157e308;
  f64 hand_peak = -1.7976931348623157e308, hand_rms = -1.7976931348623157e308;
  f64 alarm_peak = 1.7976931348623157e308, alarm_rms = 1.7976931348623157e308;
  f64 war_rms = -1.7976931348623157e308;
};
// Measures every take of every kind, rendered anew.
MixFigures mix_figures();
std::vector<SoundBoardCheck> mix_rules(const MixFigures& figures);

// The old sounds, the game's sounds for scale and the SAM's, under "ref/".
void add_references(const TakeMap& takes, SoundBoard& board);

// ---- staged scenes

struct SceneCue {
  f64 time = 0;
  std::vector<UiEvent> events;
};
struct SceneBed {
  f64 time = 0;
  f32 gain = 1;
  SoundClip kind = SoundClip::Tracks;
  f32 pan = 0;
};
struct StagedScene {
  std::vector<SceneCue> cues;
  std::vector<SceneBed> beds;
  std::string name;
  f64 length_s = 0;
  f32 master_gain = 1;
  bool no_hover = false;
  bool button_clicks = true;
};
struct ScenePlay {
  std::string label;
  f64 start = 0;
  f32 pitch = 1;
  SoundClip kind = SoundClip::Tap;
  u8 take = 0;  // as the picker gave it, before it is reduced to the takes there are
};
struct SceneRender {
  std::vector<f32> mix;  // interleaved stereo
  std::vector<ScenePlay> plays;
};

// An interface event: verb, its variant, the pan and the class word (site, watch, generic).
UiEvent ui_event(UiSound verb, u8 variant, f32 pan, UiSoundSource source);
// Joins a cue less than 1e-9 s away, else appends a new cue.
StagedScene& add_cue(StagedScene& scene, f64 time, const UiEvent& event);
StagedScene menu_scene(std::string name);
// The eleven staged scenes in the board's order.
std::vector<StagedScene> staged_scenes();
SceneRender render_staged_scene(const StagedScene& scene, const TakeMap& takes);
std::vector<SoundBoardCheck> scene_checks(std::string_view name, std::span<const f32> mix,
                                          std::span<const ScenePlay> plays);
// The first scene's hovers as (time, place) pairs for the old hover notes.
std::vector<std::pair<f64, u64>> legacy_sweep_events(const StagedScene& scene);
void add_scene_stage(const TakeMap& takes, SoundBoard& board);

// ---- music

// The loudness targets of a main piece: (rms, peak) in dBFS.
std::optional<std::pair<f32, f32>> mix_table_targets(std::string_view piece);
// A piece's checks over its rendering as the music voice holds it (16-bit
// values divided by 32767).
std::vector<SoundBoardCheck> piece_checks(const Score& score, std::span<const f32> held);
// The rendering of a piece as the music voice holds it.
std::vector<f32> held_rendering(const Score& score);
// The note of a piece's file: "{:.1} s, {} bars, {} parts".
std::string piece_note(const Score& score);
void add_music_stage(SoundBoard& board, std::span<const std::string> names);
// One note token of a score ("A4:.5", "[F3 A3 C4]:1.5@.4", "r:1"), or the
// parser's refusal; the music box rule reads the last note of its part with it.
Result<NoteEvent> parse_note_token(std::string_view token);

}  // namespace wq::audio
