#pragma once
// The research screens' words: research times, the culture's research speed,
// the queue, stop and shortfall sentences of the sheet, the map labels' landing
// line, every project's short line, description and summary, and the Heritage,
// culture and path texts. All of them are match-free except the culture speed
// line; the figures are those of a classic match at a level-1 building, and a
// caller that knows the realm replaces paragraphs by position (see words.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::research {

// ---- times and the culture line

// A research time from ticks: "90 s", "123.4 s"; "2.5 min", "4 min" from two
// minutes on when the time is a whole multiple of 30 s.
std::string research_duration_text(u32 ticks);
// Whole seconds rounded up from ticks, as "m:ss": 451 ticks give "0:46".
std::string clock_text(u32 ticks);
// The research header's culture line: "Greece · 10% slower", "North Korea ·
// ATOM lab×3"; none without cultures, with instant research, or at the normal pace.
std::optional<std::string> culture_research_speed_text(const sim::Match& match, u16 realm);
// The characters of a text (Unicode scalar values, not bytes).
usize char_count(std::string_view text);
// "1st", "2nd", "3rd", "4th", "11th", "21st".
std::string ordinal_text(u64 n);

// ---- queue, stop and landing lines

// "Queue Jet Age and 1 project · 350K", "Queue Jet Age and its 2 projects · 600K";
// the price reads "free" with the flag.
std::string queue_button_text(std::string_view name, u64 further, f64 price, bool free);
// "Stop and lose 120K, and A queued after it." or "Stop it, and A queued after it."
std::string stop_warning_text(bool lose, f64 price, const std::vector<std::string>& names);
// "", "A", "A and B", "A, B and 3 more".
std::string queued_names_text(const std::vector<std::string>& names);
// "123K short for both", "123K short for all three", "123K short for all 11".
std::string short_for_all_text(f64 missing, u64 count);
// "LANDS 0:46 · 120K".
std::string landing_line(u32 ticks, f64 gold);

// ---- project texts (by project id 0 to 15)

struct ProjectSummary {
  std::string first;
  std::string second;
  friend bool operator==(const ProjectSummary&, const ProjectSummary&) = default;
};

// Ticks a reactor of the level needs for one warhead, with no match's rules:
// 600 ÷ level (a level of 0 counts as 1).
u32 reactor_breed_period(u32 level);
std::string project_short_line(u8 project);
// Two to five paragraphs; their order is fixed, for callers replace them by position.
std::vector<std::string> project_description(u8 project);
// Only Heritage reads the culture byte.
ProjectSummary project_summary(u8 project, u8 culture);
std::vector<std::string> heritage_research_text();
std::vector<std::string> engineering_description();
std::string mark_two_line();
ProjectSummary warning_shots_text();

// ---- Heritage, culture and path texts (by culture byte)

// "The Pyramid", "Winged Armoury" ...; empty for no culture.
std::string_view heritage_building_name(u8 culture);
// The short form serves the culture card ("Shipwrights"), the long form the
// research screen ("Shipwrights of Salamis").
std::string_view heritage_project_name(u8 culture, bool long_form);
std::string heritage_description(u8 culture);
// "Opens the Pyramid"; "Opens your Heritage building" without a culture.
std::string heritage_opens_line(u8 culture);
// "Pharaoh's Works · every city level +10% · opens the Pyramid".
std::string heritage_summary_line(u8 culture);
// The culture card's research line.
std::string culture_research_line(u8 culture);
// "Pharaoh's Works: every city level adds …": the Heritage project's long name
// and its description, the first letter in lower case.
std::string culture_project_text(u8 culture);
// The project joined to what the culture knows from the start; for a culture
// without a Heritage record (the Random card) "Its culture's own project comes with it."
std::string culture_project_line(u8 culture);
// The culture's Heritage effect in its shortest form ("every city level +10%",
// Greece "warships x0.75; landings halved; reload 2 s (1.2 s)"); empty for none.
std::string culture_project_effect_compact(u8 culture);
// The same in full (Greece names its landing boats and reload).
std::string culture_project_effect(u8 culture);
// The culture's free projects ("Logistics", "Rocketry and Engineering") are
// `hud::culture_uniques_text` of the culture cards.
// The same, or joined with ", " when longer than `max_chars` characters.
std::optional<std::string> fitted_uniques_text(u8 culture, u64 max_chars);
// The project names of the two free-project bytes that are project ids, first first.
std::vector<std::string_view> culture_unique_names(u8 first, u8 second);
// "2 s, 1.2 s with Rocketry".
std::string warship_reload_text();
// The sentence on landing boats under warship fire, which the research screen,
// the culture pages and the path choice's heritage lines share: "landing boats
// lose half their troops to a warship hit; hit 2 sinks them, but that warship
// reloads first (2 s, 1.2 s with Rocketry)".
std::string landing_boat_hit_text();
// The trench rule in one sentence, which the research screen and the paths'
// explainer both show: "Posts 18 to 45 tiles apart dig trench links: +1
// defence each, up to +2."
std::string trench_rule_text();
// The culture card's item, building and flaw lines: the USA builds them from its
// numbers, every other culture keeps the stored line.
std::string culture_unique_text(u8 culture, std::string_view stored);
std::string culture_building_text(u8 culture, std::string_view stored);
std::string culture_flaw_text(u8 culture, std::string_view stored);
// The phone build bar's note under a defence post for the path it would carry (255 none).
std::string post_path_hint(u8 pick);

}  // namespace wq::hud::research
