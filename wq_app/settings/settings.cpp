#include "wq_app/settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/fetch.h"
#include "wq_platform/update/poll.h"

namespace wq::app {
namespace {

constexpr std::string_view LOG_SETTINGS = "wq_app::settings";

// What a regular settings file holds for a merge: its object, or why it cannot
// be kept (too large, not JSON, not an object); none for no file at all or one
// that cannot be read (no save writes over that one).
struct SettingsObject {
  std::optional<json::Value> object;
  std::optional<std::string> unusable;
};

std::string settings_too_large(u64 size) {
  return fmt::format("is {} bytes, more than the {} a settings file holds", size, SETTINGS_FILE_LIMIT);
}

SettingsObject read_settings_object(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (static_cast<u64>(st.st_size) > SETTINGS_FILE_LIMIT)
    return {std::nullopt, settings_too_large(static_cast<u64>(st.st_size))};
  auto text = platform::read_state_file(path, SETTINGS_FILE_LIMIT);
  if (!text) return {};
  auto parsed = json::parse_tree(*text);
  if (!parsed) return {std::nullopt, fmt::format("is not JSON ({})", parsed.error().to_string())};
  if (!parsed->is_object()) return {std::nullopt, std::string("does not hold a JSON object")};
  return {std::move(*parsed), std::nullopt};
}

// The settings file's object when the file is at most SETTINGS_FILE_LIMIT
// bytes and parses; none otherwise (a top level that is not an object has no
// keys).
std::optional<json::Value> settings_object(const std::filesystem::path& path) {
  auto text = platform::read_state_file(path, SETTINGS_FILE_LIMIT);
  if (!text) return std::nullopt;
  auto parsed = json::parse_tree(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return std::move(*parsed);
}

// A single key of the file.
std::optional<json::Value> single_key(const std::filesystem::path& path, std::string_view key) {
  auto root = settings_object(path);
  if (!root) return std::nullopt;
  if (const json::Value* v = root->find(key)) return *v;
  return std::nullopt;
}

bool read_switch(const std::filesystem::path& path, std::string_view key, bool absent) {
  auto v = single_key(path, key);
  return v && v->as_bool() ? *v->as_bool() : absent;
}

// What an address the player gave is not, none when its service can take it:
// the update check fetches an http or https address, the polls take one
// without "?", "#", "@" or control characters.
std::optional<std::string_view> address_refusal(std::string_view key, std::string_view url) {
  if (key == "poll_url") {
    if (platform::poll_endpoint(std::nullopt, std::string(url), false, false)) return std::nullopt;
    return "not an address the community polls take (http or https, without \"?\", \"#\", \"@\" or control "
           "characters)";
  }
  if (platform::parse_fetch_address(url)) return std::nullopt;
  return "not an http or https address the update check can fetch";
}

// An address key trimmed; none when absent, not a text, blank or no address
// its service can take.
std::optional<std::string> read_address_key(const std::filesystem::path& settings, std::string_view key) {
  auto v = single_key(settings, key);
  if (!v || !v->as_string()) return std::nullopt;
  const std::string_view url = trim(*v->as_string());
  if (url.empty() || address_refusal(key, url)) return std::nullopt;
  return std::string(url);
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

// The form every key this game writes has; keys it does not know may hold anything.
enum class Form : u8 { Switch, Level, Count, Count32, Word, Table };
struct KeyForm {
  std::string_view key;
  Form form;
};
constexpr KeyForm KEY_FORMS[] = {
    {"alarm", Form::Level},          {"ambience", Form::Level},
    {"backdrop", Form::Word},        {"button_clicks", Form::Switch},
    {"devlog_presented_version", Form::Word},
    {"game_keyboard", Form::Switch}, {"gfx_antialias", Form::Switch},
    {"gfx_battle", Form::Word},      {"gfx_fps_cap", Form::Count32},
    {"gfx_fullscreen", Form::Switch}, {"gfx_ground_detail", Form::Word},
    {"gfx_ground_shading", Form::Word}, {"gfx_models", Form::Switch},
    {"gfx_quality", Form::Count},    {"gfx_real_colours", Form::Switch},
    {"gfx_real_look", Form::Table},  {"gfx_render_scale", Form::Level},
    {"gfx_shadows", Form::Switch},   {"gfx_show_fps", Form::Switch},
    {"gfx_tier", Form::Word},        {"gfx_trails", Form::Switch},
    {"interface", Form::Level},      {"music", Form::Level},          {"poll_url", Form::Word},
    {"muted", Form::Switch},         {"quick_attack", Form::Switch},
    {"sam_sounds", Form::Switch},    {"ui_size", Form::Word},
    {"update_check", Form::Switch},  {"update_url", Form::Word},
    {"updates_seen", Form::Word},
    {"volume", Form::Level},         {"weapons", Form::Level},
};

bool has_form(const json::Value& v, Form form) {
  const json::Number* n = v.as_number();
  switch (form) {
    case Form::Switch: return v.as_bool() != nullptr;
    case Form::Level: return n != nullptr;
    case Form::Count: return n != nullptr && n->kind == json::Number::Kind::PosInt;
    case Form::Count32: return n != nullptr && n->kind == json::Number::Kind::PosInt && n->u <= UINT32_MAX;
    case Form::Word: return v.as_string() != nullptr;
    case Form::Table: return v.as_object() != nullptr;
  }
  return false;
}

std::string_view form_name(Form form) {
  switch (form) {
    case Form::Switch: return "true or false";
    case Form::Level: return "a number";
    case Form::Count: return "a whole number";
    case Form::Count32: return "a whole number of at most 4294967295";
    case Form::Word: return "a text";
    case Form::Table: return "an object";
  }
  return "";
}

// A value's text as a warning shows it: at most 40 bytes, cut at a whole code point.
std::string shortened(std::string text) { return cut_text(text, 40); }

// The range a number key is held to when it is read, and its words.
struct KeyRange {
  std::string_view key;
  f64 low, high;
  std::string_view words;
};
constexpr KeyRange KEY_RANGES[] = {
    {"alarm", 0, 1, "from 0 to 1"},       {"ambience", 0, 1, "from 0 to 1"},
    {"gfx_quality", 0, 2, "0, 1 or 2"},   {"gfx_render_scale", 0.4, 1, "from 0.4 to 1"},
    {"interface", 0, 1, "from 0 to 1"},   {"music", 0, 1, "from 0 to 1"},
    {"volume", 0, 1, "from 0 to 1"},      {"weapons", 0, 1, "from 0 to 1"},
};

bool in_range(const KeyRange& r, const json::Number& n) {
  const f64 x = n.as_f64();
  // The render scale is read as a 32-bit number: the bounds as it holds them.
  if (r.key == "gfx_render_scale")
    return static_cast<f32>(x) >= static_cast<f32>(r.low) && static_cast<f32>(x) <= static_cast<f32>(r.high);
  return x >= r.low && x <= r.high;
}

// What the values of a settings object hold that the game cannot use, by
// what the readers make of them.
struct ValueFaults {
  std::vector<std::string> wrong;   // another kind, or no address: the default is read
  std::vector<std::string> ranged;  // outside the key's range: held to it
};

ValueFaults value_faults(const json::Value& root) {
  ValueFaults faults;
  for (const KeyForm& k : KEY_FORMS) {
    const json::Value* v = root.find(k.key);
    if (v == nullptr) continue;
    if (!has_form(*v, k.form)) {
      faults.wrong.push_back(fmt::format("\"{}\" is {}, not {}", k.key, shortened(v->dump()), form_name(k.form)));
      continue;
    }
    if (k.key == "update_url" || k.key == "poll_url") {
      const std::string_view url = trim(*v->as_string());
      if (const std::optional<std::string_view> no = url.empty() ? std::nullopt : address_refusal(k.key, url))
        faults.wrong.push_back(fmt::format("\"{}\" is {}, {}", k.key, shortened(v->dump()), *no));
      continue;
    }
    for (const KeyRange& r : KEY_RANGES)
      if (r.key == k.key && !in_range(r, *v->as_number()))
        faults.ranged.push_back(fmt::format("\"{}\" is {}, not {}", k.key, shortened(v->dump()), r.words));
  }
  return faults;
}

// The damage of values alone, and what the readers start from instead.
std::pair<std::string, std::string> value_damage(const ValueFaults& f) {
  std::vector<std::string> what, then;
  if (!f.wrong.empty()) {
    what.push_back(fmt::format("values of the wrong kind ({})", fmt::join(f.wrong, "; ")));
    then.push_back(f.ranged.empty() ? "those settings start at their defaults"
                                    : "those of the wrong kind start at their defaults");
  }
  if (!f.ranged.empty()) {
    what.push_back(fmt::format("values out of their range ({})", fmt::join(f.ranged, "; ")));
    then.push_back(f.wrong.empty() ? "those settings are held to their range" : "those out of range are held to it");
  }
  return {fmt::format("holds {}", fmt::join(what, " and ")), fmt::format("{}", fmt::join(then, " and "))};
}

// What a file that is not a regular one is, in words.
std::string_view entry_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no file";
}

// Why the file at `path` is not one this game wrote; none for a good file or
// no file. A link to a regular file (a set of dotfiles) is read through; a link
// to anything else is the damage.
struct SettingsDamage {
  std::string why;
  std::optional<std::string> values_then;  // the fault is its values alone: what they start from
};

std::optional<SettingsDamage> settings_damage(const std::filesystem::path& path, std::string& text) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISLNK(st.st_mode)) {
    if (const std::optional<std::filesystem::path> target = platform::state_file_target(path)) return settings_damage(*target, text);
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    return SettingsDamage{ec ? std::string("is a link") : fmt::format("is a link (to {})", target.string())};
  }
  // A folder loses nothing: it stays, and every save says that it failed.
  if (S_ISDIR(st.st_mode)) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return SettingsDamage{fmt::format("is {}, not a file", entry_kind(st.st_mode))};
  if (static_cast<u64>(st.st_size) > SETTINGS_FILE_LIMIT)
    return SettingsDamage{settings_too_large(static_cast<u64>(st.st_size))};
  auto read = platform::read_state_file(path, SETTINGS_FILE_LIMIT);
  if (!read) return std::nullopt;  // gone or unreadable: nothing to keep
  text = std::move(*read);
  auto parsed = json::parse_tree(text);
  if (!parsed) return SettingsDamage{fmt::format("is not JSON ({})", parsed.error().to_string())};
  if (!parsed->is_object()) return SettingsDamage{std::string("does not hold a JSON object")};
  const ValueFaults faults = value_faults(*parsed);
  if (faults.wrong.empty() && faults.ranged.empty()) return std::nullopt;
  auto [why, then] = value_damage(faults);
  return SettingsDamage{std::move(why), std::move(then)};
}

}  // namespace

