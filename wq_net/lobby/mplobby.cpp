#include "wq_net/lobby/mplobby.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_game/texts/unit_names.h"
#include "wq_net/lobby/setting_texts.h"
#include "wq_net/wire/display_text.h"
#include "wq_sim/rules.h"

namespace wq::net {
namespace {

using json::Value;

constexpr std::string_view RES_WORDS[] = {"full", "4x", "16x"};
constexpr std::string_view DIFFICULTY_WORDS[] = {"easy", "medium", "hard", "impossible"};
constexpr std::string_view EXTRA_WIN_WORDS[] = {"off", "hegemony", "monument"};
constexpr std::string_view STRENGTH_WORDS[] = {"scaled", "brutal"};
constexpr u8 ARRIVALS[] = {5, 10, 15, 20};

// The kinds a lobby may switch off.
constexpr sim::UnitKind DISABLE_KINDS[] = {
    sim::UnitKind::City,    sim::UnitKind::Port,       sim::UnitKind::DefensePost, sim::UnitKind::MissileSilo,
    sim::UnitKind::SamLauncher, sim::UnitKind::Factory, sim::UnitKind::Airport,    sim::UnitKind::Warship,
    sim::UnitKind::Reactor, sim::UnitKind::Laboratory, sim::UnitKind::LaunchPad,   sim::UnitKind::Fortress};

template <usize N>
std::optional<u8> word_index(const std::string_view (&words)[N], const Value& v) {
  const std::string* s = v.as_string();
  if (!s) return std::nullopt;
  for (usize i = 0; i < N; ++i)
    if (*s == words[i]) return static_cast<u8>(i);
  return std::nullopt;
}

template <usize N>
std::string_view word_of(const std::string_view (&words)[N], u8 index) {
  return words[std::min<usize>(index, N - 1)];
}

// A JSON number held as a non-negative integer (no fraction, no exponent).
std::optional<u64> whole_number(const Value& v) {
  const json::Number* n = v.as_number();
  if (!n || n->kind != json::Number::Kind::PosInt) return std::nullopt;
  return n->u;
}

std::optional<u64> whole_number_upto(const Value& v, u64 max) {
  auto n = whole_number(v);
  if (!n || *n > max) return std::nullopt;
  return n;
}

// The outcome of one key: nothing when the value was taken, else the sentence.
using KeyResult = std::optional<std::string>;

// The generic refusal of a key's value.
KeyResult bad(std::string_view key) { return net::unknown_setting_text(key); }

template <class T>
KeyResult set_if(std::optional<T> value, auto& field, std::string_view key) {
  if (!value) return bad(key);
  field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
  return std::nullopt;
}

KeyResult set_bool(const Value& v, bool& field, std::string_view key) {
  const bool* b = v.as_bool();
  return set_if(b ? std::optional<bool>(*b) : std::nullopt, field, key);
}

KeyResult read_disabled(const Value& v, LobbyExtra& e) {
  const Value::Array* list = v.as_array();
  if (!list) return bad("disabled");
  std::vector<sim::UnitKind> kinds;
  for (const Value& item : *list) {
    const std::string* name = item.as_string();
    auto kind = name ? game::unit_kind_from_name(*name) : std::nullopt;
    if (!kind || std::ranges::find(DISABLE_KINDS, *kind) == std::end(DISABLE_KINDS)) return bad("disabled");
    if (std::ranges::find(kinds, *kind) == kinds.end()) kinds.push_back(*kind);
  }
  e.disabled = std::move(kinds);
  return std::nullopt;
}

KeyResult read_team_of(const Value& v, LobbyExtra& e) {
  const Value::Array* list = v.as_array();
  if (!list || list->empty() || list->size() > 256) return bad("team_of");
  std::vector<u8> teams;
  for (const Value& item : *list) {
    auto team = whole_number_upto(item, 3);
    if (!team) return bad("team_of");
    teams.push_back(static_cast<u8>(*team));
  }
  e.team_of = std::move(teams);
  return std::nullopt;
}

KeyResult read_test_bots(const Value& v, LobbyExtra& e) {
  const Value::Array* list = v.as_array();
  if (!list || list->size() > 3) return bad("test_bots");
  std::vector<u16> ids;
  for (const Value& item : *list) {
    auto id = whole_number_upto(item, 65535);
    if (!id || *id == 0) return bad("test_bots");
    ids.push_back(static_cast<u16>(*id));
  }
  e.test_bots = std::move(ids);
  return std::nullopt;
}

KeyResult read_starts(const Value& v, LobbyExtra& e) {
  auto starts = sim::read_starts(Value(v));
  if (!starts) return bad("starts");
  // Checked against an unbounded map: only what no map can hold is refused here.
  constexpr u32 UNBOUNDED = std::numeric_limits<u32>::max();
  if (auto fault = net::starts_check(*starts, UNBOUNDED, UNBOUNDED)) return net::starts_refusal_text(*fault);
  e.starts = std::move(*starts);
  return std::nullopt;
}

KeyResult read_win_percent(const Value& v, LobbyExtra& e) {
  const json::Number* n = v.as_number();
  if (!n || !(n->as_f64() >= 1.0 && n->as_f64() <= 100.0)) return bad("win_percent");
  e.win_percent = n->as_f64();
  return std::nullopt;
}

// Every key the extra may hold, in ascending byte order, with its reader.
struct KeyReader {
  std::string_view key;
  std::function<KeyResult(const Value&, LobbyExtra&)> read;
};

const std::vector<KeyReader>& key_readers() {
  static const std::vector<KeyReader> readers = {
      {"ai_teams", [](const Value& v, LobbyExtra& e) -> KeyResult {
         const std::string* s = v.as_string();
         const u8 word = s ? ai_teams_from_word(*s) : 2;
         return set_if(word < 2 ? std::optional<bool>(word == 1) : std::nullopt, e.ai_teams, "ai_teams");
       }},
      {"arrival", [](const Value& v, LobbyExtra& e) -> KeyResult {
         auto n = whole_number(v);
         if (!n || std::ranges::find(ARRIVALS, *n) == std::end(ARRIVALS)) return net::arrival_setting_text();
         e.arrival = static_cast<u8>(*n);
         return std::nullopt;
       }},
      {"bots", [](const Value& v, LobbyExtra& e) { return set_if(whole_number_upto(v, 400), e.bots, "bots"); }},
      {"cultures", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.cultures, "cultures"); }},
      {"deal3", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.deal3, "deal3"); }},
      {"difficulty",
       [](const Value& v, LobbyExtra& e) { return set_if(word_index(DIFFICULTY_WORDS, v), e.difficulty, "difficulty"); }},
      {"disabled", read_disabled},
      {"extra_win", [](const Value& v, LobbyExtra& e) -> KeyResult {
         const std::string* s = v.as_string();
         const u8 goal = s ? extra_win_from_word(*s) : 255;
         if (goal == 2) return game::shorten_for_phone(*mode_extra_win_refusal(game::MODE_CLASSIC, 2));
         return set_if(goal < 2 ? std::optional<bool>(goal == 1) : std::nullopt, e.hegemony, "extra_win");
       }},
      {"hegemony", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.hegemony, "hegemony"); }},
      {"infinite_gold", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.infinite_gold, "infinite_gold"); }},
      {"instant_build", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.instant_build, "instant_build"); }},
      {"instant_research",
       [](const Value& v, LobbyExtra& e) { return set_bool(v, e.instant_research, "instant_research"); }},
      {"match_minutes", [](const Value& v, LobbyExtra& e) -> KeyResult {
         auto n = whole_number_upto(v, 600);
         if (!n) return bad("match_minutes");
         e.match_minutes = static_cast<u32>(*n);
         return std::nullopt;
       }},
      {"mode", [](const Value& v, LobbyExtra& e) -> KeyResult {
         const std::string* s = v.as_string();
         const u8 mode = s ? mode_from_lobby_word(*s) : 255;
         if (mode == 255) return game::shorten_for_phone("this game cannot play that mode");
         e.mode = mode;
         return std::nullopt;
       }},
      {"nations", [](const Value& v, LobbyExtra& e) { return set_if(whole_number_upto(v, 999), e.nations, "nations"); }},
      {"peace_on_arrival",
       [](const Value& v, LobbyExtra& e) { return set_bool(v, e.peace_on_arrival, "peace_on_arrival"); }},
      {"res", [](const Value& v, LobbyExtra& e) { return set_if(word_index(RES_WORDS, v), e.res, "res"); }},
      {"spawn_immunity_seconds",
       [](const Value& v, LobbyExtra& e) {
         return set_if(whole_number_upto(v, 300), e.spawn_immunity_seconds, "spawn_immunity_seconds");
       }},
      {"spawn_seconds", [](const Value& v, LobbyExtra& e) -> KeyResult {
         auto n = whole_number_upto(v, 300);
         return set_if(n && *n >= 1 ? n : std::nullopt, e.spawn_seconds, "spawn_seconds");
       }},
      {"start_grace", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.start_grace, "start_grace"); }},
      {"starts", read_starts},
      {"strength", [](const Value& v, LobbyExtra& e) -> KeyResult {
         auto s = word_index(STRENGTH_WORDS, v);
         if (!s) return std::string("\"strength\" is \"scaled\" or \"brutal\".");
         e.strength = *s;
         return std::nullopt;
       }},
      {"team_of", read_team_of},
      {"teams", [](const Value& v, LobbyExtra& e) -> KeyResult {
         auto n = whole_number_upto(v, 4);
         return set_if(n && *n != 1 ? n : std::nullopt, e.teams, "teams");
       }},
      {"test_bots", read_test_bots},
      {"vs_ai", [](const Value& v, LobbyExtra& e) { return set_bool(v, e.vs_ai, "vs_ai"); }},
      {"win_percent", read_win_percent},
  };
  return readers;
}

