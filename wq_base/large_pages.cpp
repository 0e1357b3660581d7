#include "wq_base/large_pages.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace wq {

void onto_large_pages(void* data, usize bytes) {
#if defined(__linux__)
  constexpr std::uintptr_t LARGE = std::uintptr_t{1} << 21;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + LARGE - 1) & ~(LARGE - 1);
  const std::uintptr_t last = (start + bytes) & ~(LARGE - 1);
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) return;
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

void ask_large_pages(void* data, usize bytes) {
#if defined(__linux__)
  constexpr std::uintptr_t LARGE = std::uintptr_t{1} << 21;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + LARGE - 1) & ~(LARGE - 1);
  const std::uintptr_t last = (start + bytes) & ~(LARGE - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace wq
