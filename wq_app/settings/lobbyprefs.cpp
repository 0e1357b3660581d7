#include "wq_app/settings/lobbyprefs.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/setup/settings_check.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_platform/platform.h"
#include "wq_ui/widgets/words.h"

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

std::string_view first_word(std::string_view name) { return name.substr(0, name.find(' ')); }

// A value as a warning shows it: its JSON text, at most 40 bytes, cut at a
// whole code point.
std::string shown(const json::Value& v) { return cut_text(v.dump(), 40); }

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

// Reads the file's keys; each key that is there must hold a value the set-up
// can have made, and every one that does not is named in `wrong`. A key that
// is missing takes its default.
class PrefsReader {
 public:
  explicit PrefsReader(const json::Value& root) : root_(root) {}
  std::vector<std::string> wrong;

  const json::Value* find(std::string_view key) const { return root_.find(key); }

  template <usize N>
  void word(std::string_view key, const std::string_view (&words)[N], auto&& set) {
    const json::Value* v = find(key);
    if (!v) return;
    if (const std::optional<usize> i = word_index(words, v)) return set(*i);
    wrong.push_back(fmt::format("\"{}\" is {}, not {} or {}", key, shown(*v),
                                fmt::join(std::begin(words), std::end(words) - 1, ", "), words[N - 1]));
  }

  void flag(std::string_view key, bool& out) {
    const json::Value* v = find(key);
    if (!v) return;
    if (const bool* b = v->as_bool()) out = *b;
    else wrong.push_back(fmt::format("\"{}\" is {}, not true or false", key, shown(*v)));
  }

  // A count of at most `most` (32 bits for the nations, which a match caps at
  // the map's; the set-up's tribes for the bots).
  void count(std::string_view key, u64 most, std::string_view what, u32& out) {
    const json::Value* v = find(key);
    if (!v) return;
    const std::optional<u64> n = whole_number(v);
    if (!n) wrong.push_back(fmt::format("\"{}\" is {}, not a whole number from 0", key, shown(*v)));
    else if (*n > most) wrong.push_back(fmt::format("{} {} is more than the {}{}", key, *n, most, what));
    else out = static_cast<u32>(*n);
  }

 private:
  const json::Value& root_;
};

// The preferences, or why the file cannot be used: a value the set-up cannot
// have made (a word outside its list, a count past what the set-up offers, a
// value of another kind), a map that is not the name of one map folder (or not
// one of `maps`, when given), a mode that does not play on the map.
Result<LobbyPrefs> prefs_from_json(const json::Value& root, std::optional<std::span<const std::string>> maps) {
  if (!root.is_object()) return fail("does not hold a JSON object");
  LobbyPrefs p;
  PrefsReader r(root);
  if (const json::Value* v = r.find("map")) {
    const std::string* map = v->as_string();
    if (!map || trim(*map).empty()) {
      r.wrong.push_back(fmt::format("\"map\" is {}, not the name of a map", shown(*v)));
    } else {
      if (!game::is_map_folder_name(*map))
        return fail(fmt::format("the map \"{}\" is not the name of a map folder", *map));
      if (maps && std::ranges::find(*maps, *map) == maps->end())
        return fail(fmt::format("there is no map called \"{}\"", *map));
      p.map = *map;
    }
  }
  r.word("res", RES_WORDS, [&](usize i) { p.res = static_cast<sim::Resolution>(i); });
  r.count("nations", UINT32_MAX, " a count holds", p.nations);
  r.count("bots", game::LOBBY_TRIBES_LIMIT, " tribes the set-up offers", p.bots);
  r.word("difficulty", DIFFICULTY_WORDS, [&](usize i) { p.difficulty = static_cast<sim::Difficulty>(i); });
  r.flag("early_grace", p.early_grace);
  r.flag("cultures", p.cultures);
  r.flag("deal3", p.deal3);

  if (const json::Value* v = r.find("teams")) {
    const std::optional<u64> teams = whole_number(v);
    if (teams && game::team_count_allowed(*teams)) p.teams = static_cast<u8>(*teams);
    else r.wrong.push_back(fmt::format("\"teams\" is {}, not {}", shown(*v), game::TEAM_COUNTS_TEXT));
  }
  r.word("sides", SIDES_WORDS, [&](usize i) {
    // The rules of Classic, whatever the mode says.
    if (const auto no = net::mode_sides_refusal(game::MODE_CLASSIC, static_cast<u8>(i), p.teams))
      r.wrong.push_back(fmt::format("\"sides\" is {} with {} teams: {}", SIDES_WORDS[i], p.teams, *no));
    else p.sides = static_cast<game::Sides>(i);
  });
  if (const json::Value* v = r.find("extra_win")) {
    const u8 goal = v->as_string() ? net::extra_win_from_name(*v->as_string()) : u8{255};
    const auto no = goal == 255 ? std::nullopt : net::mode_extra_win_refusal(game::MODE_CLASSIC, goal);
    if (goal == 255) r.wrong.push_back(fmt::format("\"extra_win\" is {}, not off, hegemony or monument", shown(*v)));
    else if (no) r.wrong.push_back(fmt::format("\"extra_win\" is {}: {}", shown(*v), *no));
    else p.extra_win = goal;
  }
  if (const json::Value* v = r.find("mode")) {
    const u8 mode = v->as_string() ? net::mode_from_lobby_word(*v->as_string()) : u8{255};
    if (mode == 255) r.wrong.push_back(fmt::format("\"mode\" is {}, not the word of a mode", shown(*v)));
    else p.mode = static_cast<sim::Mode>(mode);
  }
  if (const json::Value* v = r.find("arrival")) {
    const std::optional<u64> a = whole_number(v);
    if (a && (*a == 5 || *a == 10 || *a == 15 || *a == 20)) p.arrival = static_cast<u8>(*a);
    else r.wrong.push_back(fmt::format("\"arrival\" is {}, not 5, 10, 15 or 20", shown(*v)));
  }
  static constexpr std::string_view STRENGTH_WORDS[] = {"scaled", "brutal"};
  r.word("strength", STRENGTH_WORDS, [&](usize i) {
    p.strength = i == 1 ? sim::Strength::Brutal : sim::Strength::Scaled;
  });
  r.flag("peace", p.peace);
  if (const json::Value* v = r.find("culture"); v && !v->is_null()) {
    const std::string* name = v->as_string();
    const u8 culture = name ? culture_from_name(*name) : u8{255};
    if (name && ascii_iequals(*name, "random")) p.culture = game::LOBBY_CULTURE_RANDOM;
    else if (culture == 0) p.culture = game::LOBBY_CULTURE_NONE;
    else if (culture >= 1 && culture <= std::size(CULTURES)) p.culture = culture;
    else r.wrong.push_back(fmt::format("\"culture\" is {}, not the name of a culture", shown(*v)));
  }
  if (!r.wrong.empty()) return fail(fmt::format("{}", fmt::join(r.wrong, "; ")));
  // Classic plays on every map; the other modes on the maps whose data they need.
  if (p.mode != sim::Mode::Classic && !game::mode_on_map(static_cast<u8>(p.mode), p.map))
    return fail(fmt::format("the mode {} does not play on the map {}", game::mode_lobby_word(static_cast<u8>(p.mode)),
                            p.map));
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
  o.set("strength", p.strength == sim::Strength::Brutal ? "brutal" : "scaled");
  o.set("peace", p.peace);
  if (p.culture == game::LOBBY_CULTURE_RANDOM)
    o.set("culture", "random");
  else if (p.culture >= 1 && p.culture <= std::size(CULTURES)) o.set("culture", CULTURES[p.culture - 1].display);
  else o.set("culture", nullptr);
  return o;
}