// The checks between keys, after every key was read.
KeyResult cross_check(const Value::Object& keys, LobbyExtra& e) {
  auto holds = [&](std::string_view key) {
    return std::ranges::any_of(keys, [&](const Value::Entry& entry) { return entry.first == key; });
  };
  if (holds("hegemony") && holds("extra_win")) return std::string("Send \"extra_win\" or the old \"hegemony\", not both.");
  if (e.mode != game::MODE_CLASSIC)
    for (std::string_view key : {"match_minutes", "extra_win", "hegemony", "win_percent"})
      if (holds(key))
        return fmt::format("{} plays its own clock and goal: \"{}\" is for Classic only.", game::mode_name(e.mode),
                           key);
  if (e.mode != game::MODE_OUTSIDE_THREAT)
    for (std::string_view key : {"arrival", "strength", "peace_on_arrival"})
      if (holds(key)) return fmt::format("\"{}\" is for Outside Threat only.", key);
  if (e.vs_ai && e.teams != 0) return std::string("Send \"teams\" or \"vs_ai\", not both.");
  if (auto refusal = mode_sides_refusal(e.mode, e.sides(), e.teams)) return game::shorten_for_phone(*refusal);
  if (e.mode == game::MODE_WHITEOUT && e.teams != 0) {
    const Value* ai = nullptr;
    for (const auto& [k, v] : keys)
      if (k == "ai_teams") ai = &v;
    if (ai && ai->as_string() && *ai->as_string() == "joins")
      return std::string("Whiteout plays the AI on its own: \"ai_teams\" is \"own\" there.");
    e.ai_teams = true;
  }
  static constexpr std::array<std::string_view, 2> TEAM_KEYS{"team_of", "ai_teams"};
  if (e.teams == 0)
    if (const std::optional<std::string_view> key = first_team_key(TEAM_KEYS, keys))
      return fmt::format("\"{}\" is for a team match, and \"teams\" is 0.", *key);
  if (std::ranges::any_of(e.team_of, [&](u8 team) { return team >= e.teams; })) return bad("team_of");
  return std::nullopt;
}

