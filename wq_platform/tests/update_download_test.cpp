#include "wq_platform/update/download.h"

#include <openssl/ssl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <thread>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LoopbackServer;
using testing::RangeAnswer;
using testing::Reply;
using testing::answer;
using testing::redirect;

std::string error_of(const HttpError& e) { return http_error_text(e); }

TEST(UpdateHttpAddress, ParsesAddresses) {
  struct Case {
    const char* text;
    HttpAddress address;
    const char* host_value;
  } cases[] = {
      {"HTTPS://DL.Example.COM", {"dl.example.com", "/", 443, true}, "dl.example.com"},
      {"https://dl.example:443/a?b=1#frag", {"dl.example", "/a?b=1", 443, true}, "dl.example"},
      {"https://dl.example:8443?b", {"dl.example", "/?b", 8443, true}, "dl.example:8443"},
      {"http://[::1]:8080/p", {"::1", "/p", 8080, false}, "[::1]:8080"},
      {"http://localhost/p", {"localhost", "/p", 80, false}, "localhost"},
      {"http://127.0.0.1:80/p", {"127.0.0.1", "/p", 80, false}, "127.0.0.1"},
      {"https://my_host.example:+99/", {"my_host.example", "/", 99, true}, "my_host.example:99"},
  };
  for (const auto& c : cases) {
    auto a = parse_address(c.text);
    ASSERT_TRUE(a) << c.text << ": " << error_of(a.error());
    EXPECT_EQ(*a, c.address) << c.text;
    EXPECT_EQ(host_header_value(*a), c.host_value) << c.text;
  }
  EXPECT_EQ(address_text(*parse_address("https://dl.example:8443/x?y")), "https://dl.example:8443/x?y");
}

TEST(UpdateHttpAddress, RefusesAddresses) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://dl.example:0/", "https://dl.example:0/: a broken port"},
      {"https://dl.example:/", "https://dl.example:/: a broken port"},
      {"https://[::1]:0/", "https://[::1]:0/: a broken port"},
      {"https://[::1]x/", "https://[::1]x/: a broken address"},
      {"https://[]/", "https://[]/: a broken address"},
      {"https://[::g]/", "https://[::g]/: a broken address"},
      {"https://user@dl.example/", "https://user@dl.example/: an address may not name a user"},
      {"https://dl.example/a b", "https://dl.example/a b: a space or a control character in the address"},
      {"https://dl.example/a\u00a0b", "https://dl.example/a\u00a0b: a space or a control character in the address"},
      {"https://dl.example/\u0085", "https://dl.example/\u0085: a space or a control character in the address"},
      {"ftp://dl.example/", "ftp://dl.example/: not an http or https address"},
      {"https://dl.ex%61mple/", "https://dl.ex%61mple/: no server name"},
      {"https://:443/", "https://:443/: no server name"},
      {"http://dl.example/", "plain http only on this PC"},
      {"http://127.0.0.2/", "plain http only on this PC"},
      {"http://[::2]/", "plain http only on this PC"},
  };
  for (auto [text, error] : cases) {
    auto a = parse_address(text);
    ASSERT_FALSE(a) << text;
    ASSERT_TRUE(std::holds_alternative<http_error::Other>(a.error())) << text;
    EXPECT_EQ(error_of(a.error()), error);
  }
}

TEST(UpdateHttpWait, BacksOffAndSeesACancelWithinOneWait) {
  std::vector<i64> slept;
  std::atomic<bool> cancel{false};
  WaitState wait;
  wait.idle_limit = std::chrono::seconds(30);
  wait.progress();
  wait.sleep = [&](HttpDuration d) {
    slept.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    if (slept.size() == 7) cancel = true;  // another thread presses Cancel during this wait
  };
  for (int i = 0; i < 6; ++i) EXPECT_EQ(wait_step(wait, cancel), std::nullopt);
  EXPECT_THAT(slept, ElementsAre(1, 2, 4, 8, 16, 16));
  wait.progress();
  EXPECT_EQ(wait_step(wait, cancel), std::nullopt);  // back to 1 ms; the cancel comes during it
  EXPECT_EQ(slept.back(), 1);
  auto seen = wait_step(wait, cancel);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(std::holds_alternative<http_error::Cancelled>(*seen));

  cancel = false;
  wait.idle_limit = std::chrono::milliseconds(0);
  EXPECT_TRUE(std::holds_alternative<http_error::TimedOut>(*wait_step(wait, cancel)));
  wait.idle_limit = std::chrono::seconds(30);
  wait.deadline = HttpClock::now();
  EXPECT_TRUE(std::holds_alternative<http_error::TimedOut>(*wait_step(wait, cancel)));
}

