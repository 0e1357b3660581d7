#include "wq_platform/update/check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing::LoopbackServer;
using testing::answer;

constexpr std::string_view ADDRESS = "https://dl.example/downloads/version.json?x=1";
const std::string DIGEST(64, 'a');

Release release_of(std::string_view body, std::string_view address = ADDRESS,
                   const UpdatePlatform& platform = desktop_platform(true)) {
  auto r = read_version_file(body, address, platform);
  EXPECT_TRUE(r) << body << ": " << (r ? "" : r.error().message());
  return r ? *r : Release{};
}

TEST(UpdateVersionFile, ParsesVersions) {
  const std::pair<const char*, std::optional<std::vector<u32>>> cases[] = {
      {" 1.0.14 ", std::vector<u32>{1, 0, 14}},
      {"1.0.014", std::vector<u32>{1, 0, 14}},
      {"1.0.0", std::vector<u32>{1}},
      {"0", std::vector<u32>{0}},
      {"0.0", std::vector<u32>{0}},
      {"1.2.0", std::vector<u32>{1, 2}},
      {"999999999", std::vector<u32>{999999999}},
      {"1.0.14.2.1", std::nullopt},
      {"1..2", std::nullopt},
      {"1.0-beta", std::nullopt},
      {"+1", std::nullopt},
      {"1234567890", std::nullopt},
      {"", std::nullopt},
      {"1. 2", std::nullopt},
  };
  for (const auto& [text, parts] : cases) EXPECT_EQ(parse_version(text), parts) << text;
  // The program's version comparison reads through it.
  EXPECT_EQ(compare_versions("1.2", "1.2.0"), std::strong_ordering::equal);
  EXPECT_EQ(compare_versions("1234567890", "1"), std::nullopt);
}

TEST(UpdateVersionFile, RefusesFilesWithoutAVersion) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"[1, 2]", "no version"},
      {"12", "no version"},
      {"{\"version\": 1.2}", "no version"},
      {"{\"build\": \"abc\"}", "no version"},
      {"{\"version\": \" 1.0-beta \"}", "\"1.0-beta\" is not a version"},
      {"{\"version\": \"\\u001b[31m\"}", "\"\\u{1b}[31m\" is not a version"},
      // A key given twice has no one value.
      {"{\"version\": \"1.0.1\", \"version\": \"9.0.0\"}", "the key \"version\" is given twice"},
      {"{\"version\": \"1.0.1\", \"windows\": {\"url\": \"a\", \"url\": \"b\"}}",
       "the key \"url\" of \"windows\" is given twice"},
  };
  for (auto [body, error] : cases) {
    auto r = read_version_file(body, ADDRESS, desktop_platform(true));
    ASSERT_FALSE(r) << body;
    EXPECT_EQ(r.error().message(), error);
  }
  auto broken = read_version_file("{\"version\":", ADDRESS, desktop_platform(true));
  ASSERT_FALSE(broken);
  EXPECT_THAT(broken.error().message(), MatchesRegex("not JSON \\(.+\\)"));
}

