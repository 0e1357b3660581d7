// The relay link against the test relay over loopback: real websockets, over TLS
// with a certificate made here and over plain TCP. The handle's operations, the
// close messages, and each failure from a real cause.

#include <gtest/gtest.h>

#include <thread>

#include <fmt/format.h>

#include "wq_net/testing/net_link_fixture.h"
#include "wq_net/tests/net_fixture.h"
#include "wq_net/wire/client_msg.h"

namespace {

using namespace wq;
using namespace wq::net;
using namespace wq::net::testing;
using namespace std::chrono_literals;
using wq::test_relay::CloseMessage;
using wq::test_relay::Faults;

class RelayLinkBoth : public RelayLinkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RelayLinkBoth, OpensSaysHelloAndLeaves) {
  auto relay = start_relay(GetParam());
  auto link = wq::net::relay_link_maker()(relay->address());
  // Texts given before the connection is open go out right after it, in order.
  const std::string hello = wq::net::client_msg_text(wq::net::testing::test_hello());
  link->send_text(hello);
  link->send_text(wq::net::client_msg_text(wq::net::client::Chat{"one"}));
  link->send_text(wq::net::client_msg_text(wq::net::client::Ping{7}));
  auto events = collect(*link, 3);
  ASSERT_EQ(events.size(), 3u) << debug(events);
  EXPECT_EQ(link_event_debug(events[0]), "Opened");
  EXPECT_EQ(link_event_debug(events[1]),
            "Message(Hello(ServerHello { protocol: 4, turn_ms: 100, limits: ServerLimits { max_members: 16, "
            "name_chars: 24, lobby_name_chars: 32, password_bytes: 64, chat_chars: 200, settings_bytes: 65536 }, "
            "lobby: None, features: [\"board\"], relay: \"test-relay\" }))");
  EXPECT_EQ(link_event_debug(events[2]), "Message(Pong(Pong { nonce: 7 }))");
  EXPECT_EQ(relay->texts(0), (std::vector<std::string>{hello, R"({"type":"chat","text":"one"})", R"({"type":"ping","nonce":7})"}));
  // Dropping the link closes it with 1000 "left".
  link.reset();
  ASSERT_TRUE(relay->wait_for_end(0, 5s));
  EXPECT_EQ(relay->client_close(0), (CloseMessage{1000, "left"}));
}

TEST_P(RelayLinkBoth, EveryServerMessageArrivesDecoded) {
  auto relay = start_relay(GetParam());
  auto link = open_link(*relay);
  const auto samples = wq::net::testing::sample_server_msgs();
  for (auto form : {wq::net::testing::JsonForm::Object, wq::net::testing::JsonForm::Array})
    for (const auto& msg : samples) relay->send_text(0, wq::net::testing::server_msg_text(msg, form));
  // Binary frames and pings are not messages; the welcome (turn 0) and then the
  // turn 57 set the cursor, so the next compact turn is 58: "6".
  relay->send_binary(0, "\x01\x02");
  relay->send_ping(0, "are you there");
  relay->send_text(0, "6");
  auto events = collect(*link, 2 * samples.size() + 1);
  ASSERT_EQ(events.size(), 2 * samples.size() + 1) << debug(events);
  for (usize i = 0; i < events.size(); ++i) {
    auto* m = std::get_if<wq::net::Message>(&events[i]);
    ASSERT_TRUE(m) << link_event_debug(events[i]);
    if (i < 2 * samples.size())
      EXPECT_EQ(m->msg, samples[i % samples.size()]) << server_msg_debug(m->msg);
    else
      EXPECT_EQ(server_msg_debug(m->msg), "Turn(Turn { number: 58, actions: [] })");
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, RelayLinkBoth, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Wss" : "Ws"; });

TEST_F(RelayLinkTest, UnreadableFrameIsReportedThenClosedWith1002) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  relay->send_text(0, R"({"type":"ping","nonce":"7"})");
  relay->send_text(0, R"({"type":"ping","nonce":8})");  // may still come while closing
  auto events = collect_until_closed(*link);
  ASSERT_GE(events.size(), 2u) << debug(events);
  EXPECT_EQ(link_event_debug(events[0]), R"(Unreadable("invalid type: string \"7\", expected u64"))");
  // The relay answered the close message with its code.
  EXPECT_EQ(std::get<Closed>(events.back()), (Closed{true, CloseFrame{1002, ""}, ""}));
  ASSERT_TRUE(relay->wait_for_end(0, 5s));
  EXPECT_EQ(relay->client_close(0), (CloseMessage{1002, "unreadable"}));
}

