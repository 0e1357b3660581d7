#include "wq_app/seams/settings.h"

namespace wq::app {

SoundSettings read_audio_settings(const std::filesystem::path& /*settings*/) { return {}; }
bool read_game_keyboard(const std::filesystem::path& /*settings*/) { return false; }
bool read_quick_attack(const std::filesystem::path& /*settings*/) { return false; }
bool read_update_check(const std::filesystem::path& /*settings*/) { return true; }
cli::UiSize read_ui_size(const std::filesystem::path& /*settings*/) { return cli::UiSize::Normal; }
std::optional<BackdropMode> read_backdrop_choice(const std::filesystem::path& /*settings*/) { return std::nullopt; }

}  // namespace wq::app
