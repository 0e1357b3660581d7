#include "wq_hud/warboard/fit.h"

#include <algorithm>
#include <numeric>

#include "wq_base/panic.h"
#include "wq_hud/warboard/threats.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {

namespace {
constexpr f32 FIT_LEAD = 18;
constexpr f32 FIT_GAP = 7;
constexpr usize FIT_MEASURED = 6;
}  // namespace

RowFit rows_that_fit(std::span<const f32> heights, f32 available, bool show_all, f32 footer) {
  const usize n = heights.size();
  if (show_all || n <= 1) return {n, false};
  // The running bottom after each counted row.
  f32 bottom = FIT_LEAD + heights[0] + FIT_GAP;
  std::vector<f32> bottoms{bottom};
  for (usize i = 1; i < n && i < FIT_MEASURED; ++i) {
    const f32 next = bottom + heights[i] + FIT_GAP;
    if (next > available) break;
    bottom = next;
    bottoms.push_back(bottom);
  }
  usize k = bottoms.size();
  if (k == n) return {n, false};
  // Rows are left over: the footer must fit under the shown ones.
  while (k > 1 && bottoms[k - 1] + footer + FIT_GAP > available) --k;
  return {k, bottoms[k - 1] + footer + FIT_GAP > available};
}

bool first_board_row_fits(std::span<const f32> heights, f32 available) {
  return heights.empty() || FIT_LEAD + heights[0] + FIT_GAP <= available;
}

ColumnFit war_board_column_fit(std::span<const f32> widths, u64 count, f32 width, bool expanded, f32 trailing) {
  if (expanded || count <= 1) return {count, false};
  WQ_ASSERT(widths.size() >= std::min<u64>(count, FIT_MEASURED), "a column fit without the widths of its columns");
  // The running right edge after each shown column.
  std::vector<f32> edges{widths[0] + FIT_LEAD + FIT_GAP};
  for (u64 k = 1; k < FIT_MEASURED && k < count; ++k) {
    const f32 c = edges.back();
    if (width < c + FIT_GAP + widths[k]) break;
    if (k + 1 == count) return {count, false};
    edges.push_back(c + widths[k] + FIT_GAP);
  }
  u64 shown = edges.size();
  if (shown == count) return {count, false};
  // Columns are left over: the trailing element must fit after the shown ones.
  while (shown > 1 && width < edges[shown - 1] + trailing + FIT_GAP) --shown;
  return {shown, width < edges[shown - 1] + trailing + FIT_GAP};
}

std::vector<u8> fit_by_priority(std::span<const u8> priorities, std::span<const f32> sizes, f32 budget) {
  std::vector<usize> order(priorities.size());
  std::iota(order.begin(), order.end(), usize{0});
  // A stable sort of the indices in reverse reads equal priorities later first.
  std::reverse(order.begin(), order.end());
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) { return priorities[a] > priorities[b]; });
  std::vector<u8> keep(priorities.size(), 0);
  f32 sum = 0;
  for (usize i = 0; i < order.size(); ++i) {
    const usize r = order[i];
    if (i == 0 || budget >= sum + sizes[r]) {
      keep[r] = 1;
      sum += sizes[r];
    }
  }
  return keep;
}

bool war_board_has_rows(const sim::Match& match, u16 realm, std::span<const HullMark> hulls) {
  if (!hulls.empty()) return true;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.target == realm) return true;
  for (const sim::AttackState& a : match.attacks)
    if (!a.finished && a.attacker == realm) return true;
  for (const sim::Unit& u : match.units)
    if (u.alive && u.owner == realm && (u.kind == sim::UnitKind::Warship || u.kind == sim::UnitKind::Transport))
      return true;
  return !incoming_threats(match, realm).empty();
}

}  // namespace wq::hud