// A file that is not JSON (empty, cut short, another program's): said as the
// game has always said it, then moved as it is to the first free
// "lobby.json.bad".
void keep_unread_lobby_file(const std::filesystem::path& path) {
  const std::filesystem::path bad = platform::backup_path(path);
  std::error_code ec;
  std::filesystem::rename(path, bad, ec);
  if (!ec) {
    log::warn(LOBBYPREFS_LOG_TARGET,
              "{} is not a lobby file this game wrote; starting from the First-game preset; it is kept as {}",
              path.string(), bad.string());
    return;
  }
  // It stays where it is, to be read again: said once all the same.
  if (log::first_time(fmt::format("{} is not a lobby file", path.string())))
    log::warn(LOBBYPREFS_LOG_TARGET,
              "{} is not a lobby file this game wrote; starting from the First-game preset; it could not be kept as "
              "{} ({})",
              path.string(), bad.string(), ec.message());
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
  constexpr std::string_view THEN = "the set-up starts from the First-game preset";
  // A pipe, a device, a socket or a folder in the file's place: said once, kept.
  if (const std::optional<std::string> what = platform::state_file_not_a_file(path)) {
    platform::keep_damaged_state_file(path, *what, LOBBYPREFS_LOG_TARGET, THEN);
    return first_game_prefs();
  }
  auto text = platform::read_state_file(path, LOBBY_FILE_LIMIT);
  if (!text) {
    // Said once, and no save writes over it.
    if (platform::note_unreadable_state_file(path, LOBBYPREFS_LOG_TARGET)) return first_game_prefs();
    // A file too large for the game's own is kept aside: the next save neither
    // loses it nor writes over it.
    if (Result<u64> size = regular_file_size(path); size && *size > LOBBY_FILE_LIMIT)
      platform::keep_damaged_state_file(
          path, fmt::format("is {} bytes, more than the {} a lobby file holds", *size, LOBBY_FILE_LIMIT),
          LOBBYPREFS_LOG_TARGET, THEN);
    return first_game_prefs();
  }
  auto root = json::parse_tree(*text);
  if (!root) {
    // Said once and kept aside, so that the next save does not write over it.
    keep_unread_lobby_file(path);
    return first_game_prefs();
  }
  auto prefs = prefs_from_json(*root, maps);
  if (!prefs) {
    // Kept aside, so that the next save neither loses nor repeats it.
    const std::string& why = prefs.error().message();
    platform::keep_damaged_state_file(
        path, why.starts_with("does not") ? why : fmt::format("holds what the set-up cannot use ({})", why),
        LOBBYPREFS_LOG_TARGET, THEN);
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
    if (ui::is_alphanumeric(c)) kept.append(text.substr(start, i - start));
  }
  return kept;
}

u8 culture_from_name(std::string_view text) {
  const std::string key = lower(name_key(text));
  if (key == "swiss") return 3;
  if (key == "none") return 0;
  for (usize i = 0; i < std::size(CULTURES); ++i) {
    const auto& c = CULTURES[i];
    for (std::string_view name : {c.display, first_word(c.display), c.second, first_word(c.second)})
      if (key == lower(name_key(name))) return static_cast<u8>(i + 1);
  }
  return 255;
}

}  // namespace wq::app
