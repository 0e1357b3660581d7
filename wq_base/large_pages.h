#pragma once
// Large tables read at scattered places (a table per tile of the map) kept on
// large pages of memory where the system has them (Linux, 2 MiB): reads a
// row's width apart, or anywhere on the map, then seldom miss the processor's
// cache of page addresses. Only where memory lies: the contents are kept.

#include <type_traits>
#include <vector>

#include "wq_base/types.h"

namespace wq {

// Moves the whole 2 MiB pages of [data, data + bytes) onto large pages, their
// contents kept: each is given back and written again from a copy, so it is in
// use again before this returns. Nothing happens where the system has none.
void onto_large_pages(void* data, usize bytes);

template <class T>
void onto_large_pages(std::vector<T>& table) {
  static_assert(std::is_trivially_copyable_v<T>);
  onto_large_pages(table.data(), table.size() * sizeof(T));
}

}  // namespace wq
