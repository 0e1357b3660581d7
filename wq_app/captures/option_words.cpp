#include "wq_app/captures/option_words.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "wq_app/headless/narration.h"
#include "wq_app/window/session.h"
#include "wq_base/text.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_sim/game/match.h"
#include "wq_sim/research.h"

namespace wq::app {

bool is_aim_word(std::string_view t) { return ascii_iequals(t, "aim"); }
bool is_laser_word(std::string_view t) { return ascii_iequals(t, "laser"); }
bool is_front_word(std::string_view t) { return ascii_iequals(t, "front"); }
bool is_air_word(std::string_view t) { return ascii_iequals(t, "air"); }
bool is_end_word(std::string_view t) { return ascii_iequals(t, "end"); }
bool is_flag_late_word(std::string_view t) { return ascii_iequals(t, "flag-late"); }

bool is_air_scene(std::string_view t) { return t.starts_with("air-") && t != "air-phone-card-row"; }

bool is_bomber_scene(std::string_view t) {
  return t == "bomber-down" || t == "bomber-sortie" || t == "sweep-circling";
}

bool is_modes_or_help(std::string_view t) { return t == "modes" || t.starts_with("help"); }

bool is_close_up_scene(std::string_view t) {
  static constexpr std::array<std::string_view, 5> PREFIXES = {"visual-close-", "far-factory-lab", "pyramid-",
                                                               "seilbahn-", "winged-"};
  static constexpr std::array<std::string_view, 4> NAMES = {"lab-tiers", "sigils-far", "parade-square", "factory-tiers"};
  return std::ranges::any_of(PREFIXES, [&](std::string_view p) { return t.starts_with(p); }) ||
         std::ranges::find(NAMES, t) != NAMES.end();
}

bool list_has_sea(std::span<const std::string> texts) { return std::ranges::find(texts, "sea") != texts.end(); }

bool list_has_cantons(std::span<const std::string> texts) {
  return std::ranges::any_of(texts, [](const std::string& t) { return ascii_iequals(t, "cantons"); });
}

bool option_text_is(const std::optional<std::string>& option, std::string_view text) { return option && *option == text; }

u8 clocks_choice(std::string_view text) {
  const std::string t = ascii_lower(text);
  if (t == "clocks") return 0;
  if (t == "clocks-bell") return 1;
  return 2;
}

u8 focus_word_kind(std::string_view text) {
  static constexpr std::array<std::string_view, 10> WORDS = {"air",     "city",    "port",         "front",
                                                             "factory", "airport", "reactor",      "defense post",
                                                             "missile silo", "sam launcher"};
  return std::ranges::find(WORDS, ascii_lower(text)) != WORDS.end() ? 0 : 1;
}

usize count_known_modes(std::span<const std::string> names) {
  usize n = 0;
  while (n < names.size() && game::mode_from_name(names[n]) != 255) ++n;
  return n;
}

std::optional<sim::TechId> research_by_name(std::string_view text) {
  static constexpr std::array<std::string_view, sim::TECH_COUNT> IDENTIFIERS = {
      "Enrichment",    "Rocketry", "Aviation",       "Logistics",  "Thermonuclear", "Satellites",
      "AntiSatellite", "JetAge",   "Fortification",  "Mirv",       "LaserSatellite", "Propaganda",
      "Wanderburg",    "Engineering", "Heritage",    "WarningShots"};
  for (u8 i = 0; i < sim::TECH_COUNT; ++i) {
    const auto tech = static_cast<sim::TechId>(i);
    if (ascii_iequals(sim::research_project_info(tech).name, text) || ascii_iequals(IDENTIFIERS[i], text)) return tech;
  }
  return std::nullopt;
}

std::string realm_name_or_nobody(const sim::Match& m, u16 realm) {
  return realm == 0 ? "nobody" : std::string(realm_name(m, realm));
}

std::string on_realm_note(const sim::Match& m, u16 realm) {
  return fmt::format(" (on {} as things stand)", realm_name(m, realm));
}

std::optional<std::string> describe_tile(const MatchSession* session, u32 tile) {
  if (session == nullptr) return std::nullopt;
  const sim::Match& m = session->match;
  if (!m.map->is_land(tile)) return "the sea";
  const u16 owner = m.tile_owner[tile];
  if (owner == 0) return "open land";
  if (session->local_realm && *session->local_realm == owner) return "your land";
  return fmt::format("the land of {}", m.players[owner].name);
}

std::string_view nothing_text() { return "nothing"; }

}  // namespace wq::app
