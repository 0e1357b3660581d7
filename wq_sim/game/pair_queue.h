#pragma once
// An ordered set of (u32, u32) pairs for queues keyed by a tick, such as the
// fallout's (end tick, tile): pairs leave from the smallest end, and new pairs
// are noted in any order and merged in before the next read. It holds the same
// pairs in the same ascending order as a tree set would, in one contiguous
// list, so a walk over it (the state hash walks every pair) reads memory in
// order and a blast that adds thousands of pairs at once sorts them once.
//
// Every read settles the noted pairs first. Each note keeps room in the list
// for its pair, so settling allocates nothing: reads from the state hash,
// which must not allocate, are safe.

#include <initializer_list>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

class PairQueue {
 public:
  using value_type = std::pair<u32, u32>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  PairQueue() = default;
  PairQueue(std::initializer_list<value_type> pairs);
  PairQueue& operator=(std::initializer_list<value_type> pairs);

  // Adds the pair; a pair already held stays once.
  void insert(value_type pair);
  bool empty() const { return head_ == items_.size() && noted_.empty(); }
  usize size() const;
  // The smallest pair; the queue must not be empty.
  const value_type& front() const;
  // Drops the smallest pair; the queue must not be empty.
  void pop_front();

  const_iterator begin() const;
  const_iterator end() const;

  // Equal when they hold the same pairs.
  friend bool operator==(const PairQueue& a, const PairQueue& b);

 private:
  void settle() const;

  // Ascending and free of repeats from `head_` on; the pairs before `head_`
  // have left.
  mutable std::vector<value_type> items_;
  mutable usize head_ = 0;
  // Pairs added since the last settling, in the order they came.
  mutable std::vector<value_type> noted_;
};

}  // namespace wq::sim
