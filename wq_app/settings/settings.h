#pragma once
// `settings.json`, the player's choices between runs: one JSON object whose keys
// belong to groups (graphics, sound, and single keys). Every writer merges its
// own keys into the file through `write_settings_keys`, so the other groups stay
// as they were; every reader reads the file afresh and never fails: a missing,
// oversized, unreadable or malformed file, a missing key or a value of another
// form gives the key's absent value.
//
// One size limit holds for the whole file: every group reads a file of up to
// 64 KiB, and a write keeps every key of such a file. (A smaller limit for the
// graphics and sound groups alone would lose them, and on the next save every
// other key with them, as soon as a file grew past it.)

#include <filesystem>
#include <optional>
#include <string>

#include "wq_app/settings/graphics.h"
#include "wq_base/error.h"
#include "wq_base/json.h"
#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"

namespace wq::app {

// Every group reads files of at most this size, and a write keeps every key of
// a file no larger.
inline constexpr u64 SETTINGS_FILE_LIMIT = 65536;

// Merges the members of the object `keys` into the settings file at `path`: the
// file's object is kept, members of the same name are replaced, and the whole
// file is written again (two-space indents, keys in byte order, one line end)
// through a temporary file renamed over it. A file that cannot be kept (over
// 65536 bytes, not JSON, not an object) is never written over: it is moved
// aside as "settings.json.bad" (numbered as `check_settings_file` numbers it),
// said once, and the new file holds these keys alone. The error of the step
// that failed; the old file is then unchanged. A link to a regular file is
// written through (the file it names is replaced beside itself, the link
// stays); nothing is written in place of any other link, a folder or anything
// but a regular file, nor through a link left where the temporary file goes.
Result<void> write_settings_keys(const std::filesystem::path& path, const json::Value& keys);

// ---- the file at the window's start

// What the start found of the settings file.
struct SettingsFileCheck {
  std::optional<std::string> damage;           // none for a file this game wrote, or no file
  std::optional<std::filesystem::path> kept;   // where the damaged file was kept
};

// Looks at the settings file once, before its groups are read. A link to
// anything but a regular file, anything but a regular file or a folder, a file
// over 65536 bytes, one that is not a JSON object and one whose known keys hold
// values the game cannot use are damaged (a folder loses nothing: it stays, and
// every save says it failed; a link to a regular file is read through): the
// file is kept beside it as "settings.json.bad", or ".bad.1" to ".bad.4" when
// older copies are there (the last one is replaced once all are taken), and one
// warning names the file, the damage and the copy. It is moved there, so that
// every setting starts at its default and the next save writes a file of its
// own; a file whose only fault is its values is copied there and stays, its
// other keys read as they are. Values the game cannot use: a value of another
// kind than the key's, and an address that is not an http or https one (each
// starts at its default), and a level, render scale or quality outside its
// range (each held to its range as the readers hold it). A file that is there
// but cannot be read (mode 000, another user's) is said once and left where it
// is; no save writes over it.
SettingsFileCheck check_settings_file(const std::filesystem::path& path);

// ---- graphics

// The graphics group's keys: every one always, but the render scale only when
// set, the ground detail and shading only when chosen.
json::Value graphics_settings_keys(const GraphicsSettings& g);
Result<void> save_graphics_settings(const GraphicsSettings& g, const std::filesystem::path& path);

// ---- sound

struct SoundSettings {
  f32 volume = 0.6f;
  f32 alarm = 1.0f;
  f32 weapons = 1.0f;
  f32 ambience = 1.0f;
  f32 interface_level = 1.0f;  // the key "interface"
  f32 music = 0.8f;
  bool muted = false;
  bool button_clicks = true;
  bool sam_sounds = false;
  friend bool operator==(const SoundSettings&, const SoundSettings&) = default;
};

// Levels are any JSON number, clamped to 0..1. A file that is there but is not
// JSON logs "{} is not a settings file this game wrote; sound starts at its
// defaults".
SoundSettings read_audio_settings(const std::filesystem::path& settings);
// Levels are written as their 32-bit values widened (0.6 as 0.6000000238418579).
Result<void> write_audio_settings(const SoundSettings& sound, const std::filesystem::path& settings);

// ---- single keys

bool read_game_keyboard(const std::filesystem::path& settings);     // false when absent
bool read_quick_attack(const std::filesystem::path& settings);      // false when absent
bool read_update_check(const std::filesystem::path& settings);      // true when absent
// The player's update address (the version file's) and the community polls'
// address: the keys "update_url" and "poll_url" trimmed; none when absent,
// blank, or not an address the update check or the polls can take (an http or
// https one).
std::optional<std::string> read_update_url(const std::filesystem::path& settings);
std::optional<std::string> read_poll_url(const std::filesystem::path& settings);
std::optional<game::UiSize> read_ui_size(const std::filesystem::path& settings);
std::optional<game::BackdropMode> read_backdrop_setting(const std::filesystem::path& settings);

Result<void> save_game_keyboard(const std::filesystem::path& settings, bool on);
Result<void> save_quick_attack(const std::filesystem::path& settings, bool on);
Result<void> save_update_check(const std::filesystem::path& settings, bool on);
// The address fields' texts, trimmed ("" for none).
Result<void> save_update_url(const std::filesystem::path& settings, std::string_view url);
Result<void> save_poll_url(const std::filesystem::path& settings, std::string_view url);
Result<void> save_ui_size(const std::filesystem::path& settings, game::UiSize size);
Result<void> write_backdrop_setting(const std::filesystem::path& settings, game::BackdropMode mode);

}  // namespace wq::app
