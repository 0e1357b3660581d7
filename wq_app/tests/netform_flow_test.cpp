// The Multiplayer form's road into online play, with the game's empty default
// server: the texts that are saved and used, the form at the window's start,
// the write at suspend only when the file differs, the start record and the
// order of its refusals, and the Connect that saves and starts the client (on
// the test relay) or keeps the page with its sentence and writes nothing.

#include "wq_app/netrun/netform_flow.h"
#include "wq_app/seams/online.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "tools/relay/test_relay.h"
#include "wq_app/tests/headless_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_net/wire/client_key.h"
#include "wq_net/link/relay_link.h"

namespace wq::app::testing {
namespace {

using wq::test_support::LogCapture;

constexpr std::string_view NO_SERVER_TEXT = "Type the server's address: it starts with ws:// or wss://.";

class NetFormFlow : public HeadlessFixture {
 protected:
  fs::path file() const { return root() / "cfg" / "net.json"; }
  std::string read(const fs::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const fs::path& p, std::string_view text) const {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
};

TEST(NetFormTidy, SavesTheTextsAsTheyAreUsed) {
  const struct {
    const char* what;
    net::NetForm typed;
    net::NetForm tidy;
  } cases[] = {
      {"an empty server is the default", {"", "bob", "k"}, {"", "bob", "k"}},
      {"spaces only are the default", {"   ", "bob", "k"}, {"", "bob", "k"}},
      {"no scheme gets wss://", {" relay.example:9000 ", "bob", ""}, {"wss://relay.example:9000", "bob", ""}},
      {"ws:// stays as typed", {"ws://127.0.0.1:4000/", "bob", ""}, {"ws://127.0.0.1:4000/", "bob", ""}},
      {"another scheme passes tidying", {"http://relay/", "bob", ""}, {"http://relay/", "bob", ""}},
      {"the name is trimmed, the key kept", {"wss://r/", "  bob \t", " key "}, {"wss://r/", "bob", " key "}},
  };
  for (const auto& c : cases) EXPECT_EQ(tidy_net_form(c.typed), c.tidy) << c.what;
  EXPECT_EQ(normalise_server_address(""), "");
  EXPECT_EQ(normalise_server_address("a://b"), "a://b");
}

TEST_F(NetFormFlow, TheFormAtTheStartOpensItsServerFoldOnlyWithoutAServer) {
  EXPECT_EQ(net_form_file(Options{}, std::nullopt), std::nullopt) << "no folder, no file";
  EXPECT_EQ(net_form_file(Options{}, root()), root() / "net.json");
  Options given;
  given.net_config = file();
  EXPECT_EQ(net_form_file(given, root()), file());

  const NetFormPage none = load_net_form(std::nullopt);
  EXPECT_EQ(none.form, net::NetForm{});
  EXPECT_TRUE(none.advanced_open);
  EXPECT_FALSE(none.error);

  // A server written by hand without a scheme is shown as it is.
  write(file(), R"({"key":"","name":"Ada","server":"relay.example:9000"})");
  const NetFormPage read_back = load_net_form(file());
  EXPECT_EQ(read_back.form, (net::NetForm{"relay.example:9000", "Ada", ""}));
  EXPECT_FALSE(read_back.advanced_open);

  // The window's start reads the configuration from the --net-config file.
  const std::string key = net::make_client_key();
  write(file(), fmt::format(R"({{"key":"{}","name":"Ada","server":"wss://relay.example"}})", key));
  EXPECT_EQ(load_net_config(given), (NetConfig{"wss://relay.example", "Ada", key}));
}

TEST_F(NetFormFlow, TheFormIsRememberedOnlyWhenItDiffersFromTheFile) {
  NetFormPage page;
  page.form = {" relay.example ", " Ada ", ""};
  remember_net_form(page, std::nullopt);  // no file: nothing happens
  remember_net_form(page, file());
  EXPECT_EQ(read(file()), "{\n  \"key\": \"\",\n  \"name\": \"Ada\",\n  \"server\": \"wss://relay.example\"\n}\n");
  // The same texts: the file is left alone (a member of its own survives).
  write(file(), R"({"key":"","name":"Ada","server":"wss://relay.example","mine":1})");
  remember_net_form(page, file());
  EXPECT_THAT(read(file()), ::testing::HasSubstr("\"mine\""));
  // A changed name is written.
  page.form.name = "Bea";
  remember_net_form(page, file());
  EXPECT_THAT(read(file()), ::testing::HasSubstr("\"name\": \"Bea\""));
  // A file that cannot be written is a warning, nothing more.
  fs::create_directories(root() / "blocked" / "net.json.tmp");
  LogCapture log;
  remember_net_form(page, root() / "blocked" / "net.json");
  EXPECT_THAT(log.text(), ::testing::HasSubstr("could not remember the Multiplayer form in " +
                                               (root() / "blocked" / "net.json").string()));
}

TEST(NetFormSettings, RefusalsComeInTheirOrder) {
  const std::string key40(40, 'k');
  const struct {
    const char* what;
    net::NetForm form;
    std::string_view refusal;
  } cases[] = {
      {"no name before a bad server", {"http://x/", "", key40}, "Type your name."},
      {"a name of spaces", {"ws://x/", "   ", key40}, "Type your name."},
      {"a name too long", {"ws://x/", std::string(25, 'n'), key40}, "Your name must be 1 to 24 letters."},
      {"a key with a space at its end", {"ws://x/", "bob", key40 + " "}, "That key cannot be right: it is too long or has spaces."},
      {"no server", {"", "bob", key40}, NO_SERVER_TEXT},
      {"spaces for a server", {"   ", "bob", key40}, NO_SERVER_TEXT},
      {"a bad key before no server", {"", "bob", key40 + " "}, "That key cannot be right: it is too long or has spaces."},
      {"another scheme", {"http://x/", "bob", key40}, "The server address must start with ws:// or wss://."},
  };
  for (const auto& c : cases) {
    const Result<net::NetTarget> r = net_settings_from_options(c.form, Options{});
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error().message(), c.refusal) << c.what;
  }
}

TEST(NetFormSettings, TheStartRecordTakesTheTidiedFormAndTheCommandLine) {
  const std::string key40(40, 'k');
  Options o;
  const Result<net::NetTarget> plain = net_settings_from_options({"relay.example", " bob ", key40}, o);
  ASSERT_TRUE(plain) << plain.error().message();
  EXPECT_EQ(plain->server, "wss://relay.example");
  EXPECT_EQ(plain->name, "bob");
  EXPECT_EQ(plain->key, key40);
  EXPECT_EQ(plain->plan, net::LobbyPlan(net::plan::Browse{}));
  EXPECT_FALSE(plain->start_rule.on);
  EXPECT_FALSE(plain->keep_turn_hashes);
  EXPECT_TRUE(plain->record_replay) << "the match writes its own replay";

  o.hash_log = "h.log";
  o.no_replay = true;
  o.create_lobby = "Alps";
  o.start_at = 2;
  o.test_protocol = 3;
  const Result<net::NetTarget> given = net_settings_from_options({"ws://r/", "bob", ""}, o);
  ASSERT_TRUE(given);
  EXPECT_TRUE(given->keep_turn_hashes);
  EXPECT_FALSE(given->record_replay);
  EXPECT_EQ(given->test_protocol, 3);
  EXPECT_EQ(given->plan, net::LobbyPlan(net::plan::Browse{})) << "the page's Connect lets the player choose";
  const Result<net::NetTarget> started = net_settings_from_options({"ws://r/", "bob", ""}, o, true);
  ASSERT_TRUE(started);
  ASSERT_TRUE(std::holds_alternative<net::plan::Create>(started->plan));
  EXPECT_EQ(std::get<net::plan::Create>(started->plan).lobby.name, "Alps");
  EXPECT_EQ(started->start_rule, (net::StartRule{true, 2, 0}));
}

TEST_F(NetFormFlow, ARefusedConnectKeepsThePageAndWritesNothing) {
  NetFormPage page;
  page.form = {"http://relay/", "bob", ""};
  EXPECT_FALSE(connect_from_net_form(page, Options{}, file(), 0));
  EXPECT_EQ(page.error, "The server address must start with ws:// or wss://.");
  EXPECT_EQ(page.form.server, "http://relay/") << "what was typed stays";
  EXPECT_EQ(page.form.key.size(), net::CLIENT_KEY_CHARS) << "a key is made for the next try";
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(NetFormFlow, AConnectSavesTheFormAndStartsTheClient) {
  auto relay = test_relay::TestRelay::start(test_relay::RelayConfig{});
  ASSERT_TRUE(relay) << relay.error().message();
  {
    NetFormPage page;
    page.form = {"  " + (*relay)->address() + " ", " bob ", ""};
    page.error = "an old refusal";
    std::optional<net::OnlineSession> s = connect_from_net_form(page, Options{}, file(), 0);
    ASSERT_TRUE(s);
    EXPECT_FALSE(page.error);
    EXPECT_EQ(s->client.target.server, (*relay)->address());
    EXPECT_EQ(s->client.target.name, "bob");
    EXPECT_EQ(s->client.target.key, page.form.key);
    EXPECT_EQ(net::read_net_form(file()), (net::NetForm{(*relay)->address(), "bob", page.form.key}));
    EXPECT_TRUE((*relay)->wait_for_texts(0, 1, std::chrono::milliseconds(5000)));
    EXPECT_THAT((*relay)->texts(0).at(0), ::testing::HasSubstr("\"name\":\"bob\""));
    net::close_online_session(*s, std::chrono::milliseconds(500));
  }
  relay->reset();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (net::running_link_threads() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace
}  // namespace wq::app::testing

namespace wq::app::testing {
namespace {

TEST_F(NetFormFlow, TheFormFileIsFoundOnlyWhenItIsAFile) {
  const fs::path roaming = root() / "roam";
  const fs::path given = root() / "mine.json";
  const fs::path folder = root() / "a_folder";
  fs::create_directories(folder);
  EXPECT_EQ(net::find_net_file(std::nullopt, std::nullopt), std::nullopt) << "no data folder";
  EXPECT_EQ(net::find_net_file(std::nullopt, roaming), std::nullopt) << "no net.json yet";
  EXPECT_EQ(net::find_net_file(given, roaming), std::nullopt) << "the given file is missing";
  EXPECT_EQ(net::find_net_file(folder, roaming), std::nullopt) << "a folder is no file";
  write(roaming / "net.json", "{}");
  EXPECT_EQ(net::find_net_file(std::nullopt, roaming), roaming / "net.json");
  EXPECT_EQ(net::find_net_file(given, roaming), std::nullopt) << "a given path is not replaced by the roaming one";
  write(given, "{}");
  EXPECT_EQ(net::find_net_file(given, roaming), given);
}

}  // namespace
}  // namespace wq::app::testing
