#pragma once
// A staged match for the research screens' tests: the three realms in a row,
// realm 1 with a laboratory of its own (unless asked otherwise) and the gold
// the case gives it.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/picks_record.h"

namespace wq::hud::test_support {

inline constexpr u32 RESEARCH_MAP_WIDTH = 300;
inline u32 research_tile(u32 x, u32 y) { return y * RESEARCH_MAP_WIDTH + x; }

struct ResearchStage {
  bool lab = true;
  f64 gold = 100'000'000.0;
  bool cultures = false;
  sim::Culture culture = sim::Culture::None;
  bool instant = false;
};

inline sim::Match research_match(const ResearchStage& stage) {
  sim::Match m = three_realms_in_a_row();
  m.settings.cultures = stage.cultures;
  m.settings.instant_research = stage.instant;
  if (stage.culture != sim::Culture::None) sim::set_realm_culture(m, 1, stage.culture);
  if (stage.lab) sim::testing::put_structure(m, 1, sim::UnitKind::Laboratory, research_tile(50, 50));
  m.players[1].gold = stage.gold;
  return m;
}

// The research orders among the actions, in order: "Research 4", "Cancel 0".
inline std::vector<std::string> research_orders_of(const HudActions& out) {
  std::vector<std::string> o;
  for (const HudAction& a : out) {
    const auto* order = std::get_if<hud_action::Order>(&a);
    if (order == nullptr) continue;
    if (const auto* r = std::get_if<sim::Action::Research>(&order->action.value))
      o.push_back(fmt::format("Research {}", static_cast<int>(r->tech)));
    if (const auto* c = std::get_if<sim::Action::CancelResearch>(&order->action.value))
      o.push_back(fmt::format("Cancel {}", static_cast<int>(c->tech)));
  }
  return o;
}

inline void research_grant(sim::Match& m, u16 realm, std::initializer_list<sim::TechId> techs) {
  for (sim::TechId t : techs) sim::testing::grant(m, realm, t);
}

}  // namespace wq::hud::test_support