class UpdateDownload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plain = LoopbackServer::start(false).release();
    secure = LoopbackServer::start(true).release();
    content = std::make_shared<const std::string>(make_content(120));
  }
  static void TearDownTestSuite() {
    delete plain;
    delete secure;
  }
  static std::string make_content(usize n) {
    std::string s(n, 0);
    for (usize i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
  }
  static inline LoopbackServer* plain = nullptr;
  static inline LoopbackServer* secure = nullptr;
  static inline std::shared_ptr<const std::string> content;

  struct Outcome {
    std::string error;  // empty on success
    std::vector<u64> progress;
    usize requests = 0;
  };
  Outcome download(LoopbackServer& s, std::string_view path, u64 expected, HttpOptions options = {}) {
    Outcome out;
    const usize before = s.requests().size();
    auto r = download_to_file(s.url(path), file(), expected, [&](u64 n) { out.progress.push_back(n); }, cancel,
                              options);
    if (!r) out.error = download_error_text(r.error());
    out.requests = s.requests().size() - before;
    return out;
  }
  fs::path file() const { return dir / "Velmora.part"; }
  void write_file(std::string_view bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }
  std::string read_file() const {
    std::ifstream in(file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testing::TempDir dir;
  std::atomic<bool> cancel{false};
};

TEST_F(UpdateDownload, FetchesResumesAndRestarts) {
  secure->route("/ranged.apk", testing::file_route(content, RangeAnswer::Partial));
  Outcome whole = download(*secure, "/ranged.apk", 120);
  EXPECT_EQ(whole.error, "");
  EXPECT_EQ(read_file(), *content);
  EXPECT_EQ(whole.progress.front(), 0u);
  EXPECT_EQ(whole.progress.back(), 120u);
  EXPECT_EQ(secure->requests().back().header("accept-encoding"), "identity");
  EXPECT_EQ(secure->requests().back().header("user-agent"), "Velmora/1.0.14");

  // A complete partial file needs no request.
  Outcome again = download(*secure, "/ranged.apk", 120);
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.requests, 0u);

  write_file(content->substr(0, 50));
  Outcome resumed = download(*secure, "/ranged.apk", 120);
  EXPECT_EQ(resumed.error, "");
  EXPECT_EQ(secure->requests().back().header("range"), "bytes=50-");
  EXPECT_EQ(resumed.progress.front(), 50u);
  EXPECT_EQ(read_file(), *content);

  // A server that ignores the Range starts the file again from 0.
  plain->route("/whole.apk", testing::file_route(content, RangeAnswer::Whole));
  write_file(content->substr(0, 50));
  test_support::LogCapture log;
  Outcome restarted = download(*plain, "/whole.apk", 120);
  EXPECT_EQ(restarted.error, "");
  EXPECT_EQ(restarted.progress[0], 50u);
  EXPECT_EQ(restarted.progress[1], 0u);
  EXPECT_EQ(read_file(), *content);
  EXPECT_THAT(log.text(), HasSubstr("does not go on where a download stopped: from 0"));

  // 416 to a range: removed and started again, once.
  plain->route("/refused.apk", testing::file_route(content, RangeAnswer::Refused));
  write_file(content->substr(0, 50));
  Outcome refused = download(*plain, "/refused.apk", 120);
  EXPECT_EQ(refused.error, "");
  EXPECT_EQ(refused.requests, 2u);
  EXPECT_THAT(log.text(), HasSubstr("has nothing after byte 50: started again"));

  // A file longer than announced is started again.
  write_file(*content + "xyz");
  EXPECT_EQ(download(*secure, "/ranged.apk", 120).error, "");
  EXPECT_EQ(read_file(), *content);
  EXPECT_THAT(log.text(), HasSubstr("is longer than its file: started again"));
}

TEST_F(UpdateDownload, RefusesFilesOfAnotherSize) {
  plain->route("/short.apk", answer(200, content->substr(0, 100)));
  EXPECT_EQ(download(*plain, "/short.apk", 120).error,
            "the server's file is not the size the manifest says (100 bytes from byte 0, not 120)");
  EXPECT_FALSE(fs::exists(file()));

  plain->route("/long.apk", testing::answer_until_close(200, *content + "more"));
  EXPECT_EQ(download(*plain, "/long.apk", 120).error, "the server's file is longer than the manifest says");
  EXPECT_FALSE(fs::exists(file()));

  plain->route("/early.apk", testing::answer_until_close(200, content->substr(0, 70)));
  EXPECT_EQ(download(*plain, "/early.apk", 120).error, "the line was cut: the download stopped at 70 of 120 bytes");
  EXPECT_EQ(read_file().size(), 70u);  // kept for a resume

  plain->route("/bad-range.apk", answer(206, content->substr(70), {{"Content-Range", "bytes 60-119/120"}}));
  EXPECT_EQ(download(*plain, "/bad-range.apk", 120).error,
            fmt::format("{} sent \"bytes 60-119/120\" for \"bytes 70-119/120\"", plain->url("/bad-range.apk")));
  EXPECT_FALSE(fs::exists(file()));

  plain->route("/unasked.apk", answer(206, *content, {{"Content-Range", "bytes 0-119/120"}}));
  EXPECT_EQ(download(*plain, "/unasked.apk", 120).error,
            fmt::format("{} sent a part of the file it was not asked for", plain->url("/unasked.apk")));
}

TEST_F(UpdateDownload, ReadsEachKindOfBody) {
  std::string trailers;
  for (int i = 0; i < 70; ++i) trailers += fmt::format("X-Trailer-{}: {}\r\n", i, i);
  const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n" + fmt::format("{:x}", 60) +
                              ";x=1\r\n" + content->substr(0, 60) + "\r\n3C\n" + content->substr(60) + "\r\n0\r\n" +
                              trailers + "\r\n";
  struct Case {
    std::string answer;
    std::string error;
  } cases[] = {
      {chunked, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 120\r\nContent-Length: +120\r\n\r\n" + *content, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 120\r\nContent-Length: 121\r\n\r\n" + *content, "two Content-Lengths that disagree"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 12O\r\n\r\n" + *content, "a Content-Length of \"12O\" is no length"},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + *content, "the server changed the file on the way"},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: IDENTITY\r\nTransfer-Encoding: identity\r\n\r\n" + *content, ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n" + *content, "the server changed the file on the way"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", "a chunk size of \"zz\" is no size"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n78\r\n" + content->substr(0, 30),
       "the line was cut: a chunk was cut short"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcXY5\r\n", "the line was cut: a chunk was cut short"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 120\r\n\r\n" + content->substr(0, 30),
       "the line was cut: the answer ended 90 of 120 bytes early"},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "the server does not have it (404)"},
      {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", "the server answered 500"},
      {"HTTP/2 200 OK\r\n\r\n", "the server did not answer in HTTP"},
      {"HTTP/1.1 abc\r\n\r\n", "the answer has no status"},
      {"HTTP/1.1 200 OK\r\nX: " + std::string(17000, 'x') + "\r\n\r\n", "the answer's head is too big"},
      {"", "the line was cut: the server closed without an answer"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 120\r\n", "the line was cut: the answer was cut in its head"},
      {"HTTP/1.1 302 Found\r\n\r\n", "moved, but not said where"},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    fs::remove(file(), ec);
    plain->route("/body.apk", c.answer);
    const Outcome got = download(*plain, "/body.apk", 120);
    EXPECT_EQ(got.error, c.error) << c.answer.substr(0, 90);
    if (c.error.empty()) {
      EXPECT_EQ(read_file(), *content) << c.answer.substr(0, 90);
    }
  }
}

