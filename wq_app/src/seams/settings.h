#pragma once
// The settings groups of `settings.json` other than graphics, at their defaults
// until the game reads and writes them; and the saver, which has nothing to
// write yet.

#include <filesystem>
#include <optional>

#include "wq_app/cli/values.h"
#include "wq_app/graphics.h"
#include "wq_base/types.h"

namespace wq::app {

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

SoundSettings read_audio_settings(const std::filesystem::path& settings);
bool read_game_keyboard(const std::filesystem::path& settings);
bool read_quick_attack(const std::filesystem::path& settings);
bool read_update_check(const std::filesystem::path& settings);
cli::UiSize read_ui_size(const std::filesystem::path& settings);
std::optional<BackdropMode> read_backdrop_choice(const std::filesystem::path& settings);

}  // namespace wq::app