TEST(UpdateVersionFile, ReadsTheFieldsOrLeavesTheirDefaults) {
  const Release full = release_of(fmt::format(
      R"({{"version": " 1.2.0 ", "build": " abc1234 ", "number": 253, "extra": [1],
          "windows": {{"url": "https://dl.example/downloads/Velmora%20Setup.exe", "bytes": 120, "sha256": " {} "}}}})",
      DIGEST));
  EXPECT_EQ(full, (Release{"1.2", "abc1234", 253, "https://dl.example/downloads/Velmora%20Setup.exe", 120, DIGEST}));
  EXPECT_EQ(release_of(R"({"version": "1.0.14"})").version, "1.0.14");

  for (const char* number : {"4294967296", "-5", "252.0", "\"252\""})
    EXPECT_EQ(release_of(fmt::format(R"({{"version": "1.1", "number": {}}})", number)).number, 0u) << number;
  EXPECT_EQ(release_of(R"({"version": "1.1", "number": 4294967295})").number, 4294967295u);
  for (const char* bytes : {"0", "\"12\"", "-1", "1.5"})
    EXPECT_EQ(release_of(fmt::format(R"({{"version": "1.1", "windows": {{"bytes": {}}}}})", bytes)).bytes, std::nullopt)
        << bytes;
  std::string upper = DIGEST;
  upper[10] = 'A';
  for (const std::string& sha : {upper, DIGEST.substr(1), DIGEST + "a"})
    EXPECT_EQ(release_of(fmt::format(R"({{"version": "1.1", "windows": {{"sha256": "{}"}}}})", sha)).sha256, std::nullopt);
  // Only the checker's own platform entry counts: a Linux build never offers
  // the Windows installer, and without an entry of its own its link is derived.
  struct Entry {
    std::string_view name;
    UpdatePlatform platform;
    std::optional<u64> bytes;
    std::string link;
  };
  const std::string all = fmt::format(R"({{"version": "1.1",
      "windows": {{"bytes": 5, "url": "https://dl.example/downloads/Setup.exe"}},
      "linux": {{"bytes": 6, "url": "https://dl.example/downloads/velmora.tar.gz"}},
      "android": {{"bytes": 7, "sha256": "{}"}}}})", DIGEST);
  const std::string windows_only = R"({"version": "1.1", "windows": {"bytes": 5, "url": "https://dl.example/downloads/Setup.exe"}})";
  const std::pair<const std::string*, Entry> entries[] = {
      {&all, {"windows", desktop_platform(true), 5, "https://dl.example/downloads/Setup.exe"}},
      {&all, {"linux", desktop_platform(false), 6, "https://dl.example/downloads/velmora.tar.gz"}},
      {&all, {"android", android_platform(), 7, "https://dl.example/downloads/Velmora-Android.apk"}},
      {&windows_only, {"linux without its entry", desktop_platform(false), std::nullopt,
                       "https://dl.example/downloads/Velmora-Linux"}},
  };
  for (const auto& [body, e] : entries) {
    const Release r = release_of(*body, ADDRESS, e.platform);
    EXPECT_EQ(r.bytes, e.bytes) << e.name;
    EXPECT_EQ(r.link, e.link) << e.name;
  }
}

TEST(UpdateVersionFile, ChoosesTheDownloadLink) {
  const std::string derived = "https://dl.example/downloads/Velmora-Windows.exe";
  const std::pair<std::string, std::string> cases[] = {
      {"https://dl.example/downloads/Velmora%20Setup.exe", "https://dl.example/downloads/Velmora%20Setup.exe"},
      {" https://dl.example/a/b?c=d#e ", "https://dl.example/a/b?c=d#e"},
      {"https://other.example/Velmora.exe", derived},              // another host
      {"https://dl.example/Velmora Setup.exe", derived},           // a space
      {"https://dl.example/" + std::string(494, 'v'), derived},   // 513 bytes
      {"https://dl.example/" + std::string(493, 'v'), "https://dl.example/" + std::string(493, 'v')},
      {"http://dl.example/Velmora.exe", derived},                  // another scheme
      {"https://dl.example:443/Velmora.exe", derived},             // another spelling of the origin
      {"https://DL.example/Velmora.exe", derived},
      {"https://dl.example/\\\"quoted\\\"", derived},
      {"https://dl.example/caf\u00e9.exe", derived},
  };
  for (const auto& [url, link] : cases)
    EXPECT_EQ(release_of(fmt::format(R"({{"version": "1.1", "windows": {{"url": "{}"}}}})", url)).link, link) << url;
  EXPECT_EQ(release_of(R"({"version": "1.1", "windows": {"url": 5}})").link, derived);
  EXPECT_EQ(release_of(R"({"version": "1.1"})").link, derived);  // no entry at all
  EXPECT_EQ(release_of(R"({"version": "1.1"})", "http://127.0.0.1:8765/dl/version.json#top").link,
            "http://127.0.0.1:8765/dl/Velmora-Windows.exe");
  EXPECT_EQ(address_origin("https://dl.example:8443/x?y"), "https://dl.example:8443");
  EXPECT_EQ(address_origin("https://dl.example?y"), "https://dl.example");
  EXPECT_EQ(address_origin("dl.example/x"), std::nullopt);
}

