#pragma once
// The record of the campaign's closing film as the HUD holds it: the script
// of segments with their timed cues, the timeline player's state, the events
// it reports to the window, a capture moment and the view the painters draw
// from. The player's steps are in wq_hud/campaign/scenes/cutscene_player.h.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "wq_base/types.h"

namespace wq::hud::campaign {

// One timed cue of a shot: `at` seconds into its shot; a cue at -1 or earlier
// never fires and only shapes the view. Types: 0 pose, 1 walk (the Marshal's
// x), 2 light level over `span` seconds, 3 switch `index` takes bit 0 of
// `flag`, 4 music track `index`, 5 fade the music over `value` s, 6 caption
// (empty clears), 7 sound phrase `index`.
struct CutsceneCue {
  f32 at = 0;
  u8 type = 0;
  u8 index = 0;
  u8 flag = 0;
  f32 value = 0;
  std::string text;
  f32 span = 0;
  friend bool operator==(const CutsceneCue&, const CutsceneCue&) = default;
};

// kind 0 and 3: timed, no cues; 1 a shot with cues; 2 a stop that waits for the
// player (sub 0 the epitaph, 1 the credits, 2 the closing card). For a shot,
// bit 0 of `sub` marks the shot after the credits.
struct CutsceneSegment {
  u8 kind = 0;
  u8 sub = 0;
  f32 duration = 0;
  std::vector<CutsceneCue> cues;
};

namespace cutscene_event {
// A note of a phrase, played as the sound "bunker".
struct Sound {
  f32 delay = 0, first = 0, second = 0;
  u8 group = 0;
  bool flag = false;
  friend bool operator==(const Sound&, const Sound&) = default;
};
// Track 0 the bunker song (the player's own file when set), 1 "music_box",
// 2 "music_box_daylight".
struct Music {
  u8 track = 0;
  friend bool operator==(const Music&, const Music&) = default;
};
struct Fade {
  f32 seconds = 0;
  friend bool operator==(const Fade&, const Fade&) = default;
};
struct Finished {
  friend bool operator==(const Finished&, const Finished&) = default;
};
}  // namespace cutscene_event
using CutsceneEvent =
    std::variant<cutscene_event::Sound, cutscene_event::Music, cutscene_event::Fade, cutscene_event::Finished>;

// The music following: 0 not decided, 1 follow the music, 2 the own music
// plays, 3 the music failed.
inline constexpr u8 SYNC_UNDECIDED = 0, SYNC_FOLLOW = 1, SYNC_OWN = 2, SYNC_FAILED = 3;
// The scene second of the music's start.
inline constexpr f64 MUSIC_SCENE_SECOND = 40;
// The caption that names the closing song; hidden while the player's own song plays.
inline constexpr std::string_view SAD_SONG_CAPTION = "♪ a very sad song about being lonely ♪";

struct CutscenePlayer {
  std::vector<CutsceneSegment> segments;
  usize current = 0;
  f64 time = 0;
  f64 total = 0;
  std::vector<std::pair<f64, cutscene_event::Sound>> delayed;
  std::vector<CutsceneEvent> events;
  bool finished = false;
  bool own_music = false;
  u8 sync = SYNC_UNDECIDED;
  bool music_seen = false;
  f64 music_last = 0;
  f32 esc_hold = 0;
  bool esc_fired = false;
};

// A place on the film for a capture: scene seconds, or a named point.
struct CutsceneMoment {
  enum class Kind : u8 { Seconds, Credits, Post, Fine };
  Kind kind = Kind::Seconds;
  f32 seconds = 0;
  friend bool operator==(const CutsceneMoment&, const CutsceneMoment&) = default;
};

// What the painters draw from, for the current shot.
struct CutsceneView {
  bool drift_moving = false;
  f32 drift_phase = 0;
  bool clap_started = false;  // phrase 5
  f32 clap_age = 0;
  bool shake_started = false;  // phrase 0
  f32 shake_age = 0;
  u8 flag2 = 2;  // 2: never set
  f32 flag2_age = 0;
  std::optional<std::string> caption;
  f32 caption_age = 0;
  f32 g = 0;
  f32 switch_level = 0;
  f32 residual = 0;
  f32 drift_level = 0.83f;
  f32 marker_age = 0;
  f32 fade_window = 0;
  f32 after_fade = 0;
  f32 zoom = 1;
  std::array<bool, 14> flags{};
  bool sub0 = false;
  u8 marker = 0;
};

}  // namespace wq::hud::campaign

namespace wq::hud {

// The film as the HUD holds it: its timeline player, the epitaph's six lines
// and what the finale was started with (the named nations' colours, the
// medals, the seconds the bunker was held, whether the player's own song is
// set, and the scene's centre on the map: the middle of the player's start
// tile, a point by the map's corner when the player placed none); ended once
// the film has run out or was left.
inline constexpr std::array<f32, 2> FINALE_NO_CENTRE{1.0e-3f, 1.0e-3f};
struct FinaleFacts {
  std::vector<std::array<u8, 3>> nation_colours;
  u64 medals = 1;
  u32 seconds_held = 0;
  bool own_music = false;
  std::array<f32, 2> centre = FINALE_NO_CENTRE;
};
struct Cutscene {
  campaign::CutscenePlayer player;
  std::array<std::string, 6> epitaph{};
  FinaleFacts inputs;
  bool ended = false;
};

}  // namespace wq::hud
