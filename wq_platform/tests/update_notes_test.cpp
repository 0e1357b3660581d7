#include "wq_platform/update/notes.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::LoopbackServer;
using testing::answer;

std::string entry(std::string_view version, std::string_view id = {}, std::string_view title = "More responsive play",
                  std::string_view changes = R"("Turns arrive sooner.")", std::string_view date = "2026-10-21") {
  return fmt::format(R"({{"id": "{}", "version": "{}", "date": "{}", "title": "{}", "changes": [{}]}})",
                     id.empty() ? version : id, version, date, title, changes);
}

std::string document(const std::vector<std::string>& entries, int schema = 1) {
  std::string list;
  for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
  return fmt::format(R"({{"schema": {}, "releases": [{}]}})", schema, list);
}

std::string notes_error(std::string_view bytes) {
  auto r = read_release_notes(bytes);
  return r ? "" : r.error().message();
}


TEST(ReleaseNotesDocument, ChecksEveryEntry) {
  const std::string bad = "invalid or duplicate release notes entry";
  std::vector<std::string> thirty_three;
  for (int i = 0; i < 33; ++i) thirty_three.push_back(entry(fmt::format("1.0.{}", i)));
  std::string twelve, thirteen;
  for (int i = 0; i < 13; ++i) {
    const std::string c = fmt::format("\"change {}\"", i);
    if (i < 12) twelve += (twelve.empty() ? "" : ",") + c;
    thirteen += (thirteen.empty() ? "" : ",") + c;
  }
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {document({entry("1.0.14")}), ""},
      {document({entry("1.0.14")}, 2), "unsupported release notes format"},
      {document({}), "unsupported release notes format"},
      {document(thirty_three), "unsupported release notes format"},
      {document({entry("1.2.3.4")}), ""},
      {document({entry("1.2.3.4.5")}), "invalid release version"},
      {document({entry("a1.2", "x", "")}), "invalid release version"},  // a blank title too
      {document({entry("1..2")}), "invalid release version"},
      {document({entry(" 1.0.14 ", "1.0.14")}), ""},
      {document({entry("1.0", std::string(80, 'i'))}), ""},
      {document({entry("1.0", std::string(81, 'i'))}), bad},
      {document({entry("1.0", "x", "tab\\there")}), bad},
      {document({entry("1.0", "x", std::string(100, 't'))}), ""},
      {document({entry("1.0", "x", std::string(101, 't'))}), bad},
      {document({entry("1.0", "x", "   ")}), bad},
      {document({entry("1.0", "x", "t", twelve)}), ""},
      {document({entry("1.0", "x", "t", thirteen)}), bad},
      {document({entry("1.0", "x", "t", "")}), bad},
      {document({entry("1.0", "x", "t", "\"" + std::string(640, 'c') + "\"")}), ""},
      {document({entry("1.0", "x", "t", "\"" + std::string(641, 'c') + "\"")}), bad},
      {document({entry("1.0", "x", "t", "\"line\\nbreak\"")}), bad},
      {document({entry("1.0", "x", "t", "\"\u00e9t\u00e9\"")}), ""},
      {document({entry("1.0", "x", "t", R"("a")", "2026-02-31")}), ""},
      {document({entry("1.0", "x", "t", R"("a")", "2026-13-01")}), bad},
      {document({entry("1.0", "x", "t", R"("a")", "2026-00-10")}), bad},
      {document({entry("1.0", "x", "t", R"("a")", "2026-01-32")}), bad},
      {document({entry("1.0", "x", "t", R"("a")", "2026/01/01")}), bad},
      {document({entry("1.0", "x", "t", R"("a")", "26-01-01")}), bad},
      {document({entry("1.0.13"), entry("1.0.13.0", "other")}), bad},
      {document({entry("1.0.13", "same"), entry("1.0.12", "same")}), bad},
      {R"({"schema": 1, "releases": [{"id": "a", "version": "1.0", "date": "2026-01-01", "title": "t",
          "changes": ["c"], "extra": {"x": 1}}]})", ""},
      {R"({"schema": 1, "schema": 1, "releases": []})", "duplicate field `schema` at line 1 column 23"},
      {R"({"schema": 1})", "missing field `releases` at line 1 column 13"},
      {R"([1, [["a", "1.0", "2026-01-01", "t", ["c"]]]])", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(notes_error(c.bytes), c.error) << c.bytes.substr(0, 120);

  // 65,536 bytes are read, 65,537 refused before parsing.
  std::string doc = document({entry("1.0.14")});
  doc += std::string(65536 - doc.size(), ' ');
  EXPECT_EQ(notes_error(doc), "");
  EXPECT_EQ(notes_error(doc + " "), "release notes are too large");
}

