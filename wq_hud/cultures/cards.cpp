#include "wq_hud/cultures/cards.h"

#include <array>
#include <vector>

#include "wq_sim/research.h"

namespace wq::hud {

std::optional<std::string> culture_uniques_text(u8 culture) {
  const CultureCard* card = culture_by_id(culture);
  if (card == nullptr) return std::nullopt;
  std::vector<std::string_view> names;
  for (u8 project : sim::culture_unique_kinds(*card)) {
    if (project < sim::TECH_COUNT) names.push_back(sim::research_project_info(static_cast<sim::TechId>(project)).name);
  }
  if (names.empty()) return std::nullopt;
  std::string text;
  for (usize i = 0; i + 1 < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  if (names.size() > 1) text += " and ";
  text += names.back();
  return text;
}

}  // namespace wq::hud
