#pragma once
// The short texts of a path on the choice cards, worked out for one realm: the
// goal line, the effect line with its number, one figure before and after the
// path, and the research the path still lacks.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::paths {

struct StatRow {
  std::string label;
  std::string before;
  std::string after;
  friend bool operator==(const StatRow&, const StatRow&) = default;
};

struct PathChoiceRow {
  std::string effect;
  StatRow stat;
  std::optional<std::pair<u8, std::string>> missing_research;  // the project and its name
  std::string_view name;
  std::string_view goal;
  sim::PickKind kind = sim::PickKind::Bastion;
};

// The plain effect line, the same for every realm.
std::string path_effect_text(sim::PickKind kind);
// The realm's effect line.
std::string path_effect_line(sim::PickKind kind, const sim::Match& match, u16 realm);
StatRow path_stat_row(sim::PickKind kind, const sim::Match& match, u16 realm);
// The path's own research that the realm has not finished (none for a path without one).
std::optional<std::pair<u8, std::string>> path_missing_research(sim::PickKind kind, const sim::Match& match, u16 realm);
// One row per kind, appended in order.
void path_choice_rows(std::vector<PathChoiceRow>& rows, const std::vector<sim::PickKind>& kinds, const sim::Match& match,
                      u16 realm);
// n x numerator / denominator in 32-bit integers; n when there is no ratio.
u32 scale_by_ratio(u32 n, std::optional<std::pair<u32, u32>> ratio);

}  // namespace wq::hud::paths