TEST_F(UpdateDownload, FollowsRedirectsUpToThree) {
  plain->route("/file.apk", answer(200, *content));
  plain->route("/x/a", redirect(302, "b/c"));
  plain->route("/x/b/c", redirect(301, "/file.apk"));
  test_support::LogCapture log;
  auto fresh = [&] { fs::remove(file()); };
  Outcome two = download(*plain, "/x/a?y=1", 120);
  EXPECT_EQ(two.error, "");
  EXPECT_EQ(two.requests, 3u);
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("wq_update::http] {0}/x/a?y=1 moved to {0}/x/b/c", plain->origin())));

  plain->route("/r3", redirect(307, "/r2"));
  plain->route("/r2", redirect(308, "/r1"));
  plain->route("/r1", redirect(303, "/file.apk"));
  fresh();
  EXPECT_EQ(download(*plain, "/r3", 120).error, "");
  plain->route("/r4", redirect(302, "/r3"));
  fresh();
  Outcome four = download(*plain, "/r4", 120);
  EXPECT_EQ(four.error, "moved more than 3 times");
  EXPECT_EQ(four.requests, 4u);

  secure->route("/to-plain", redirect(302, plain->url("/file.apk")));
  fresh();
  EXPECT_EQ(download(*secure, "/to-plain", 120).error, "moved from https to plain http");
  plain->route("/elsewhere", redirect(302, fmt::format("http://localhost:{}/file.apk", plain->port())));
  HttpOptions stay;
  stay.stay_on_server = true;
  fresh();
  EXPECT_EQ(download(*plain, "/elsewhere", 120, stay).error,
            fmt::format("moved to another server (http://localhost:{})", plain->port()));
  fresh();
  EXPECT_EQ(download(*plain, "/elsewhere", 120).error, "");
}

