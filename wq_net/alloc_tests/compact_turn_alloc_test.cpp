// Allocations while decoding and handling messages: this binary's operator new
// counts the allocations made on the counting thread, and its operator delete
// the frees, so that a test can see that none is made, or that all are freed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "wq_net/client/online.h"
#include "wq_net/wire/server_msg.h"

namespace {
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t frees = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
// The standard library's temporary buffers (a stable sort's) take the nothrow
// form and give it back to the plain delete: both come from malloc here.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
namespace {
void counted_free(void* p) {
  if (counting && p != nullptr) ++frees;
  std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_free(p); }

namespace {

using namespace wq::net;

// Decodes `text` with allocations counted; gives the count and whether it was read.
std::pair<std::size_t, bool> counted(wq::net::TurnCursor& cursor, std::string_view text) {
  allocations = 0;
  counting = true;
  bool ok;
  {
    auto msg = wq::net::decode_server_text(cursor, text);
    ok = msg.has_value() && std::holds_alternative<wq::net::Turn>(*msg);
  }
  counting = false;
  return {allocations, ok};
}

TEST(CompactTurnAllocations, NoneForACompactTurn) {
  wq::net::TurnCursor cursor{true, 64};
  for (wq::u32 n = 64; n < 64 + 200; ++n) {
    auto [count, ok] = counted(cursor, wq::net::COMPACT_TURNS.substr(n % 64, 1));
    ASSERT_TRUE(ok) << n;
    EXPECT_EQ(count, 0u) << n;
  }
  // The counter sees what a full turn costs.
  auto [count, ok] = counted(cursor, R"({"type":"turn","number":300,"actions":[{"player":1,"action":"AutoExpand"}]})");
  EXPECT_TRUE(ok);
  EXPECT_GT(count, 0u);
}

// A client without a link greeted by the relay and then welcomed to a match
// whose settings it refuses; everything it made is gone with it.
void refused_welcome() {
  wq::net::NetTarget target;
  target.server = "ws://alloc/";
  target.key = "key";
  target.name = "ada";
  target.build = "0000000";
  target.plan = wq::net::plan::Quick{};
  wq::net::OnlineClient c = wq::net::start_online_client(
      target, [](std::string_view) { return std::unique_ptr<wq::net::RelayLink>(); }, 0);
  wq::net::TurnCursor cursor;
  std::vector<wq::net::SessionEvent> events;
  for (std::string_view frame :
       {R"({"type":"hello","protocol":4,"turn_ms":100,"limits":{"max_members":16,"name_chars":24,)"
        R"("lobby_name_chars":32,"password_bytes":64,"chat_chars":200,"settings_bytes":65536},"lobby":null,)"
        R"("features":[],"relay":"test"})",
        R"({"type":"welcome","player":1,"settings":{"map":"isle","seed":7,"turn_ms":100,"extra":{"teams":7}},)"
        R"("players":[{"player":1,"name":"ada"},{"player":2,"name":"bob"}],"turn":0})"}) {
    auto msg = wq::net::decode_server_text(cursor, frame);
    ASSERT_TRUE(msg.has_value()) << msg.error().message();
    wq::net::handle_server_message(c, std::move(*msg), 0, 0.0, events);
  }
  EXPECT_EQ(c.state, wq::net::ClientState::Closed);
}

TEST(RefusedWelcomeAllocations, AllFreed) {
  refused_welcome();  // the process's first log line and other one-time state
  allocations = 0;
  frees = 0;
  counting = true;
  refused_welcome();
  counting = false;
  EXPECT_GT(allocations, 0u);
  EXPECT_EQ(frees, allocations);
}

}  // namespace
