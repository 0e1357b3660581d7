#include "wq_platform/update/poll.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/poll_service.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/update/hash.h"

namespace wq::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing::LoopbackServer;
using testing::answer;

const std::string VOTER(64, 'a');
const std::string UPPER_VOTER(64, 'A');


PollView voted(std::string ballot = "navy") {
  PollView v = preview_poll_view(true, false);
  v.ballot = std::move(ballot);
  return v;
}

TEST(PollRecords, SharesWholePercents) {
  const std::pair<std::vector<u64>, std::vector<u8>> cases[] = {
      {{1, 1, 1}, {34, 33, 33}},
      {{2, 1}, {67, 33}},
      {{46, 34, 20}, {46, 34, 20}},
      {{0, 0}, {0, 0}},
      {{5}, {100}},
      {{1, 2}, {33, 67}},
      {{1, 1}, {50, 50}},
      {{1, 1, 1, 1, 1, 1, 1}, {15, 15, 14, 14, 14, 14, 14}},
      {{}, {}},
      {{UINT64_MAX - 1, 1}, {100, 0}},
  };
  for (const auto& [votes, percents] : cases) EXPECT_EQ(poll_percents(votes), percents);
  const std::vector<u64> overflow{UINT64_MAX, 1};
  EXPECT_EQ(poll_percents(overflow), std::nullopt);
}

TEST(PollRecords, AcceptsOnlyWellFormedAnswers) {
  auto with = [](auto change) {
    PollView v = preview_poll_view(true, false);
    change(v);
    return read_poll_answer(v).has_value();
  };
  EXPECT_TRUE(read_poll_answer(preview_poll_view(false, false)));
  EXPECT_TRUE(read_poll_answer(preview_poll_view(true, true)));
  EXPECT_TRUE(with([](PollView&) {}));
  EXPECT_TRUE(read_poll_answer(PollView{}));  // no poll open
  const struct {
    const char* what;
    std::function<void(PollView&)> change;
    bool ok;
  } cases[] = {
      {"schema 2", [](PollView& v) { v.schema = 2; }, false},
      {"no poll, a ballot", [](PollView& v) { v.poll.reset(); }, false},
      {"tallies in another order",
       [](PollView& v) { std::swap(v.results->options[0], v.results->options[1]); }, false},
      {"total 0", [](PollView& v) { v.results = Results{0, {{"navy", 0, 0}, {"cultures", 0, 0}, {"art", 0, 0}}}; }, false},
      {"wrong total", [](PollView& v) { v.results->total = 99; }, false},
      {"wrong percent", [](PollView& v) { v.results->options[0].percent = 47; }, false},
      {"one option", [](PollView& v) { v.poll->options.resize(1); v.results.reset(); v.ballot.reset(); }, false},
      {"five options",
       [](PollView& v) {
         v.poll->options = {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}, {"e", "E"}};
         v.results.reset();
         v.ballot.reset();
       },
       false},
      {"ballot names no option", [](PollView& v) { v.ballot = "ships"; }, false},
      {"same option twice", [](PollView& v) { v.poll->options[1].id = "navy"; v.results.reset(); v.ballot.reset(); }, false},
      {"ballot without results", [](PollView& v) { v.results.reset(); }, false},
      {"new ballot without a ballot",
       [](PollView& v) { v.results.reset(); v.ballot.reset(); v.new_ballot = true; }, false},
      {"question of 120", [](PollView& v) { v.poll->question = std::string(120, 'q'); }, true},
      {"question of 121", [](PollView& v) { v.poll->question = std::string(121, 'q'); }, false},
      {"question of spaces", [](PollView& v) { v.poll->question = "   "; }, false},
      {"option text with a line break", [](PollView& v) { v.poll->options[0].text = "Navy\nbattles"; }, false},
      {"id of 64", [](PollView& v) { v.poll->id = std::string(64, 'P'); }, true},
      {"id of 65", [](PollView& v) { v.poll->id = std::string(65, 'p'); }, false},
      {"id with a dot", [](PollView& v) { v.poll->id = "poll.1"; }, false},
  };
  for (const auto& c : cases) EXPECT_EQ(with(c.change), c.ok) << c.what;
  EXPECT_EQ(read_poll_answer(PollView{2}).error().message(), "invalid community poll response");
  EXPECT_TRUE(check_poll_text("  \u00e9t\u00e9  ", 8));
  EXPECT_FALSE(check_poll_text("a\u0085b", 8));
}

