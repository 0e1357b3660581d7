#pragma once
// Orderings of simulation records: each list that the rules put in order is
// sorted with the standard stable sort and one of the orderings below, so that
// the result is the same on every machine. Real-valued keys compare in the IEEE
// total order (−0.0 before +0.0, NaNs by their bits: negative ones first,
// positive ones last).
//
// Every sort takes the list and, for lists of other records, a projection that
// gives the key of a record (by default the record is its own key).

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

// A seat and its squared distance to an anchor: nearest first, then the smaller seat.
struct SeatDistance {
  i64 distance2;
  u32 seat;
};
bool seat_nearer(const SeatDistance& a, const SeatDistance& b);

// An anchor and how many seats cover it: most covered first, then the smaller anchor.
struct AnchorCover {
  u32 anchor;
  u32 covers;
};
bool anchor_more_covered(const AnchorCover& a, const AnchorCover& b);

// The side that a standing counts for: a team (by team number) or a realm alone
// (by realm id). Every team comes before every solo realm.
struct SideKey {
  bool solo;
  u16 id;  // team number (fits in a byte) or realm id
};
struct StandingKey {
  SideKey side;
  u32 score;
};
// Highest score first, then by side.
bool standing_ahead(const StandingKey& a, const StandingKey& b);

// An id with a real value: smallest value first, then the smaller id.
struct IdValue {
  u16 id;
  f64 value;
};
bool value_then_id_before(const IdValue& a, const IdValue& b);
// a after b in the total order of f64 (for rankings, largest first).
bool value_greater(f64 a, f64 b);

// An id with a count (a realm and its held ticks, an id and its tally).
struct IdCount {
  u16 id;
  u32 count;
};
// Largest count first, then the smaller id.
bool count_then_id_before(const IdCount& a, const IdCount& b);
// Every non-zero id before id 0, then largest count first, then the smaller id.
bool tally_before(const IdCount& a, const IdCount& b);

namespace detail {
template <class T, class Proj, class Less>
void stable_sort_by(std::vector<T>& items, Proj& proj, Less less) {
  std::stable_sort(items.begin(), items.end(),
                   [&](const T& a, const T& b) { return less(std::invoke(proj, a), std::invoke(proj, b)); });
}
}  // namespace detail

// Seats covering an over-covered anchor, nearest first.
template <class T, class Proj = std::identity>
void sort_seats_nearest_first(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, seat_nearer);
}

// Over-covered anchors, most covered first.
template <class T, class Proj = std::identity>
void sort_anchors_by_cover(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, anchor_more_covered);
}

// Records with a text key: the text's bytes ascending, a prefix first; equal
// texts keep their order.
template <class T, class Proj>
void sort_by_text_key(std::vector<T>& items, Proj proj) {
  detail::stable_sort_by(items, proj, [](std::string_view a, std::string_view b) { return a < b; });
}

// Standings per team or solo realm: highest score first, then by side.
template <class T, class Proj = std::identity>
void sort_standings(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, standing_ahead);
}

// Records led by a 16-bit id: ascending; equal ids keep their order.
template <class T, class Proj>
void sort_by_u16_key(std::vector<T>& items, Proj proj) {
  detail::stable_sort_by(items, proj, [](u16 a, u16 b) { return a < b; });
}

// (id, value) records: smallest value first, then the smaller id.
template <class T, class Proj = std::identity>
void sort_by_value_then_id(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, value_then_id_before);
}

// Records ranked by a real value: largest first; equal values keep their order.
template <class T, class Proj>
void sort_by_value_descending(std::vector<T>& items, Proj proj) {
  detail::stable_sort_by(items, proj, value_greater);
}

// Tallies in which id 0 stands last: non-zero ids first, then largest count,
// then the smaller id.
template <class T, class Proj = std::identity>
void sort_tally_zero_last(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, tally_before);
}

// (realm, count) pairs: largest count first, then the smaller realm id.
template <class T, class Proj = std::identity>
void sort_by_count_then_id(std::vector<T>& items, Proj proj = {}) {
  detail::stable_sort_by(items, proj, count_then_id_before);
}

}  // namespace wq::sim
