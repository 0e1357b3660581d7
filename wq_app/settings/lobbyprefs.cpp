#include "wq_app/settings/lobbyprefs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include <fmt/format.h>

#include "wq_base/json.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_platform/platform.h"

namespace wq::app {
namespace {

constexpr std::string_view LOBBYPREFS_LOG_TARGET = "wq_app::lobbyprefs";

constexpr std::string_view RES_WORDS[] = {"full", "4x", "16x"};
constexpr std::string_view DIFFICULTY_WORDS[] = {"easy", "medium", "hard", "impossible"};
constexpr std::string_view SIDES_WORDS[] = {"free_for_all", "teams", "vs_ai"};
constexpr std::string_view EXTRA_WIN_WORDS[] = {"off", "hegemony", "monument"};

struct CultureNames {
  std::string_view display;
  std::string_view second;
};
constexpr CultureNames CULTURES[] = {{"Egypt", "Harvest Kingdom"}, {"Poland", "Steppe Horde"},
                                     {"Switzerland", "Alpine League"}, {"Greece", "Sea Peoples"},
                                     {"USA", "Sky Marshals"},          {"North Korea", "Atom Order"}};

bool is_white_space(char32_t c) {
  return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view first_word(std::string_view name) { return name.substr(0, name.find(' ')); }

template <usize N>
std::optional<usize> word_index(const std::string_view (&words)[N], const json::Value* v) {
  const std::string* s = v ? v->as_string() : nullptr;
  if (!s) return std::nullopt;
  for (usize i = 0; i < N; ++i)
    if (*s == words[i]) return i;
  return std::nullopt;
}

// A JSON integer that is not negative.
std::optional<u64> whole_number(const json::Value* v) {
  const json::Number* n = v ? v->as_number() : nullptr;
  if (!n || n->kind != json::Number::Kind::PosInt) return std::nullopt;
  return n->u;
}

// A count of at most `most` (the set-up's tribes for the bots); a larger one
// is no count the set-up makes, and a match would refuse it.
Result<std::optional<u32>> count(const json::Value& root, std::string_view key, u64 most, std::string_view what) {
  const auto n = whole_number(root.find(key));
  if (!n) return std::optional<u32>{};
  if (*n > most) return fail(fmt::format("{} {} is more than the {}{}", key, *n, most, what));
  return std::optional<u32>{static_cast<u32>(*n)};
}

// The preferences, or why the file cannot be used: a map that is not the name
// of one map folder (or not one of `maps`, when given), a count past what the
// set-up offers, a mode that does not play on the map.
Result<LobbyPrefs> prefs_from_json(const json::Value& root, std::optional<std::span<const std::string>> maps) {
  LobbyPrefs p;
  if (const json::Value* v = root.find("map"); v && v->as_string() && !trim(*v->as_string()).empty()) {
    const std::string& map = *v->as_string();
    if (!game::is_map_folder_name(map)) return fail(fmt::format("the map \"{}\" is not the name of a map folder", map));
    if (maps && std::ranges::find(*maps, map) == maps->end())
      return fail(fmt::format("there is no map called \"{}\"", map));
    p.map = map;
  }
  if (auto res = word_index(RES_WORDS, root.find("res")); res && *res != 1) p.res = static_cast<sim::Resolution>(*res);
  // The nations keep the low 32 bits of the number written.
  if (auto n = whole_number(root.find("nations"))) p.nations = static_cast<u32>(*n);
  if (auto n = WQ_TRY(count(root, "bots", game::LOBBY_TRIBES_LIMIT, " tribes the set-up offers"))) p.bots = *n;
  if (auto d = word_index(DIFFICULTY_WORDS, root.find("difficulty"))) p.difficulty = static_cast<sim::Difficulty>(*d);
  json::read_bool(root, "early_grace", p.early_grace);
  json::read_bool(root, "cultures", p.cultures);
  json::read_bool(root, "deal3", p.deal3);

  const auto teams = whole_number(root.find("teams"));
  if (teams && *teams < 256) p.teams = static_cast<u8>(*teams);
  if (auto sides = word_index(SIDES_WORDS, root.find("sides"))) {
    const bool accepted = *sides != 1 || (teams && *teams < 256);
    // The rules of Classic, whatever the mode says.
    if (accepted && !net::mode_sides_refusal(game::MODE_CLASSIC, static_cast<u8>(*sides), p.teams))
      p.sides = static_cast<game::Sides>(*sides);
  }
  if (const json::Value* v = root.find("extra_win"); v && v->as_string()) {
    const u8 goal = net::extra_win_from_name(*v->as_string());
    if (goal != 255 && !net::mode_extra_win_refusal(game::MODE_CLASSIC, goal)) p.extra_win = goal;
  }
  if (const json::Value* v = root.find("mode"); v && v->as_string()) {
    const u8 mode = net::mode_from_lobby_word(*v->as_string());
    if (mode != 255) p.mode = static_cast<sim::Mode>(mode);
  }
  // Classic plays on every map; the other modes on the maps whose data they need.
  if (p.mode != sim::Mode::Classic && !game::mode_on_map(static_cast<u8>(p.mode), p.map))
    return fail(fmt::format("the mode {} does not play on the map {}", game::mode_lobby_word(static_cast<u8>(p.mode)),
                            p.map));
  if (auto a = whole_number(root.find("arrival")); a && (*a == 5 || *a == 10 || *a == 15 || *a == 20))
    p.arrival = static_cast<u8>(*a);
  if (const json::Value* v = root.find("strength"); v && v->as_string() && *v->as_string() == "brutal")
    p.strength = sim::OutsiderStrength::Brutal;
  json::read_bool(root, "peace", p.peace);
  if (const json::Value* v = root.find("culture"); v && v->as_string()) {
    if (ascii_iequals(*v->as_string(), "random")) {
      p.culture = game::LOBBY_CULTURE_RANDOM;
    } else {
      const u8 culture = culture_from_name(*v->as_string());
      p.culture = culture >= 1 && culture <= 253 ? culture : game::LOBBY_CULTURE_NONE;
    }
  }
  return p;
}

json::Value prefs_to_json(const LobbyPrefs& p) {
  json::Value o = json::Value::object();
  o.set("map", p.map);
  o.set("res", RES_WORDS[std::min<usize>(static_cast<usize>(p.res), 2)]);
  o.set("nations", p.nations);
  o.set("bots", p.bots);
  o.set("difficulty", DIFFICULTY_WORDS[std::min<usize>(static_cast<usize>(p.difficulty), 3)]);
  o.set("early_grace", p.early_grace);
  o.set("cultures", p.cultures);
  o.set("deal3", p.deal3);
  o.set("sides", SIDES_WORDS[std::min<usize>(static_cast<usize>(p.sides), 2)]);
  o.set("teams", p.sides == game::Sides::Teams ? p.teams : u8{0});
  o.set("extra_win", EXTRA_WIN_WORDS[std::min<usize>(p.extra_win, 2)]);
  o.set("mode", game::mode_lobby_word(static_cast<u8>(p.mode)));
  o.set("arrival", p.arrival);
  o.set("strength", p.strength == sim::OutsiderStrength::Brutal ? "brutal" : "scaled");
  o.set("peace", p.peace);
  if (p.culture == game::LOBBY_CULTURE_RANDOM)
    o.set("culture", "random");
  else if (p.culture >= 1 && p.culture <= std::size(CULTURES)) o.set("culture", CULTURES[p.culture - 1].display);
  else o.set("culture", nullptr);
  return o;
}

}  // namespace

LobbyPrefs first_game_prefs() {
  LobbyPrefs p;
  p.res = sim::Resolution::Full;
  p.extra_win = 1;
  return p;
}

std::optional<std::filesystem::path> lobby_prefs_path() {
  auto roaming = platform::roaming_dir();
  if (!roaming) return std::nullopt;
  return *roaming / "lobby.json";
}

LobbyPrefs load_lobby_prefs(const std::filesystem::path& path, std::optional<std::span<const std::string>> maps) {
  auto text = platform::read_state_file(path, LOBBY_FILE_LIMIT);
  if (!text) {
    // Said once, and no save writes over it.
    platform::note_unreadable_state_file(path, LOBBYPREFS_LOG_TARGET);
    return first_game_prefs();
  }
  auto root = json::parse_tree(*text);
  if (!root) {
    // Said once for the file as it is, however many readers read it.
    if (log::first_time(fmt::format("{} is not a lobby file\n{}", path.string(), *text)))
      log::warn(LOBBYPREFS_LOG_TARGET, "{} is not a lobby file this game wrote; starting from the First-game preset",
                path.string());
    return first_game_prefs();
  }
  auto prefs = prefs_from_json(*root, maps);
  if (!prefs) {
    // Kept aside, so that the next save neither loses nor repeats it.
    const std::filesystem::path bad = platform::backup_path(path);
    std::error_code ec;
    std::filesystem::rename(path, bad, ec);
    log::warn(LOBBYPREFS_LOG_TARGET, "{}: {}; {} and the set-up starts from the First-game preset", path.string(),
              prefs.error().chained(),
              ec ? fmt::format("it could not be kept as {} ({})", bad.string(), ec.message())
                 : fmt::format("it is kept as {}", bad.string()));
    return first_game_prefs();
  }
  return std::move(*prefs);
}

Result<void> save_lobby_prefs(const LobbyPrefs& prefs, const std::filesystem::path& path) {
  return platform::write_state_file(path, prefs_to_json(prefs).dump_pretty() + "\n");
}

Result<void> save_lobby_culture(const std::filesystem::path& path, u8 culture) {
  LobbyPrefs prefs = load_lobby_prefs(path);
  prefs.culture = culture;
  return save_lobby_prefs(prefs, path);
}

std::string name_key(std::string_view text) {
  std::string kept;
  for (usize i = 0; i < text.size();) {
    const usize start = i;
    const char32_t c = next_code_point(text, i);
    if (!is_white_space(c) && c != U'-') kept.append(text.substr(start, i - start));
  }
  return lower(kept);
}

u8 culture_from_name(std::string_view text) {
  const std::string key = name_key(text);
  if (key == "swiss") return 3;
  if (key == "none") return 0;
  for (usize i = 0; i < std::size(CULTURES); ++i) {
    const auto& c = CULTURES[i];
    for (std::string_view name : {c.display, first_word(c.display), c.second, first_word(c.second)})
      if (key == name_key(name)) return static_cast<u8>(i + 1);
  }
  return 255;
}

}  // namespace wq::app
