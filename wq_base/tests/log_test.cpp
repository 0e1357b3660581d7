#include "wq_base/log.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wq::log {
namespace {

TEST(LogLine, Format) {
  // 2026-12-15T19:43:12Z
  const i64 t = 1797363792;
  struct Case {
    Level level;
    const char* target;
    const char* message;
    const char* line;
  };
  const Case cases[] = {
      {Level::Info, "wq_app::windowed", "Velmora 1.0.14 (a605901)",
       "[2026-12-15T19:43:12Z INFO  wq_app::windowed] Velmora 1.0.14 (a605901)\n"},
      {Level::Warn, "wq_app::cpupin", "x", "[2026-12-15T19:43:12Z WARN  wq_app::cpupin] x\n"},
      {Level::Error, "wq_app::bundle", "a\nb\nc", "[2026-12-15T19:43:12Z ERROR wq_app::bundle] a\n    b\n    c\n"},
      {Level::Debug, "", "no target", "[2026-12-15T19:43:12Z DEBUG] no target\n"},
      {Level::Trace, "m", "", "[2026-12-15T19:43:12Z TRACE m] \n"},
  };
  for (auto& c : cases) EXPECT_EQ(format_line(t, c.level, c.target, c.message, false), c.line);
}

TEST(LogLine, ColourOnlyWhenAsked) {
  std::string plain = format_line(0, Level::Warn, "t", "m", false);
  std::string coloured = format_line(0, Level::Warn, "t", "m", true);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  EXPECT_NE(coloured.find("\x1b[33mWARN \x1b[0m"), std::string::npos);
}

TEST(LogFilter, Table) {
  struct Case {
    const char* spec;  // nullptr: the default filter
    const char* target;
    Level level;
  };
  const Case cases[] = {
      {nullptr, "wq_app::bundle", Level::Info},
      {nullptr, "wq_render::gpu", Level::Warn},
      {nullptr, "wq_render::gpu::device", Level::Warn},
      {nullptr, "wq_render::renderer", Level::Info},
      {"debug", "wq_render::gpu", Level::Debug},
      {"warn,wq_sim=trace", "wq_sim::attack", Level::Trace},
      {"warn,wq_sim=trace", "wq_app::hud", Level::Warn},
      {"info,wq_sim=debug,wq_sim::attack=error", "wq_sim::attack", Level::Error},
      {"info,wq_sim=debug,wq_sim::attack=error", "wq_sim::bots", Level::Debug},
      {"wq_app=info", "wq_sim::bots", Level::Off},
      {"", "anything", Level::Error},
      {"WARN", "x", Level::Warn},
      {"wq_net", "wq_net::netem", Level::Trace},
      {"info,bad=loud", "bad", Level::Info},
  };
  for (auto& c : cases) {
    Filter f = c.spec ? Filter::parse(c.spec) : Filter::defaults();
    EXPECT_EQ(f.level_for(c.target), c.level) << (c.spec ? c.spec : "(default)") << " " << c.target;
  }
  std::vector<std::string> bad;
  Filter::parse("info,bad=loud,x=1=2", &bad);
  EXPECT_EQ(bad, (std::vector<std::string>{"bad=loud", "x=1=2"}));
}

TEST(Logger, WritesWholeLinesThroughTheWriter) {
  std::vector<std::string> lines;
  set_writer([&](std::string_view l) { lines.emplace_back(l); });
  set_filter(Filter::parse("info,quiet=error"));
  info("wq_test::a", "hello {}", 42);
  debug("wq_test::a", "not shown");
  warn("quiet::x", "not shown either");
  error("quiet::x", "shown");
  set_writer(nullptr);
  set_filter(Filter::defaults());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" INFO  wq_test::a] hello 42\n")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" ERROR quiet::x] shown\n")) << lines[1];
}

}  // namespace
}  // namespace wq::log