SettingsFileCheck check_settings_file(const std::filesystem::path& path) {
  // A file that cannot be read is said once and left alone: no save writes over it.
  if (std::optional<std::string> why = platform::note_unreadable_state_file(path, LOG_SETTINGS))
    return {fmt::format("could not be read ({})", *why), std::nullopt};
  // A folder loses nothing: it stays, said once, and every save says that it failed.
  if (std::error_code ec; std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) {
    platform::keep_damaged_state_file(path, "is a folder, not a file", LOG_SETTINGS,
                                      "the settings start at their defaults");
    return {std::string("is a folder, not a file"), std::nullopt};
  }
  std::string text;
  auto damage = settings_damage(path, text);
  if (!damage) return {};
  const std::string& why = damage->why;
  // An older copy is never replaced: the first damage is the one that lost the most.
  const std::filesystem::path bad = platform::backup_path(path);
  SettingsFileCheck check{why, std::nullopt};
  if (damage->values_then) {
    // The file stays: its good keys are read; the copy keeps the values the
    // next save replaces.
    if (auto copied = platform::write_state_file(bad, text); !copied) {
      log::warn(LOG_SETTINGS, "{} {}: no copy could be kept ({}); {}", path.string(), why, copied.error().chained(),
                *damage->values_then);
      return check;
    }
    check.kept = bad;
    log::warn(LOG_SETTINGS, "{} {}: a copy is kept as {}; {}", path.string(), why, bad.string(), *damage->values_then);
    return check;
  }
  // Moved as it is: a link keeps pointing where it did.
  if (::rename(path.c_str(), bad.c_str()) != 0) {
    const int err = errno;
    log::warn(LOG_SETTINGS, "{} {}: it could not be kept as {} ({}); the settings start at their defaults",
              path.string(), why, bad.string(), std::generic_category().message(err));
    return check;
  }
  check.kept = bad;
  log::warn(LOG_SETTINGS, "{} {}: it is kept as {} and the settings start at their defaults", path.string(), why,
            bad.string());
  return check;
}

