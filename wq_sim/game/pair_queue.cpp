#include "wq_sim/game/pair_queue.h"

#include <algorithm>

#include "wq_base/panic.h"

namespace wq::sim {

PairQueue::PairQueue(std::initializer_list<value_type> pairs) { *this = pairs; }

PairQueue& PairQueue::operator=(std::initializer_list<value_type> pairs) {
  items_.assign(pairs.begin(), pairs.end());
  std::sort(items_.begin(), items_.end());
  items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
  head_ = 0;
  noted_.clear();
  return *this;
}

void PairQueue::insert(value_type pair) {
  noted_.push_back(pair);
  const usize room = items_.size() + noted_.size();
  if (items_.capacity() < room) items_.reserve(std::max(room, 2 * items_.capacity()));
}

usize PairQueue::size() const {
  settle();
  return items_.size() - head_;
}

const PairQueue::value_type& PairQueue::front() const {
  settle();
  WQ_ASSERT(head_ < items_.size(), "the front of an empty pair queue");
  return items_[head_];
}

void PairQueue::pop_front() {
  settle();
  WQ_ASSERT(head_ < items_.size(), "a pop from an empty pair queue");
  head_ += 1;
  // The pairs that left are dropped once they are half the list.
  if (head_ >= 64 && 2 * head_ >= items_.size()) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

PairQueue::const_iterator PairQueue::begin() const {
  settle();
  return items_.begin() + static_cast<std::ptrdiff_t>(head_);
}

PairQueue::const_iterator PairQueue::end() const {
  settle();
  return items_.end();
}

bool operator==(const PairQueue& a, const PairQueue& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The noted pairs that are new go into the list from its back: the list grows
// by their number within the room the notes kept, and each list pair above a
// new one moves up once.
void PairQueue::settle() const {
  if (noted_.empty()) return;
  if (head_ != 0) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  std::sort(noted_.begin(), noted_.end());
  noted_.erase(std::unique(noted_.begin(), noted_.end()), noted_.end());
  std::erase_if(noted_, [this](const value_type& p) { return std::binary_search(items_.begin(), items_.end(), p); });
  const usize held = items_.size();
  items_.resize(held + noted_.size());
  usize in = held, out = items_.size();
  for (usize k = noted_.size(); k-- > 0;) {
    const value_type& p = noted_[k];
    while (in > 0 && p < items_[in - 1]) items_[--out] = items_[--in];
    items_[--out] = p;
  }
  noted_.clear();
}

}  // namespace wq::sim
