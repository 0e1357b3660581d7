// The link's own forms that the online session calls: the timed drain and the
// idle flag reach the link's timed events and its background flag.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "wq_net/link/relay_link.h"

namespace wq::net {
namespace {

class RecordingLink : public RelayLink {
 public:
  std::vector<TimedEvent> timed;
  std::vector<bool> background;
  int plain_drains = 0;

  void send_text(std::string) override {}
  std::vector<LinkEvent> take_events() override {
    ++plain_drains;
    return {};
  }
  std::vector<TimedEvent> take_timed_events() override { return std::exchange(timed, {}); }
  void wait_for_events(std::chrono::nanoseconds) override {}
  void close_link_within(std::chrono::nanoseconds) override {}
  void set_background(bool b) override { background.push_back(b); }
};

TEST(RelayLinkForms, TheTimedDrainKeepsTheArrivals) {
  RecordingLink link;
  const LinkClock::time_point at = LinkClock::now();
  link.timed = {{Opened{}, at}, {Unreadable{"x"}, std::nullopt}};
  const std::vector<TimedEvent> drained = link.drain_timed();
  ASSERT_EQ(drained.size(), 2u);
  EXPECT_EQ(drained[0].event, LinkEvent{Opened{}});
  EXPECT_EQ(drained[0].arrival, at);
  EXPECT_EQ(drained[1].event, LinkEvent{Unreadable{"x"}});
  EXPECT_FALSE(drained[1].arrival);
  EXPECT_EQ(link.plain_drains, 0) << "the timed drain, not the plain one";
  EXPECT_TRUE(link.drain_timed().empty());
}

TEST(RelayLinkForms, TheIdleFlagIsTheBackgroundFlag) {
  RecordingLink link;
  link.set_idle(true);
  link.set_idle(false);
  EXPECT_EQ(link.background, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace wq::net
