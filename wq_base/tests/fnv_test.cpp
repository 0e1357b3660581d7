#include "wq_base/fnv.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace wq {
namespace {

// Published FNV-1a 64 test vectors.
TEST(Fnv1a64, KnownVectors) {
  struct Case {
    std::string_view text;
    u64 hash;
  };
  const Case cases[] = {
      {"", 0xcbf29ce484222325ULL},
      {"a", 0xaf63dc4c8601ec8cULL},
      {"foobar", 0x85944171f73967e8ULL},
  };
  for (auto& c : cases) EXPECT_EQ(fnv1a64(c.text), c.hash) << c.text;
}

TEST(Fnv1a64, PiecesEqualTheWhole) {
  Fnv1a64 h;
  h.update(std::string_view("foo"));
  const u8 bar[] = {'b', 'a', 'r'};
  h.update(std::span<const u8>(bar));
  EXPECT_EQ(h.value(), fnv1a64("foobar"));

  Fnv1a64 le;
  le.update_u64_le(0x0807060504030201ULL);
  const u8 bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(le.value(), fnv1a64(std::span<const u8>(bytes)));
}

TEST(FnvFold, EightBytesLowestFirst) {
  u64 state = FNV64_OFFSET_BASIS;
  fnv_fold_u64(state, 0);
  const u8 zeros[8] = {};
  EXPECT_EQ(state, fnv1a64(std::span<const u8>(zeros)));

  u64 folded = FNV64_OFFSET_BASIS;
  fnv_fold_u64(folded, 0x0102030405060708);
  const u8 bytes[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(folded, fnv1a64(std::span<const u8>(bytes)));
}

// The fold shortens the zero bytes above a word's highest set byte: every
// count of them, and set bits at the edges of each byte, fold as the eight
// bytes would one by one, from a state that is not the basis.
TEST(FnvFold, ShortWordsFoldAsTheirEightBytes) {
  std::vector<u64> values = {0, 1, 0x80, 0xFF, 0x100, 0x8000, 0xFFFF, ~u64{0}, u64{1} << 63};
  for (int k = 1; k < 8; ++k) {
    values.push_back(u64{1} << (8 * k));
    values.push_back((u64{1} << (8 * k)) - 1);
    values.push_back(u64{0x80} << (8 * (k - 1)));
  }
  for (const u64 v : values) {
    Fnv1a64 bytewise;
    bytewise.update("state");
    u64 folded = bytewise.value();
    fnv_fold_u64(folded, v);
    std::array<u8, 8> bytes{};
    for (usize i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(v >> (8 * i));
    bytewise.update(std::span<const u8>(bytes));
    EXPECT_EQ(folded, bytewise.value()) << std::hex << v;
  }
}

}  // namespace
}  // namespace wq
