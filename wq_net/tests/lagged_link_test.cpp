// The lagged link against the test relay over loopback: texts and events held
// by the emulator's delays, a lag key changed by the owner, and a close that
// still delivers the held texts.

#include <gtest/gtest.h>

#include "wq_net/link/lagged_link.h"
#include "wq_net/testing/net_link_fixture.h"
#include "wq_net/wire/client_msg.h"

namespace {

using namespace wq;
using namespace wq::net;
using namespace wq::net::testing;
using namespace std::chrono_literals;

using LaggedLinkTest = wq::net::testing::RelayLinkTest;

// Germany: every text reaches the relay at least 12 ms after it was sent, and
// the answer comes back at least 12 ms after the relay sent it.
TEST_F(LaggedLinkTest, TextsAndEventsWaitOutTheProfilesDelays) {
  auto relay = start_relay(false);
  auto control = std::make_shared<wq::net::LagControl>(0);
  auto link = wq::net::lagged_link_maker(control, 5)(relay->address());
  const auto sent = wq::net::LinkClock::now();
  link->send_text(wq::net::client_msg_text(wq::net::testing::test_hello()));
  link->send_text(wq::net::client_msg_text(wq::net::client::Ping{7}));
  auto events = collect(*link, 3);
  ASSERT_EQ(events.size(), 3u) << debug(events);
  EXPECT_EQ(link_event_debug(events[0]), "Opened");
  EXPECT_EQ(link_event_debug(events[2]), "Message(Pong(Pong { nonce: 7 }))");
  EXPECT_GE(LinkClock::now() - sent, 24ms);
  ASSERT_EQ(relay->texts(0).size(), 2u);  // in the order sent
  EXPECT_EQ(relay->texts(0)[1], R"({"type":"ping","nonce":7})");
  EXPECT_TRUE(link->take_timed_events().empty());
}

TEST(LinkReceivedRecords, OneRecordPerReleasedEventInOrderWithNoArrival) {
  std::vector<LinkEvent> released;
  released.emplace_back(Opened{});
  released.emplace_back(Unreadable{"x"});
  const std::vector<TimedEvent> records = link_received_records(std::move(released));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(link_event_debug(records[0].event), "Opened");
  EXPECT_EQ(link_event_debug(records[1].event), link_event_debug(LinkEvent{Unreadable{"x"}}));
  EXPECT_FALSE(records[0].arrival || records[1].arrival);
  EXPECT_TRUE(link_received_records({}).empty());
}

TEST_F(LaggedLinkTest, TheOwnersLagKeyIsTakenAtTheNextOperation) {
  auto relay = start_relay(false);
  auto control = std::make_shared<wq::net::LagControl>(0);
  LaggedLink link(wq::net::start_relay_link(relay->address()), control, 9);
  EXPECT_EQ(link.emulator().profile().name, "germany");
  EXPECT_FALSE(link.emulator().outage_planned());
  control->set_key(1);
  EXPECT_EQ(link.emulator().profile().name, "germany");
  link.take_events();
  EXPECT_EQ(link.emulator().profile().name, "us");
  ASSERT_TRUE(link.emulator().outage_planned());
  EXPECT_GE(link.emulator().outage_start(), 22500u);
  const u64 start = link.emulator().outage_start();
  link.take_events();  // the same key again changes nothing
  EXPECT_EQ(link.emulator().outage_start(), start);
  link.close_link_within(1s);
}

// A profile of no delay: the text reaches the relay with no later operation
// on the link to pump it.
TEST_F(LaggedLinkTest, ATextOfNoDelayLeavesAtOnce) {
  auto relay = start_relay(false);
  LaggedLink link(wq::net::start_relay_link(relay->address()), std::make_shared<wq::net::LagControl>(0), 3,
                  netem::LagProfile{.name = "none"});
  const std::string hello = wq::net::client_msg_text(wq::net::testing::test_hello());
  link.send_text(hello);
  ASSERT_TRUE(relay->wait_for_texts(0, 1, 5s));
  EXPECT_EQ(relay->texts(0).front(), hello);
  link.close_link_within(1s);
}

// A text still held when the link closes goes out before the close.
TEST_F(LaggedLinkTest, CloseHandsOverTheHeldTexts) {
  auto relay = start_relay(false);
  auto link = wq::net::lagged_link_maker(std::make_shared<wq::net::LagControl>(2), 1)(relay->address());
  const std::string hello = wq::net::client_msg_text(wq::net::testing::test_hello());
  link->send_text(hello);
  link->close_link_within(2s);
  ASSERT_TRUE(relay->wait_for_texts(0, 1, 5s));
  EXPECT_EQ(relay->texts(0).front(), hello);
  ASSERT_TRUE(relay->wait_for_end(0, 5s));
}

// A plain link of scripted event batches that keeps what it was given.
class ScriptedLink final : public RelayLink {
 public:
  explicit ScriptedLink(std::vector<std::vector<LinkEvent>> batches) : batches_(std::move(batches)) {}
  void send_text(std::string text) override { sent.push_back(std::move(text)); }
  std::vector<LinkEvent> take_events() override {
    ++drains;
    if (batches_.empty()) return {};
    std::vector<LinkEvent> next = std::move(batches_.front());
    batches_.erase(batches_.begin());
    return next;
  }
  std::vector<TimedEvent> take_timed_events() override { return link_received_records(take_events()); }
  void wait_for_events(std::chrono::nanoseconds) override { ++waits; }
  void close_link_within(std::chrono::nanoseconds) override { closed_with = sent.size(); }
  void set_background(bool) override {}