TEST(PollRecords, ReadsTheJsonForm) {
  auto v = read_poll_view(R"({"schema":1,"poll":{"id":"p","question":"Q?","options":[{"id":"a","text":"A"},)"
                          R"({"id":"b","text":"B"}],"open":true,"closes_at":null},"extra":[1]})");
  ASSERT_TRUE(v) << v.error().message();
  EXPECT_FALSE(v->new_ballot);
  EXPECT_EQ(v->poll->closes_at, std::nullopt);
  EXPECT_FALSE(read_poll_view(R"({"poll":null})"));  // schema missing
  EXPECT_FALSE(read_poll_view(R"({"schema":1,"schema":1})"));
  EXPECT_FALSE(read_poll_view(R"({"schema":-1})"));
}

TEST(PollFiles, MakesTheVoterIdOnceAndReadsItBack) {
  testing::TempDir dir;
  auto id = load_voter_id(dir / "roaming");
  ASSERT_TRUE(id) << id.error().message();
  EXPECT_THAT(*id, MatchesRegex("[0-9a-f]{64}"));
  EXPECT_EQ(testing::read_text_file(dir / "roaming" / "community-voter.json"), "\"" + *id + "\"");
  EXPECT_EQ(load_voter_id(dir / "roaming"), *id);
  const struct {
    std::string content;
    std::string error;
  } cases[] = {
      {"\"" + UPPER_VOTER + "\"", "invalid voter credential"},
      {"\"" + std::string(63, 'a') + "\"", "invalid voter credential"},
      {std::string(1025, ' '), "invalid voter file"},
      {"not json", "expected ident at line 1 column 2"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir / "community-voter.json", std::ios::binary) << c.content;
    auto broken = load_voter_id(dir.path());
    ASSERT_FALSE(broken) << c.content;
    EXPECT_EQ(broken.error().message(), c.error);
  }
}

TEST(PollFiles, KeepsTheCacheForOneVoterAndEndpoint) {
  testing::TempDir dir;
  const fs::path cache = dir / "community-poll-cache.json";
  const PollView view = voted();
  ASSERT_TRUE(save_poll_cache(cache, VOTER, "https://polls.example/api/polls", view));
  EXPECT_EQ(testing::read_text_file(cache),
            "{\"voter\":\"" + sha256_hex(VOTER) +
                "\",\"endpoint\":\"https://polls.example/api/polls\",\"view\":{\"schema\":1,\"poll\":{\"id\":\"preview-poll\","
                "\"question\":\"What should we focus on next?\",\"options\":[{\"id\":\"navy\",\"text\":\"Navy battles\"},"
                "{\"id\":\"cultures\",\"text\":\"Culture identity\"},{\"id\":\"art\",\"text\":\"Voxel art\"}],\"open\":true,"
                "\"closes_at\":null},\"ballot\":\"navy\",\"results\":{\"total\":100,\"options\":[{\"id\":\"navy\",\"votes\":46,"
                "\"percent\":46},{\"id\":\"cultures\",\"votes\":34,\"percent\":34},{\"id\":\"art\",\"votes\":20,\"percent\":20}]},"
                "\"new_ballot\":false}}");
  EXPECT_EQ(load_poll_cache(cache, VOTER, "https://polls.example/api/polls"), view);
  EXPECT_EQ(load_poll_cache(cache, std::string(64, 'b'), "https://polls.example/api/polls"), std::nullopt);
  EXPECT_EQ(load_poll_cache(cache, VOTER, "https://polls.example/api/polls/"), std::nullopt);
  EXPECT_FALSE(fs::exists(dir / fmt::format("community-poll-cache.{}.tmp", ::getpid())));
  PollView bad = view;
  bad.schema = 2;
  EXPECT_EQ(save_poll_cache(cache, VOTER, "x", bad).error().message(), "invalid community poll response");
}