TEST_F(UpdateDownload, StopsOnCancelTimeAndRefusedCertificates) {
  // A stalled line: the idle limit, then the overall limit.
  plain->route("/stall.apk", [](const testing::Request&) {
    return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 120\r\n\r\nabc", false};
  });
  HttpOptions quick;
  quick.idle_limit = std::chrono::milliseconds(150);
  EXPECT_EQ(download(*plain, "/stall.apk", 120, quick).error, "the server stopped answering");
  quick.idle_limit = std::chrono::seconds(30);
  quick.overall_limit = std::chrono::milliseconds(150);
  EXPECT_EQ(download(*plain, "/stall.apk", 120, quick).error, "the server stopped answering");

  // A cancel during a slow download ends it after one progress call with the bytes held.
  std::filesystem::remove(file());
  std::thread presser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  const Outcome cancelled = download(*plain, "/stall.apk", 120);
  presser.join();
  EXPECT_EQ(cancelled.error, "cancelled");
  EXPECT_THAT(cancelled.progress, ElementsAre(0u, 3u));
  EXPECT_EQ(read_file(), "abc");  // kept for a resume
  cancel = false;

  auto other = LoopbackServer::start(true, LoopbackServer::Certificate::OtherName);
  other->route("/file.apk", answer(200, *content));
  EXPECT_THAT(download(*other, "/file.apk", 120).error, HasSubstr("TLS: the server's certificate was refused"));
  // TLS settings of the caller's own, which trust none of the test roots.
  SSL_CTX* bare = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(bare, SSL_VERIFY_PEER, nullptr);
  HttpOptions own;
  own.tls = bare;
  secure->route("/file.apk", answer(200, *content));
  EXPECT_THAT(download(*secure, "/file.apk", 120, own).error, HasSubstr("TLS: the server's certificate was refused"));
  SSL_CTX_free(bare);

  const u16 closed_port = [] { return LoopbackServer::start(false)->port(); }();
  auto r = download_to_file(fmt::format("http://127.0.0.1:{}/", closed_port), file(), 120, [](u64) {}, cancel, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(download_error_text(r.error()),
            fmt::format("the server could not be reached: 127.0.0.1:{}: Connection refused", closed_port));
  fs::create_directories(dir / "folder.part");
  auto local = download_to_file(plain->url("/file.apk"), dir / "folder.part", 120, [](u64) {}, cancel, {});
  ASSERT_FALSE(local);
  EXPECT_TRUE(std::holds_alternative<LocalFile>(local.error()));
}

// What stands at the partial file's name decides whether the download goes on
// from it: only a partial file of this user's, with no other name, is resumed;
// a link, a pipe, a second name of another file or another user's file is
// taken away unread and the download starts anew in a file of its own, and a
// folder there is refused before anything is asked.
TEST_F(UpdateDownload, OnlyAPartialFileOfOursIsResumed) {
  plain->route("/ranged.apk", testing::file_route(content, RangeAnswer::Partial));
  const std::string head = content->substr(0, 50);
  struct Case {
    const char* name;
    std::function<void(const fs::path& part, const fs::path& other)> plant;
    const char* range;  // the Range asked for, "" for none
    const char* said;   // in the log, or the refusal for a folder
    bool refused = false;
  };
  const Case cases[] = {
      {"a partial file", [&](const fs::path& part, const fs::path&) { std::ofstream(part, std::ios::binary) << head; },
       "bytes=50-", ""},
      {"a link to another file",
       [&](const fs::path& part, const fs::path& other) {
         std::ofstream(other, std::ios::binary) << head;
         fs::create_symlink(other, part);
       },
       "", "is a link, no partial download: started again"},
      {"a link to nothing", [&](const fs::path& part, const fs::path& other) { fs::create_symlink(other, part); }, "",
       "is a link, no partial download: started again"},
      {"a FIFO", [&](const fs::path& part, const fs::path&) { ASSERT_EQ(::mkfifo(part.c_str(), 0644), 0); }, "",
       "is a FIFO, no partial download: started again"},
      {"a second name of another file",
       [&](const fs::path& part, const fs::path& other) {
         std::ofstream(other, std::ios::binary) << head;
         fs::create_hard_link(other, part);
       },
       "", "is a file with 2 names, no partial download: started again"},
      {"a folder", [&](const fs::path& part, const fs::path&) { fs::create_directories(part / "inside"); }, "",
       "is a folder", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file());
    fs::remove_all(dir / "other");
    c.plant(file(), dir / "other");
    const bool other_was = fs::exists(fs::symlink_status(dir / "other"));
    test_support::LogCapture log;
    const Outcome o = download(*plain, "/ranged.apk", 120);
    if (c.refused) {
      EXPECT_EQ(o.error, file().string() + " " + c.said);
      EXPECT_EQ(o.requests, 0u);
      EXPECT_TRUE(fs::is_directory(file() / "inside"));
      continue;
    }
    EXPECT_EQ(o.error, "");
    ASSERT_EQ(o.requests, 1u);
    EXPECT_EQ(plain->requests().back().header("range"), c.range);
    EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::regular);
    EXPECT_EQ(fs::hard_link_count(file()), 1u);
    EXPECT_EQ(read_file(), *content);
    if (*c.said != 0) {
      EXPECT_THAT(log.text(), HasSubstr(file().string() + " " + c.said));
    }
    if (other_was) {
      std::ifstream in(dir / "other", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), head) << "the other file is never written";
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "other"))) << "nothing is made where the link pointed";
    }
  }

  // Another user's partial file is not gone on with (this needs the right to
  // give a file away).
  if (::geteuid() == 0) {
    fs::remove_all(file());
    std::ofstream(file(), std::ios::binary) << head;
    ASSERT_EQ(::chown(file().c_str(), 65534, 65534), 0);
    test_support::LogCapture log;
    const Outcome o = download(*plain, "/ranged.apk", 120);
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(plain->requests().back().header("range"), "");
    EXPECT_EQ(read_file(), *content);
    EXPECT_THAT(log.text(), HasSubstr("is another user's file, no partial download: started again"));
  }
}

}  // namespace
}  // namespace wq::platform
