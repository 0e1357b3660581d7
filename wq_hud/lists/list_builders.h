#pragma once
// Small list operations that other panels run while they build their rows:
// pairing texts, leaving names out, naming the rows of a list, the rows of a
// threat list, placing labels over their anchors and picking the soonest entry of a list. None keeps state; each consumes its
// input and returns a new list or one entry.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/color.h"
#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/widgets/panels.h"

namespace wq::sim {
struct Match;
}

namespace wq::ui {
class Context;
struct Galley;
struct FontId;
}  // namespace wq::ui

namespace wq::hud {

// In order, each text followed directly by the text at the same place of
// `tails`; as long as the shorter of the two.
std::vector<std::string> join_text_pairs(std::vector<std::string> texts, std::span<const std::string_view> tails);

// Copies of the entries that a ranked list of references points at, in its order.
template <class T>
std::vector<T> copy_sorted_entries(std::span<const T* const> sorted) {
  std::vector<T> out;
  out.reserve(sorted.size());
  for (const T* entry : sorted) out.push_back(*entry);
  return out;
}

// The names of the rows, in order.
template <class T>
std::vector<std::string> row_labels(std::vector<std::pair<std::string, T>> rows) {
  std::vector<std::string> out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back(std::move(r.first));
  return out;
}

// The values of keyed entries, in order (the keys dropped).
template <class K, class T>
std::vector<T> drop_keys(std::vector<std::pair<K, T>> entries) {
  std::vector<T> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(std::move(e.second));
  return out;
}
template <class T>
std::vector<T> drop_row_keys(std::vector<std::pair<u64, T>> entries) {
  return drop_keys(std::move(entries));
}
template <class T>
std::vector<T> drop_entry_keys(std::vector<std::pair<u32, T>> entries) {
  return drop_keys(std::move(entries));
}

// In order, every name that equals none of `leave_out` (same length, same bytes).
std::vector<std::string> exclude_names(std::vector<std::string> names, std::span<const std::string> leave_out);

// One watch line per entry, at most `limit`: "{name} ({first two names})".
std::vector<std::string> watch_rows(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries,
                                    usize limit);

// An orbit threat: the owner, the owner's name, whether it is a beam, and the
// seconds until it passes over.
struct OrbitThreat {
  u16 owner = 0;
  std::string owner_name;
  bool beam = false;
  u32 seconds = 0;
};
// Two texts per threat, at most `limit` threats: "{}'s {} overhead" and
// "{}'s {} over you in {m}:{ss}".
std::vector<std::pair<std::string, std::string>> orbit_threat_rows(const std::vector<OrbitThreat>& threats,
                                                                   usize limit);

// A label placed above its anchor: whether it shows, and where.
struct PlacedLabel {
  bool shown = false;
  ui::Rect rect;
};
// For each label of its laid-out size, centred above its anchor, kept inside
// `area` (min and max corners, the max one pixel in) when one is given; a label
// larger than the area is hidden.
std::vector<PlacedLabel> place_labels_above_anchors(std::span<const ui::Vec2> sizes, std::span<const ui::Pos2> anchors,
                                                   std::optional<ui::Rect> area);

// The realm's warhead waiting on its silo that flies soonest: (ticks left,
// weapon kind), starting from `start`; among equal times the first in the
// unit list stays.
std::pair<u32, u8> soonest_waiting_warhead(const sim::Match& match, u16 realm, std::pair<u32, u8> start);

// A craft entry of the match: its tick, its realm and its kind.
struct CraftEntry {
  u32 tick = 0;
  u16 realm = 0;
  u8 kind = 0;
  friend bool operator==(const CraftEntry&, const CraftEntry&) = default;
};
// The entry of that realm and kind with the smallest tick, starting from
// (`tick`, `entry`); among equal ticks the first stays.
std::pair<u32, CraftEntry> soonest_craft_entry(std::span<const CraftEntry> entries, u16 realm, u8 kind, u32 tick,
                                               CraftEntry entry);

// Each text laid out on one line (no wrapping) in `font` and `colour`.
std::vector<std::shared_ptr<const ui::Galley>> layout_lines(ui::Context& ctx, std::vector<std::string> texts,
                                                            const ui::FontId& font, const Color32& colour);


// A text with a rectangle's four coordinates (min x, min y, max x, max y).
// Lines of whole words that fit the width in the font (a word wider than the
// width stands alone); white space of any kind breaks words.
std::vector<std::string> wrap_words(ui::Context& ctx, std::string_view text, ui::FontId font, f32 max_width);

// The same named rectangles with their coordinates times `zoom` (the HUD zoom);
// a zoom of exactly 1 leaves them as they are.
ui::PanelRects zoom_labelled_rects(ui::PanelRects entries, f32 zoom);

// Rows of (name, two values) with an owned copy of each name, in order.
template <class A, class B>
std::vector<std::tuple<std::string, A, B>> owned_row_names(std::vector<std::tuple<std::string_view, A, B>> rows) {
  std::vector<std::tuple<std::string, A, B>> out;
  out.reserve(rows.size());
  for (auto& [name, a, b] : rows) out.emplace_back(std::string(name), std::move(a), std::move(b));
  return out;
}

// Rows of (name, optional text, two values), read through an iterator.
template <class A, class B>
using PanelRow = std::tuple<std::string_view, std::optional<std::string>, A, B>;

// The next row whose name is not among `names` and whose text is present; the
// rows passed over are used up.
template <class It>
auto next_unlisted_row(It& it, It end, std::span<const std::string_view> names)
    -> std::optional<typename std::iterator_traits<It>::value_type> {
  for (; it != end; ++it) {
    if (!std::get<1>(*it) || std::ranges::find(names, std::get<0>(*it)) != names.end()) continue;
    return *it++;
  }
  return std::nullopt;
}
// The first row whose name is among `names` and whose text is present; none
// for an empty list of names.
template <class It>
auto first_listed_row(It it, It end, std::span<const std::string_view> names)
    -> std::optional<typename std::iterator_traits<It>::value_type> {
  if (names.empty()) return std::nullopt;
  for (; it != end; ++it)
    if (std::get<1>(*it) && std::ranges::find(names, std::get<0>(*it)) != names.end()) return *it;
  return std::nullopt;
}

// The IEEE 754 total order of two floats: -0.0 before +0.0, NaNs at the ends.
inline bool total_order_less(f32 a, f32 b) {
  auto key = [](f32 f) {
    const i32 bits = std::bit_cast<i32>(f);
    return bits < 0 ? bits ^ 0x7fffffff : bits;
  };
  return key(a) < key(b);
}
// Starting from `start`, the index of the fronts list with the smallest gap
// (`gap` of an index, in the floats' total order); among equal gaps the entry
// with the larger id (`id` of an index).
template <class Gap, class Id>
u32 front_min_by_key(std::span<const u32> indices, u32 start, Gap&& gap, Id&& id) {
  u32 current = start;
  for (const u32 candidate : indices) {
    const f32 kc = gap(current), kn = gap(candidate);
    const bool after = total_order_less(kn, kc) || (!total_order_less(kc, kn) && id(candidate) > id(current));
    if (after) current = candidate;
  }
  return current;
}

}  // namespace wq::hud