// A cache that cannot be used reads as none without a word, and the next
// save replaces it.
TEST(PollFiles, ADamagedCacheIsIgnoredAndReplaced) {
  testing::TempDir dir;
  const fs::path cache = dir / "community-poll-cache.json";
  std::ofstream(cache) << "{\"schema\": ";
  wq::test_support::LogCapture log;
  EXPECT_EQ(load_poll_cache(cache, VOTER, "https://polls.example/api/polls"), std::nullopt);
  EXPECT_EQ(load_poll_cache(dir / "missing.json", VOTER, "https://polls.example/api/polls"), std::nullopt);
  EXPECT_EQ(log.text(), "");
  ASSERT_TRUE(save_poll_cache(cache, VOTER, "https://polls.example/api/polls", voted()));
  EXPECT_EQ(load_poll_cache(cache, VOTER, "https://polls.example/api/polls"), voted());
}

TEST(PollRequests, FindsTheEndpoint) {
  using O = std::optional<std::string>;
  const struct {
    O override, setting;
    bool no_default, disabled;
    O endpoint;
  } cases[] = {
      {O(" https://polls.example/api/polls/// "), {}, false, false, O("https://polls.example/api/polls")},
      {O("https://polls.example/api/polls"), {}, false, true, {}},
      {O("   "), O("https://mine.example/polls"), false, false, O("https://mine.example/polls")},
      {O("   "), O("https://mine.example/polls"), true, false, {}},
      {{}, {}, false, false, {}},
      {O("https://polls.example/api?x"), O("https://mine.example/polls"), false, false, {}},
      {O("https://polls.example/#x"), {}, false, false, {}},
      {O("https://user@polls.example"), {}, false, false, {}},
      {O("ftp://polls.example"), {}, false, false, {}},
      {O("http://127.0.0.1:8765/polls"), {}, true, false, O("http://127.0.0.1:8765/polls")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(poll_endpoint(c.override, c.setting, c.no_default, c.disabled), c.endpoint)
        << c.override.value_or("-") << " / " << c.setting.value_or("-");
}

class PollServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = LoopbackServer::start(false).release(); }
  static void TearDownTestSuite() { delete server; }
  static inline LoopbackServer* server = nullptr;
  static std::string view_text(const PollView& v) { return testing::poll_view_json(v); }
  static std::string base() { return server->url("/polls"); }
};

TEST_F(PollServer, SendsTheCredentialAndRefusesWhatItMust) {
  server->route("/polls/current", answer(200, view_text(preview_poll_view(false, false))));
  auto r = poll_request(base(), UPPER_VOTER, "current", std::nullopt);
  ASSERT_TRUE(r) << r.error().message();
  const auto got = server->requests().back();
  EXPECT_EQ(got.header("authorization"), "Bearer " + UPPER_VOTER);
  EXPECT_EQ(got.header("cache-control"), "no-store");
  EXPECT_EQ(got.method, "GET");

  const std::pair<std::string, std::string> credentials[] = {
      {std::string(63, 'a'), "invalid voter credential"},
      {std::string(65, 'a'), "invalid voter credential"},
      {std::string(63, 'a') + "g", "invalid voter credential"},
  };
  for (const auto& [voter, error] : credentials)
    EXPECT_EQ(poll_request("ftp://nowhere", voter, "current", std::nullopt).error().message(), error);
  EXPECT_EQ(poll_request(base(), VOTER, "current", std::string(65537, ' ')).error().message(), "request is too large");
  server->route("/polls/p/vote", [](const testing::Request& req) {
    return testing::Reply{answer(200, req.body.size() == 65536 ? view_text(PollView{}) : "{}")};
  });
  EXPECT_TRUE(poll_request(base(), VOTER, "p/vote", std::string(65536, ' ')));
  EXPECT_EQ(server->requests().back().header("content-type"), "application/json");

  for (const char* address : {"http://polls.example", "http://localhost:1", "http://10.0.0.1"})
    EXPECT_EQ(poll_request(address, VOTER, "current", std::nullopt).error().message(), "community votes require HTTPS")
        << address;
  EXPECT_THAT(poll_request("http://127.9.8.7:1", VOTER, "current", std::nullopt).error().message(),
              HasSubstr("could not connect"));
  EXPECT_THAT(poll_request("http://[::1]:1", VOTER, "current", std::nullopt).error().message(),
              HasSubstr("could not connect"));

  server->route("/polls/moved", testing::redirect(302, "/polls/current"));
  EXPECT_EQ(poll_request(base(), VOTER, "moved", std::nullopt).error().message(), "the poll endpoint redirected");
  server->route("/polls/big", answer(200, std::string(65537, ' ')));
  EXPECT_EQ(poll_request(base(), VOTER, "big", std::nullopt).error().message(), "the answer is too big");
  server->route("/polls/odd", answer(200, R"({"schema":1,"ballot":"x"})"));
  EXPECT_EQ(poll_request(base(), VOTER, "odd", std::nullopt).error().message(), "invalid community poll response");
  server->route("/polls/text", answer(200, "not json"));
  EXPECT_EQ(poll_request(base(), VOTER, "text", std::nullopt).error().message(), "expected ident at line 1 column 2");
}

