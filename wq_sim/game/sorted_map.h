#pragma once
// A map kept as one vector of (key, value) pairs in ascending key order: the
// lookups and the ordered walks of std::map, with the walk a straight run over
// memory. For a map walked far more often than it changes (the building paths:
// every tick's questions walk it, a building's path is set once); an insert or
// an erase moves the pairs after it.
//
// It walks in the order std::map walks (ascending keys), so what the rules read
// off it, and the state hash, are the same. Unlike std::map, an insert or an
// erase moves the other pairs: no reference or iterator into the map outlives
// a change to it.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

template <class K, class V>
class SortedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  usize size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  iterator find(const K& key) {
    const iterator it = lower(key);
    return it != items_.end() && it->first == key ? it : items_.end();
  }
  const_iterator find(const K& key) const {
    const const_iterator it = lower(key);
    return it != items_.end() && it->first == key ? it : items_.end();
  }
  bool contains(const K& key) const { return find(key) != end(); }

  // The value of a key that is there; a missing key is a broken invariant.
  V& at(const K& key) {
    const iterator it = find(key);
    if (it == items_.end()) std::abort();
    return it->second;
  }
  const V& at(const K& key) const {
    const const_iterator it = find(key);
    if (it == items_.end()) std::abort();
    return it->second;
  }

  V& operator[](const K& key) { return try_emplace(key).first->second; }

  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    const iterator it = lower(key);
    if (it != items_.end() && it->first == key) return {it, false};
    return {items_.emplace(it, std::piecewise_construct, std::forward_as_tuple(key),
                           std::forward_as_tuple(std::forward<Args>(args)...)),
            true};
  }
  std::pair<iterator, bool> insert_or_assign(const K& key, V value) {
    auto [it, added] = try_emplace(key);
    it->second = std::move(value);
    return {it, added};
  }

  usize erase(const K& key) {
    const iterator it = find(key);
    if (it == items_.end()) return 0;
    items_.erase(it);
    return 1;
  }
  iterator erase(const_iterator it) { return items_.erase(it); }

  // Drops every pair for which `drop(i, pair)` holds, `i` the pair's place
  // before the drop, asked in ascending order; the rest kept in order. The
  // pairs past `i` are still in their places when `drop` is asked about `i`.
  // The count dropped.
  template <class Drop>
  usize erase_where(Drop drop) {
    usize kept = 0;
    for (usize i = 0; i < items_.size(); ++i) {
      if (drop(i, std::as_const(items_[i]))) continue;
      if (kept != i) items_[kept] = std::move(items_[i]);
      ++kept;
    }
    const usize dropped = items_.size() - kept;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    return dropped;
  }

  // Defined here rather than defaulted: a defaulted comparison is checked when
  // the map is declared, and the match declares its map of a type it only
  // names.
  friend bool operator==(const SortedMap& a, const SortedMap& b) { return a.items_ == b.items_; }

 private:
  iterator lower(const K& key) {
    return std::lower_bound(items_.begin(), items_.end(), key,
                            [](const value_type& item, const K& k) { return item.first < k; });
  }
  const_iterator lower(const K& key) const {
    return std::lower_bound(items_.begin(), items_.end(), key,
                            [](const value_type& item, const K& k) { return item.first < k; });
  }

  std::vector<value_type> items_;  // ascending by key, no key twice
};

}  // namespace wq::sim