TEST(ReleaseNotesDocument, SortsNewestFirstAndWritesTheCache) {
  auto feed = read_release_notes(document({entry("1.0.12"), entry("1.0.14"), entry("1.0.13")}));
  ASSERT_TRUE(feed);
  std::vector<std::string> order;
  for (const Entry& e : feed->releases) order.push_back(e.id);
  EXPECT_EQ(order, (std::vector<std::string>{"1.0.14", "1.0.13", "1.0.12"}));

  testing::TempDir dir;
  const fs::path cache = dir / "new" / "folder" / "devlogs-cache.json";
  ASSERT_TRUE(write_release_notes(cache, *feed));
  const std::string first = testing::read_text_file(cache);
  EXPECT_THAT(first, HasSubstr(R"({"schema":1,"releases":[{"id":"1.0.14","version":"1.0.14","date":"2026-10-21",)"
                               R"("title":"More responsive play","changes":["Turns arrive sooner."]},)"));
  ASSERT_TRUE(write_release_notes(cache, *feed));
  EXPECT_EQ(testing::read_text_file(cache), first);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cache.parent_path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"devlogs-cache.json"});
  EXPECT_EQ(read_release_notes_cache(cache), *feed);
  // A copy that cannot be used reads as none without a word, and the next
  // fetch's write replaces it.
  std::ofstream(dir / "broken.json") << "{";
  std::ofstream(dir / "large.json") << document({entry("1.0.14")}) << std::string(65536, ' ');
  wq::test_support::LogCapture log;
  for (const char* name : {"broken.json", "large.json", "missing.json"})
    EXPECT_EQ(read_release_notes_cache(dir / name), std::nullopt) << name;
  EXPECT_EQ(log.text(), "");
  ASSERT_TRUE(write_release_notes(dir / "broken.json", *feed));
  EXPECT_EQ(read_release_notes_cache(dir / "broken.json"), *feed);
}

TEST(ReleaseNotesDocument, FindsTheDocumentsAddress) {
  using O = std::optional<std::string>;
  const O update("https://127.0.0.1:8443/dl/version.json?channel=beta#x");
  EXPECT_EQ(release_notes_address(update, true, std::nullopt, true), "https://127.0.0.1:8443/dl/devlogs.json");
  EXPECT_EQ(release_notes_address(update, true, O("   "), true), "https://127.0.0.1:8443/dl/devlogs.json");
  EXPECT_EQ(release_notes_address(update, true, O(" https://notes.example/n.json "), true), "https://notes.example/n.json");
  EXPECT_EQ(release_notes_address(update, false, std::nullopt, true), std::nullopt);
  EXPECT_EQ(release_notes_address(std::nullopt, false, std::nullopt, false), std::nullopt);
  EXPECT_EQ(release_notes_address(std::nullopt, false, O("https://notes.example/n.json"), true),
            "https://notes.example/n.json");
}

TEST(ReleaseNotesFetch, DeliversOneMessageAndCachesOnlyAGoodDocument) {
  auto server = LoopbackServer::start(true);
  testing::TempDir dir;
  const fs::path cache = dir / "devlogs-cache.json";
  server->route("/dl/devlogs.json", answer(200, document({entry("1.0.13"), entry("1.0.14")})));
  auto receiver = spawn_release_notes_thread(server->url("/dl/devlogs.json"), cache);
  auto taken = receiver.receive_until(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  ASSERT_TRUE(taken.item);
  ASSERT_TRUE(*taken.item) << taken.item->error().message();
  EXPECT_EQ((*taken.item)->releases.front().id, "1.0.14");
  EXPECT_EQ(receiver.receive_until(std::chrono::steady_clock::now() + std::chrono::seconds(5)).why,
            ChannelEmpty::Disconnected);
  const std::string cached = testing::read_text_file(cache);
  ASSERT_FALSE(cached.empty());

  // An invalid entry and a 4-second stall leave the cache as it was.
  server->route("/dl/devlogs.json", answer(200, document({entry("1.0.14", "x", "")})));
  auto bad = release_notes_request(server->url("/dl/devlogs.json"), cache);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "invalid or duplicate release notes entry");
  server->route("/dl/devlogs.json", [](const testing::Request&) {
    testing::Reply r{answer(200, document({entry("1.0.15")}))};
    r.pace_bytes = 10;
    r.pace = std::chrono::milliseconds(4000);
    return r;
  });
  auto slow = release_notes_request(server->url("/dl/devlogs.json"), cache);
  ASSERT_FALSE(slow);
  EXPECT_EQ(slow.error().message(), "timed out");
  EXPECT_EQ(testing::read_text_file(cache), cached);

  // A cache folder that cannot be written still delivers the list.
  server->route("/dl/devlogs.json", answer(200, document({entry("1.0.14")})));
  std::ofstream(dir / "file") << "x";
  test_support::LogCapture log;
  auto uncached = release_notes_request(server->url("/dl/devlogs.json"), dir / "file" / "devlogs-cache.json");
  EXPECT_TRUE(uncached);
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::devlogs] could not cache release notes: "));
}

}  // namespace
}  // namespace wq::platform
