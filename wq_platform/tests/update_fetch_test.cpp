#include "wq_platform/update/fetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_platform/testing/loopback_server.h"

namespace wq::platform {
namespace {

using ::testing::HasSubstr;
using testing::LoopbackServer;
using testing::Reply;
using testing::answer;
using testing::answer_until_close;
using testing::redirect;

constexpr auto LIMIT = std::chrono::milliseconds(3000);

class UpdateFetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plain = LoopbackServer::start(false).release();
    secure = LoopbackServer::start(true).release();
  }
  static void TearDownTestSuite() {
    delete plain;
    delete secure;
  }
  static inline LoopbackServer* plain = nullptr;
  static inline LoopbackServer* secure = nullptr;

  static std::string fetched(LoopbackServer& s, std::string_view path, std::chrono::milliseconds limit = LIMIT) {
    auto r = fetch_url(s.url(path), limit);
    return r ? "body: " + *r : r.error().message();
  }
};

TEST(UpdateFetchAddress, ParsesAddresses) {
  struct Case {
    const char* text;
    FetchAddress address;
    const char* host_value;
  } cases[] = {
      {"https://example.com", {"example.com", "/", 443, true}, "example.com"},
      {" https://example.com:443/v.json ", {"example.com", "/v.json", 443, true}, "example.com"},
      {"http://example.com:8080/a/b?q=1#part", {"example.com", "/a/b?q=1", 8080, false}, "example.com:8080"},
      {"http://example.com:443/", {"example.com", "/", 443, false}, "example.com:443"},
      {"https://example.com?x=1", {"example.com", "/?x=1", 443, true}, "example.com"},
      {"https://[::1]:8443/v", {"::1", "/v", 8443, true}, "[::1]:8443"},
      {"https://example.com:+8443/", {"example.com", "/", 8443, true}, "example.com:8443"},
  };
  for (const auto& c : cases) {
    auto a = parse_fetch_address(c.text);
    ASSERT_TRUE(a) << c.text << ": " << a.error().message();
    EXPECT_EQ(*a, c.address) << c.text;
    EXPECT_EQ(fetch_host_value(*a), c.host_value) << c.text;
  }
  EXPECT_EQ(fetch_origin(*parse_fetch_address("https://example.com/x")), "https://example.com:443");
  EXPECT_EQ(fetch_origin(*parse_fetch_address("http://[::1]:8080/x")), "http://[::1]:8080");
}

TEST(UpdateFetchAddress, RefusesAddresses) {
  const std::pair<const char*, const char*> cases[] = {
      {"HTTPS://example.com/", "HTTPS://example.com/ is not an http or https address"},
      {"ftp://example.com/", "ftp://example.com/ is not an http or https address"},
      {"example.com", "example.com is not an http or https address"},
      {"https://example.com/a b", "https://example.com/a b has a space or a control character in it"},
      {"https://example.com/\x7f", "https://example.com/\x7f has a space or a control character in it"},
      {"https://user@example.com/", "https://user@example.com/ names a user"},
      {"https://[::1/", "https://[::1/ has a broken address"},
      {"https://[::1]x/", "https://[::1]x/ has a broken address"},
      {"https://example.com:/", "https://example.com:/ has a broken port"},
      {"https://example.com:65536/", "https://example.com:65536/ has a broken port"},
      {"https://example.com:-1/", "https://example.com:-1/ has a broken port"},
      {"https://:443/", "https://:443/ has no server name"},
      {" https:///x ", "https:///x has no server name"},
  };
  for (auto [text, error] : cases) {
    auto a = parse_fetch_address(text);
    ASSERT_FALSE(a) << text;
    EXPECT_EQ(a.error().message(), error);
  }
}

