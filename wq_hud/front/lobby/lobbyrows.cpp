#include "wq_hud/front/lobby/lobbyrows.h"

#include <charconv>
#include <limits>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_game/texts/team_rows.h"
#include "wq_net/lobby/mplobby.h"

namespace wq::hud {
namespace {

constexpr std::string_view LOG_TARGET = "wq_app::lobbyrows";

std::optional<std::string> phone_refusal(std::optional<std::string_view> refusal) {
  if (!refusal) return std::nullopt;
  return game::shorten_for_phone(*refusal);
}

// The effect of one set word on the set-up; false for a word outside the vocabulary.
bool apply_set_word(game::LobbySetup& s, std::string_view w) {
  if (w == "ffa") s.sides = 0;
  else if (w == "teams2" || w == "teams3" || w == "teams4") s.sides = 1, s.team_count = static_cast<u8>(w.back() - '0');
  else if (w == "vs-ai") s.sides = 2;
  else if (w == "off") s.extra_win = 0;
  else if (w == "hegemony") s.extra_win = 1;
  else if (w == "random") s.your_team.picked = false;
  else if (w == "red" || w == "blue" || w == "green" || w == "purple")
    s.your_team = {true, static_cast<u8>(w == "red" ? 0 : w == "blue" ? 1 : w == "green" ? 2 : 3)};
  else if (w == "ai-joins") s.ai_own = false;
  else if (w == "ai-own") s.ai_own = true;
  else if (w.starts_with("arrival")) {
    auto minutes = parse_arrival_word(w);
    if (!minutes) return false;
    s.arrival_minute = *minutes;
  } else if (w == "scaled") s.strength = 0;
  else if (w == "brutal") s.strength = 1;
  else if (w == "peace") s.peace_on_arrival = true;
  else if (w == "no-peace") s.peace_on_arrival = false;
  else if (w == "easy") s.difficulty = 0;
  else if (w == "medium") s.difficulty = 1;
  else if (w == "hard") s.difficulty = 2;
  else if (w == "impossible") s.difficulty = 3;
  else if (w == "cultures") s.cultures = true, s.deal3 = false;
  else if (w == "deal3") s.cultures = true, s.deal3 = true;
  else return false;
  return true;
}

}  // namespace

std::vector<RowOption<u8>> extra_win_options(const game::LobbySetup& s) {
  static constexpr std::string_view labels[] = {"Off", "Hegemony", "Monument"};
  std::vector<RowOption<u8>> out;
  for (u8 goal = 0; goal < 3; ++goal)
    out.push_back(row_option<u8>(std::string(labels[goal]), phone_refusal(net::mode_extra_win_refusal(s.mode, goal)),
                                 s.extra_win == goal, goal));
  return out;
}

std::vector<RowOption<u8>> arrival_options(const game::LobbySetup& s) {
  std::vector<RowOption<u8>> out;
  for (const u32 minute : game::arrival_minutes)
    out.push_back(row_option<u8>(fmt::format("{}:{:02}", minute, 0), std::nullopt, s.arrival_minute == minute,
                                 static_cast<u8>(minute)));
  return out;
}

std::vector<RowOption<u8>> strength_options(const game::LobbySetup& s) {
  return {row_option<u8>("Scaled", std::nullopt, s.strength == 0, 0),
          row_option<u8>("Brutal", std::nullopt, s.strength == 1, 1)};
}

std::vector<RowOption<u8>> peace_options(const game::LobbySetup& s) {
  const std::optional<std::string> never_ally =
      s.sides == 2 ? std::optional<std::string>("the two sides never ally") : std::nullopt;
  return {row_option<u8>("Off", std::nullopt, !s.peace_on_arrival, 0),
          row_option<u8>("On", never_ally, s.peace_on_arrival, 1)};
}

std::vector<RowOption<bool>> ai_players_options(const game::LobbySetup& s, bool always_own) {
  std::vector<RowOption<bool>> out;
  for (game::ChoiceItem& item : game::ai_team_choices(always_own, s.ai_own ? 1 : 0)) {
    std::optional<std::string> refusal;
    if (item.hint) refusal = game::shorten_for_phone(*item.hint);
    out.push_back(row_option<bool>(std::move(item.label), std::move(refusal), item.selected, item.value == 1));
  }
  return out;
}

std::string sides_label(u8 sides, u8 team_count, bool online, bool compact) {
  if (sides == 0) return compact ? "FFA" : "Free for all";
  if (sides == 1) return fmt::format("{} teams", team_count);
  if (online) return "Humans vs AI";
  return compact ? "vs everyone" : "You vs everyone";
}

std::optional<u8> parse_arrival_word(std::string_view word) {
  constexpr std::string_view prefix = "arrival";
  if (word.size() <= prefix.size() || !word.starts_with(prefix)) return std::nullopt;
  std::string_view digits = word.substr(prefix.size());
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  u32 minutes = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (minutes != 5 && minutes != 10 && minutes != 15 && minutes != 20) return std::nullopt;
  return static_cast<u8>(minutes);
}

void settle_setup_choices(game::LobbySetup& s) {
  if (net::mode_sides_refusal(s.mode, s.sides, s.team_count)) s.sides = 0;
  if (net::mode_extra_win_refusal(s.mode, s.extra_win)) s.extra_win = 0;
  if (!(s.sides == 1 && s.your_team.colour < s.team_count)) s.your_team.picked = false;
  if (s.arrival_minute != 5 && s.arrival_minute != 10 && s.arrival_minute != 15 && s.arrival_minute != 20)
    s.arrival_minute = 15;
  if (s.sides == 2) s.peace_on_arrival = false;
}

void apply_lobby_script(game::LobbySetup& setup, RowNote& note, std::span<const std::string> set_words,
                        std::optional<std::string_view> tap_word, bool online) {
  for (const std::string& word : set_words) {
    const std::string w = ascii_lower(word);
    if (!apply_set_word(setup, w))
      log::warn(LOG_TARGET,
                "--lobby-set: {} is not ffa, teams2, teams3, teams4, vs-ai, hegemony, off, random, red, blue, green, "
                "purple, ai-joins, ai-own, arrival5, arrival10, arrival15, arrival20, scaled, brutal, peace, "
                "no-peace, easy, medium, hard, impossible, cultures or deal3",
                w);
  }
  settle_setup_choices(setup);

  if (tap_word) {
    const std::string w = ascii_lower(*tap_word);
    if (w == "vs-ai") {
      const auto sides = sides_options(setup, online);
      const RowOption<SidesChoice>& versus = sides[2];
      if (versus.refusal)
        note = RowNote{*versus.refusal, ROW_NOTE_SECONDS, std::nullopt, !versus.coming_soon, 0};
      else if (note.text && note.group == 0)
        note = RowNote{};
    } else if (w == "monument") {
      if (setup.mode == game::MODE_CLASSIC) tap_row_option(extra_win_options(setup), 2, 1, 0.0, note);
    } else if (w == "ai-joins") {
      if (online && setup.sides == 1)
        tap_row_option(ai_players_options(setup, setup.mode == game::MODE_WHITEOUT), 0, 0, 0.0, note);
    } else if (w != "cantons" && game::mode_from_name(w) == 255) {
      log::warn(LOG_TARGET, "--lobby-tap: {} is not monument, vs-ai, ai-joins, cantons or a mode", w);
    }
  }
  if (note.text) note.expires_at = std::numeric_limits<f64>::max();
}

std::pair<std::string, bool> refusal_wording(u8 mode, std::string_view refusal) {
  if (refusal == "Coming in a later version") return {fmt::format("Not in {}", game::mode_name(mode)), false};
  std::string text = game::shorten_for_phone(refusal);
  const bool soon = text == "Coming soon";
  return {std::move(text), soon};
}

std::vector<RowOption<SidesChoice>> sides_options(const game::LobbySetup& s, bool online) {
  const auto worded = [&](std::optional<std::string_view> refusal) -> std::optional<std::string> {
    if (!refusal) return std::nullopt;
    return refusal_wording(s.mode, *refusal).first;
  };
  const game::ModeLobbyRules& rules = game::mode_lobby_rules(s.mode);
  const u8 teams = s.sides == 1 ? s.team_count : rules.team_counts.empty() ? 2 : rules.team_counts.front();
  std::optional<std::string_view> teams_refusal;
  if (rules.team_counts.empty()) teams_refusal = rules.teams_refusal;
  std::vector<RowOption<SidesChoice>> out;
  out.push_back(row_option<SidesChoice>("Free for all", std::nullopt, s.sides == 0, {0, 0}));
  out.push_back(row_option<SidesChoice>("Teams", worded(teams_refusal), s.sides == 1, {1, teams}));
  out.push_back(row_option<SidesChoice>(online ? "Humans vs AI" : "You vs everyone",
                                        worded(net::mode_sides_refusal(s.mode, 2, 0)), s.sides == 2,
                                        {2, 0}));
  return out;
}

std::string lobby_mode_caption(const net::LobbyInfo& lobby) {
  if (lobby.mode.empty()) return {};
  const u8 mode = net::mode_from_lobby_word(lobby.mode);
  const std::string_view name = mode < game::MODE_COUNT ? game::mode_name(mode) : "Another mode";
  if (lobby.vs_ai) return fmt::format("{} \u00b7 {}", name, sides_label(2, 0, true, false));
  if (lobby.teams >= 2 && lobby.teams <= 4) return fmt::format("{} \u00b7 {}", name, sides_label(1, lobby.teams, true, false));
  return std::string(name);
}

std::string lobby_row_line(const net::LobbyInfo& lobby, std::string_view text) {
  const std::string caption = lobby_mode_caption(lobby);
  if (caption.empty()) return std::string(text);
  return fmt::format("{} \u00b7 {}", caption, text);
}

}  // namespace wq::hud
