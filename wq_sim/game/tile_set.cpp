#include "wq_sim/game/tile_set.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "wq_base/panic.h"

namespace wq::sim {


TileSet::TileSet(std::initializer_list<u32> tiles) { *this = tiles; }

TileSet& TileSet::operator=(std::initializer_list<u32> tiles) {
  clear();
  tiles_.assign(tiles.begin(), tiles.end());
  std::sort(tiles_.begin(), tiles_.end());
  tiles_.erase(std::unique(tiles_.begin(), tiles_.end()), tiles_.end());
  return *this;
}

void TileSet::check_settled() const { WQ_ASSERT(!holding_, "a tile set read while changes to it are held"); }

bool TileSet::insert(u32 tile) {
  check_settled();
  const auto at = std::lower_bound(tiles_.begin(), tiles_.end(), tile);
  if (at != tiles_.end() && *at == tile) return false;
  tiles_.insert(at, tile);
  return true;
}

bool TileSet::erase(u32 tile) {
  check_settled();
  const auto at = std::lower_bound(tiles_.begin(), tiles_.end(), tile);
  if (at == tiles_.end() || *at != tile) return false;
  tiles_.erase(at);
  return true;
}

void TileSet::clear() {
  tiles_.clear();
  notes_.clear();
  holding_ = false;
}

namespace {

// How many of the four ascending tiles from `at` are below the tile: they lead.
u32 below_in_four(const u32* at, u32 tile) {
#if defined(__SSE2__)
  // Unsigned order from the signed comparison, with the top bits flipped.
  const __m128i flip = _mm_set1_epi32(static_cast<i32>(0x8000'0000u));
  const __m128i four = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), flip);
  const __m128i bound = _mm_xor_si128(_mm_set1_epi32(static_cast<i32>(tile)), flip);
  const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(four, bound)));
  // The set bits of the four-bit mask (a table: a bit count may be a library call).
  static constexpr u8 COUNT[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  return COUNT[below & 15];
#else
  return u32{at[0] < tile} + u32{at[1] < tile} + u32{at[2] < tile} + u32{at[3] < tile};
#endif
}

}  // namespace

void TileSet::settle() {
  holding_ = false;
  if (notes_.empty()) return;
  // A note is the tile, then its place in the batch, then 1 for an add: sorted,
  // the notes of one tile follow each other in their order, and the last one
  // decides whether the tile is held.
  std::sort(notes_.begin(), notes_.end());
  // Room for every held tile and every add, and for the four tiles a step
  // may write past the last one it keeps.
  merged_.resize(tiles_.size() + notes_.size() + 4);
  u32* out = merged_.data();
  const u32* held = tiles_.data();
  const u32* const held_end = held + tiles_.size();
  const u64* note = notes_.data();
  const u64* const notes_end = note + notes_.size();
  for (; note != notes_end; ++note) {
    const u32 tile = static_cast<u32>(*note >> 32);
    if (note + 1 != notes_end && static_cast<u32>(note[1] >> 32) == tile) continue;
    // The held tiles below it move over four at a time, the last few one by one.
    bool more = true;
    while (more && held_end - held >= 4) {
      const u32 below = below_in_four(held, tile);
      std::memcpy(out, held, 4 * sizeof(u32));
      out += below;
      held += below;
      more = below == 4;
    }
    while (more && held != held_end && *held < tile) *out++ = *held++;
    if (held != held_end && *held == tile) ++held;
    *out = tile;
    out += *note & 1;
  }
  out = std::copy(held, held_end, out);
  merged_.resize(static_cast<usize>(out - merged_.data()));
  tiles_.swap(merged_);
  notes_.clear();
}

bool operator==(const TileSet& a, const TileSet& b) {
  a.check_settled();
  b.check_settled();
  return a.tiles_ == b.tiles_;
}

}  // namespace wq::sim