TEST(UpdateFetchAnswer, ReadsHeadsAndBodies) {
  struct Case {
    std::string answer;
    std::string outcome;  // "body: ...", "moved: ..." or the error
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "body: hello"},
      {"HTTP/1.0 200 OK\r\ncontent-LENGTH: 2\r\n\r\nhi", "body: hi"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345678", "the answer was cut short"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n123456789012", "body: 1234567890"},
      {"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nall of it", "body: all of it"},
      {"HTTP/1.1 200 OK\r\n\r\nto the end", "body: to the end"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n5;name=x\r\nhello\r\n0\r\n\r\n", "body: hello"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n+2\r\nde\r\n0\r\n", "body: abcde"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", "a chunk was cut short"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n", "a chunk has no size"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5", "a chunk was cut short"},
      {"HTTP/1.1 204 No Content\r\n\r\n", "the server answered 204"},
      {"HTTP/1.1 304 Not Modified\r\n\r\n", "the server answered 304"},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "the server answered 404"},
      {"HTTP/1.1 302 Found\r\n\r\n", "moved, but not said where"},
      {"HTTP/1.1 302 Found\r\nLocation:\r\n\r\n", "moved: "},
      {"HTTP/1.1 301 Moved\r\nLocation: /next \r\n\r\n", "moved: /next"},
      {"HTTP/2 200 OK\r\n\r\n", "the server did not answer in HTTP"},
      {"HTTP/1.1 OK\r\n\r\n", "the answer has no status"},
      {"", "the server closed without an answer"},
      {"HTTP/1.1 200 OK\r\n", "the answer has no end to its head"},
      {"HTTP/1.1 200 OK\r\nX: " + std::string(16400, 'x') + "\r\n\r\n", "the answer's head is too big"},
      {"HTTP/1.1 200 OK\r\n\r\n" + std::string(65537, 'b'), "the answer is too big"},
      {"HTTP/1.1 200 OK\r\n\r\n" + std::string(65536, 'b'), "body: " + std::string(65536, 'b')},
  };
  for (const auto& c : cases) {
    auto r = read_http_head(c.answer);
    std::string got;
    if (!r)
      got = r.error().message();
    else if (auto* body = std::get_if<std::string>(&*r))
      got = "body: " + *body;
    else
      got = "moved: " + std::get<FetchMoved>(*r).location;
    EXPECT_EQ(got, c.outcome) << c.answer.substr(0, 80);
  }
}

TEST(UpdateFetchAnswer, KnowsWhenAnAnswerIsWhole) {
  EXPECT_TRUE(answer_complete("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"));
  EXPECT_TRUE(answer_complete("HTTP/1.1 200 OK\r\nContent-Length: +0\r\n\r\n"));
  EXPECT_FALSE(answer_complete("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nhi"));
  EXPECT_FALSE(answer_complete("HTTP/1.1 200 OK\r\n\r\nhi"));  // read until close
  EXPECT_FALSE(answer_complete("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\nhi"));
  EXPECT_FALSE(answer_complete("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n"));
  EXPECT_EQ(find_header("HTTP/1.1 200 OK\r\nX-One:  a b \r\nx-one: c\r\n", "x-one"), "a b");
  EXPECT_EQ(find_header("HTTP/1.1 200 OK\r\nno colon here\r\n", "no colon here"), std::nullopt);
}

TEST_F(UpdateFetch, SendsTheRequestExactly) {
  plain->route("/exact", answer(200, "{}"));
  ASSERT_EQ(fetched(*plain, "/exact?x=1#part"), "body: {}");
  const auto got = plain->requests().back();
  EXPECT_EQ(got.head, fmt::format("GET /exact?x=1 HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nUser-Agent: Velmora/1.0.14\r\n"
                                  "Accept: application/json\r\nConnection: close\r\n",
                                  plain->port()));

  const auto deadline = FetchClock::now() + LIMIT;
  auto r = http_request(*parse_fetch_address(plain->url("/exact")), deadline, std::string(64, 'k'), std::string("{\"a\":1}"));
  ASSERT_TRUE(r) << r.error().message();
  const auto posted = plain->requests().back();
  EXPECT_EQ(posted.method, "POST");
  EXPECT_EQ(posted.header("authorization"), "Bearer " + std::string(64, 'k'));
  EXPECT_EQ(posted.header("cache-control"), "no-store");
  EXPECT_EQ(posted.header("content-type"), "application/json");
  EXPECT_EQ(posted.header("content-length"), "7");
  EXPECT_EQ(posted.body, "{\"a\":1}");
}