// Whether every object of the value, at every depth, holds its keys once and in
// ascending byte order.
bool is_tree(const Value& v) {
  if (const Value::Array* list = v.as_array()) return std::ranges::all_of(*list, is_tree);
  const Value::Object* object = v.as_object();
  if (!object) return true;
  for (usize i = 0; i < object->size(); ++i) {
    if (i > 0 && !((*object)[i - 1].first < (*object)[i].first)) return false;
    if (!is_tree((*object)[i].second)) return false;
  }
  return true;
}

Result<LobbyExtra> read_object(const Value::Object& object) {
  LobbyExtra extra;
  const auto& readers = key_readers();
  for (const auto& [key, value] : object) {
    auto reader = std::ranges::find(readers, std::string_view(key), &KeyReader::key);
    if (reader == readers.end())
      return fail(fmt::format("This match uses a setting this game does not know (\"{}\"). Update the game.",
                              net::escaped_code_text(key)));
    if (auto refusal = reader->read(value, extra)) return fail(std::move(*refusal));
  }
  if (auto refusal = cross_check(object, extra)) return fail(std::move(*refusal));
  return extra;
}

}  // namespace

std::optional<std::string_view> first_team_key(std::span<const std::string_view> keys,
                                               const json::Value::Object& object) {
  for (std::string_view key : keys)
    if (std::ranges::any_of(object, [&](const Value::Entry& entry) { return entry.first == key; })) return key;
  return std::nullopt;
}

