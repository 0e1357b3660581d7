#include "wq_base/panic.h"

#include <gtest/gtest.h>

namespace wq {
namespace {

TEST(Panic, Description) {
  auto loc = SourceLocation::current();
  std::string d = panic_description("index out of range", loc);
  EXPECT_TRUE(d.starts_with("panicked at ")) << d;
  EXPECT_TRUE(d.ends_with(":\nindex out of range")) << d;
  EXPECT_EQ(panic_description("", loc).find('\n'), std::string::npos);
}

TEST(PanicDeathTest, ReportsAndExitsWith101) {
  EXPECT_EXIT(
      {
        set_panic_hook([](const std::string& d) { std::fprintf(stderr, "hook saw: %s\n", d.c_str()); });
        panic("the map has no land");
      },
      testing::ExitedWithCode(101), "panicked at .*the map has no land.*the game stopped: .*hook saw");
}

TEST(PanicDeathTest, ReportWithoutEndingTheProcess) {
  EXPECT_EXIT(
      {
        set_panic_hook([](const std::string& d) { std::fprintf(stderr, "hook saw: %s\n", d.c_str()); });
        report_panic("the worker stopped");
        std::fprintf(stderr, "still running\n");
        std::exit(7);
      },
      testing::ExitedWithCode(7), "panicked at .*the worker stopped.*hook saw.*still running");
}

TEST(PanicDeathTest, AssertNamesTheCondition) {
  EXPECT_EXIT(WQ_ASSERT(1 + 1 == 3, "arithmetic"), testing::ExitedWithCode(101),
              "assertion failed: 1 \\+ 1 == 3: arithmetic");
}

}  // namespace
}  // namespace wq
