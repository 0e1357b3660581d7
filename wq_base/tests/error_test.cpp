#include "wq_base/error.h"

#include <gtest/gtest.h>

namespace wq {
namespace {

TEST(Error, PrintedForms) {
  Error plain("map europe: not found");
  EXPECT_EQ(plain.message(), "map europe: not found");
  EXPECT_EQ(plain.chained(), "map europe: not found");
  EXPECT_EQ(plain.debug(), "map europe: not found");

  Error one = Error("file missing").context("reading settings");
  EXPECT_EQ(one.message(), "reading settings");
  EXPECT_EQ(one.chained(), "reading settings: file missing");
  EXPECT_EQ(one.debug(), "reading settings\n\nCaused by:\n    file missing");

  Error two = Error("no such file").context("opening map.bin").context("loading europe");
  EXPECT_EQ(two.chained(), "loading europe: opening map.bin: no such file");
  EXPECT_EQ(two.debug(), "loading europe\n\nCaused by:\n    0: opening map.bin\n    1: no such file");
  EXPECT_EQ(two.causes(), (std::vector<std::string>{"opening map.bin", "no such file"}));
}

Result<int> parse_positive(int v) {
  if (v <= 0) return fail("not positive");
  return v;
}

Result<int> doubled(int v) {
  int x = WQ_TRY(parse_positive(v));
  return x * 2;
}

Result<void> check(int v) {
  WQ_CHECK(parse_positive(v));
  return {};
}

TEST(Error, TryPropagates) {
  EXPECT_EQ(doubled(4).value(), 8);
  ASSERT_FALSE(doubled(-1));
  EXPECT_EQ(doubled(-1).error().message(), "not positive");
  EXPECT_TRUE(check(1));
  EXPECT_FALSE(check(0));
  auto r = with_context(parse_positive(0), "reading the count");
  EXPECT_EQ(r.error().chained(), "reading the count: not positive");
}

}  // namespace
}  // namespace wq