TEST_F(RelayLinkTest, CompactTurnBeforeTheWelcomeIsUnreadable) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  relay->send_text(0, "A");
  auto events = collect_until_closed(*link);
  ASSERT_GE(events.size(), 2u) << debug(events);
  EXPECT_EQ(link_event_debug(events[0]), R"(Unreadable("an empty turn before the welcome"))");
  ASSERT_TRUE(relay->wait_for_end(0, 5s));
  EXPECT_EQ(relay->client_close(0), (CloseMessage{1002, "unreadable"}));
}

TEST_F(RelayLinkTest, ServerCloseMessageIsTheFrame) {
  auto relay = start_relay(true);
  auto link = open_link(*relay);
  relay->send_close(0, 4000, "bye");
  auto events = collect_until_closed(*link);
  ASSERT_EQ(events.size(), 1u) << debug(events);
  EXPECT_EQ(std::get<Closed>(events[0]), (Closed{true, CloseFrame{4000, "bye"}, ""}));
}

TEST_F(RelayLinkTest, KickComesAsErrorThenClose) {
  auto relay = start_relay(false);
  auto link = wq::net::start_relay_link(relay->address());
  auto hello = wq::net::testing::test_hello();
  hello.protocol = 3;
  link->send_text(wq::net::client_msg_text(hello));
  auto events = collect_until_closed(*link);
  ASSERT_EQ(events.size(), 3u) << debug(events);
  EXPECT_EQ(link_event_debug(events[1]),
            R"(Message(Error(ServerError { code: "kick_reason.protocol_mismatch", message: "server speaks 4", version: "" })))");
  EXPECT_EQ(std::get<Closed>(events[2]), (Closed{true, CloseFrame{1000, ""}, ""}));
}

TEST_F(RelayLinkTest, FailuresBeforeTheConnectionOpens) {
  // A port nothing listens on: the relay's, once it has stopped.
  u16 closed_port = start_relay(false)->port();
  auto refused_relay = start_relay(false, Faults{.answer_403 = true});
  struct Case {
    std::string address;
    std::string error;  // the whole text, or its start when it ends in "("
  };
  const Case cases[] = {
      {"http://127.0.0.1:1/", "http://127.0.0.1:1/ is not a server address: it must start with ws:// or wss://"},
      {"relay", "relay is not a server address (relative URL without a base)"},
      {"ws://", "ws:// has no server name"},
      {fmt::format("ws://127.0.0.1:{}/", closed_port),
       fmt::format("could not connect to 127.0.0.1:{} (Connection refused)", closed_port)},
      // Brackets off for the lookup, on in the text; whatever the machine says of ::1.
      {fmt::format("ws://[::1]:{}/", closed_port), fmt::format("could not connect to [::1]:{} (", closed_port)},
      {refused_relay->address(), "the server answered 403 Forbidden"},
  };
  for (const auto& c : cases) {
    auto link = wq::net::start_relay_link(c.address);
    auto events = collect_until_closed(*link);
    ASSERT_EQ(events.size(), 1u) << c.address << ": " << debug(events);
    auto closed = std::get<wq::net::Closed>(events[0]);
    EXPECT_FALSE(closed.opened);
    EXPECT_FALSE(closed.frame);
    if (c.error.ends_with("("))
      EXPECT_TRUE(closed.error.starts_with(c.error)) << closed.error;
    else
      EXPECT_EQ(closed.error, c.error);
  }
}

