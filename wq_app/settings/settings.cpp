#include "wq_app/settings/settings.h"

#include <algorithm>
#include <cmath>

#include "wq_base/log.h"
#include "wq_platform/platform.h"

namespace wq::app {
namespace {

constexpr std::string_view LOG_SETTINGS = "wq_app::settings";

// The settings file's object when the file is at most `limit` bytes and parses;
// none otherwise (a top level that is not an object has no keys).
std::optional<json::Value> settings_object(const std::filesystem::path& path, u64 limit) {
  auto text = platform::read_state_file(path, limit);
  if (!text) return std::nullopt;
  auto parsed = json::parse_tree(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

// A single key of a file of at most 64 KiB.
std::optional<json::Value> single_key(const std::filesystem::path& path, std::string_view key) {
  auto root = settings_object(path, SETTINGS_KEY_LIMIT);
  if (!root) return std::nullopt;
  if (const json::Value* v = root->find(key)) return *v;
  return std::nullopt;
}

bool read_switch(const std::filesystem::path& path, std::string_view key, bool absent) {
  auto v = single_key(path, key);
  return v && v->as_bool() ? *v->as_bool() : absent;
}

Result<void> save_key(const std::filesystem::path& path, std::string key, json::Value value) {
  json::Value keys = json::Value::object();
  keys.set(std::move(key), std::move(value));
  return write_settings_keys(path, keys);
}

std::string_view quality_word(game::GroundDetail d) {
  static constexpr std::string_view WORDS[] = {"full", "high", "medium", "low", "coarse"};
  return WORDS[static_cast<usize>(d)];
}
std::string_view shading_word(game::GroundShading s) {
  static constexpr std::string_view WORDS[] = {"full", "mobile", "budget"};
  return WORDS[static_cast<usize>(s)];
}
std::string_view battle_word(game::BattleDensity b) {
  static constexpr std::string_view WORDS[] = {"sparse", "normal", "dense"};
  return WORDS[static_cast<usize>(b)];
}
std::string_view ui_size_word(game::UiSize s) {
  static constexpr std::string_view WORDS[] = {"small", "normal", "large"};
  return WORDS[static_cast<usize>(s)];
}
std::string_view backdrop_word(game::BackdropMode m) {
  static constexpr std::string_view WORDS[] = {"live", "calm", "still", "off"};
  return WORDS[static_cast<usize>(m)];
}

// A level as written: the 32-bit value widened.
json::Value level(f32 v) { return json::Value(static_cast<f64>(v)); }

void read_level(const json::Value& root, std::string_view key, f32& out) {
  const json::Value* v = root.find(key);
  if (v == nullptr || v->as_number() == nullptr) return;
  const f64 x = v->as_number()->as_f64();
  if (!std::isnan(x)) out = static_cast<f32>(std::clamp(x, 0.0, 1.0));
}

}  // namespace

Result<void> write_settings_keys(const std::filesystem::path& path, const json::Value& keys) {
  json::Value merged = settings_object(path, SETTINGS_GROUP_LIMIT).value_or(json::Value::object());
  if (const json::Value::Object* members = keys.as_object())
    for (const auto& [key, value] : *members) merged.set(key, value);
  return platform::write_state_file(path, merged.dump_pretty() + "\n");
}

json::Value graphics_settings_keys(const GraphicsSettings& g) {
  json::Value keys = json::Value::object();
  keys.set("gfx_quality", json::Value(static_cast<u8>(g.quality)));
  keys.set("gfx_models", g.models);
  keys.set("gfx_shadows", g.shadows);
  keys.set("gfx_trails", g.trails);
  keys.set("gfx_battle", battle_word(g.battle));
  keys.set("gfx_fps_cap", json::Value(g.fps_cap));
  keys.set("gfx_antialias", g.antialias);
  keys.set("gfx_real_colours", g.real_colours);
  keys.set("gfx_show_fps", g.show_fps);
  json::Value looks = json::Value::object();
  for (const auto& [map, on] : g.real_look) looks.set(map, on);
  keys.set("gfx_real_look", std::move(looks));
  keys.set("gfx_fullscreen", g.fullscreen);
  if (g.render_scale) keys.set("gfx_render_scale", json::Value(static_cast<f64>(*g.render_scale)));
  if (g.ground_detail) keys.set("gfx_ground_detail", quality_word(*g.ground_detail));
  if (g.ground_shading) keys.set("gfx_ground_shading", shading_word(*g.ground_shading));
  keys.set("gfx_tier", g.tier == game::GpuTier::Mobile   ? "mobile"
                       : g.tier == game::GpuTier::Budget ? "budget"
                                                         : "auto");
  return keys;
}

Result<void> save_graphics_settings(const GraphicsSettings& g, const std::filesystem::path& path) {
  return write_settings_keys(path, graphics_settings_keys(g));
}

SoundSettings read_audio_settings(const std::filesystem::path& settings) {
  SoundSettings s;
  auto text = platform::read_state_file(settings, SETTINGS_GROUP_LIMIT);
  if (!text) return s;
  auto parsed = json::parse_tree(*text);
  if (!parsed) {
    log::warn(LOG_SETTINGS, "{} is not a settings file this game wrote; sound starts at its defaults",
              settings.string());
    return s;
  }
  const json::Value& root = *parsed;
  read_level(root, "volume", s.volume);
  read_level(root, "alarm", s.alarm);
  read_level(root, "weapons", s.weapons);
  read_level(root, "ambience", s.ambience);
  read_level(root, "interface", s.interface_level);
  read_level(root, "music", s.music);
  json::read_bool(root, "muted", s.muted);
  json::read_bool(root, "button_clicks", s.button_clicks);
  json::read_bool(root, "sam_sounds", s.sam_sounds);
  return s;
}

Result<void> save_audio_settings(const SoundSettings& s, const std::filesystem::path& settings) {
  json::Value keys = json::Value::object();
  keys.set("volume", level(s.volume));
  keys.set("alarm", level(s.alarm));
  keys.set("weapons", level(s.weapons));
  keys.set("ambience", level(s.ambience));
  keys.set("interface", level(s.interface_level));
  keys.set("music", level(s.music));
  keys.set("muted", s.muted);
  keys.set("button_clicks", s.button_clicks);
  keys.set("sam_sounds", s.sam_sounds);
  return write_settings_keys(settings, keys);
}

bool read_game_keyboard(const std::filesystem::path& settings) { return read_switch(settings, "game_keyboard", false); }
bool read_quick_attack(const std::filesystem::path& settings) { return read_switch(settings, "quick_attack", false); }
bool read_update_check(const std::filesystem::path& settings) { return read_switch(settings, "update_check", true); }

std::optional<game::UiSize> read_ui_size(const std::filesystem::path& settings) {
  auto v = single_key(settings, "ui_size");
  return v && v->as_string() ? game::ui_size_by_name(*v->as_string()) : std::nullopt;
}

std::optional<game::BackdropMode> read_backdrop_choice(const std::filesystem::path& settings) {
  auto v = single_key(settings, "backdrop");
  return v && v->as_string() ? game::parse_backdrop_mode(*v->as_string()) : std::nullopt;
}

Result<void> save_game_keyboard(const std::filesystem::path& settings, bool on) {
  return save_key(settings, "game_keyboard", on);
}
Result<void> save_quick_attack(const std::filesystem::path& settings, bool on) {
  return save_key(settings, "quick_attack", on);
}
Result<void> save_update_check(const std::filesystem::path& settings, bool on) {
  return save_key(settings, "update_check", on);
}
Result<void> save_ui_size(const std::filesystem::path& settings, game::UiSize size) {
  return save_key(settings, "ui_size", ui_size_word(size));
}
Result<void> save_backdrop_choice(const std::filesystem::path& settings, game::BackdropMode mode) {
  return save_key(settings, "backdrop", backdrop_word(mode));
}

}  // namespace wq::app