  std::vector<std::string> sent;
  int drains = 0, waits = 0;
  std::optional<usize> closed_with;  // the texts it held when it was closed

 private:
  std::vector<std::vector<LinkEvent>> batches_;
};

TEST(LaggedLinkScripted, TheEndStillReachesTheCallerAndEndsTheDraining) {
  std::vector<std::vector<LinkEvent>> batches(2);
  batches[0].emplace_back(Opened{});
  batches[0].emplace_back(Closed{});
  batches[0].emplace_back(Unreadable{"after the end"});
  batches[1].emplace_back(Unreadable{"never taken"});
  auto owned = std::make_unique<ScriptedLink>(std::move(batches));
  ScriptedLink& plain = *owned;
  LaggedLink link(std::move(owned), std::make_shared<LagControl>(0), 4, netem::LagProfile{.name = "none"});
  const std::vector<LinkEvent> got = link.take_events();
  ASSERT_EQ(got.size(), 3u) << "the whole batch, the end among it";
  EXPECT_TRUE(std::holds_alternative<Closed>(got[1]));
  EXPECT_EQ(link_event_debug(got[2]), link_event_debug(LinkEvent{Unreadable{"after the end"}}));
  EXPECT_TRUE(link.take_events().empty());
  EXPECT_EQ(plain.drains, 1) << "after the end the plain link is drained no more";
}

TEST(LaggedLinkScripted, CloseHandsEveryHeldTextOverInOrderFirst) {
  auto owned = std::make_unique<ScriptedLink>(std::vector<std::vector<LinkEvent>>{});
  ScriptedLink& plain = *owned;
  LaggedLink link(std::move(owned), std::make_shared<LagControl>(2), 6);  // egypt: long delays
  for (int i = 0; i < 10; ++i) link.send_text(std::to_string(i));
  EXPECT_TRUE(plain.sent.empty()) << "all ten still held";
  link.close_link_within(1s);
  EXPECT_EQ(plain.sent, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(plain.closed_with, 10u) << "handed over before the close";
}

TEST(LaggedLinkScripted, WithNothingHeldTheWaitIsThePlainLinks) {
  auto owned = std::make_unique<ScriptedLink>(std::vector<std::vector<LinkEvent>>{});
  ScriptedLink& plain = *owned;
  LaggedLink link(std::move(owned), std::make_shared<LagControl>(0), 2);
  link.wait_for_events(5ms);
  EXPECT_EQ(plain.waits, 1);
  link.send_text("held");
  link.wait_for_events(1ms);
  EXPECT_EQ(plain.waits, 1) << "with a text held the link sleeps itself";
}

}  // namespace