// A relay over TLS whose certificate no trusted authority signed, or one
// signed by a trusted authority for another name, is never opened: the
// handshake's own words are the link's error.
TEST_F(RelayLinkTest, ACertificateThatIsNotTrustedEndsTheHandshake) {
  test_certificates();  // the root this process trusts
  const auto tls_relay = [](test_relay::Certificates certs) {
    test_relay::RelayConfig config;
    config.tls = true;
    config.certs = std::move(certs);
    return test_relay::TestRelay::start(std::move(config));
  };
  auto other_root = test_relay::make_test_certificates();
  ASSERT_TRUE(other_root) << other_root.error().message();
  auto unknown_root = tls_relay(std::move(*other_root));
  ASSERT_TRUE(unknown_root) << unknown_root.error().message();
  auto other_name = test_relay::make_test_certificates("other.invalid", "DNS:other.invalid");
  ASSERT_TRUE(other_name) << other_name.error().message();
  ASSERT_TRUE(wq::platform::add_trusted_root(other_name->ca_pem));
  auto wrong_name = tls_relay(std::move(*other_name));
  ASSERT_TRUE(wrong_name) << wrong_name.error().message();
  auto refused = start_relay(true, Faults{.answer_403 = true});
  struct Case {
    std::string what, address;
    bool untrusted;
  };
  for (const Case& c : {Case{"an unknown authority", (*unknown_root)->address(), true},
                        Case{"another name", (*wrong_name)->address(), true},
                        Case{"a trusted server that refuses", refused->address(), false}}) {
    auto link = wq::net::start_relay_link(c.address);
    auto events = collect_until_closed(*link);
    ASSERT_EQ(events.size(), 1u) << c.what << ": " << debug(events);
    const auto closed = std::get<wq::net::Closed>(events[0]);
    EXPECT_FALSE(closed.opened) << c.what;
    EXPECT_EQ(closed.error.find("certificate verify failed") != std::string::npos, c.untrusted)
        << c.what << ": " << closed.error;
  }
}

TEST_F(RelayLinkTest, MessagesUpTo4MiBAreRead) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  // A chat message of exactly 4 MiB is read; one byte more ends the link, whether
  // it comes as one frame or in pieces.
  const std::string head = R"({"type":"chat","from":1,"name":"x","text":")";
  const usize limit = 4 * 1024 * 1024;
  relay->send_one_frame(0, head + std::string(limit - head.size() - 2, 'a') + "\"}");
  auto events = collect(*link, 1);
  ASSERT_EQ(events.size(), 1u) << debug(events);
  EXPECT_EQ(std::get<ServerChat>(std::get<Message>(events[0]).msg).text.size(), limit - head.size() - 2);

  for (bool one_frame : {true, false}) {
    auto big = start_relay(false);
    auto l = open_link(*big);
    std::string text(limit + 1, 'b');
    if (one_frame)
      big->send_one_frame(0, text);
    else
      big->send_text(0, text);
    auto ev = collect_until_closed(*l);
    ASSERT_EQ(ev.size(), 1u) << debug(ev);
    auto closed = std::get<wq::net::Closed>(ev[0]);
    EXPECT_TRUE(closed.opened);
    EXPECT_EQ(closed.error, "The WebSocket message exceeded the locally configured limit");
  }
}

TEST_F(RelayLinkTest, DroppedConnectionEndsTheLinkWithTheLayersWords) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  relay->drop_tcp(0);
  auto events = collect_until_closed(*link);
  ASSERT_EQ(events.size(), 1u) << debug(events);
  auto closed = std::get<wq::net::Closed>(events[0]);
  EXPECT_TRUE(closed.opened);
  EXPECT_FALSE(closed.frame);
  EXPECT_FALSE(closed.error.empty());
}

TEST_F(RelayLinkTest, TextsAfterCloseAreNeverWritten) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  link->send_text("before");
  link->close_link_within(2s);
  link->send_text("after");
  auto events = collect_until_closed(*link);
  ASSERT_TRUE(relay->wait_for_end(0, 5s));
  EXPECT_EQ(relay->texts(0), (std::vector<std::string>{client_msg_text(test_hello()), "before"}));
  EXPECT_EQ(relay->client_close(0), (CloseMessage{1000, "left"}));
  // The close was answered: the thread had ended when close returned.
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(std::get<Closed>(events.back()).opened);
}

TEST_F(RelayLinkTest, IdleLinkStillCarriesTexts) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  link->set_background(true);
  link->send_text(wq::net::client_msg_text(wq::net::client::Ping{9}));
  auto events = collect(*link, 1);
  ASSERT_EQ(events.size(), 1u) << debug(events);
  EXPECT_EQ(link_event_debug(events[0]), "Message(Pong(Pong { nonce: 9 }))");
  link->set_background(false);
}

// ---------------------------------------------------------------- the handle