std::vector<std::string_view> lobby_extra_keys() {
  std::vector<std::string_view> keys;
  for (const KeyReader& reader : key_readers()) keys.push_back(reader.key);
  return keys;
}

Result<LobbyExtra> read_lobby_extra(const json::Value& extra) {
  if (extra.is_null()) return LobbyExtra{};
  const Value::Object* object = extra.as_object();
  if (!object) return fail("The server's match settings are not ones this game can use.");
  if (is_tree(extra)) return read_object(*object);
  const Value tree = json::into_tree(extra);
  return read_object(*tree.as_object());
}

net::LobbySettings lobby_settings_from_setup(const game::LobbySetup& s, std::span<const u16> test_players,
                                             std::span<const u8> seat_teams) {
  Value extra = Value::object();
  extra.set("res", word_of(RES_WORDS, s.resolution));
  extra.set("bots", std::min<u32>(s.tribes, 400));
  extra.set("nations", std::min<u32>(s.nations, 999));
  extra.set("difficulty", word_of(DIFFICULTY_WORDS, s.difficulty));
  const u8 teams = s.sides == 1 ? s.team_count : 0;
  extra.set("teams", teams);
  if (s.sides == 1 && teams != 0) {
    extra.set("ai_teams", s.mode == game::MODE_WHITEOUT || s.ai_own ? "own" : "joins");
    if (!seat_teams.empty()) {
      Value list = Value::array();
      for (u8 team : seat_teams) list.push_back(team);
      extra.set("team_of", std::move(list));
    }
  } else if (s.sides == 2) {
    extra.set("vs_ai", true);
  }
  extra.set("infinite_gold", s.infinite_gold);
  extra.set("instant_build", s.instant_build);
  extra.set("instant_research", s.instant_research);
  if (s.mode == game::MODE_CLASSIC) {
    if (s.match_minutes) extra.set("match_minutes", std::min<u32>(*s.match_minutes, 600));
    extra.set("extra_win", word_of(EXTRA_WIN_WORDS, s.extra_win));
  } else {
    extra.set("mode", game::mode_lobby_word(s.mode));
    if (s.mode == game::MODE_OUTSIDE_THREAT) {
      extra.set("arrival", s.arrival_minute);
      extra.set("strength", word_of(STRENGTH_WORDS, s.strength));
      extra.set("peace_on_arrival", s.peace_on_arrival && s.sides != 2);
    }
  }
  extra.set("start_grace", s.early_grace_on);
  extra.set("cultures", s.cultures);
  extra.set("deal3", s.cultures && s.deal3);
  if (s.no_nukes) {
    Value kinds = Value::array();
    kinds.push_back(game::unit_kind_display_name(sim::UnitKind::MissileSilo));
    extra.set("disabled", std::move(kinds));
  }
  if (!test_players.empty()) {
    Value ids = Value::array();
    for (u16 id : test_players.first(std::min<usize>(test_players.size(), 3))) ids.push_back(id);
    extra.set("test_bots", std::move(ids));
  }
  return net::LobbySettings{s.map, std::move(extra)};
}

std::optional<std::string_view> mode_sides_refusal(u8 mode, u8 sides, u8 team_count) {
  const game::ModeLobbyRules& rules = game::mode_lobby_rules(mode);
  if (sides == 0) return std::nullopt;
  if (sides == 1) {
    if (std::ranges::find(rules.team_counts, team_count) != rules.team_counts.end()) return std::nullopt;
    return rules.teams_refusal;
  }
  return rules.vs_ai_refusal;
}

std::optional<std::string_view> mode_extra_win_refusal(u8 mode, u8 extra_win) {
  if (extra_win == 0) return std::nullopt;
  if (extra_win == 1) {
    if (mode == game::MODE_CLASSIC) return std::nullopt;
    return "one goal per mode";
  }
  return game::mode_lobby_rules(mode).extra_win_refusal;
}

