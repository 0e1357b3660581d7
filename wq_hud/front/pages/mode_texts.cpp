#include "wq_hud/front/pages/mode_texts.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>

#include <fmt/format.h>

#include "wq_base/utf8.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/maps/modesdata.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/modewords.h"
#include "wq_game/texts/numbers.h"
#include "wq_game/texts/phone_texts.h"
#include "wq_game/texts/teamsides.h"
#include "wq_hud/front/lobby/lobbyteams.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/lists/fixed_texts.h"
#include "wq_hud/lists/list_builders.h"
#include "wq_sim/endgame.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/rules.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/setup/starts.h"

namespace wq::hud {
namespace {

constexpr std::array<u32, 3> CLASSIC_LENGTHS{20, 30, 60};

// Every realm's gold at a Doomsday start (the simulation's opener): "20M".
std::string doomsday_gold() { return fmt::format("{}M", static_cast<u64>(sim::DOOMSDAY_START_GOLD / 1'000'000)); }

// The land shares (whole per cent) that end a match early: Classic's, the
// settings' own, and every other mode's.
u32 classic_win() { return static_cast<u32>(sim::Settings{}.win_percent); }
constexpr u32 MODE_WIN = static_cast<u32>(sim::MODE_WIN_PERCENT);

// The seconds between two steps of the Whiteout's snow.
constexpr u32 snow_step_seconds() { return sim::STORM_STEP_TICKS / sim::TICKS_A_SECOND; }

RuleRow rule_row(std::string caption, std::vector<std::string> variants) {
  return RuleRow{std::move(caption), std::move(variants)};
}

// "20, 30 or 60".
std::string lengths_list() {
  const std::array<std::string, 3> lengths = decimal_texts(CLASSIC_LENGTHS);
  std::string out;
  for (usize i = 0; i < lengths.size(); ++i) {
    if (i > 0) out += i + 1 == lengths.size() ? " or " : ", ";
    out += lengths[i];
  }
  return out;
}

bool on_world(std::string_view map) { return sim::map_key(map) == "world"; }

}  // namespace

std::string minutes_clock(u32 minutes) { return fmt::format("{}:00", minutes); }

RuleRow win_row(u8 mode) {
  switch (mode) {
    case game::MODE_CLASSIC:
      return rule_row("WIN", {fmt::format("Hold {}% of the land, or the most land when the clock ends", classic_win()),
                              fmt::format("Hold {}% of the land, or the most at the clock", classic_win()),
                              fmt::format("Hold {}% of the land", classic_win())});
    case game::MODE_DOOMSDAY:
      return rule_row("WIN", {fmt::format("Biggest at the bell: the most land as a share of all land; {}% ends it "
                                          "early",
                                          MODE_WIN),
                              "Most land, as a share of all land, at the bell", "The most land at the bell"});
    case game::MODE_WHITEOUT:
      return rule_row("WIN", {"Last realm with land outside the snow; at the bell, the biggest inside the last ring",
                              "Last realm outside the snow, or the biggest at the bell", "Last realm outside the snow"});
    case game::MODE_FLAG:
      return rule_row("WIN", {"First clock to 5:00 holding the Pass (6:00 with 5 or 6 players)",
                              "First clock to 5:00 holding the Pass", "First to hold the Pass 5:00"});
    case game::MODE_TOUR: return rule_row("WIN", {"First to three stages"});
    default:
      return rule_row("WIN", {"Survive and hold the most land at the bell", "Survive: the most land at the bell",
                              "The most land at the bell"});
  }
}

RuleRow length_row(u8 mode, std::string_view map, std::span<const NamedMap> offering, u32 arrival, u32 auto_minutes) {
  const std::string here = minutes_clock(sim::mode_match_minutes(mode, map));
  switch (mode) {
    case game::MODE_CLASSIC: {
      const std::string list = lengths_list();
      if (auto_minutes > 0)
        return rule_row("LENGTH", {fmt::format("You choose: Auto ({} min), no clock, {} min", auto_minutes, list),
                                   fmt::format("Auto ({} min), no clock, {} min", auto_minutes, list),
                                   fmt::format("Auto, no clock, {} min", list)});
      return rule_row("LENGTH",
                      {fmt::format("You choose: no clock, {} min", list), fmt::format("No clock, {} min", list)});
    }
    case game::MODE_DOOMSDAY: {
      const u32 base = sim::mode_match_minutes(mode, "");
      std::map<u32, std::vector<std::string>> groups;
      for (const NamedMap& m : offering) {
        const u32 minutes = sim::mode_match_minutes(mode, m.key);
        if (minutes != base) groups[minutes].push_back(m.name);
      }
      std::string full = minutes_clock(base);
      if (!groups.empty()) {
        std::string parts;
        for (const auto& [minutes, names] : groups)
          parts += (parts.empty() ? "" : "; ") + fmt::format("{} on {}", minutes_clock(minutes), game::join_and(names));
        full += fmt::format(" ({})", parts);
      }
      return rule_row("LENGTH", {full, here});
    }
    case game::MODE_WHITEOUT: return rule_row("LENGTH", {here});
    case game::MODE_FLAG:
      return rule_row("LENGTH", {fmt::format("Up to {}; then the longest clock wins", here), fmt::format("Up to {}", here)});
    case game::MODE_TOUR:
      return rule_row("LENGTH", {fmt::format("{} a stage, at most {} stages", "2:00", game::number_word(8)),
                                 fmt::format("{} a stage, at most {}", "2:00", 8)});
    default: {
      const std::string bell = minutes_clock(arrival + (on_world(map) ? 20 : 10));
      const std::string_view event = on_world(map) ? "the Lunar Reich drops" : "they arrive";
      return rule_row("LENGTH", {fmt::format("Bell at {}: 10:00 after {} (ARRIVAL row)", bell, event),
                                 fmt::format("Bell at {}: 10:00 after {}", bell, event), fmt::format("Bell at {}", bell)});
    }
  }
}

RuleRow special_rule_row(u8 mode, std::string_view map, u8 difficulty, bool peace) {
  switch (mode) {
    case game::MODE_CLASSIC:
      return rule_row("SPECIAL RULE",
                      {fmt::format("None: the normal game. Extra win Hegemony: hold the top spot {} min",
                                   sim::HEGEMONY_TICKS / (sim::TICKS_A_SECOND * 60)),
                       "None: the normal game"});
    case game::MODE_DOOMSDAY: {
      const std::string gold = doomsday_gold();
      return rule_row(
          "SPECIAL RULE",
          {fmt::format("Every realm starts with {} gold, a silo and a SAM; atom bombs and SAMs cost {}, silos {}", gold,
                       "a tenth", "half"),
           fmt::format("Every realm: {} gold, a silo and a SAM; atom bombs and SAMs cost {}, silos {}", gold, "a tenth",
                       "half"),
           fmt::format("A silo and a SAM each; atom bombs cost {}", "a tenth"),
           fmt::format("Atom bombs cost {}", "a tenth")});
    }
    case game::MODE_WHITEOUT:
      return rule_row("SPECIAL RULE",
                      {fmt::format("The snow takes one ring every {} s; land under snow is lost", snow_step_seconds()),
                       fmt::format("The snow takes a ring every {} s", snow_step_seconds()),
                       fmt::format("A ring of snow every {} s", snow_step_seconds())});
    case game::MODE_FLAG:
      return rule_row("SPECIAL RULE", {"Bombs cannot break the Pass; a 2:1 siege for 20 s takes it",
                                       "A 2:1 siege for 20 s takes the Pass", "A 2:1 siege takes the Pass"});
    case game::MODE_TOUR:
      return rule_row("SPECIAL RULE", {"At a stage's bell the most land in the lit circle takes it",
                                       "The most land in the lit circle takes a stage", "Most land in the lit circle"});
    default: {
      const std::string_view who = on_world(map) ? "The invaders" : "The neighbours";
      const std::string_view grow = difficulty != 0 ? "grow on their own" : "grow from the land they take";
      const std::string_view event = on_world(map) ? "the Lunar Reich drops" : "they arrive";
      std::vector<std::string> v{
          fmt::format("{} arrive as an overwhelming force, {} and go for the players first; no win by land until 3:00 "
                      "after {}",
                      who, grow, event),
          fmt::format("{} arrive as an overwhelming force and go for the players first", who),
          "They hunt the players first"};
      if (peace) {
        v[0] += "; peace on arrival: everyone inside is allied for 5:00";
        v[1] += "; then everyone inside is allied for 5:00";
        v[2] += "; on arrival everyone is allied for 5:00";
      }
      return rule_row("SPECIAL RULE", std::move(v));
    }
  }
}

RuleRow maps_row(u8 mode, std::span<const std::string> offering, std::span<const std::string> others) {
  const usize n = offering.size();
  if (mode == game::MODE_CLASSIC) {
    if (others.empty()) return rule_row("MAPS", {fmt::format("All {} maps", n)});
    return rule_row("MAPS", {fmt::format("{} maps: all but {}", n, game::join_and(others)), fmt::format("{} maps", n)});
  }
  if (n == 1) return rule_row("MAPS", {offering.front()});
  std::string names;
  for (const std::string& name : offering) names += (names.empty() ? "" : ", ") + name;
  return rule_row("MAPS", {names, fmt::format("{} maps", n)});
}

std::vector<RuleRow> mode_rule_rows(const game::MatchChoices& c, std::span<const std::string> maps, bool rows_flag) {
  const u8 mode = static_cast<u8>(c.mode);
  const std::vector<std::string> list = game::setup_map_list(maps);
  const std::vector<std::string> offered = game::maps_for_mode(list, mode);
  std::vector<NamedMap> offering;
  std::vector<std::string> names, others;
  for (const std::string& key : offered) {
    offering.push_back({key, game::map_display_name(key)});
    names.push_back(offering.back().name);
  }
  for (const std::string& key : exclude_names(list, offered))
    others.push_back(map_label_with_mode(key, game::map_display_name(key)));
  const u32 auto_minutes = classic_auto_minutes(
      c.map, c.nations, game::mode_nation_count(c.map, c.mode, static_cast<u32>(c.resolution), game::map_nations(c.map)));
  std::vector<RuleRow> rows{
      win_row(mode), length_row(mode, c.map, offering, c.arrival_minute, auto_minutes),
      special_rule_row(mode, c.map, static_cast<u8>(c.difficulty), c.sides != game::Sides::HumansVsAi && c.peace_on_arrival),
      maps_row(mode, names, others)};
  if (std::optional<game::SidesRules> sides = game::sides_rule_rows(c.mode, static_cast<u8>(c.sides), rows_flag))
    rows.push_back(rule_row(sides->heading, sides->rows));
  return rows;
}

u32 classic_auto_minutes(std::string_view map, u32 nations, u32 available) {
  return map == "world" && nations >= 72 && available >= 72 ? 30 : 0;
}

std::optional<std::string> mode_blurb(u8 banner, std::string_view map) {
  switch (banner) {
    case 1: return "Everyone starts with a silo; the biggest realm when the bell rings wins.";
    case 2: return "Snow closes in from the edge one ring a minute; the last realm with land outside the snow wins.";
    case 3: return "Hold the Pass for five minutes in total; first clock to 5:00 wins.";
    case 4:
      return "Five cities light up one after another; own the most of the lit city when its bell rings; three stages "
             "win.";
    case 5: return "Every two minutes a disaster strikes where the map warned you; be the biggest after the tenth.";
    case 6:
      if (on_world(map))
        return "Atlantis rises, aliens land, then the Lunar Reich drops from the Moon; survive and hold the most land at "
               "the bell.";
      return "France, Germany and Italy wait on their own dark land round Switzerland; when they arrive, survive and "
             "hold the most land at the bell.";
    default: return std::nullopt;
  }
}

std::string_view banner_title(u8 banner) {
  static constexpr std::string_view TITLES[] = {"Classic",        "Doomsday",          "Whiteout",      "Capture the flag",
                                                "Tour de Suisse", "Natural disasters", "Outside Threat"};
  return TITLES[std::min<u8>(banner, 6)];
}

std::string_view banner_hover_text(u8 banner) {
  static constexpr std::string_view TEXTS[] = {
      "The normal game.",
      "Everyone starts with a silo; the biggest realm when the bell rings wins.",
      "Snow closes in from the edge one ring a minute; the last realm with land outside the snow wins.",
      "Hold the Pass for five minutes in total; first clock to 5:00 wins.",
      "Five cities light up one after another; own the most of the lit city when its bell rings; three stages win.",
      "Every two minutes a disaster strikes where the map warned you; be the biggest after the tenth.",
      "France, Germany and Italy wait on their own dark land round Switzerland; when they arrive, survive and hold the "
      "most land at the bell."};
  return TEXTS[std::min<u8>(banner, 6)];
}

std::vector<std::string> neighbours_rules() {
  constexpr u32 REGAIN_PERCENT = 5;
  constexpr f64 FALLOUT_DEARER = 5;
  return {"Research, bombs, trade and allies together: nobody beats them alone.",
          "Defense Posts on your border before they arrive, with the Bastion path.",
          "SAMs against their planes and, on Brutal, their atom bombs.",
          "Allies that attack the same one as you: you may ally with a player or a nation. The nations never ally with "
          "each other in this mode.",
          "Take their land back: it slows their growth, and their land is dear to take while their army is big.",
          fmt::format("They get back up to {}% of the army they arrived with a minute: hit them hard and together, not "
                      "one push at a time.",
                      REGAIN_PERCENT),
          fmt::format("Bombs and the laser on their land once they have arrived: a bomb kills the troops on the tiles "
                      "it hits; fallout makes land up to {:.0f} times dearer to take, for them too.",
                      FALLOUT_DEARER),
          "Warships sink Atlantis's landing boats.",
          "The bell: hold the most land when it rings."};
}

std::string peace_option_text() {
  return fmt::format("A lobby option, Off at first. When the invaders arrive, every player and nation inside is allied "
                     "for {} (tribes never ally): nobody can break an alliance then, and the peace cannot be renewed. "
                     "Then it ends for everyone together. Not with Humans vs AI: its two sides never ally.",
                     minutes_clock(5));
}

std::vector<std::string> peace_texts() {
  return {fmt::format("When the invaders arrive, everyone inside is allied for {} minutes.", 5),
          fmt::format("When they arrive, everyone is allied for {} minutes.", 5),
          fmt::format("Everyone allied for {} minutes", 5)};
}

std::vector<std::string> peace_notes(const game::MatchChoices& c) {
  if (c.sides == game::Sides::HumansVsAi) return {game::shorten_for_phone("the two sides never ally")};
  return peace_texts();
}

std::string teams_rule_text() {
  const std::string teams =
      fmt::format("Teammates never fight and may gift freely; a team wins at {:.0f}% of the land.", 75.0);
  return fmt::format("Free for all: everyone for themselves. Teams: {} You vs everyone (online Humans vs AI): {}.", teams,
                     "all AI nations team up against you; tribes stay on no side");
}

namespace {

using OneLiners = std::array<std::string, 3>;

// The three lines of kinds 1 to 5, built once.
const std::array<OneLiners, 5>& fixed_one_liners() {
  static const std::array<OneLiners, 5> sets{{
      {fmt::format("Every realm starts with {} gold, a silo and a SAM.", doomsday_gold()),
       fmt::format("Atom bombs and SAMs cost a tenth; reactors, silos and hydrogen bombs half, and "
                   "reactors breed twice as fast. An atom bomb needs no warhead; the silo reloads in {} "
                   "s; fallout clears in {} s.",
                   sim::SILO_RELOAD_TICKS / sim::TICKS_A_SECOND, sim::DOOMSDAY_FALLOUT_TICKS / sim::TICKS_A_SECOND),
       fmt::format("No launches in the last {} s; at the bell the biggest realm wins ({}% land still "
                   "ends it early).",
                   sim::DOOMSDAY_LAST_LAUNCH_TICKS / sim::TICKS_A_SECOND, MODE_WIN)},
      {fmt::format("Every {} s the snow advances one ring toward the centre; the next ring is drawn "
                   "as a dotted line 20 s ahead.",
                   snow_step_seconds()),
       "Land under snow belongs to nobody for the rest of the match; troops, buildings, warships, trade "
       "ships and landing boats on it are lost.",
       "A realm with no land outside the snow is out; last realm standing wins (bell at 10:00: biggest "
       "in the last circle)."},
      {"The Pass is a keep in the middle; bombs cannot break it; it changes owner after enemies besiege "
       "it 2:1 for 20 seconds.",
       "Every second you own it adds to your clock; your clock never resets but stops while the Pass is "
       "under siege.",
       "First clock to 5:00 wins (6:00 with 5 or 6 players); at the 30:00 bell the longest clock wins."},
      {"Five named places, lit one after another for 2:00 each, in an order shown from the start.",
       "At a stage's bell, the realm owning the most tiles in the lit circle takes the stage.",
       "First to three stages wins; after stage five the route starts again; at the eighth stage's bell "
       "the most stages win."},
      {"Every 2:00 a disaster hits a red circle shown 45 s ahead: a meteor burns the land, a plague takes "
       "a third of the troops in it.",
       "It aims at the biggest realm, and the plate says who.",
       "The tenth hits the three biggest at once; then the biggest realm wins (80% land still ends it "
       "early)."},
  }};
  return sets;
}

// Outside Threat's two sets, each built once from its card.
const OneLiners& threat_one_liners(bool world) {
  static const OneLiners world_set{world_threat_card().lede, world_threat_card().body, world_threat_card().rule};
  static const OneLiners other_set{switzerland_threat_card().lede, switzerland_threat_card().body,
                                   switzerland_threat_card().rule};
  return world ? world_set : other_set;
}

}  // namespace

std::span<const std::string> mode_one_liners(u8 kind, std::string_view map) {
  if (kind >= 1 && kind <= 5) return fixed_one_liners()[kind - 1];
  if (kind == 6) return threat_one_liners(on_world(map));
  return {};
}

RulesBody mode_rule_lines(u8 banner) {
  RulesBody b;
  const std::span<const std::string> lines = mode_one_liners(banner, "");
  b.paragraphs.assign(lines.begin(), lines.end());
  switch (banner) {
    case 6: {
      const std::span<const u8> counts = game::mode_lobby_rules(game::MODE_OUTSIDE_THREAT).team_counts;
      const u8 fewest = counts.empty() ? 2 : *std::ranges::min_element(counts);
      const u8 most = counts.empty() ? 4 : *std::ranges::max_element(counts);
      b.sections.push_back({"The mountains",
                            "Austria and Liechtenstein are closed all match. Nobody comes from there and nobody may "
                            "enter.",
                            {},
                            {}});
      b.sections.push_back({"SIDES",
                            fmt::format("Free for all, {} to {} teams or Humans vs AI, as in Classic; the neighbours and "
                                        "the invaders are on no side and never win.",
                                        fewest, most),
                            {},
                            {}});
      b.sections.push_back({"Peace on arrival", peace_option_text(), {}, {}});
      b.sections.push_back(
          {"On the World",
           std::string(*mode_blurb(6, "world")),
           {},
           std::vector<std::string>(mode_one_liners(6, "world").begin(), mode_one_liners(6, "world").end())});
      const std::vector<std::string> counsel = neighbours_rules();
      if (!counsel.empty())
        b.sections.push_back(
            {"What beats them", counsel.front(), std::vector<std::string>(counsel.begin() + 1, counsel.end()), {}});
      break;
    }
    default: break;
  }
  return b;
}

// The words live with the mode words, where the feed reaches them too.

namespace {

usize outsider_text_chars(std::string_view text) {
  usize n = 0, i = 0;
  while (i < text.size()) {
    next_code_point(text, i);
    ++n;
  }
  return n;
}

std::string outsider_troop_millions(f64 troops) { return fmt::format("{:.1f}M", troops / 1'000'000.0); }

}  // namespace

std::string minutes_clock_text(u32 minutes) { return game::format_mm_ss(u64{minutes} * 60); }

std::vector<std::string> mode_clock_summary(std::string_view map, u8 arrival) {
  const u32 m = arrival;
  if (sim::map_key(map) == "world") {
    const auto [a, b, c, d] = clock_mark_texts({m, m + 5, m + 10, m + 20});
    return {fmt::format("Atlantis at {}, aliens at {}, the Lunar Reich at {}. Bell at {}.", a, b, c, d),
            fmt::format("Atlantis {} \u00b7 aliens {} \u00b7 Lunar Reich {} \u00b7 bell {}", a, b, c, d),
            fmt::format("{} \u00b7 {} \u00b7 {} \u00b7 bell {}", a, b, c, d)};
  }
  const std::string t = minutes_clock_text(m), n = minutes_clock_text(m + 3), e = minutes_clock_text(m + 10);
  return {fmt::format("The neighbours arrive at {}. No win by land until {}. Bell at {}.", t, n, e),
          fmt::format("Arrival {} \u00b7 no win by land until {} \u00b7 bell {}", t, n, e)};
}

std::vector<std::string> invader_strength_texts(std::string_view map, bool brutal, u8 arrival, bool harder) {
  if (brutal) {
    const u32 k = u32{arrival} * 600;
    auto troops_at = [](u32 tick) { return outsider_troop_millions(sim::checkpoint_strength(sim::outsider_era(tick)) * 3.5); };
    std::string line;
    if (sim::map_key(map) == "world") {
      const std::string x = troops_at(k), y = troops_at(k + 6000);
      line = x != y ? fmt::format("At least {} (the last {}) troops each", x, y) : fmt::format("At least {} troops each", x);
    } else {
      line = fmt::format("At least {} troops each at {}", troops_at(k), minutes_clock_text(arrival));
    }
    const std::string_view factor = k == 3000 ? "2" : "1.5";
    return {fmt::format("At least {} times Scaled. {}, research and buildings with them; it grows faster. Survive it "
                        "together.",
                        factor, line),
            fmt::format("{}, research and buildings with them. Survive it together.", line),
            fmt::format("{}. Survive it together.", line), line, fmt::format("At least {}\u00d7 Scaled", factor)};
  }
  const std::string base = fmt::format("At least {} times the biggest army on Medium", "2.5");
  const std::string short_base = outsider_text_chars(base) > 24 ? fmt::format("Med: \u2265{}\u00d7 biggest army", "2.5") : base;
  const std::string_view grows = harder ? "grows on its own and with the land it takes" : "grows with the land it takes";
  const std::string_view grows_short = harder ? "grows on its own" : "grows with the land it takes";
  return {fmt::format("{} at the arrival, and never too few to hold its land. It {}; its losses come back each minute. "
                      "An overwhelming force: beat it with research, bombs, trade and allies, not alone. Less on Easy, "
                      "more on Hard.",
                      base, grows),
          fmt::format("{} at the arrival; it {}. Beat it with research, bombs, trade and allies, not alone. Less on "
                      "Easy, more on Hard.",
                      base, grows),
          fmt::format("{}, and it {}. Beat it with research, bombs, trade and allies. Less on Easy, more on Hard.", base,
                      grows_short),
          fmt::format("{}, and it {}. Less on Easy, more on Hard.", base, grows_short),
          fmt::format("{}; less on Easy, more on Hard.", base), short_base};
}

// ---- the set-up's summaries, shared by the phone's rail and the desktop tabs

namespace {

constexpr std::string_view SUMMARY_DETAIL_TEXTS[] = {"Full detail", "Quarter detail", "Sixteenth detail"};

std::string join_summary_pieces(std::span<const std::string> pieces) {
  std::string out;
  for (const std::string& p : pieces) {
    if (!out.empty()) out += " \u00b7 ";
    out += p;
  }
  return out;
}

}  // namespace

SetupSummary join_alternatives(std::span<const std::vector<std::string>> lists) {
  SetupSummary out;
  for (const std::vector<std::string>& list : lists) {
    std::string text = join_summary_pieces(list);
    if (text.empty() || (!out.empty() && out.back() == text)) continue;
    out.push_back(std::move(text));
  }
  return out;
}

std::string_view difficulty_word(u8 difficulty) {
  static constexpr std::string_view WORDS[] = {"Easy", "Medium", "Hard", "Impossible"};
  return WORDS[std::min<u8>(difficulty, 3)];
}

SetupSummary match_summary(const game::MatchChoices& c, std::string_view map_name) {
  const std::string mode(game::mode_name(static_cast<u8>(c.mode)));
  const std::vector<std::string> lists[] = {{mode, std::string(map_name)}, {mode}};
  return join_alternatives(lists);
}

std::string players_text(u32 humans, u32 ai, bool lobby) {
  if (!lobby) return fmt::format("You + {} AI", ai);
  const std::string people = humans == 1 ? std::string("1 person") : fmt::format("{} people", humans);
  return fmt::format("{} + {} AI", people, ai);
}

std::string players_summary(u8 mode, u32 humans, u32 nations, u32 tribes, bool lobby) {
  std::vector<std::string> pieces{players_text(humans, nations + tribes, lobby)};
  const u32 total = humans + nations + tribes;
  if (lobby) pieces.push_back(fmt::format("{} in the match", total));
  else pieces.push_back(total == 1 ? std::string("1 player total") : fmt::format("{} players total", total));
  // Doomsday, Whiteout, Capture the flag and Tour de Suisse cap their players.
  if (mode >= game::MODE_DOOMSDAY && mode <= game::MODE_TOUR)
    pieces.push_back(fmt::format("{} takes {}\u2013{}", game::mode_name(mode), 2,
                                 mode == game::MODE_FLAG || mode == game::MODE_TOUR ? 6 : 8));
  return join_summary_pieces(pieces);
}

std::string advanced_options_text(const game::MatchChoices& c) {
  std::vector<std::string> pieces{std::string(SUMMARY_DETAIL_TEXTS[std::min<u8>(static_cast<u8>(c.resolution), 2)])};
  if (c.no_nukes) pieces.emplace_back("no nukes");
  if (c.instant_build) pieces.emplace_back("instant construction");
  if (c.instant_research) pieces.emplace_back("instant research");
  if (c.infinite_gold) pieces.emplace_back("infinite gold");
  return join_summary_pieces(pieces);
}

SetupSummary advanced_summary(const game::MatchChoices& c) {
  const std::string detail(SUMMARY_DETAIL_TEXTS[std::min<u8>(static_cast<u8>(c.resolution), 2)]);
  const u32 on = u32{c.no_nukes} + u32{c.instant_build} + u32{c.instant_research} + u32{c.infinite_gold};
  std::vector<std::string> counted{detail};
  if (on == 1) counted.emplace_back("1 option");
  if (on > 1) counted.push_back(fmt::format("{} options", on));
  SetupSummary out{advanced_options_text(c)};
  const std::vector<std::string> lists[] = {counted, {detail}};
  for (std::string& text : join_alternatives(lists))
    if (out.back() != text) out.push_back(std::move(text));
  return out;
}

}  // namespace wq::hud
