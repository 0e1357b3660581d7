#pragma once
// The match's sound effects: once a tick the mixer turns what happened into
// requests (cues), ranks them, grants at most eight voices at once and writes
// the sound commands that start, retune, stop or drop them. Alarms wait in a
// queue and sound one after another; a clip plays once a frame and no sooner
// than its spacing after the last; a sound of other realms' business plays at
// most once in 100 ticks per clip. The match is only read.

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_audio/commands.h"
#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}  // namespace wq::sim

namespace wq::audio {

// One request: a one-shot (`seconds` set) or a sustained keyed voice.
struct Cue {
  std::string note;
  std::optional<f32> seconds;  // none: sustained until stopped
  VoiceKey key;
  f32 gain = 1;
  f32 pan = 0;
  f32 from = 0;
  f32 rate = 1;
  bool muffled = false;
  u8 priority = 0;
  SoundClip clip = SoundClip::Boom;
};

// What the mixer last sent for a keyed voice.
struct HeldVoice {
  f32 gain = 0;
  f32 pan = 0;
  u8 priority = 0;
  bool muffled = false;
};

// Where the player looks and who the player is, for one tick.
struct Listener {
  // A ground point (map units; a tile's centre is its column and row plus 0.5)
  // to how far off the screen's centre it lies (1 on the border) and its
  // screen pan (-1..1); none when it cannot be placed.
  std::function<std::optional<std::pair<f32, f32>>(f32 x, f32 z)> screen_place;
  f32 camera_distance = 0;
  std::optional<u16> player;
};

// The role list of an event: the realms in it and what each is to it.
using Roles = std::vector<std::pair<u16, std::string>>;

struct SoundMixer {
  std::deque<Cue> alarm_queue;
  std::vector<SoundCommand> commands;
  std::vector<Cue> cues;
  std::map<VoiceKey, HeldVoice> held_voices;
  std::map<VoiceKey, u32> busy;
  std::map<SoundClip, u32> last_play;
  std::set<SoundClip> played_this_step;
  std::map<u32, std::array<bool, 3>> plating_alarms;
  std::set<u32> ready_announced;
  std::set<VoiceKey> drop_logged;
  std::map<SoundClip, u32> onlooker_cap;
  std::map<u16, u32> klaxon_senders;
  std::set<u32> charges_dropped;
  u32 alarm_free_at = 0;
  bool sam_sounds = false;
};

inline constexpr usize VOICE_BUDGET = 8;

// The nominal length of a clip in seconds; 0 for a value beyond the 42.
f32 clip_seconds(SoundClip clip);
// Seconds as ticks, rounded up; beyond the u32 range the largest u32.
u32 seconds_to_ticks(f32 seconds);
// The least ticks between two one-shots of the clip.
u32 clip_spacing(SoundClip clip);
// The gain of a placed sound by its distance off the screen's centre and by the camera's distance.
f32 edge_gain(f32 edge);
f32 zoom_gain(f32 distance);

// One tick of the match: its events and standing sounds mixed into commands.
void sound_mixer_frame(SoundMixer& mixer, const sim::Match& match, std::span<const sim::Event> events,
                       const Listener& listener);
// The commands written since the last take; the frame's one-shot clips forgotten.
std::vector<SoundCommand> take_sound_commands(SoundMixer& mixer);
// The ten counters, appended in their fixed order.
void sound_mixer_stats(const SoundMixer& mixer, std::vector<std::pair<std::string, u64>>& out);

void plain_cue(SoundMixer& mixer, u32 tick, SoundClip clip, f32 gain, std::string note);
void place_cue(SoundMixer& mixer, u32 tick, SoundClip clip, f32 x, f32 z, const Roles& roles, const Listener& listener,
               bool keep_unplaced);
void queue_klaxon(SoundMixer& mixer, u32 tick, bool taken);
bool start_voice(SoundMixer& mixer, u32 tick, SoundClip clip, f32 gain, f32 pan, bool muffled,
                 std::optional<VoiceKey> key, f32 from, f32 rate, const std::string& note);
// Writes the `Drop` of a sound left out, with its reason.
void write_drop(SoundMixer& mixer, u32 tick, std::string note, SoundClip clip, f32 gain, std::string reason);
// A ground point as heard: its gain by edge and zoom and its pan (the screen
// pan times 0.6); none when it is not placed or too faint to hear.
std::optional<std::pair<f32, f32>> heard_at(const Listener& listener, f32 x, f32 z);
// A tile's centre (column + 0.5, row + 0.5) on a map `width` tiles wide, and
// the centres of a list of tiles appended in its order.
std::pair<f32, f32> tile_centre(u32 width, u32 tile);
void tile_centres(std::span<const u32> tiles, u32 width, std::vector<std::pair<f32, f32>>& points);
// A tile's centre in map units on the match's map.
std::pair<f32, f32> tile_point(const sim::Match& match, u32 tile);
// A gain's place in the IEEE total order (a NaN with its sign clear above every number).
i32 gain_rank(f32 gain);

// The tick's cues, once gathered: the alarm let out, ranked, stopped, granted
// voices or dropped.
void mix_cues(SoundMixer& mixer, u32 tick);

}  // namespace wq::audio