TEST_F(PollServer, RefreshesAndVotes) {
  const PollView open = preview_poll_view(false, false);
  server->route("/polls/current", answer(200, view_text(open)));
  server->route("/polls/preview-poll/status", answer(200, view_text(voted("cultures"))));
  auto refreshed = poll_exchange(base(), VOTER, std::nullopt);
  ASSERT_TRUE(refreshed) << refreshed.error().message();
  EXPECT_EQ(refreshed->ballot, "cultures");

  // The public answer may carry no results; the status answer must be the same poll.
  server->route("/polls/current", answer(200, view_text(voted())));
  EXPECT_EQ(poll_exchange(base(), VOTER, std::nullopt).error().message(), "public poll metadata contained results");
  server->route("/polls/current", answer(200, view_text(open)));
  PollView reordered = open;
  std::swap(reordered.poll->options[0], reordered.poll->options[1]);
  server->route("/polls/preview-poll/status", answer(200, view_text(reordered)));
  EXPECT_TRUE(poll_differs(*open.poll, reordered));
  EXPECT_EQ(poll_exchange(base(), VOTER, std::nullopt).error().message(), "the published poll changed; refreshing later");
  server->route("/polls/current", answer(200, view_text(PollView{})));
  EXPECT_EQ(poll_exchange(base(), VOTER, std::nullopt), PollView{});  // no poll open

  PollView recorded = voted("art");
  recorded.new_ballot = true;
  server->route("/polls/preview-poll/vote", answer(200, view_text(recorded)));
  auto vote = poll_exchange(base(), VOTER, Ballot{"preview-poll", "navy"});
  ASSERT_TRUE(vote) << vote.error().message();
  EXPECT_TRUE(vote->new_ballot);
  EXPECT_EQ(vote->ballot, "art");  // the service's ballot, not the one sent
  EXPECT_EQ(server->requests().back().body, R"({"option_id":"navy"})");
  EXPECT_EQ(server->requests().back().method, "POST");
  server->route("/polls/preview-poll/vote", answer(200, view_text(open)));
  EXPECT_EQ(poll_exchange(base(), VOTER, Ballot{"preview-poll", "navy"}).error().message(), "vote was not confirmed");
  EXPECT_EQ(poll_exchange(base(), VOTER, Ballot{"preview-poll", "na.vy"}).error().message(), "invalid vote");
  EXPECT_EQ(poll_exchange(base(), VOTER, Ballot{"", "navy"}).error().message(), "invalid vote");

  auto receiver = spawn_poll_exchange(base(), VOTER, std::nullopt);
  auto taken = receiver.receive_until(std::chrono::steady_clock::now() + std::chrono::seconds(10));
  ASSERT_TRUE(taken.item);
  EXPECT_EQ(**taken.item, PollView{});
}

}  // namespace
}  // namespace wq::platform
