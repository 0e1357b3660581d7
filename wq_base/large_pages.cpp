#include "wq_base/large_pages.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace wq {

#if defined(__linux__)
namespace {

constexpr std::uintptr_t LARGE = std::uintptr_t{1} << 21;

// The whole large pages inside `bytes` from `data`, asked for as large pages:
// their first and end addresses (equal when there are none or the ask failed).
std::pair<std::uintptr_t, std::uintptr_t> asked_large_pages(void* data, usize bytes) {
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + LARGE - 1) & ~(LARGE - 1);
  const std::uintptr_t last = (start + bytes) & ~(LARGE - 1);
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) return {first, first};
  return {first, last};
}

}  // namespace
#endif

void onto_large_pages(void* data, usize bytes) {
#if defined(__linux__)
  const auto [first, last] = asked_large_pages(data, bytes);
  if (last == first) return;
  std::vector<unsigned char> kept(LARGE);
  for (std::uintptr_t at = first; at < last; at += LARGE) {
    void* page = reinterpret_cast<void*>(at);
    std::memcpy(kept.data(), page, LARGE);
    if (madvise(page, LARGE, MADV_DONTNEED) != 0) continue;
    std::memcpy(page, kept.data(), LARGE);
  }
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace wq