u8 mode_from_lobby_word(std::string_view word) {
  for (u8 mode = 0; mode < game::MODE_COUNT; ++mode)
    if (word == game::mode_lobby_word(mode)) return mode;
  return 255;
}

u8 extra_win_from_name(std::string_view word) {
  for (usize i = 0; i < std::size(EXTRA_WIN_WORDS); ++i)
    if (word == EXTRA_WIN_WORDS[i]) return static_cast<u8>(i);
  return 255;
}

u8 ai_teams_from_word(std::string_view word) {
  if (word == "joins") return 0;
  if (word == "own") return 1;
  return 2;
}

std::vector<u16> test_player_ids(const net::LobbyState& lobby) {
  auto extra = read_lobby_extra(lobby.settings.extra);
  return extra ? extra->test_bots : std::vector<u16>{};
}

std::pair<u8, std::vector<u8>> lobby_team_split(const net::LobbyState& lobby) {
  auto extra = read_lobby_extra(lobby.settings.extra);
  if (!extra) return {0, {}};
  return {extra->teams, extra->team_of};
}

Result<game::LobbySetup> setup_from_lobby_settings(const net::LobbySettings& settings,
                                                   const game::LobbySetup& current) {
  const LobbyExtra e = WQ_TRY(read_lobby_extra(settings.extra));
  game::LobbySetup s = current;
  s.map = settings.map;
  s.resolution = e.res;
  s.tribes = e.bots;
  s.nations = e.nations;
  s.difficulty = e.difficulty;
  s.match_minutes = e.match_minutes;
  s.mode = e.mode;
  s.team_count = e.teams;
  s.infinite_gold = e.infinite_gold;
  s.instant_build = e.instant_build;
  s.instant_research = e.instant_research;
  s.early_grace_on = e.start_grace;
  s.cultures = e.cultures;
  s.deal3 = e.deal3;
  s.strength = e.strength;
  s.peace_on_arrival = e.peace_on_arrival;
  s.arrival_minute = e.arrival;
  s.ai_own = e.ai_teams;
  s.extra_win = e.hegemony ? 1 : 0;
  s.sides = e.sides();
  s.no_nukes = std::ranges::find(e.disabled, sim::UnitKind::MissileSilo) != e.disabled.end();
  return s;
}

std::optional<std::string> lobby_start_refusal(const net::LobbyState& lobby) {
  auto extra = read_lobby_extra(lobby.settings.extra);
  return game::too_many_players_refusal(extra ? extra->mode : game::MODE_CLASSIC, lobby.members.size());
}

sim::Settings match_settings_from_extra(const LobbyExtra& e, std::string_view map, sim::Settings s) {
  s.bots = e.bots;
  s.nations = e.nations;
  s.difficulty = static_cast<sim::Difficulty>(std::min<u8>(e.difficulty, 3));
  s.win_percent = e.win_percent;
  s.infinite_gold = e.infinite_gold;
  s.instant_build = e.instant_build;
  s.instant_research = e.instant_research;
  s.disabled = e.disabled;
  s.hegemony = e.hegemony;
  s.cultures = e.cultures;
  s.mode = static_cast<sim::Mode>(std::min<u8>(e.mode, game::MODE_OUTSIDE_THREAT));
  s.team_of = e.team_of;
  s.ai_teams = e.ai_teams ? sim::AiTeams::Own : sim::AiTeams::Join;
  s.vs_ai = e.vs_ai;
  s.starts = e.starts;
  s.peace_on_arrival = e.peace_on_arrival;
  s.teams = e.teams;
  s.spawn_phase_ticks = e.spawn_seconds * 10;
  s.spawn_immunity_ticks = e.spawn_immunity_seconds * 10;
  if (e.mode != game::MODE_CLASSIC)
    s.match_ticks = sim::mode_match_minutes(e.mode, map) * 600;
  else if (e.match_minutes) s.match_ticks = *e.match_minutes * 600;
  static constexpr u32 GRACE_TICKS[] = {1800, 900, 0, 0};
  s.early_grace_ticks = e.start_grace ? GRACE_TICKS[std::min<u8>(e.difficulty, 3)] : 0;
  if (e.teams != 0) s.side_win_percent = 75.0;
  return s;
}

}  // namespace wq::net
