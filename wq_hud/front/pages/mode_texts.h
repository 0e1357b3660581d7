#pragma once
// The words of the modes on the set-up page and in the rules card: each mode's
// rule rows (WIN, LENGTH, SPECIAL RULE, MAPS and the sides row), its one-line
// description, the numbered rules and titled sections of its rules card, the
// mode strip's names and hover texts, and the short end and clock texts of
// Outside Threat and the Pass. Pure: they read their arguments and the map
// catalogue's names.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/match_setup.h"
#include "wq_game/texts/modewords.h"

namespace wq::hud {

// A rule row: a short upper-case caption and the wordings of its value,
// fullest first (possibly none).
struct RuleRow {
  std::string caption;
  std::vector<std::string> variants;
  friend bool operator==(const RuleRow&, const RuleRow&) = default;
};

// A map with the name a row shows for it.
struct NamedMap {
  std::string key;
  std::string name;
};

// ---- the Outside Threat rows of the set-up (the Settings page and the phone's
// Rules pane)

// "{}:{:02}" of a number of minutes.
std::string minutes_clock_text(u32 minutes);
// The arrival's clock, longest first: three wordings on the world map, else two.
std::vector<std::string> mode_clock_summary(std::string_view map, u8 arrival);
// The invaders' strength, longest first: five wordings when Brutal, else six.
std::vector<std::string> invader_strength_texts(std::string_view map, bool brutal, u8 arrival, bool harder);

RuleRow win_row(u8 mode);
// `offering` are the maps of the mode with their display names; `auto_minutes`
// is Classic's Auto length (0 for none).
RuleRow length_row(u8 mode, std::string_view map, std::span<const NamedMap> offering, u32 arrival_minutes,
                   u32 auto_minutes);
RuleRow special_rule_row(u8 mode, std::string_view map, u8 difficulty, bool peace);
// `offering` the names of the maps that offer the mode, `others` the labels of
// the maps that do not.
RuleRow maps_row(u8 mode, std::span<const std::string> offering, std::span<const std::string> others);
// The rows of a set-up: WIN, LENGTH, SPECIAL RULE, MAPS and, for teams or the
// humans against the AI, the sides row. `maps` is the page's map list;
// `rows_flag` asks for the sides row's wording for several humans.
std::vector<RuleRow> mode_rule_rows(const game::MatchChoices& setup, std::span<const std::string> maps, bool rows_flag);

// Classic's Auto length: 30 minutes on the world map when both the set-up's
// nations and those the map places are at least 72; else 0.
u32 classic_auto_minutes(std::string_view map, u32 nations, u32 available);

// The one-line description of banner `banner` on the map; none for Classic.
std::optional<std::string> mode_blurb(u8 banner, std::string_view map);
// The same line by the mode strip's index (0 classic … 6 neighbours).
inline std::optional<std::string> mode_one_liner(u8 mode_index, std::string_view map) {
  return mode_blurb(mode_index, map);
}

// The title of a banner: "Classic" … "Tour de Suisse", "Natural disasters",
// "Outside Threat".
std::string_view banner_title(u8 banner);
// The mode strip's hover text of a banner ("The normal game." for Classic).
std::string_view banner_hover_text(u8 banner);

// One titled section of the rules card: its text, then plain paragraphs in
// the light colour, then numbered paragraphs.
struct RulesSection {
  std::string title;
  std::string text;
  std::vector<std::string> plain;
  std::vector<std::string> numbered;
};
// What the rules card of a banner says: its numbered paragraphs ("{n}  {text}"
// once drawn) and, for Outside Threat, its sections.
struct RulesBody {
  std::vector<std::string> paragraphs;
  std::vector<RulesSection> sections;
};
RulesBody mode_rule_lines(u8 banner);
// The three one-line rules of a mode kind (1 to 6) on a map: Outside Threat
// (6) has a set for the world map (by the map's key) and one for the
// neighbours' maps; any other kind has none. The sets are built once.
std::span<const std::string> mode_one_liners(u8 kind, std::string_view map);
// The nine lines under "What beats them" on the Outside Threat rules.
std::vector<std::string> neighbours_rules();
// The Peace on arrival paragraph of the Outside Threat rules.
std::string peace_option_text();
// The peace on arrival in three lengths, longest first, each with its 5 minutes.
std::vector<std::string> peace_texts();
// The notes beside PEACE ON ARRIVAL, longest first: with Humans vs AI only "The
// two sides never ally", else the peace in three lengths.
std::vector<std::string> peace_notes(const game::MatchChoices& c);
// "Free for all: everyone for themselves. Teams: … You vs everyone (online Humans vs AI): …."
std::string teams_rule_text();

// "{m}:{ss}" of whole minutes.
std::string minutes_clock(u32 minutes);

// ---- the set-up's summaries: wordings from the longest to the shortest, for
// the phone's rail entries and the desktop panel's tabs

using SetupSummary = std::vector<std::string>;
// Each list joined with " · "; an empty result, or one equal to the one kept
// before it, is dropped.
SetupSummary join_alternatives(std::span<const std::vector<std::string>> lists);
// "Easy", "Medium", "Hard", "Impossible".
std::string_view difficulty_word(u8 difficulty);
SetupSummary match_summary(const game::MatchChoices& c, std::string_view map_name);
// "You + 5 AI" offline; "3 people + 5 AI" in a lobby.
std::string players_text(u32 humans, u32 ai, bool lobby);
// The players, the total and, in the capped modes, "Doomsday takes 2–8":
// "You + 7 AI · 8 players total · Doomsday takes 2–8".
std::string players_summary(u8 mode, u32 humans, u32 nations, u32 tribes, bool lobby);
// The detail and the options that are on, joined with " · ".
std::string advanced_options_text(const game::MatchChoices& c);
// Every option, then their count, then the detail alone.
SetupSummary advanced_summary(const game::MatchChoices& c);

}  // namespace wq::hud
