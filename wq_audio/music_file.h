#pragma once
// The player's own music for the campaign's last scene: a file named bunker.wav,
// .ogg or .mp3 in the music folder (or the one `--music-file` names), found,
// checked by decoding its first second, and the folder kept ready with a README
// that explains it. The folder is the caller's (the platform's music folder).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "wq_audio/voices.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_platform/platform.h"

namespace wq::audio {

inline constexpr u64 MUSIC_FILE_LIMIT = 524288000;  // 500 MiB

// Stores the path the first time; later calls keep the first value.
void set_music_file_override(std::string_view path);
// Empty until set.
std::string music_file_override();

// The folder and its README.txt (never rewritten once there); failures are logged.
void ensure_music_folder(const std::filesystem::path& folder);
// `ensure_music_folder`, then the folder in the system's file browser (the
// program `browser`), not waited for: the browser's run, which tells whether
// it opened; a failure to start it is logged (none).
std::optional<platform::ProgramRun> open_music_folder(const std::filesystem::path& folder,
                                                      std::string_view browser = platform::FILE_BROWSER);
// The README's text, line ends CR LF, lines of at most 78 characters.
std::string music_readme_text();

struct PlayerMusic {
  bool has_length = false;
  f64 length = 0;  // seconds
  std::filesystem::path path;
  std::string name;
  u32 sample_rate = 0;
  u16 channels = 0;
};

// A decoder over an opened music file that also seeks and may know its length.
class MusicDecoder : public SampleDecoder {
 public:
  // Frames in the file; none when the decoder cannot tell.
  virtual std::optional<u64> frames() const = 0;
  // Moves to a frame; false when the file cannot seek.
  virtual bool seek(u64 frame) = 0;
};
Result<std::unique_ptr<MusicDecoder>> open_music_decoder(const std::filesystem::path& path);

Result<PlayerMusic> probe_music_file(const std::filesystem::path& path);

struct NoPlayerMusic {};
struct PlayerMusicFailed {
  std::string name, error;
};
using PlayerMusicSearch = std::variant<PlayerMusic, NoPlayerMusic, PlayerMusicFailed>;
// The override when one is set, else the best bunker file of `folder` (none
// for no folder); the outcome is logged.
PlayerMusicSearch find_player_music(const std::optional<std::filesystem::path>& folder);

}  // namespace wq::audio
