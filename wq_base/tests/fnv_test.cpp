#include "wq_base/fnv.h"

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

}  // namespace
}  // namespace wq
