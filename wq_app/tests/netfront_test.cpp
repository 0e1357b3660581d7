// The Multiplayer form (net.json), the checks before connecting, the start
// record, and what the command-line online runs take from their options.

#include "wq_app/netrun/netfront.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "wq_app/tests/headless_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_game/maps/modesdata.h"
#include "wq_platform/version_texts.h"
#include "wq_sim/modes/modes_data.h"

namespace wq::app::testing {
namespace {

using wq::test_support::LogCapture;

class NetForms : public HeadlessFixture {
 protected:
  fs::path file(std::string_view text) {
    const fs::path p = root() / "net.json";
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

TEST_F(NetForms, ReadingTakesWhatAFormMayHold) {
  const std::string key40(40, 'k');
  const struct {
    const char* what;
    std::string text;
    net::NetForm form;
    bool warned;
  } cases[] = {
      {"a whole form", R"({"key":")" + key40 + R"(","name":"Ada","server":"wss://relay.example/"})",
       {"wss://relay.example/", "Ada", key40}, false},
      {"a short key", R"({"key":")" + std::string(31, 'k') + R"(","name":"Ada"})", {"", "Ada", ""}, false},
      {"a key with a hyphen", R"({"key":")" + std::string(39, 'k') + R"(-"})", {}, false},
      {"an empty server", R"({"server":""})", {}, false},
      {"other types", R"({"server":5,"name":["x"],"key":null})", {}, false},
      {"an array", "[1,2]", {}, false},
      {"a number", "42", {}, false},
      {"a lone brace", "{", {}, true},
      {"text that is not UTF-8", "{\"name\":\"Ad\xff\"}", {}, false},
  };
  for (const auto& k : cases) {
    LogCapture log;
    EXPECT_EQ(net::read_net_form(file(k.text)), k.form) << k.what;
    EXPECT_EQ(log.text().find("is not a form this game wrote; the Multiplayer page starts empty") != std::string::npos,
              k.warned)
        << k.what;
  }
  // Missing, or too large: the default form, quietly.
  LogCapture log;
  EXPECT_EQ(net::read_net_form(root() / "none.json"), net::NetForm{});
  const std::string padded = R"({"name":"Ada"})";
  EXPECT_EQ(net::read_net_form(file(padded + std::string(65536 - padded.size(), ' '))).name, "Ada");
  EXPECT_EQ(net::read_net_form(file(padded + std::string(65537 - padded.size(), ' '))), net::NetForm{});
  EXPECT_TRUE(log.text().empty());
}

// A form file that is no JSON (empty, cut short) is said once and moved aside
// as it is: the next save writes a form of its own beside the kept one, never
// over it, and a later damage is kept beside the first.
TEST_F(NetForms, AFormThatIsNoJsonIsKeptAsideAndNeverWrittenOver) {
  const fs::path path = root() / "net.json";
  const fs::path bad = path.string() + ".bad";
  const std::string said = path.string() + " is not a form this game wrote; the Multiplayer page starts empty; it is kept as ";
  const net::NetForm saved{"ws://127.0.0.1:9/", "Ada", std::string(40, 'k')};
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut short", R"({"key": "abc", "name": "Ad)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(bad);
    fs::remove(bad.string() + ".1");
    LogCapture log;
    EXPECT_EQ(net::read_net_form(file(c.text)), net::NetForm{});
    // The leaderboard reads the form after the page: nothing more is said.
    EXPECT_EQ(net::read_net_form(path), net::NetForm{});
    EXPECT_EQ(log.text().substr(log.text().find(path.string())), said + bad.string() + "\n") << "said once";
    EXPECT_EQ(read_file_text(bad), c.text);
    ASSERT_TRUE(net::save_net_form_file(saved, path));
    EXPECT_EQ(read_file_text(bad), c.text);
    EXPECT_EQ(net::read_net_form(path), saved);
    // A second damage goes beside the first.
    EXPECT_EQ(net::read_net_form(file("{")), net::NetForm{});
    EXPECT_EQ(read_file_text(bad), c.text);
    EXPECT_EQ(read_file_text(bad.string() + ".1"), "{");
  }
}

TEST_F(NetForms, SavingWritesThePrettyFormAndReadsBack) {
  const net::NetForm form{"ws://127.0.0.1:9/", "Ada \"the\" first", std::string(32, 'a')};
  const fs::path path = root() / "deeper" / "net.json";
  ASSERT_TRUE(net::save_net_form_file(form, path));
  EXPECT_EQ(read_file_text(path), "{\n  \"key\": \"" + std::string(32, 'a') +
                                      "\",\n  \"name\": \"Ada \\\"the\\\" first\",\n  \"server\": \"ws://127.0.0.1:9/\"\n}\n");
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  EXPECT_EQ(net::read_net_form(path), form);
  // A folder in the way: the failure is logged, the old file left alone.
  LogCapture log;
  fs::create_directories(root() / "blocked.json");
  net::write_net_form(form, root() / "blocked.json");
  EXPECT_THAT(log.text(), ::testing::HasSubstr("could not remember the Multiplayer form in"));
}

TEST(NetFormCheck, TheFirstFailingCheckAnswers) {
  const auto with = [](std::string name, std::string key, std::string server) {
    return net::net_target(std::move(server), std::move(key), std::move(name), net::plan::Browse{});
  };
  const std::string name_text = "Your name must be 1 to 24 letters.";
  const std::string key_text = "That key cannot be right: it is too long or has spaces.";
  const std::string server_text = "The server address must start with ws:// or wss://.";
  const struct {
    net::NetTarget target;
    std::optional<std::string> answer;
  } cases[] = {
      {with("Ada", "", "wss://relay/"), std::nullopt},
      {with("Ada", std::string(256, 'k'), "ws://relay/"), std::nullopt},
      {with(std::string(24, 'a'), "", "ws://relay/"), std::nullopt},
      {with(std::string(25, 'a'), "", "ws://relay/"), name_text},
      {with("", "", "ws://relay/"), name_text},
      {with("Ada ", "", "ws://relay/"), name_text},
      {with("A\u200Bda", "", "ws://relay/"), name_text},
      {with("Ada", std::string(257, 'k'), "ws://relay/"), key_text},
      {with("Ada", " key", "ws://relay/"), key_text},
      {with("Ada", "", "ws:/relay/"), server_text},
      {with("Ada", "", "WSS://relay/"), server_text},
      {with("", "", "http://relay/"), name_text},
  };
  for (const auto& k : cases)
    EXPECT_EQ(net::check_net_form(k.target), k.answer) << k.target.name << " " << k.target.server;
  // No server at all: the same sentence (the page shows where to give one: its
  // Advanced fold opens on the server's field while there is none).
  EXPECT_EQ(net::check_net_form(with("Ada", "", "")), server_text);
  EXPECT_TRUE(net::subnormals_kept());
}

TEST(NetFormCheck, DisplayTextRule) {
  EXPECT_EQ(net::check_display_text("  ", 24, "the name"), "the name is empty");
  EXPECT_EQ(net::check_display_text("abc", 2, "the name"), "the name is longer than 2 characters");
  EXPECT_EQ(net::check_display_text("a\u00ADb", 24, "the name"), "the name has a character that cannot be shown");
  EXPECT_EQ(net::check_display_text(" ab", 24, "the name"), "the name starts or ends with a space");
  EXPECT_EQ(net::check_display_text("Zoë", 3, "the name"), std::nullopt);
}

TEST(NetTarget, TheFormsRecordHasThePagesFixedValues) {
  const net::NetTarget t = net::net_target("ws://r/", "k", "Ada", net::plan::Quick{});
  EXPECT_EQ(t.server, "ws://r/");
  EXPECT_EQ(t.build, std::string(platform::build_tag()));
  EXPECT_EQ(t.board_min_ticks, 1800u);
  EXPECT_FALSE(t.start_rule.on || t.record_replay || t.keep_turn_hashes || t.back_to_lobby || t.any_turn_length);
  EXPECT_FALSE(t.test_protocol || t.replay_file);
  EXPECT_TRUE(net::is_default_server(""));
  EXPECT_TRUE(net::is_default_server(" // "));
  EXPECT_FALSE(net::is_default_server("ws://r/"));
}

// Options as the parser leaves them (it refuses some mixes the harness still orders).
struct Opts {
  Options o;
  Opts& join(std::string code) { return o.join_lobby = std::move(code), *this; }
  Opts& create(std::string name) { return o.create_lobby = std::move(name), *this; }
  Opts& password(std::string pw) { return o.lobby_password = std::move(pw), *this; }
  Opts& extra(std::string_view text) { return o.lobby_extra = json::parse_tree(text).value(), *this; }
  Opts& start_at(u64 n) { return o.start_at = n, *this; }
};

TEST(NetHarness, PlansFollowTheOptions) {
  // The join wins over the create; an empty password sends none, the variable unread.
  {
    auto [p, rule] = net_harness_lobby(Opts{}.join("AB12").create("X").password("").o, "secret");
    EXPECT_EQ(p, net::LobbyPlan(net::plan::Join{net::LobbyCode{"AB12"}, std::nullopt}));
    EXPECT_EQ(rule, (net::StartRule{true, 2, 30000}));
  }
  {
    auto [p, rule] = net_harness_lobby(Opts{}.join("AB12").o, "secret");
    EXPECT_EQ(p, net::LobbyPlan(net::plan::Join{net::LobbyCode{"AB12"}, std::string("secret")}));
  }
  {
    auto [p, rule] = net_harness_lobby(Opts{}.create("Mine").start_at(0).o, std::nullopt);
    EXPECT_EQ(p, net::LobbyPlan(net::plan::Create{net::NewLobby{"Mine", std::nullopt, std::nullopt, 16, true}}));
    EXPECT_EQ(rule, (net::StartRule{true, 1, 0}));
  }
  {
    Opts opts = Opts{}.create("Mine").extra(R"({"mode":"doomsday"})").start_at(3);
    opts.o.test_players = {netem::NetProfile::Germany, netem::NetProfile::Us};
    auto [p, rule] = net_harness_lobby(opts.o, std::nullopt);
    const auto& create = std::get<net::plan::Create>(p);
    EXPECT_EQ(create.lobby.max_players, 8);
    ASSERT_TRUE(create.lobby.settings);
    EXPECT_EQ(create.lobby.settings->map, "world");
    EXPECT_EQ(create.lobby.settings->extra.dump(), R"({"mode":"doomsday"})");
    EXPECT_EQ(rule, (net::StartRule{true, 3, 3000}));
  }
  {
    Options netbot;
    netbot.netbot = true;
    auto [p, rule] = net_harness_lobby(netbot, std::nullopt);
    EXPECT_EQ(p, net::LobbyPlan(net::plan::Quick{}));
    EXPECT_FALSE(rule.on);
  }
}

// A Flag, Whiteout or Tour lobby whose extra brings no start points gets its
// map's, for the nations the map and the settings allow plus the players the
// host waits for; any other lobby keeps its extra as given.
TEST(NetHarness, ACreatedLobbyTakesItsMapsFixedStarts) {
  const fs::path maps = fs::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets" / "maps";
  std::ifstream in(maps / "switzerland" / "modes.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  game::install_map_modes("switzerland", game::read_map_modes(text.str(), "switzerland"));
  game::install_map_modes("atlantis", {});
  const auto [modes, map_nations] = game::cached_map_modes("switzerland");
  const auto places = [&, map_nations = map_nations](sim::Mode mode, u64 waited) {
    const auto starts = sim::modes::mode_places_by_detail(*modes, mode, static_cast<i32>(std::min<u64>(map_nations, 10) + waited), 0);
    return starts ? std::optional(sim::write_tour_section(*starts)) : std::nullopt;
  };
  const std::optional<json::Value> flag = places(sim::Mode::CaptureTheFlag, 3);
  ASSERT_TRUE(flag) << "the switzerland map places the flag mode's starts";
  const struct {
    const char* what;
    std::string map, extra;
    std::optional<u64> start_at;
    std::optional<json::Value> starts;  // none: the extra stays as given
  } cases[] = {
      {"flag", "switzerland", R"({"mode":"flag","nations":10})", 3, flag},
      {"flag, two waited for by default", "switzerland", R"({"mode":"flag","nations":10})", std::nullopt,
       places(sim::Mode::CaptureTheFlag, 2)},
      {"whiteout", "switzerland", R"({"mode":"whiteout","nations":10})", 3, places(sim::Mode::Whiteout, 3)},
      {"tour", "switzerland", R"({"mode":"tour","nations":10})", 3, places(sim::Mode::TourDeSuisse, 3)},
      {"flag with starts of its own", "switzerland", R"({"mode":"flag","starts":)" + flag->dump() + "}", 3, std::nullopt},
      {"doomsday", "switzerland", R"({"mode":"doomsday"})", 3, std::nullopt},
      {"classic", "switzerland", R"({"nations":10})", 3, std::nullopt},
      {"a map without mode data", "atlantis", R"({"mode":"flag"})", 3, std::nullopt},
  };
  for (const auto& k : cases) {
    Opts opts = Opts{}.create("Mine").extra(k.extra);
    opts.o.lobby_map = k.map;
    opts.o.start_at = k.start_at;
    auto [p, rule] = net_harness_lobby(opts.o, std::nullopt);
    const auto& create = std::get<net::plan::Create>(p);
    ASSERT_TRUE(create.lobby.settings) << k.what;
    json::Value expected = json::parse_tree(k.extra).value();
    if (k.starts) expected.set("starts", *k.starts);
    EXPECT_EQ(create.lobby.settings->extra, expected) << k.what;
  }
  game::install_map_modes("atlantis", {});
}

TEST_F(NetForms, ThePassComesTrimmedFromTheOptionOrItsFile) {
  std::ofstream(root() / "pass.txt") << "  s3cret\n";
  Options from_file;
  from_file.token_file = root() / "pass.txt";
  EXPECT_EQ(net_harness_pass(from_file).value(), "s3cret");
  Options given;
  given.token = " t ";
  EXPECT_EQ(net_harness_pass(given).value(), "t");
  EXPECT_EQ(net_harness_pass(Options{}).value(), "");
  Options missing;
  missing.token_file = root() / "none";
  const auto refused = net_harness_pass(missing);
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().message(), ::testing::StartsWith("could not read the pass from " + (root() / "none").string()));
}

}  // namespace
}  // namespace wq::app::testing
