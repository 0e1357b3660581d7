#pragma once
// A scratch table of plain entries that starts all zero, on memory asked for
// zeroed and left untouched: the system hands over a page only when it is
// first written or read, so a table as large as the map costs what the walks
// over it reach, not the whole map at once (writing out a table of the world
// map's tiles takes several milliseconds).

#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "wq_base/panic.h"
#include "wq_base/types.h"

namespace wq {

template <class T>
class ZeroedTable {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  ZeroedTable() = default;
  explicit ZeroedTable(usize count) { assign_zeroed(count); }

  // `count` entries, all zero: new memory, the old dropped.
  void assign_zeroed(usize count) {
    entries_.reset(count == 0 ? nullptr : static_cast<T*>(std::calloc(count, sizeof(T))));
    if (count != 0 && !entries_) wq::panic("no memory for a zeroed table");
    size_ = count;
  }
  // Every entry zero again, on the memory held (each page is written).
  void clear_all() {
    if (size_ != 0) std::memset(static_cast<void*>(entries_.get()), 0, size_ * sizeof(T));
  }

  usize size() const { return size_; }
  T* data() { return entries_.get(); }
  const T* data() const { return entries_.get(); }
  T& operator[](usize i) { return entries_[i]; }
  const T& operator[](usize i) const { return entries_[i]; }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T[], Free> entries_;
  usize size_ = 0;
};

}  // namespace wq
