#include "wq_hud/frame/pass_orders.h"

#include <algorithm>
#include <compare>

#include "wq_hud/frame/map_tags.h"
#include "wq_hud/gauges/ring_gauge.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"

namespace wq::hud {

namespace {

constexpr usize PASS_INSERTION_LIMIT = 20;

// 0 … n − 1 ordered by `before(later, earlier)`: short lists by insertion,
// longer ones by a stable merge sort with the same rule.
template <class Before>
std::vector<usize> pass_ordered_indices(usize n, Before before) {
  std::vector<usize> order(n);
  for (usize i = 0; i < n; ++i) order[i] = i;
  if (n <= PASS_INSERTION_LIMIT) {
    for (usize i = 1; i < n; ++i)
      for (usize j = i; j > 0 && before(order[j], order[j - 1]); --j) std::swap(order[j], order[j - 1]);
  } else {
    std::stable_sort(order.begin(), order.end(), before);
  }
  return order;
}

}  // namespace

std::vector<usize> order_local_first(std::span<const FrontLabel> entries, std::optional<u16> local) {
  return pass_ordered_indices(entries.size(), [&](usize x, usize y) {
    const FrontLabel& a = entries[x];
    const FrontLabel& b = entries[y];
    if (local) {
      const bool a_own = a.attacker == *local, b_own = b.attacker == *local;
      if (a_own != b_own) return a_own;
    }
    return a.troops > b.troops;
  });
}

std::vector<usize> order_by_key_a(std::span<const CountdownMark> entries) {
  // A NaN key compares false both ways: no entry moves past it.
  return pass_ordered_indices(entries.size(), [&](usize x, usize y) { return entries[x].seconds < entries[y].seconds; });
}

std::vector<usize> order_by_key_b(std::span<const CaptionMark> entries) {
  return pass_ordered_indices(entries.size(), [&](usize x, usize y) {
    return std::strong_order(entries[x].age, entries[y].age) < 0;
  });
}

std::vector<ui::Rect> padded_rects(std::span<const OptionalRect> rects) {
  std::vector<ui::Rect> out;
  out.reserve(4);
  for (const OptionalRect& r : rects)
    if (r.present != 0) out.push_back({r.rect.min, {r.rect.max.x, r.rect.max.y + 7}});
  return out;
}

std::vector<ui::Rect> timer_chip_rects(ui::Context& ctx, std::span<const TimerChip> chips) {
  std::vector<ui::Rect> out;
  out.reserve(chips.size());
  for (const TimerChip& chip : chips) out.push_back(reload_chip_rect(ctx, chip.count, chip.seconds, {chip.x, chip.y}));
  return out;
}

std::vector<ui::Rect> chained_rects(std::span<const TaggedRect> tagged, std::span<const ui::Rect> more) {
  std::vector<ui::Rect> out;
  out.reserve(tagged.size() + more.size());
  for (const TaggedRect& t : tagged) out.push_back(t.rect);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

std::vector<PairedEntry> paired_entries(std::span<const std::pair<u64, u32>> pairs,
                                        std::span<const std::array<f32, 4>> values) {
  std::vector<PairedEntry> out;
  const usize n = std::min(pairs.size(), values.size());
  out.reserve(n);
  for (usize i = 0; i < n; ++i) out.push_back({pairs[i].first, pairs[i].second, values[i]});
  return out;
}

std::vector<ui::Rect> stronghold_label_rects(ui::Context& ctx, const sim::Match& match,
                                             std::span<const UnitMark> marks) {
  std::vector<ui::Rect> out;
  out.reserve(4);
  for (const UnitMark& mark : marks)
    if (const auto label = stronghold_label(ctx, match, mark)) out.push_back(label->second);
  return out;
}

std::vector<const sim::Unit*> realm_satellites(std::span<const sim::Unit> units, u16 realm) {
  std::vector<const sim::Unit*> out;
  out.reserve(4);
  for (const sim::Unit& u : units)
    if (u.alive && u.owner == realm && u.kind == sim::UnitKind::Satellite) out.push_back(&u);
  return out;
}

std::vector<TaggedEntry> tagged_entries(std::span<const std::array<u64, 3>> entries, u32 tag) {
  std::vector<TaggedEntry> out;
  out.reserve(entries.size());
  for (const std::array<u64, 3>& e : entries) out.push_back({e, tag});
  return out;
}

}  // namespace wq::hud