TEST(UpdateCheck, ComparesReleasesWithThisBuild) {
  const OwnBuild own = own_build();
  EXPECT_EQ(own.version, "1.0.14");
  EXPECT_EQ(own.build.size(), 7u);
  EXPECT_EQ(own.number, 252u);
  const OwnBuild here{"1.0.14", "a605901", 252};
  struct Case {
    Release release;
    OwnBuild own;
    ReleaseOrder order;
  } cases[] = {
      {{"1.0.14", "a605901", 252}, here, ReleaseOrder::Same},
      {{"1.0.14", "a605901", 999}, here, ReleaseOrder::Same},
      {{"1.0.14", "a605901", 1}, {"1.0.14", "a605901-dirty", 252}, ReleaseOrder::Same},
      {{"1.1", "zzzzzzz", 1}, here, ReleaseOrder::Newer},
      {{"1.0.14", "b000000", 253}, here, ReleaseOrder::Newer},
      {{"1.0.14", "b000000", 251}, here, ReleaseOrder::Older},
      {{"1.0.14", "b000000", 0}, here, ReleaseOrder::Same},
      {{"1.0.14", "b000000", 253}, {"1.0.14", "a605901", 0}, ReleaseOrder::Same},
      {{"1.0.14", "", 253}, here, ReleaseOrder::Newer},
      {{"1.0.13", "b000000", 999}, here, ReleaseOrder::Older},
      {{"1.0.14.0", "b000000", 252}, here, ReleaseOrder::Same},
  };
  for (const auto& c : cases)
    EXPECT_EQ(compare_release(c.own, c.release), c.order) << c.release.version << " " << c.release.build;
}

TEST(UpdateCheck, ChoosesTheAddress) {
  using O = std::optional<std::string>;
  EXPECT_EQ(update_address(O(" https://a/v.json "), O("https://b/v.json")), "https://a/v.json");
  EXPECT_EQ(update_address(O("   "), O(" https://b/v.json ")), "https://b/v.json");
  EXPECT_EQ(update_address(std::nullopt, O("  ")), std::nullopt);
  EXPECT_EQ(update_address(std::nullopt, std::nullopt), std::nullopt);
}

class UpdateCheckServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = LoopbackServer::start(true).release(); }
  static void TearDownTestSuite() { delete server; }
  static inline LoopbackServer* server = nullptr;

  static UpdateStatus wait_for_outcome(const UpdateChecker& checker) {
    for (int i = 0; i < 500; ++i) {
      UpdateStatus s = shared_status_snapshot(checker);
      if (!std::holds_alternative<update_status::Checking>(s)) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return update_status::Checking{};
  }
};

TEST_F(UpdateCheckServer, ReportsNewerSameAndOlder) {
  const OwnBuild own{"1.0.14", "a605901", 252};
  struct Case {
    const char* body;
    const char* log;
    bool newer;
  } cases[] = {
      {R"({"version":"1.1.0","build":"abc1234"})", "the website has Velmora 1.1 (abc1234), Newer", true},
      {R"({"version":"1.0.14","build":"a605901","number":252})", "the website has Velmora 1.0.14 (a605901), Same", false},
      {R"({"version":"1.0.13","build":"0123456"})", "the website has Velmora 1.0.13 (0123456), Older", false},
      // The server's text reaches the terminal escaped and cut to a bound.
      {R"({"version":"1.0.13","build":"\u001b[31mred\u0007"})",
       R"(the website has Velmora 1.0.13 ("\u{1b}[31mred\u{7}"), Older)", false},
      {R"({"version":"1.0.13","build":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbb"})",
       "the website has Velmora 1.0.13 (aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa), Older", false},
  };
  for (const auto& c : cases) {
    server->route("/downloads/version.json", answer(200, c.body));
    test_support::LogCapture log;
    const UpdateStatus status =
        update_check(server->url("/downloads/version.json"), std::chrono::milliseconds(3000), own, desktop_platform(true));
    EXPECT_THAT(log.text(), HasSubstr(std::string("wq_app::update] update check: ") + c.log)) << log.text();
    if (c.newer) {
      ASSERT_TRUE(std::holds_alternative<update_status::Newer>(status));
      const Release& r = std::get<update_status::Newer>(status).release;
      EXPECT_EQ(r.version, "1.1");
      EXPECT_EQ(r.link, server->url("/downloads/Velmora-Windows.exe"));
    } else {
      ASSERT_TRUE(std::holds_alternative<update_status::Newest>(status)) << c.body;
      EXPECT_THAT(std::get<update_status::Newest>(status).at, MatchesRegex("[0-2][0-9]:[0-5][0-9]"));
    }
  }
}

