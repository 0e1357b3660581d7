#include "wq_hud/lists/entry_builders.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_game/setup/mode_rules.h"
#include "wq_game/texts/unit_names.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/research.h"

namespace wq::hud {

void research_prereq_order_by(std::vector<sim::TechId>& out, sim::TechId project,
                              const std::function<std::vector<sim::TechId>(sim::TechId)>& needs) {
  for (const sim::TechId q : needs(project)) {
    if (std::find(out.begin(), out.end(), q) != out.end()) continue;
    research_prereq_order_by(out, q, needs);
    out.push_back(q);
  }
}

void research_prereq_order(std::vector<sim::TechId>& out, sim::TechId project, sim::Culture culture) {
  research_prereq_order_by(out, project, [culture](sim::TechId p) -> std::vector<sim::TechId> {
    if (p == sim::TechId::Heritage) {
      const sim::HeritageProject* h = sim::culture_heritage(culture);
      if (h == nullptr) return {};
      return {h->opens_after};
    }
    const auto needs = sim::research_project_info(p).needs;
    return {needs.begin(), needs.end()};
  });
}

std::optional<std::string> structure_level_label(const sim::Match& match, u32 tile, bool name_only) {
  using K = sim::UnitKind;
  constexpr K LABELLED[] = {K::City,   K::Port,    K::DefensePost, K::MissileSilo, K::SamLauncher,
                            K::Factory, K::Airport, K::Reactor,     K::Laboratory,  K::LaunchPad};
  for (const sim::Unit& u : match.units) {
    if (!u.alive || u.tile != tile || std::find(std::begin(LABELLED), std::end(LABELLED), u.kind) == std::end(LABELLED))
      continue;
    const std::string_view name = game::unit_kind_display_name(u.kind);
    if (name_only) return std::string(name);
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    return fmt::format("{} Lv{}", name, s != nullptr ? s->level : 1);
  }
  return std::nullopt;
}

}  // namespace wq::hud