Result<void> write_settings_keys(const std::filesystem::path& settings, const json::Value& keys) {
  // A link to a regular file is written through: the file it names is replaced
  // beside itself, and the link stays.
  const std::optional<std::filesystem::path> target = platform::state_file_target(settings);
  if (!target)
    return fail(fmt::format("{} is not a regular file: the settings are not written over it", settings.string()));
  const std::filesystem::path& path = *target;
  // A folder in the file's place stays, refused by the writer before it makes
  // its temporary file.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return fail(fmt::format("{} is not a regular file: the settings are not written over it", path.string()));
  SettingsObject old = read_settings_object(path);
  // A file that cannot be kept is moved aside, said once, never written over.
  if (old.unusable)
    platform::keep_damaged_state_file(path, *old.unusable, LOG_SETTINGS, "the settings start at their defaults");
  json::Value merged = old.object ? std::move(*old.object) : json::Value::object();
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
  auto text = platform::read_state_file(settings, SETTINGS_FILE_LIMIT);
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

Result<void> write_audio_settings(const SoundSettings& s, const std::filesystem::path& settings) {
  json::Value keys = json::Value::object();
  keys.set("volume", level(s.volume));
  keys.set("muted", s.muted);
  keys.set("alarm", level(s.alarm));
  keys.set("weapons", level(s.weapons));
  keys.set("ambience", level(s.ambience));
  keys.set("interface", level(s.interface_level));
  keys.set("music", level(s.music));
  keys.set("button_clicks", s.button_clicks);
  keys.set("sam_sounds", s.sam_sounds);
  return write_settings_keys(settings, keys);
}

bool read_game_keyboard(const std::filesystem::path& settings) { return read_switch(settings, "game_keyboard", false); }
bool read_quick_attack(const std::filesystem::path& settings) { return read_switch(settings, "quick_attack", false); }
bool read_update_check(const std::filesystem::path& settings) { return read_switch(settings, "update_check", true); }

std::optional<std::string> read_update_url(const std::filesystem::path& settings) {
  return read_address_key(settings, "update_url");
}
std::optional<std::string> read_poll_url(const std::filesystem::path& settings) {
  return read_address_key(settings, "poll_url");
}

std::optional<game::UiSize> read_ui_size(const std::filesystem::path& settings) {
  auto v = single_key(settings, "ui_size");
  return v && v->as_string() ? game::parse_ui_size(*v->as_string()) : std::nullopt;
}

std::optional<game::BackdropMode> read_backdrop_setting(const std::filesystem::path& settings) {
  auto v = single_key(settings, "backdrop");
  if (!v || !v->as_string()) return std::nullopt;
  std::optional<game::BackdropMode> mode = game::parse_backdrop_mode(*v->as_string());
  // A word of no mode is said once; the backdrop then plays as without the key.
  if (!mode && log::first_time(fmt::format("{} backdrop\n{}", settings.string(), *v->as_string())))
    log::warn(LOG_SETTINGS, "{}: \"backdrop\" is {}, not live, calm, still or off; the backdrop plays live",
              settings.string(), shortened(v->dump()));
  return mode;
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
Result<void> save_update_url(const std::filesystem::path& settings, std::string_view url) {
  return save_key(settings, "update_url", std::string(trim(url)));
}
Result<void> save_poll_url(const std::filesystem::path& settings, std::string_view url) {
  return save_key(settings, "poll_url", std::string(trim(url)));
}
Result<void> save_ui_size(const std::filesystem::path& settings, game::UiSize size) {
  return save_key(settings, "ui_size", ui_size_word(size));
}
Result<void> write_backdrop_setting(const std::filesystem::path& settings, game::BackdropMode mode) {
  return save_key(settings, "backdrop", backdrop_word(mode));
}

}  // namespace wq::app
