#pragma once
// The music that is meant to be playing, kept apart from the voice that sounds
// it: the slot knows where the piece is, so a new voice can start at that place
// whenever a device is (again) there, and the piece keeps time without one.
// Main thread only; the slot's cursor is shared with its voice.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "wq_audio/buses.h"
#include "wq_audio/voices.h"
#include "wq_base/types.h"

namespace wq::audio {

struct AudioEngine;

struct MusicSlot {
  std::string name;                 // the piece's, or the file's path as shown
  std::optional<std::string> path;  // the player's own file
  SharedCursor cursor = std::make_shared<MusicCursor>();
  SharedPcm pcm;  // the finished render when it was there at the request
  u64 length = 0;  // frames at 44,100 Hz
  std::optional<std::chrono::steady_clock::time_point> paused_at;  // keeping time without sounding
  u64 paused_position = 0;
};

// A piece by name, or the player's own file by its path.
struct MusicRequest {
  enum class Kind : u8 { Piece, File };
  Kind kind = Kind::Piece;
  std::string text;
  static MusicRequest piece(std::string_view name) { return {Kind::Piece, std::string(name)}; }
  static MusicRequest file(std::string_view path) { return {Kind::File, std::string(path)}; }
};

// Plays a piece or a file in place of the music that plays (which fades out over
// half a second); whether a new slot went in. With a device open the piece must
// be rendered already; without one it is taken and keeps time.
// A file must pass its check.
bool play_music(AudioEngine& engine, const MusicRequest& request, f32 fade_in_seconds,
                std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
inline bool play_music(AudioEngine& engine, std::string_view name, f32 fade_in_seconds,
                       std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) {
  return play_music(engine, MusicRequest::piece(name), fade_in_seconds, now);
}
// Fades the music out over the given seconds (at least one frame); nothing restarts it.
void stop_music(AudioEngine& engine, f32 fade_out_seconds);
// Starts the slot's voice at the cursor's place, or notes the time when it
// cannot sound.
void start_music_voice(AudioEngine& engine, f32 fade_in_seconds,
                       std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
// Before the device goes: the cursor takes the place the slot's playing time
// says, and any voice still playing for it ends at its next check.
void settle_music(AudioEngine& engine, std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace wq::audio
