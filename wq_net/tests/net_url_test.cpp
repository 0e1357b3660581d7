// Server addresses: what the relay link connects to, and its refusals.

#include <gtest/gtest.h>

#include "wq_net/client/netform.h"
#include "wq_net/link/url.h"

namespace {

using namespace wq::net;

TEST(LinkTarget, ReadsSchemeHostPortAndTarget) {
  struct Case {
    const char* address;
    wq::net::LinkTarget want;
  };
  const Case cases[] = {
      {"wss://relay.example/", {true, "relay.example", "relay.example", 443, "/", "relay.example"}},
      {"ws://relay.example", {false, "relay.example", "relay.example", 80, "/", "relay.example"}},
      {"ws://127.0.0.1:8080/play?room=2#top", {false, "127.0.0.1", "127.0.0.1", 8080, "/play?room=2", "127.0.0.1:8080"}},
      // The scheme in capitals is the same scheme; the host is kept as written.
      {"WSS://Relay.Example:9/", {true, "Relay.Example", "Relay.Example", 9, "/", "Relay.Example:9"}},
      // An IPv6 literal is looked up without its brackets and named with them.
      {"ws://[::1]:4000/", {false, "[::1]", "::1", 4000, "/", "[::1]:4000"}},
      // A ":" without digits is no port.
      {"wss://relay.example:/x", {true, "relay.example", "relay.example", 443, "/x", "relay.example"}},
      {"wss://me:pw@relay.example/", {true, "relay.example", "relay.example", 443, "/", "relay.example"}},
      {"ws://h/caf\xc3\xa9", {false, "h", "h", 80, "/caf%C3%A9", "h"}},
  };
  for (const auto& c : cases) {
    auto t = wq::net::link_target(c.address);
    ASSERT_TRUE(t) << c.address << ": " << t.error();
    EXPECT_EQ(*t, c.want) << c.address;
  }
}

TEST(LinkTarget, RefusesWithTheLinksTexts) {
  struct Case {
    const char* address;
    const char* error;
  };
  const Case cases[] = {
      {"http://relay.example/", "http://relay.example/ is not a server address: it must start with ws:// or wss://"},
      {"relay.example", "relay.example is not a server address (relative URL without a base)"},
      {"localhost:8080", "localhost:8080 is not a server address: it must start with ws:// or wss://"},
      {"", " is not a server address (relative URL without a base)"},
      {"ws://", "ws:// has no server name"},
      {"ws:relay", "ws:relay has no server name"},
      {"ws://h:99999/", "ws://h:99999/ is not a server address (invalid port number)"},
      {"ws://h:8o/", "ws://h:8o/ is not a server address (invalid port number)"},
      {"ws://[zz]/", "ws://[zz]/ is not a server address (invalid IPv6 address)"},
      {"ws://re<lay/", "ws://re<lay/ is not a server address (invalid domain character)"},
      // No space or line break may reach the request line.
      {"ws://h/a b", "ws://h/a b is not a server address (invalid character)"},
      {"ws://h/\r\nX-Evil: 1", "ws://h/\r\nX-Evil: 1 is not a server address (invalid character)"},
  };
  for (const auto& c : cases) {
    auto t = wq::net::link_target(c.address);
    ASSERT_FALSE(t) << c.address;
    EXPECT_EQ(t.error(), c.error);
  }
}

TEST(ServerAddress, ATypedAddressIsTrimmedAndGivenTheSecureScheme) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"  127.0.0.1:7000 ", "wss://127.0.0.1:7000"},
      {"ws://127.0.0.1:7000/", "ws://127.0.0.1:7000/"},
      {"s://relay.example/", "s://relay.example/"},
      {"127.0.0.1:/x", "wss://127.0.0.1:/x"},
      {" \t\u3000 ", ""},
      {"://", "://"},
      {"\u00a0relay:7000\u2003", "wss://relay:7000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalise_server_address(c.typed), c.stored) << c.typed;
    EXPECT_EQ(normalize_server_url(c.typed), c.stored) << c.typed;
  }
  // The default-server check reads both sides in the stored form.
  EXPECT_TRUE(is_default_server("  "));
  EXPECT_FALSE(is_default_server("relay:7000"));
}

}  // namespace
