#pragma once
// Mirroring the window's live choices into `settings.json`: once a frame (after
// the sound upkeep) and at the suspend, every group whose value differs from the
// one it last saved is written, each on its own. A group set for this run alone
// by the command line is never written.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "wq_app/settings/graphics.h"
#include "wq_app/settings/settings.h"
#include "wq_game/setup/graphics_choices.h"

namespace wq::app {

struct WindowState;
struct Options;

// The values each group last saved (none: not saved yet in this run), and the
// groups the command line holds for the run.
struct SavedSettings {
  bool hold_sound = false;     // --mute
  bool hold_graphics = false;  // --quality, --render-scale, --fps, --machine, --ground-detail, --ground-shading
  bool hold_keyboard = false;  // --game-keyboard
  bool hold_backdrop = false;  // --backdrop
  bool hold_ui_size = false;   // --ui-size
  std::optional<SoundSettings> sound;
  std::optional<GraphicsSettings> graphics;
  bool game_keyboard = false;
  game::BackdropMode backdrop = game::BackdropMode::Live;
  bool update_check = true;
  std::string update_url;  // the address fields as last saved
  std::string poll_url;
  bool quick_attack = false;
  game::UiSize ui_size = game::UiSize::Normal;
  bool ui_size_changed = false;  // the interface size differs from the saved one
  // The lobby's switches (cultures on, three cards dealt), kept in the lobby's file.
  std::optional<std::filesystem::path> lobby_path;
  std::pair<bool, bool> cultures{true, false};
};

// The settings panel's `Hud` fields as the window last wrote them: a field
// that differs from its mirror was changed by the panel and goes to the window;
// otherwise the window's value goes to the field.
struct SettingsMirror {
  SoundSettings sound;
  bool game_keyboard = false;
  bool quick_attack = false;
  game::BackdropMode backdrop = game::BackdropMode::Live;
  game::UiSize ui_size = game::UiSize::Normal;
};

// The `Hud`'s settings fields from the window's values at its start.
void mirror_settings_at_start(WindowState& w);
// Once a frame, before the saver: the panel's changes into the window (sound,
// keyboard, quick attack, backdrop, interface size, and the graphics with
// their frame cap applied to the view and the pacing), the window's own into
// the fields.
void mirror_settings(WindowState& w);

// The hold flags of the options; the single keys' last saved values are the
// window's values at its start (the sound and graphics start empty); the
// interface size counts as changed once a size was saved or given for the run.
SavedSettings saved_settings_at_start(const Options& options, const WindowState& w, bool ui_size_saved);

// The graphics group as the window holds it now (the render scale always set).
GraphicsSettings live_graphics_settings(const WindowState& w);

// Writes every changed group; a failed write is a warning and is not repeated
// until the value changes again.
void save_settings(WindowState& w);

}  // namespace wq::app