TEST_F(RelayLinkTest, WaitReturnsAtOnceWhileAnEventIsPending) {
  auto relay = start_relay(false);
  auto link = wq::net::start_relay_link(relay->address());
  link->wait_for_events(5s);  // returns with the first event taken into pending
  const auto t0 = wq::net::LinkClock::now();
  link->wait_for_events(5s);
  EXPECT_LT(LinkClock::now() - t0, 1s);
  auto events = link->take_events();
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(std::holds_alternative<Opened>(events[0]));
}

TEST_F(RelayLinkTest, DrainGivesThePendingEventThenTheOthersInOrder) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  for (u64 n = 1; n <= 3; ++n) relay->send_text(0, fmt::format(R"({{"type":"ping","nonce":{}}})", n));
  link->wait_for_events(5s);
  ASSERT_TRUE(relay->wait_for_texts(0, 1, 5s));
  std::vector<wq::net::LinkEvent> events;
  for (int i = 0; i < 100 && events.size() < 3; ++i) {
    auto more = link->take_events();
    events.insert(events.end(), more.begin(), more.end());
    if (events.size() < 3) link->wait_for_events(50ms);
  }
  ASSERT_EQ(events.size(), 3u) << debug(events);
  for (u64 n = 1; n <= 3; ++n)
    EXPECT_EQ(std::get<wq::net::Ping>(std::get<wq::net::Message>(events[n - 1]).msg).nonce, n);
}

TEST_F(RelayLinkTest, AfterTheEndSendIsDroppedAndWaitSleepsItsTimeout) {
  auto link = wq::net::start_relay_link("ws://");
  auto events = collect_until_closed(*link);
  ASSERT_EQ(events.size(), 1u);
  link->close_link_within(1s);  // the thread has finished
  link->send_text("nobody reads this");
  for (auto timeout : {20ms, 200ms}) {
    const auto t0 = wq::net::LinkClock::now();
    link->wait_for_events(timeout);
    EXPECT_GE(LinkClock::now() - t0, timeout);
    EXPECT_TRUE(link->take_events().empty());
  }
}

TEST_F(RelayLinkTest, CloseWaitsForTheThreadOrItsGrace) {
  // An orderly close ends the thread well within the grace.
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  auto t0 = wq::net::LinkClock::now();
  link->close_link_within(2s);
  EXPECT_LT(LinkClock::now() - t0, 1500ms);
  EXPECT_TRUE(std::holds_alternative<Closed>(collect_until_closed(*link).back()));

  // A thread held in the handshake: close gives up after the grace.
  auto silent = start_relay(false, Faults{.never_answer = true});
  auto stuck = wq::net::start_relay_link(silent->address());
  ASSERT_TRUE(silent->wait_for_connection(0, 5s));
  t0 = wq::net::LinkClock::now();
  stuck->close_link_within(300ms);
  const auto waited = wq::net::LinkClock::now() - t0;
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 2s);
  // Letting go of the connection ends the handshake, and with it the thread.
  silent->drop_tcp(0);
  auto events = collect_until_closed(*stuck);
  ASSERT_EQ(events.size(), 1u) << debug(events);
  EXPECT_FALSE(std::get<Closed>(events[0]).opened);
}

TEST_F(RelayLinkTest, ThreadThatCannotStart) {
  auto link = wq::net::detail::start_relay_link_with("ws://127.0.0.1:1/", [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  const auto t0 = wq::net::LinkClock::now();
  link->close_link_within(5s);
  EXPECT_LT(LinkClock::now() - t0, 1s);
  auto events = link->take_timed_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<Closed>(events[0].event), (Closed{false, std::nullopt, "could not start a thread"}));
  EXPECT_TRUE(events[0].arrival.has_value());
  link->send_text("dropped");
  EXPECT_TRUE(link->take_events().empty());
}

TEST_F(RelayLinkTest, EventsCarryTheirArrival) {
  auto relay = start_relay(false);
  const auto t0 = wq::net::LinkClock::now();
  auto link = wq::net::start_relay_link(relay->address());
  link->wait_for_events(5s);
  auto events = link->take_timed_events();
  ASSERT_FALSE(events.empty());
  ASSERT_TRUE(events[0].arrival);
  EXPECT_GE(*events[0].arrival, t0);
  EXPECT_LE(*events[0].arrival, LinkClock::now());
}

}  // namespace