TEST_F(UpdateCheckServer, LogsWhyItCouldNotCheck) {
  server->route("/broken.json", answer(200, "{\"version\": \"soon\"}"));
  server->route("/gone.json", answer(404, ""));
  const std::pair<std::string, std::string> cases[] = {
      {server->url("/broken.json"), "\"soon\" is not a version"},
      {server->url("/gone.json"), "the server answered 404"},
      {"ftp://dl.example/v.json", "ftp://dl.example/v.json is not an http or https address"},
  };
  for (const auto& [address, why] : cases) {
    test_support::LogCapture log;
    EXPECT_EQ(update_check(address, std::chrono::milliseconds(3000), own_build(), desktop_platform(true)),
              UpdateStatus(update_status::Failed{}));
    EXPECT_THAT(log.text(), HasSubstr(fmt::format("update check: could not check {} ({})", address, why)));
  }
}

TEST_F(UpdateCheckServer, StartsOneCheckAtATime) {
  // A slow version file: both starts fall inside the first check.
  server->route("/slow.json", [](const testing::Request&) {
    testing::Reply r{answer(200, R"({"version":"1.1","build":"abc1234"})")};
    r.pace_bytes = 16;
    r.pace = std::chrono::milliseconds(20);
    return r;
  });
  UpdateChecker checker = new_update_checker(server->url("/slow.json"));
  EXPECT_EQ(checker.platform, desktop_platform(WINDOWS_DESKTOP)) << "this system's desktop entry";
  EXPECT_EQ(shared_status_snapshot(checker), UpdateStatus(update_status::NotChecked{}));
  const usize before = server->requests().size();
  start_update_check(checker);
  EXPECT_EQ(shared_status_snapshot(checker), UpdateStatus(update_status::Checking{}));
  start_update_check(checker);
  const UpdateStatus outcome = wait_for_outcome(checker);
  ASSERT_TRUE(std::holds_alternative<update_status::Newer>(outcome));
  EXPECT_EQ(server->requests().size() - before, 1u);
  // A second check after Newer replaces it whole.
  server->route("/slow.json", answer(200, R"({"version":"1.0.14","build":"a605901"})"));
  run_update_check(checker);
  EXPECT_TRUE(std::holds_alternative<update_status::Newest>(shared_status_snapshot(checker)));
}

TEST(UpdateCheck, MakesNoCheckWithoutAnAddress) {
  UpdateChecker checker = new_update_checker(std::nullopt);
  start_update_check(checker);
  run_update_check(checker);
  EXPECT_EQ(shared_status_snapshot(checker), UpdateStatus(update_status::NotChecked{}));
  EXPECT_FALSE(open_in_browser("file:///etc/passwd"));
  EXPECT_FALSE(open_in_browser("javascript:alert(1)"));
}

// A started program's run tells how it ended, and an open is confirmed only by
// its opener's 0.
TEST(StartProgram, TheRunTellsHowTheProgramEnded) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    OpenState open;
  };
  const Case cases[] = {
      {"ended with 0", {"-c", "exit 0"}, 0, OpenState::Opened},
      {"ended with 3", {"-c", "exit 3"}, 3, OpenState::NotOpened},
      {"ended by a signal", {"-c", "kill -9 $$"}, -1, OpenState::NotOpened},
  };
  for (const Case& c : cases) {
    Result<ProgramRun> run = start_program("/bin/sh", c.args);
    ASSERT_TRUE(run) << c.what;
    for (int i = 0; i < 500 && !run->ended(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(run->ended(), c.status) << c.what;
    EXPECT_EQ(open_state(*run), c.open) << c.what;
  }
  EXPECT_FALSE(start_program("/no/such/program", {}));
  EXPECT_EQ(open_state(std::nullopt), OpenState::NotOpened);
  EXPECT_EQ(open_state(ProgramRun::running()), OpenState::Asked);
}

}  // namespace
}  // namespace wq::platform
