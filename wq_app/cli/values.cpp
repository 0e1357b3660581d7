#include "wq_app/cli/values.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/unit_names.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/players/netinput.h"
#include "wq_view/backdrop/build.h"

namespace wq::app::cli {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string shown_value(std::string_view v) {
  if (v.empty()) return "an empty value";
  return cut_text(v, SHOWN_VALUE_MOST);
}

std::optional<std::vector<u8>> read_team_list(std::string_view text) {
  std::vector<u8> out;
  for (std::string_view piece : comma_pieces(text)) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) return std::nullopt;
    u32 value = 0;
    for (char c : piece) {
      if (!is_digit(c)) return std::nullopt;
      value = std::min<u32>(value * 10 + static_cast<u32>(c - '0'), 10);
    }
    if (value > 3) return std::nullopt;
    out.push_back(static_cast<u8>(value));
  }
  return out;
}

Result<std::vector<sim::StrategyFor>> read_strategy_list(std::string_view text) {
  static constexpr std::pair<std::string_view, sim::Strategy> policies[] = {
      {"air", sim::Strategy::Air},           {"air_no_focus", sim::Strategy::AirNoFocus},
      {"airnofocus", sim::Strategy::AirNoFocus}, {"air_peace", sim::Strategy::AirPeace},
      {"airpeace", sim::Strategy::AirPeace}, {"land", sim::Strategy::Land},
      {"nukes", sim::Strategy::Nukes},       {"sea", sim::Strategy::Sea},
      {"economy", sim::Strategy::Economy},   {"sam_heavy", sim::Strategy::SamHeavy},
      {"samheavy", sim::Strategy::SamHeavy}, {"breach", sim::Strategy::Breach},
      {"shield", sim::Strategy::Shield},     {"blockade", sim::Strategy::Blockade}};
  std::vector<sim::StrategyFor> out;
  for (usize start = 0;;) {
    usize comma = text.find(',', start);
    std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    usize eq = item.find('=');
    if (eq == std::string_view::npos) return fail("strategy needs NAME=STRATEGY: " + std::string(item));
    std::string_view name = trim(item.substr(0, eq));
    if (name.empty()) return fail("strategy realm name is empty");
    std::string_view policy_text = item.substr(eq + 1);
    std::string policy = lower(trim(policy_text));
    for (char& c : policy)
      if (c == '-') c = '_';
    std::optional<sim::Strategy> found;
    for (const auto& [word, value] : policies)
      if (policy == word) found = value;
    if (!found) return fail("unknown strategy " + std::string(policy_text));
    out.emplace_back(std::string(name), *found);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::optional<BackdropShot> read_backdrop_shot(std::string_view text) {
  static constexpr std::pair<std::string_view, BackdropShot> words[] = {
      {"establishing", BackdropShot::Establishing}, {"push", BackdropShot::Push},
      {"column", BackdropShot::Column},             {"wide", BackdropShot::Wide}};
  std::string_view t = trim(text);
  for (const auto& [word, value] : words)
    if (ascii_iequals(t, word)) return value;
  return std::nullopt;
}

std::optional<KeyPress> read_script_key(std::string_view text) {
  static constexpr std::pair<std::string_view, ScriptKey> keys[] = {
      {"down", ScriptKey::Down},     {"left", ScriptKey::Left},     {"right", ScriptKey::Right},
      {"up", ScriptKey::Up},         {"esc", ScriptKey::Escape},    {"escape", ScriptKey::Escape},
      {"tab", ScriptKey::Tab},       {"enter", ScriptKey::Enter},   {"space", ScriptKey::Space}};
  std::string word = ascii_lower(trim(text));
  KeyPress press;
  std::string_view rest = word;
  if (rest.starts_with("shift+")) {
    press.shift = true;
    rest.remove_prefix(6);
  }
  for (const auto& [name, key] : keys)
    if (rest == name) {
      press.key = key;
      return press;
    }
  return std::nullopt;
}

std::optional<sim::Culture> culture_by_name(std::string_view text) {
  std::string key;
  for (char c : text)
    if (!is_space(c) && c != '-') key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  static constexpr std::pair<std::string_view, sim::Culture> names[] = {
      {"none", sim::Culture::None},          {"egypt", sim::Culture::Egypt},
      {"poland", sim::Culture::Poland},      {"switzerland", sim::Culture::Switzerland},
      {"swiss", sim::Culture::Switzerland},  {"greece", sim::Culture::Greece},
      {"usa", sim::Culture::Usa},            {"northkorea", sim::Culture::NorthKorea}};
  for (const auto& [name, culture] : names)
    if (key == name) return culture;
  return std::nullopt;
}

std::string_view culture_names_text() { return "Egypt, Poland, Switzerland, Greece, USA, North Korea"; }

std::optional<sim::Mode> mode_by_name(std::string_view text) {
  static constexpr std::pair<std::string_view, sim::Mode> names[] = {
      {"classic", sim::Mode::Classic},         {"doomsday", sim::Mode::Doomsday},
      {"whiteout", sim::Mode::Whiteout},       {"flag", sim::Mode::CaptureTheFlag},
      {"tour", sim::Mode::TourDeSuisse},       {"neighbours", sim::Mode::Neighbours}};
  for (const auto& [name, mode] : names)
    if (text == name) return mode;
  return std::nullopt;
}

std::string_view mode_display_name(sim::Mode mode) { return game::mode_name(static_cast<u8>(mode)); }

std::optional<sim::AiTeams> parse_ai_teams(std::string_view text) {
  if (text == "joins") return sim::AiTeams::Join;
  if (text == "own") return sim::AiTeams::Own;
  return std::nullopt;
}

std::optional<NetProfile> net_profile_by_name(std::string_view text) {
  const u8 key = net::country_name_match(text);
  if (key > static_cast<u8>(NetProfile::Egypt)) return std::nullopt;
  return static_cast<NetProfile>(key);
}

std::vector<std::string_view> kind_display_names(const std::vector<sim::UnitKind>& kinds) {
  std::vector<std::string_view> out;
  out.reserve(kinds.size());
  for (auto k : kinds) out.push_back(game::unit_kind_display_name(k));
  return out;
}

std::vector<std::string_view> backdrop_scene_titles() {
  std::vector<std::string_view> out;
  for (const view::backdrop::BackdropScene& scene : view::backdrop::backdrop_scenes()) out.push_back(scene.title);
  return out;
}

f64 brutal_strength_floor(usize row) {
  static constexpr f64 rows[] = {1'400'000.0, 3'000'000.0, 3'600'000.0, 4'200'000.0};
  return rows[std::min<usize>(row, 3)] * 3.5;
}

std::vector<std::string> script_lines(std::string_view text) {
  std::vector<std::string> out;
  usize start = 0;
  while (start < text.size()) {
    usize nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.emplace_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace wq::app::cli
