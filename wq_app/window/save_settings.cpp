#include "wq_app/window/save_settings.h"

#include <fmt/format.h>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/settings/notes_and_polls.h"
#include "wq_app/window/app.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/quality/governor.h"
#include "wq_base/log.h"

namespace wq::app {
namespace {

// Writes one group: a failure is the warning `what` ("could not save {what} to
// {path}: {error}").
void write_group(std::string_view what, const std::filesystem::path& path, const Result<void>& written) {
  if (!written)
    log::warn(LOG_WINDOW, "could not save {} to {}: {}", what, path.string(), written.error().chained());
}

// The lobby's cultures switches, written into the lobby's own file.
void save_cultures_switch(WindowState& w) {
  SavedSettings& saved = w.saved_settings;
  const std::pair<bool, bool> now{w.hud.match_choices.cultures, w.hud.match_choices.deal};
  if (now == saved.cultures || !saved.lobby_path) return;
  LobbyPrefs prefs = load_lobby_prefs(*saved.lobby_path);
  prefs.cultures = now.first;
  prefs.deal3 = now.second;
  write_group("the cultures switch", *saved.lobby_path, save_lobby_prefs(prefs, *saved.lobby_path));
  saved.cultures = now;
}

SoundSettings hud_sound(const hud::Hud& hud) {
  SoundSettings s;
  s.volume = hud.volumes[0];
  s.alarm = hud.volumes[1];
  s.weapons = hud.volumes[2];
  s.ambience = hud.volumes[3];
  s.interface_level = hud.volumes[4];
  s.music = hud.volumes[5];
  s.muted = hud.muted;
  s.button_clicks = hud.button_clicks;
  s.sam_sounds = hud.sam_sounds;
  return s;
}

void put_hud_sound(hud::Hud& hud, const SoundSettings& s) {
  hud.volumes = {s.volume, s.alarm, s.weapons, s.ambience, s.interface_level, s.music};
  hud.muted = s.muted;
  hud.button_clicks = s.button_clicks;
  hud.sam_sounds = s.sam_sounds;
}

// One field: the panel's change wins, else the window's value is shown.
template <class T>
void mirror_one(T& field, T& mirror, T& window) {
  if (field != mirror) window = field;
  else field = window;
  mirror = field;
}

// Graphics the panel changed: the window's copy, the view's and the pacing's.
// Behind the menus nothing is applied, and without a match the change waits for
// the first frame that has one. While the heat governor runs a match, its ladder
// starts over from the new settings when they change its first step (its notice
// goes with the old ladder), and the view and the pacing take the render scale
// and frame cap of its step.
void apply_hud_graphics(WindowState& w) {
  game::GraphicsChoices& g = w.hud.graphics;
  if (w.frame.front_end_shown || g == w.applied_graphics || !w.session) return;
  const bool cap_changed = g.frame_cap != w.applied_graphics.frame_cap;
  game::GraphicsChoices drawn = g;
  if (w.heat_governor) {
    ThermalGovernor& governor = *w.heat_governor;
    if (governor.rebuild(LadderStep{g.render_scale, g.frame_cap})) w.hud.governor_note.reset();
    drawn.render_scale = governor.current().scale;
    drawn.frame_cap = governor.current().frame_cap;
  }
  view::View& view = w.session->view;
  // The ground program the renderer took is the one the settings keep.
  g.ground_shading = static_cast<game::GroundShading>(view.gpu().set_ground_detail(static_cast<u8>(g.ground_shading)));
  view::ViewGraphics applied = view_graphics(drawn);
  view::apply_graphics(view, w.gpu, applied);
  w.pacing.frame_interval.reset();
  if (const auto interval = frame_interval_for_cap(drawn.frame_cap))
    w.pacing.frame_interval = std::chrono::duration_cast<Duration>(*interval);
  w.applied_graphics = g;
  // The next frame is not held back by a deadline worked out under the old cap.
  w.pacing.next_frame_due = Clock::now();
  if (cap_changed)
    log::info(LOG_WINDOW, "frame cap: {}", g.frame_cap == 0 ? std::string("uncapped") : fmt::format("{} a second", g.frame_cap));
}

}  // namespace

void mirror_settings_at_start(WindowState& w) {
  hud::Hud& hud = w.hud;
  put_hud_sound(hud, w.sound);
  hud.sound_unavailable = w.options.mute;
  hud.game_keyboard = w.game_keyboard;
  hud.quick_attack = w.quick_attack;
  hud.backdrop = w.backdrop.mode;
  hud.ui_size = w.layout.ui_size;
  hud.handheld = w.options.touch;
  // The game's own keyboard stands in for a phone's: its settings row is
  // offered to a handheld window.
  hud.game_keyboard_offered = w.options.touch ? 1 : 0;
  w.settings_mirror = {w.sound, w.game_keyboard, w.quick_attack, w.backdrop.mode, w.layout.ui_size};
}

void mirror_settings(WindowState& w) {
  hud::Hud& hud = w.hud;
  SettingsMirror& m = w.settings_mirror;
  SoundSettings sound = hud_sound(hud);
  mirror_one(sound, m.sound, w.sound);
  put_hud_sound(hud, sound);
  mirror_one(hud.game_keyboard, m.game_keyboard, w.game_keyboard);
  mirror_one(hud.quick_attack, m.quick_attack, w.quick_attack);
  game::BackdropMode backdrop = w.backdrop.mode;
  mirror_one(hud.backdrop, m.backdrop, backdrop);
  if (backdrop != w.backdrop.mode) view::backdrop::backdrop_set_mode(w.backdrop, backdrop);
  mirror_one(hud.ui_size, m.ui_size, w.layout.ui_size);
  apply_hud_graphics(w);
}

SavedSettings saved_settings_at_start(const Options& o, const WindowState& w, bool ui_size_saved) {
  SavedSettings s;
  // A size chosen before (saved) or for this run counts as changed from the start.
  s.ui_size_changed = ui_size_saved || o.ui_size.has_value();
  s.hold_sound = o.mute;
  s.hold_graphics = o.quality_given || o.render_scale || o.fps_given || o.machine || o.ground_detail || o.ground_shading;
  s.hold_keyboard = o.game_keyboard;
  s.hold_backdrop = o.backdrop_given;
  s.hold_ui_size = o.ui_size.has_value();
  s.game_keyboard = w.game_keyboard;
  s.backdrop = w.backdrop.mode;
  s.update_check = w.hud.update_section.checks_on;
  s.update_url = w.hud.update_url;
  s.poll_url = w.hud.poll_url;
  s.quick_attack = w.quick_attack;
  s.ui_size = w.layout.ui_size;
  s.lobby_path = lobby_prefs_path();
  s.cultures = {w.hud.match_choices.cultures, w.hud.match_choices.deal};
  return s;
}

GraphicsSettings live_graphics_settings(const WindowState& w) {
  const hud::Hud& hud = w.hud;
  const game::GraphicsChoices& g = hud.graphics;
  GraphicsSettings s;
  s.quality = hud.quality;
  s.models = g.models;
  s.battle = g.battle;
  s.shadows = g.shadows;
  s.trails = g.trails;
  s.fps_cap = g.frame_cap;
  s.antialias = g.antialias;
  s.real_colours = g.real_colours;
  s.show_fps = hud.show_fps;
  s.render_scale = g.render_scale;
  // The ground's detail and shading are written only once chosen in the settings.
  if (w.graphics_settings) {
    s.ground_detail = w.graphics_settings->ground_detail;
    s.ground_shading = w.graphics_settings->ground_shading;
  }
  s.tier = hud.settings_tier;
  s.real_look = hud.real_look;
  // The choice, not the window's state at the start: options that keep this run
  // in a window (--windowed, the tests' and captures') never change the setting.
  // After a switch the two agree.
  s.fullscreen = hud.full_screen_chosen;
  return s;
}

void save_settings(WindowState& w) {
  // The groups in a fixed order: the poll, the read notes, sound, graphics,
  // the cultures switch (in the lobby file), then the single keys.
  save_poll_state(w.hud.poll);
  SavedSettings& saved = w.saved_settings;
  if (!w.settings_path) {
    save_cultures_switch(w);
    // Without a settings file only the interface size's change is noted.
    if (!saved.hold_ui_size && w.layout.ui_size != saved.ui_size) saved.ui_size_changed = true;
    return;
  }
  const std::filesystem::path& path = *w.settings_path;
  if (auto notes = save_release_notes_state(w.hud.release_notes, path); !notes)
    log::warn(LOG_WINDOW, "could not save read update notes: {}", notes.error().message());
  if (!saved.hold_sound && saved.sound != w.sound) {
    write_group("sound settings", path, write_audio_settings(w.sound, path));
    saved.sound = w.sound;
  }
  if (!saved.hold_graphics) {
    GraphicsSettings now = live_graphics_settings(w);
    if (saved.graphics != now) {
      write_group("graphics settings", path, save_graphics_settings(now, path));
      saved.graphics = std::move(now);
    }
  }
  save_cultures_switch(w);
  if (!saved.hold_keyboard && saved.game_keyboard != w.game_keyboard) {
    write_group("the keyboard choice", path, save_game_keyboard(path, w.game_keyboard));
    saved.game_keyboard = w.game_keyboard;
  }
  if (!saved.hold_backdrop && saved.backdrop != w.backdrop.mode) {
    write_group("the menu backdrop", path, write_backdrop_setting(path, w.backdrop.mode));
    saved.backdrop = w.backdrop.mode;
  }
  const bool checks_on = w.hud.update_section.checks_on;
  if (saved.update_check != checks_on) {
    write_group("Check for updates", path, save_update_check(path, checks_on));
    saved.update_check = checks_on;
  }
  if (saved.update_url != w.hud.update_url) {
    write_group("the update address", path, save_update_url(path, w.hud.update_url));
    saved.update_url = w.hud.update_url;
  }
  if (saved.poll_url != w.hud.poll_url) {
    write_group("the poll address", path, save_poll_url(path, w.hud.poll_url));
    saved.poll_url = w.hud.poll_url;
  }
  if (saved.quick_attack != w.quick_attack) {
    write_group("Quick attack", path, save_quick_attack(path, w.quick_attack));
    saved.quick_attack = w.quick_attack;
  }
  if (!saved.hold_ui_size && saved.ui_size != w.layout.ui_size) {
    saved.ui_size_changed = true;
    write_group("the interface size", path, save_ui_size(path, w.layout.ui_size));
    saved.ui_size = w.layout.ui_size;
  }
}

}  // namespace wq::app
