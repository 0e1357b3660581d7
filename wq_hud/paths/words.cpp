#include "wq_hud/paths/words.h"

#include <fmt/format.h>

#include "wq_hud/cards/path_texts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/kinds.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/research.h"

namespace wq::hud::paths {
namespace {

struct KindNames {
  std::string_view short_name;
  std::string_view long_name;
};

KindNames kind_names(u8 kind) {
  switch (kind) {
    case 0: return {"City", "Cities"};
    case 1: return {"Port", "Ports"};
    case 2: return {"Defense Post", "Defense Posts"};
    case 3: return {"Silo", "Missile Silos"};
    case 4: return {"SAM", "SAM Launchers"};
    case 5: return {"Factory", "Factories"};
    case 6: return {"Airport", "Airports"};
    case 16: return {"Lab", "Laboratories"};
    default: return {"building", "buildings"};
  }
}

}  // namespace

std::string_view kind_short_name(u8 kind) { return kind_names(kind).short_name; }
std::string_view kind_long_name(u8 kind) { return kind_names(kind).long_name; }

std::vector<std::string> pick_card_tags(u8 kind, std::optional<std::string_view> research) {
  std::vector<std::string> tags{"FOR EVERY", std::string(kind_short_name(kind))};
  if (research) tags.push_back(fmt::format("AFTER {}", *research));
  return tags;
}

std::string pick_scope_hint(const sim::Match& match, u16 realm, u8 kind) {
  const u32 n = realm < match.players.size() ? sim::count_realm_units(match, realm, static_cast<sim::UnitKind>(kind)) : 0;
  if (n == 0) return fmt::format("On every {} you build", kind_short_name(kind));
  if (n == 1) return fmt::format("On your {} now, and each new one", kind_short_name(kind));
  return fmt::format("On your {} {} now, and each new one", n, kind_long_name(kind));
}

std::string pick_state_line(const sim::Match& match, u16 realm, u8 kind, u8 fixed_pick) {
  if (fixed_pick >= PATH_KIND_COUNT) return fmt::format("One path for every {}. Free, for the whole match.", kind_short_name(kind));
  const auto pick = static_cast<sim::PickKind>(fixed_pick);
  const std::string name = path_display_name(fixed_pick);
  const u8 code = sim::pick_def_in_match(match, pick).research2;
  const bool valid = realm < match.players.size();
  if (code != sim::NO_BYTE && !(valid && sim::research_code_met(match, realm, code))) {
    const std::string research =
        code < sim::TECH_COUNT
            ? std::string(sim::research_project_name(static_cast<sim::TechId>(code),
                                                     valid ? sim::realm_culture(match, realm) : sim::Culture::None))
            : std::string(OWN_PROJECT_WORDS);
    return fmt::format("{} is reserved for every {}. It goes on after {}.", name, kind_short_name(kind), research);
  }
  return fmt::format("{} for every {}. The other two are closed.", name, kind_short_name(kind));
}

std::string research_note(std::string_view research) {
  return fmt::format("Needs {}. Hold to reserve it now, or choose later.", research);
}

std::string first_sentence(std::string_view note) {
  const usize stop = note.find(". ");
  if (stop == std::string_view::npos) return std::string(note);
  return std::string(note.substr(0, stop)) + ".";
}

}  // namespace wq::hud::paths