TEST_F(UpdateFetch, FollowsRedirects) {
  secure->route("/dest/next", answer(200, "dest next"));
  secure->route("/next", answer(200, "next"));
  secure->route("/a/next", answer(200, "a next"));
  struct Case {
    u16 status;
    std::string location;
    std::string body;
    std::string host;  // the Host of the last request
  } cases[] = {
      {301, "/next", "next", fmt::format("127.0.0.1:{}", secure->port())},
      {302, "next", "a next", fmt::format("127.0.0.1:{}", secure->port())},
      {303, " //localhost:" + std::to_string(secure->port()) + "/next ", "next",
       fmt::format("localhost:{}", secure->port())},
      {307, secure->url("/dest/next"), "dest next", fmt::format("127.0.0.1:{}", secure->port())},
      {308, "HTTPS://127.0.0.1:" + std::to_string(secure->port()) + "/dest/next", "", ""},
  };
  for (const auto& c : cases) {
    secure->route("/a/b", redirect(c.status, c.location));
    const std::string got = fetched(*secure, "/a/b?q=1");
    if (c.body.empty()) {
      // A scheme in capitals is no absolute address: a relative one, beside /a/.
      EXPECT_EQ(got, "the server answered 404") << c.location;
      EXPECT_THAT(secure->requests().back().target, HasSubstr("/a/HTTPS:"));
      continue;
    }
    EXPECT_EQ(got, "body: " + c.body) << c.location;
    EXPECT_EQ(secure->requests().back().header("host"), c.host) << c.location;
  }
}

TEST_F(UpdateFetch, StopsAfterThreeMovesAndNeverFromHttpsToHttp) {
  plain->route("/loop", redirect(302, "/loop"));
  const usize before = plain->requests().size();
  EXPECT_EQ(fetched(*plain, "/loop"), "moved too many times");
  EXPECT_EQ(plain->requests().size() - before, 4u);

  plain->route("/plain", answer(200, "plain"));
  secure->route("/to-plain", redirect(302, plain->url("/plain")));
  EXPECT_EQ(fetched(*secure, "/to-plain"), "moved from https to plain http");
  secure->route("/secure", answer(200, "secure"));
  plain->route("/to-secure", redirect(302, secure->url("/secure")));
  EXPECT_EQ(fetched(*plain, "/to-secure"), "body: secure");
}

TEST_F(UpdateFetch, BoundsWhatItReads) {
  // More than 81,920 bytes fail while reading; the server would send more.
  plain->route("/huge", answer_until_close(200, std::string(200000, 'h')));
  EXPECT_EQ(fetched(*plain, "/huge"), "the answer is too big");
  // 65,537 bytes of body in a smaller answer fail after reading.
  plain->route("/big", answer(200, std::string(65537, 'b')));
  EXPECT_EQ(fetched(*plain, "/big"), "the answer is too big");
  plain->route("/head", answer(200, "x", {{"X-Long", std::string(20000, 'x')}}));
  EXPECT_EQ(fetched(*plain, "/head"), "the answer's head is too big");
  plain->route("/nothing", std::string());
  EXPECT_EQ(fetched(*plain, "/nothing"), "the server closed without an answer");
  plain->route("/chunked", testing::chunked_answer(200, {"hel", "lo"}));
  EXPECT_EQ(fetched(*plain, "/chunked"), "body: hello");
  plain->route("/cut-chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nhel");
  EXPECT_EQ(fetched(*plain, "/cut-chunk"), "a chunk was cut short");
  plain->route("/stall", [](const testing::Request&) { return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhal", false}; });
  EXPECT_EQ(fetched(*plain, "/stall", std::chrono::milliseconds(300)), "timed out");
}

TEST_F(UpdateFetch, ChecksTheServersCertificate) {
  secure->route("/v.json", answer(200, "{\"version\":\"1.1\"}"));
  EXPECT_EQ(fetched(*secure, "/v.json"), "body: {\"version\":\"1.1\"}");
  auto other = LoopbackServer::start(true, LoopbackServer::Certificate::OtherName);
  other->route("/v.json", answer(200, "{}"));
  EXPECT_THAT(fetched(*other, "/v.json"), HasSubstr("TLS: the server's certificate was refused"));

  const u16 closed_port = [] { return LoopbackServer::start(false)->port(); }();
  auto r = fetch_url(fmt::format("http://127.0.0.1:{}/", closed_port), LIMIT);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), fmt::format("could not connect to 127.0.0.1:{} (Connection refused)", closed_port));
}

}  // namespace
}  // namespace wq::platform
