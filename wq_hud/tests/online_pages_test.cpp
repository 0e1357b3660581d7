// The front end's online pages over the headless GUI, with staged session
// views: the Multiplayer form (its rows, the Advanced fold, Continue), the
// lobby list (its columns and rows, Join, the password prompt, the code row),
// the create page's frame, the status page, and the in-match net banner; and
// the rules these pages follow.
#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_game/maps/catalogue.h"
#include "wq_hud/areas/hud_areas.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/multiplayer.h"
#include "wq_hud/screens/net_banner.h"
#include "wq_net/client/netform.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/check.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using ui::WidgetType;
namespace st = net::session_status;
namespace la = lobby_action;

net::LobbyInfo lobby(u64 id, std::string name, u16 players, u16 max, bool locked = false, bool same_build = true,
                     net::LobbyStatus status = net::LobbyStatus::Waiting) {
  net::LobbyInfo l;
  l.id = id;
  l.name = std::move(name);
  l.host = "alice";
  l.players = players;
  l.max_players = max;
  l.map = "switzerland";
  l.status = status;
  l.locked = locked;
  l.same_build = same_build;
  l.version = "1.0.9";
  l.mode = "Classic";
  return l;
}

net::SessionView browsing(std::vector<net::LobbyInfo> lobbies = {}) {
  net::SessionView v;
  v.server = "ws://relay/";
  v.status = st::Browsing{};
  v.has_hello = true;
  v.lobbies = std::move(lobbies);
  return v;
}

class PagesHarness {
 public:
  explicit PagesHarness(ui::Vec2 screen = {1280, 720}) : h_(screen) {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.menu_page = 2;
    hud_.net = std::make_shared<LobbyUiState>();
  }
  LobbyUiState& net() { return *hud_.net; }
  Hud& hud() { return hud_; }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i)
      h_.frame_ctx([&](ui::Context& ctx) { run_menu_frame(ctx, hud_, static_cast<f32>(h_.runner().time()), actions_); });
  }
  void banner_frames(bool spawn_phase, int n = 2) {
    for (int i = 0; i < n; ++i) h_.frame_ctx([&](ui::Context& ctx) { draw_net_banner(ctx, hud_, spawn_phase, actions_); });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets) out.push_back(w.info.label);
    return out;
  }
  bool shows(std::string_view label) const {
    const std::vector<std::string> all = texts();
    return std::ranges::find(all, label) != all.end();
  }
  usize count(std::string_view label) const { return static_cast<usize>(std::ranges::count(texts(), label)); }
  const ui::WidgetReport* find(std::string_view label, usize nth = 0) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label && nth-- == 0) return &w;
    return nullptr;
  }
  void click(std::string_view label, usize nth = 0) {
    frames(1);  // a change of the last click lays the page out anew
    const ui::WidgetReport* w = find(label, nth);
    ASSERT_TRUE(w) << label << " in " << ::testing::PrintToString(texts());
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(1);
  }
  // The lobby requests pushed so far, in order.
  std::vector<LobbyAction> lobby_requests() const {
    std::vector<LobbyAction> out;
    for (const HudAction& a : actions_)
      if (const auto* l = std::get_if<hud_action::Lobby>(&a); l && l->request) out.push_back(l->request->action);
    return out;
  }
  usize leaves() const {
    return static_cast<usize>(
        std::ranges::count_if(actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::LeaveMatch>(a); }));
  }

  ui::testing::Harness h_;
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
};

// ---- the rules

// The poor-line label: the given width, its text in red at 12, and why the
// line is poor in its hover text.
TEST(NetBanner, ThePoorLineLabel) {
  ui::testing::Harness h{{600, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  h.runner().set_time_step(0.3);  // the pointer rests long enough for a hover text
  ui::Rect used;
  const auto frame = [&] {
    h.frame([&](ui::Ui& ui) {
      poor_line_label(ui, 180, "poor line");
      used = ui.min_rect();
    });
  };
  frame();
  const ui::WidgetReport* label = h.report(ui::WidgetType::Label, "poor line");
  ASSERT_TRUE(label);
  EXPECT_LE(used.width(), 180);
  EXPECT_FALSE(h.report(ui::WidgetType::Label, POOR_LINE_HOVER));
  h.move(label->rect.center());
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_TRUE(h.report(ui::WidgetType::Label, POOR_LINE_HOVER));
  EXPECT_EQ(POOR_LINE_HOVER,
            "Your game waits for turns now and then, and your orders land late. Nobody else waits for you: a poor line "
            "makes only your own game late.");
}

TEST(LobbyPageRules, WidthsHeightsNamesCodesAndCaps) {
  for (const auto& [available, width] : {std::pair{1000.0f, 960.0f}, {2000.0f, 1240.0f}, {900.0f, 884.0f}, {200.0f, 320.0f}})
    EXPECT_EQ(lobby_page_width(available), width) << available;
  EXPECT_EQ(lobby_footer_button_height(799), 44);
  EXPECT_EQ(lobby_footer_button_height(800), 48);

  const struct {
    std::string player;
    std::string name;
  } names[] = {{std::string(40, 'a'), std::string(32, 'a')},
               {"abcdefghij", "abcdefghij's game"},
               {"", "New lobby"},
               {"  ann  ", "ann's game"}};
  for (const auto& c : names) EXPECT_EQ(default_lobby_name(c.player), c.name) << c.player;

  const std::pair<std::string_view, std::string_view> codes[] = {
      {"ab-12 c", "AB12C"}, {"abcdefghijk", "ABCDEFGH"}, {"--", ""}, {"t1000", "T1000"}, {"é1x", "1X"}};
  for (const auto& [typed, code] : codes) EXPECT_EQ(normalise_lobby_code(typed), code) << typed;

  const struct {
    bool limits;
    u16 max_members;
    u16 cap;
  } caps[] = {{true, 1, 2}, {true, 2, 2}, {true, 12, 12}, {false, 4, 16}};
  for (const auto& c : caps) EXPECT_EQ(lobby_player_cap(c.limits, c.max_members), c.cap) << c.max_members;

  EXPECT_EQ(version_note(std::nullopt), "Velmora 1.0.14");
  EXPECT_EQ(version_note(42), "Velmora 1.0.14 · 42 ms");
}

TEST(LobbyPageRules, ThePageFollowsTheStatus) {
  net::LobbyState waiting;
  net::LobbyState playing;
  playing.status = net::LobbyStatus::Playing;
  const struct {
    const char* what;
    net::SessionStatus status;
    std::optional<net::LobbyState> lobby;
    bool page_open;
    LobbyPage page;
  } cases[] = {
      {"connected", st::Browsing{}, std::nullopt, false, LobbyPage::List},
      {"the create page open", st::Browsing{}, std::nullopt, true, LobbyPage::Create},
      {"connecting", st::Connecting{}, std::nullopt, true, LobbyPage::Status},
      {"a waiting lobby", st::Waiting{}, waiting, false, LobbyPage::Room},
      {"waiting with no lobby state yet", st::Waiting{}, std::nullopt, false, LobbyPage::Status},
      {"a lobby that plays", st::Waiting{}, playing, false, LobbyPage::Status},
      {"a failure", st::Failed{"x"}, std::nullopt, false, LobbyPage::Status},
  };
  for (const auto& c : cases) EXPECT_EQ(lobby_page_for(c.status, c.lobby, c.page_open), c.page) << c.what;
}

TEST(LobbyPageRules, TheStatusPageWords) {
  const struct {
    net::SessionStatus status;
    StatusLook look;
  } cases[] = {
      {st::Connecting{}, {"Connecting", "to ws://r/", false, "Cancel"}},
      {st::Browsing{}, {"Connected", "to ws://r/. Choose a lobby, or open one.", false, "Leave"}},
      {st::Reconnecting{1, 0, false}, {"Connection lost", "Connecting again (try 1)... Once back, you are in the waiting room again.", true, "Leave"}},
      {st::Ended{"The host left."}, {"Match over", "The host left.", false, "Leave"}},
      {st::Failed{"Refused."}, {"Not connected", "Refused.", true, "Leave"}},
      {st::Playing{}, {"Online", "", false, "Leave"}},
  };
  for (const auto& c : cases) EXPECT_EQ(status_look(c.status, "ws://r/", 0), c.look) << c.look.heading;
}

TEST(LobbyPageRules, ColumnsStatusWordsAndTheCreateButton) {
  for (const bool mode : {false, true}) {
    const std::vector<f32> columns = lobby_list_columns(1000, mode);
    ASSERT_EQ(columns.size(), mode ? 7u : 6u);
    f32 total = 0;
    for (const f32 c : columns) total += c;
    EXPECT_FLOAT_EQ(total + 16 * (columns.size() - 1), 1000) << "the columns and their gaps fill the list";
    EXPECT_EQ(columns[1], mode ? 120 : 140);
  }
  EXPECT_EQ(lobby_list_columns(100, false)[0], 16) << "the LOBBY column keeps 16";

  EXPECT_EQ(lobby_status_word(lobby(1, "a", 1, 8)), "waiting");
  EXPECT_EQ(lobby_status_word(lobby(1, "a", 8, 8)), "full");
  EXPECT_EQ(lobby_status_word(lobby(1, "a", 1, 8, false, true, net::LobbyStatus::Playing)), "playing");

  net::CreateLobbyForm form;
  form.name = "   ";
  EXPECT_FALSE(can_create(form));
  form.mode = 1;
  EXPECT_TRUE(can_create(form)) << "another mode names the lobby itself";
  form.mode = 0;
  form.name = "Mine";
  EXPECT_TRUE(can_create(form));

  form.name.clear();
  open_create_page(form, "bob");
  EXPECT_EQ(form.name, "bob's game");
  EXPECT_TRUE(form.create_open);
  form.name = "Typed";
  open_create_page(form, "bob");
  EXPECT_EQ(form.name, "Typed") << "a typed name stays";
}

// ---- the Multiplayer form

TEST(MultiplayerForm, ShowsItsRowsAndFoldAndContinueAsksToConnect) {
  PagesHarness h;
  h.net().form.advanced_open = true;  // no server to show: the game has none of its own
  h.frames(3);
  for (const std::string_view text : {"MULTIPLAYER", "NAME", "your name", NAME_NOTE.data(), "Advanced", "SERVER",
                                      "ws://host:port/", "Back", "Continue"})
    EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
  EXPECT_TRUE(h.shows(same_version_note()));
  EXPECT_EQ(same_version_note(), "Velmora 1.0.14: players meet only with the same version.");
  EXPECT_FALSE(h.shows("Use the Velmora server")) << "no built-in server to put back";
  EXPECT_FALSE(default_server_button_shown("ws://x/"));
  EXPECT_FALSE(default_server_notes_shown());

  h.click("Advanced");
  EXPECT_FALSE(h.net().form.advanced_open);
  EXPECT_FALSE(h.shows("SERVER")) << "the fold closes in the frame of the click";
  h.click("Advanced");
  EXPECT_TRUE(h.shows("SERVER"));

  h.click("Continue");
  EXPECT_EQ(std::ranges::count_if(h.actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::GoOnline>(a); }), 1);
  h.net().form.error = "Type your name.";
  h.frames();
  EXPECT_TRUE(h.shows("Type your name."));
  h.click("Back");
  EXPECT_EQ(h.hud_.menu_page, 0);
}

// Continue in rows of several widths: the version note only where 24 points
// are left beside it, and the button pressed either way.
TEST(MultiplayerForm, ContinueDropsTheVersionNoteOnANarrowRowAndStillPresses) {
  struct Case {
    f32 width;
    bool note;
  };
  for (const Case c : {Case{140, false}, Case{600, true}}) {
    ui::testing::Harness h({640, 120});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    bool pressed = false;
    auto body = [&](ui::Ui& ui) {
      ui::Ui row = ui.child_ui(ui::Rect::from_min_size({0, 0}, {c.width, 48}), ui::Layout::right_to_left(ui::Align::Center));
      continue_button(row, pressed);
    };
    h.frame(body);
    h.frame(body);
    const bool shown = std::ranges::any_of(h.last().platform_output.widgets,
                                           [](const ui::WidgetReport& w) { return w.info.label == same_version_note(); });
    EXPECT_EQ(shown, c.note) << c.width;
    const ui::WidgetReport* go = h.report(WidgetType::Button, "Continue");
    ASSERT_TRUE(go) << c.width;
    const ui::Pos2 at = go->rect.center();
    h.click(at, body);
    EXPECT_TRUE(pressed) << c.width;
  }
}

// The server row's button puts the game's own server back into the field, on
// a click or from the keyboard, 4 points below what stands above it; without
// either the field keeps what was typed.
TEST(MultiplayerForm, TheDefaultServerButtonPutsTheServerBack) {
  for (const bool by_key : {false, true}) {
    SCOPED_TRACE(by_key ? "by key" : "by click");
    ui::testing::Harness h({640, 120});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::string server = "ws://mine:9000/";
    f32 top = 0;
    auto body = [&](ui::Ui& ui) {
      top = ui.available_rect_before_wrap().min.y;
      default_server_button(ui, server);
    };
    h.frame(body);
    h.frame(body);
    const ui::WidgetReport* button = h.report(WidgetType::Button, "Use the Velmora server");
    ASSERT_TRUE(button);
    EXPECT_FLOAT_EQ(button->rect.min.y - top, 4);
    EXPECT_EQ(server, "ws://mine:9000/");
    if (by_key) {
      h.key(ui::keys::TAB);
      h.frame(body);
      h.key(ui::keys::ENTER);
      h.frame(body);
    } else {
      const ui::Pos2 at = button->rect.center();
      h.click(at, body);
    }
    EXPECT_EQ(server, std::string(net::DEFAULT_SERVER));
  }
}

// The server field is 242 wide with the paste button beside it, 316 without.
TEST(MultiplayerForm, TheServerFieldMakesRoomForThePasteButton) {
  for (const bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "with the paste button" : "without it");
    ui::testing::Harness h({800, 120});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::string server;
    f32 width = 0;
    auto body = [&](ui::Ui& ui) {
      ui.horizontal([&](ui::Ui& row) {
        const f32 left = row.available_rect_before_wrap().min.x;
        server_field(row, paste, server);
        width = row.min_rect().max.x - left;
      });
    };
    h.frame(body);
    h.frame(body);
    const ui::WidgetReport* button = h.report(WidgetType::Button, "Paste");
    EXPECT_EQ(button != nullptr, paste);
    if (paste) {
      ASSERT_TRUE(button);
      EXPECT_GT(button->rect.min.x, 242) << "the button stands after the field";
      EXPECT_LT(button->rect.min.x, 316) << "the field is narrower than without it";
    } else {
      EXPECT_NEAR(width, 316, 0.5f);
    }
  }
}

TEST(MultiplayerForm, TheExpanderKeepsItsWidthsAndTheLineItsPing) {
  const struct {
    f32 available, label, width;
  } cases[] = {{1000, 50, 120}, {1000, 200, 240}, {200, 300, 200}};
  for (const auto& c : cases) EXPECT_EQ(expander_width(c.available, c.label), c.width) << c.available << " " << c.label;
  EXPECT_EQ(version_ping_text(std::nullopt), "Velmora 1.0.14");
  EXPECT_EQ(version_ping_text(35), "Velmora 1.0.14 · 35 ms");
}

// ---- the lobby list

TEST(LobbyList, AnEmptyListSaysSoAndCountsNothing) {
  PagesHarness h;
  h.net().view = browsing();
  h.frames();
  EXPECT_TRUE(h.shows("MULTIPLAYER"));
  EXPECT_TRUE(h.shows("0"));
  EXPECT_TRUE(h.shows("Open lobbies"));
  EXPECT_TRUE(h.shows(NO_LOBBIES_TEXT));
  EXPECT_FALSE(h.shows("LOBBY")) << "no headers without lobbies";
  EXPECT_TRUE(h.shows("JOIN BY CODE"));
  EXPECT_TRUE(h.shows(CODE_NOTE));
  h.click("Leave the server");
  EXPECT_EQ(h.leaves(), 1u);
}

TEST(LobbyList, RowsShowTheirStateAndOnlyJoinableLobbiesHaveJoin) {
  for (const bool with_mode : {false, true}) {
    PagesHarness h;
    net::SessionView v = browsing({lobby(1, "Open", 2, 8), lobby(2, "Packed", 8, 8),
                                   lobby(3, "Busy", 2, 8, false, true, net::LobbyStatus::Playing),
                                   lobby(4, "Far", 1, 8, true, false)});
    if (with_mode) v.features = {0, 1};
    h.net().view = v;
    h.frames();
    EXPECT_TRUE(h.shows("4"));
    EXPECT_EQ(h.shows("MODE"), with_mode);
    for (const std::string_view head : {"LOBBY", "HOST", "PLAYERS", "MAP"}) EXPECT_TRUE(h.shows(head)) << head;
    // The chips' words in the toolkit's tag capitals, the join cell's as they are.
    EXPECT_EQ(h.count("FULL"), 1u);
    EXPECT_EQ(h.count("full"), 1u);
    EXPECT_EQ(h.count("PLAYING"), 1u);
    EXPECT_EQ(h.count("playing"), 1u);
    EXPECT_EQ(h.count("WAITING"), 2u);
    EXPECT_EQ(h.count("OTHER VERSION"), 1u);
    EXPECT_EQ(h.count("Join"), 2u) << "the open lobby's and the code row's";
    EXPECT_FALSE(h.shows("Join...")) << "a locked lobby of another build cannot be joined";
    EXPECT_TRUE(h.shows("8 / 8"));
    h.click("Join");
    const std::vector<LobbyAction> sent = h.lobby_requests();
    ASSERT_EQ(sent.size(), 1u);
    const auto& join = std::get<la::Join>(sent[0]);
    EXPECT_EQ(std::get<la::ById>(join.target).id, 1u);
    EXPECT_FALSE(join.password);
  }
}

// A lobby of another build carries the newer-version line while the update
// check offers a build that reaches the lobby's version, with the update's
// answer; a relay that lists no versions leaves the line on whenever an update
// is offered.
TEST(LobbyList, ALobbyOfAnotherBuildOffersTheNewerVersion) {
  struct Case {
    const char* what;
    std::string version;
    bool listed;
    std::optional<std::string> release;
    bool line;
  };
  const Case cases[] = {
      {"a newer lobby the release reaches", "99.1", true, "99.1", true},
      {"a newer lobby than the release", "99.2", true, "99.1", false},
      {"an older lobby", "0.9", true, "99.1", false},
      {"no newer release found", "99.1", true, std::nullopt, false},
      {"a relay that does not list versions", "99.1", false, "99.1", true},
  };
  const std::string line = "Velmora 99.1 is out. Get the newest version.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PagesHarness h;
    if (c.release) {
      h.hud_.update_section.checker = platform::new_update_checker(std::string("https://dl.example/version.json"));
      platform::store_update_status(*h.hud_.update_section.checker.status,
                                    platform::update_status::Newer{{*c.release, "abc1234", 0, "https://dl.example/v.exe"}});
    }
    net::LobbyInfo far = lobby(2, "Far", 1, 8, false, false);
    far.version = c.version;
    net::SessionView v = browsing({lobby(1, "Open", 2, 8), far});
    if (c.listed) v.features = {1};
    h.net().view = v;
    h.frames(3);
    EXPECT_EQ(h.count(line), c.line ? 1u : 0u) << "only the other build's row";
    EXPECT_EQ(h.shows("Download"), c.line) << "no launcher: the update is a download";
  }
}

// The map of an installed folder goes by its display name, any other by its id.
TEST(LobbyList, TheMapCellNamesAnInstalledMapAndShowsAnyOtherByItsId) {
  const std::optional<std::filesystem::path> old_root = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                     "assets");
  {
    PagesHarness h;
    h.hud_.map_folders = {"switzerland", "world"};
    net::LobbyInfo far = lobby(2, "Far", 1, 8);
    far.map = "atlantis";
    h.net().view = browsing({lobby(1, "Open", 2, 8), far});
    h.frames();
    ASSERT_NE(game::map_display_name("switzerland"), "switzerland");
    EXPECT_TRUE(h.shows(game::map_display_name("switzerland")));
    EXPECT_FALSE(h.shows("switzerland"));
    EXPECT_TRUE(h.shows("atlantis"));
  }
  platform::set_unpacked_assets_root(old_root);
}

// The create page's mode card reads the page's whole map list, as the room does:
// Classic's MAPS row names the map it leaves out.
TEST(CreatePage, TheModeCardCountsTheMapsOfThePage) {
  const std::optional<std::filesystem::path> old_root = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                     "assets");
  {
    PagesHarness h;
    h.hud_.map_folders = {"blacksea", "britannia", "egypt", "europe", "greece",
                          "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};
    h.net().view = browsing();
    h.net().lobby.create_form.create_open = true;
    h.frames(3);
    EXPECT_TRUE(h.shows(fmt::format("9 maps: all but {} (Outside Threat)",
                                    game::map_display_name("switzerlandneighbours"))))
        << ::testing::PrintToString(h.texts());
    EXPECT_FALSE(h.shows("All 9 maps"));
  }
  platform::set_unpacked_assets_root(old_root);
}

// The Join buttons are framed controls inside their own rows, and a name
// (with or without its lock) stands level with its row's other cells.
TEST(LobbyList, JoinButtonsAndNamesStandInTheirRows) {
  PagesHarness h;
  h.net().view = browsing({lobby(5, "First", 1, 8), lobby(6, "Second", 2, 8, true)});
  h.frames();
  const struct {
    const char* name;
    const char* players;
    const char* join;
  } cases[] = {{"First", "1 / 8", "Join"}, {"Second", "2 / 8", "Join..."}};
  for (const auto& c : cases) {
    const ui::WidgetReport* name = h.find(c.name);
    const ui::WidgetReport* players = h.find(c.players);
    ASSERT_TRUE(name && players) << c.name << " in " << ::testing::PrintToString(h.texts());
    EXPECT_NEAR(name->rect.min.y, players->rect.min.y, 1) << c.name;
    const ui::WidgetReport* join = nullptr;
    for (usize i = 0; const ui::WidgetReport* w = h.find(c.join, i); ++i)
      if (w->rect.max.y > name->rect.min.y - 8 && w->rect.min.y < name->rect.min.y + 36) join = w;
    ASSERT_TRUE(join) << c.join << " beside " << c.name;
    EXPECT_NEAR(join->rect.height(), 24, 0.5f) << c.join;
    EXPECT_GE(join->rect.min.y, name->rect.min.y - 8) << c.join << " stands above its row";
    // The controls stand on the line of the row's texts, not below it.
    EXPECT_NEAR(join->rect.center().y, name->rect.center().y, 2) << c.join;
    const ui::WidgetReport* chip = nullptr;
    for (usize i = 0; const ui::WidgetReport* w = h.find("WAITING", i); ++i)
      if (w->rect.max.y > name->rect.min.y - 8 && w->rect.min.y < name->rect.min.y + 36) chip = w;
    ASSERT_TRUE(chip) << "the status chip beside " << c.name;
    EXPECT_NEAR(chip->rect.center().y, name->rect.center().y, 2) << "the status chip beside " << c.name;
  }
}

TEST(LobbyList, ThePasswordPromptOpensMovesAndSendsWhatWasTyped) {
  PagesHarness h;
  h.net().view = browsing({lobby(5, "First", 1, 8, true), lobby(6, "Second", 1, 8, true)});
  h.frames();
  EXPECT_EQ(h.count("Join..."), 2u);
  h.click("Join...");
  EXPECT_EQ(h.net().lobby.password_prompt, (std::pair<u64, std::string>{5, ""}));
  EXPECT_TRUE(h.shows("Password"));
  EXPECT_TRUE(h.shows("password"));
  h.click("Cancel");
  EXPECT_FALSE(h.net().lobby.password_prompt);

  h.click("Join...");
  h.net().lobby.password_prompt->second = "  ";
  h.frames();
  h.click("Join", 0);
  const std::vector<LobbyAction> sent = h.lobby_requests();
  ASSERT_EQ(sent.size(), 1u);
  const auto& join = std::get<la::Join>(sent[0]);
  EXPECT_EQ(std::get<la::ById>(join.target).id, 5u);
  EXPECT_EQ(join.password, "  ") << "the prompt sends the password exactly as typed";
  EXPECT_TRUE(h.net().lobby.password_prompt) << "the prompt stays open";
  h.click("Join...");
  EXPECT_EQ(h.net().lobby.password_prompt, (std::pair<u64, std::string>{6, ""})) << "moved, its text dropped";
}

TEST(LobbyList, TheCodeRowSendsTheNormalisedCode) {
  const struct {
    std::string typed, password;
    std::optional<std::string> code;
    std::optional<std::string> sent_password;
  } cases[] = {
      {"ab-12 c", "", "AB12C", std::nullopt},
      {"abcdefghijk", " pw ", "ABCDEFGH", "pw"},
      {"xy12z", "   ", "XY12Z", std::nullopt},
      {"--", "pw", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    PagesHarness h;
    h.net().view = browsing();
    h.net().join_code_text = c.typed;
    h.net().join_code_password = c.password;
    h.frames();
    const ui::WidgetReport* join = h.find("Join");
    ASSERT_TRUE(join);
    EXPECT_EQ(join->info.enabled, c.code.has_value()) << c.typed;
    h.click("Join");
    if (!c.code) {
      EXPECT_TRUE(h.lobby_requests().empty()) << c.typed;
      continue;
    }
    const std::vector<LobbyAction> requests = h.lobby_requests();
    ASSERT_EQ(requests.size(), 1u) << c.typed;
    const auto& sent = std::get<la::Join>(requests[0]);
    ASSERT_TRUE(std::holds_alternative<la::ByCode>(sent.target)) << c.typed;
    EXPECT_EQ(std::get<la::ByCode>(sent.target).code, *c.code);
    EXPECT_EQ(sent.password, c.sent_password) << c.typed;
    EXPECT_EQ(h.net().join_code_text, c.typed) << "the field keeps its text";
  }
}

TEST(LobbyList, ANoticeStandsAboveTheList) {
  PagesHarness h;
  net::SessionView v = browsing();
  v.notice = net::Notice{"Wrong password for that lobby.", "lobby.password", 0};
  h.net().view = v;
  h.frames();
  EXPECT_TRUE(h.shows("Wrong password for that lobby."));
}

// ---- the create page and the status page

TEST(CreatePage, OpensWithTheDefaultNameAndAsksForTheLobby) {
  PagesHarness h;
  h.net().form.form.name = " bob ";
  net::SessionView v = browsing();
  v.limits.max_members = 12;
  h.net().view = v;
  h.frames();
  h.click("Create lobby");
  EXPECT_TRUE(h.net().lobby.create_form.create_open);
  h.frames();
  EXPECT_TRUE(h.shows(CREATE_TITLE));
  const ui::WidgetReport* open = h.find("Create lobby");
  ASSERT_TRUE(open);
  EXPECT_TRUE(open->info.enabled);
  h.click("Create lobby");
  const std::vector<LobbyAction> requests = h.lobby_requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& create = std::get<la::Create>(requests[0]);
  EXPECT_EQ(create.lobby.name, "bob's game");
  EXPECT_EQ(create.lobby.max_players, 8);
  EXPECT_TRUE(create.lobby.is_public);
  EXPECT_FALSE(create.lobby.password);
  EXPECT_TRUE(h.net().lobby.create_setup);

  h.click("Cancel");
  EXPECT_FALSE(h.net().lobby.create_form.create_open);
}

// Opening the page from the list lightens a saved set-up too heavy for a
// phone-class device (and says so on the page), and starts with the mode's
// rules closed, whatever the layout.
TEST(CreatePage, OpeningItLightensAHeavySetUpOnAPhoneTier) {
  const struct {
    game::GpuTier tier;
    bool lightened;
  } cases[] = {{game::GpuTier::Pc, false}, {game::GpuTier::Mobile, true}};
  // The maps' sizes come from the source tree's maps, wherever the test runs.
  const std::optional<std::filesystem::path> old_root = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                     "assets");
  for (const auto& c : cases) {
    PagesHarness h;
    h.hud().tier = c.tier;
    h.hud().match_choices.map = "world";
    h.hud().match_choices.resolution = sim::Resolution::Full;
    h.hud().how_open = true;
    h.net().view = browsing();
    h.frames();
    h.click("Create lobby");
    EXPECT_TRUE(h.net().lobby.create_form.create_open);
    EXPECT_EQ(h.net().heavy_note, c.lightened) << static_cast<int>(c.tier);
    EXPECT_EQ(h.hud().match_choices.map, c.lightened ? "europe" : "world");
    EXPECT_FALSE(h.hud().how_open);
  }
  platform::set_unpacked_assets_root(old_root);
}

TEST(CreatePage, AGreyButtonAsksForAName) {
  PagesHarness h;
  h.net().view = browsing();
  h.net().lobby.create_form.create_open = true;
  h.net().lobby.create_form.name = "   ";
  h.frames();
  h.click("Create lobby");
  EXPECT_TRUE(h.lobby_requests().empty());
}

TEST(StatusPage, ShowsTheStatusAndItsButton) {
  const struct {
    net::SessionStatus status;
    std::string heading, button;
  } cases[] = {{st::Connecting{}, "Connecting", "Cancel"},
               {st::Reconnecting{2, 0, false}, "Connection lost", "Leave"},
               {st::Ended{"Bye."}, "Match over", "Leave"}};
  for (const auto& c : cases) {
    PagesHarness h;
    net::SessionView v = browsing();
    v.status = c.status;
    h.net().view = v;
    h.frames();
    EXPECT_TRUE(h.shows("VELMORA"));
    EXPECT_TRUE(h.shows(c.heading)) << c.heading << " in " << ::testing::PrintToString(h.texts());
    h.click(c.button);
    EXPECT_EQ(h.leaves(), 1u) << c.heading;
  }
}

TEST(WaitingCard, ClockAndData) {
  const struct {
    u64 since, now;
    std::string clock;
  } clocks[] = {{5000, 1000, "0:00"}, {0, 61500, "1:01"}, {1000, 126000, "2:05"}, {0, 999, "0:00"}};
  for (const auto& c : clocks) EXPECT_EQ(waiting_card_clock(c.since, c.now), c.clock) << c.now;

  net::SessionView v = browsing();
  v.status = st::Connecting{};
  WaitingCard card = waiting_card_for(v, 0);
  EXPECT_EQ(card.title, "Connecting");
  EXPECT_FALSE(card.show_status);
  EXPECT_FALSE(card.lobby);
  v.status = st::Waiting{7, {{3, "alice"}, {7, "bob"}}, 100};
  card = waiting_card_for(v, 0);
  ASSERT_TRUE(card.lobby);
  EXPECT_EQ(card.lobby->own, 7);
  EXPECT_EQ(card.lobby->since_ms, 100u);
  EXPECT_EQ(card.lobby->members.size(), 2u);
  EXPECT_EQ(card.status, "Enough players are in.");
}

TEST(WaitingCard, DrawsTheTitleThenTheSubtitleOrTheMembersAndTheWait) {
  const WaitingCardLobby two{{{3, "alice"}, {7, "bob"}}, 7, 1000};
  const struct {
    std::string what;
    std::optional<WaitingCardLobby> lobby;
    bool show_status;
    u64 now;
    std::vector<std::string> shown, absent;
  } cases[] = {
      {"first state: no status", std::nullopt, false, 0, {"Title", "Sub"}, {"Note", "In the match"}},
      {"second state: the status", std::nullopt, true, 0, {"Title", "Sub", "Note"}, {"In the match"}},
      {"in a lobby", two, false, 126000, {"Title", "In the match", "1. alice", "2. bob (you)", "Waiting 2:05 · Note"},
       {"Sub"}},
      {"wait from the future", two, false, 0, {"Waiting 0:00 · Note"}, {}},
      {"own id not a member", WaitingCardLobby{{{3, "alice"}}, 9, 0}, false, 0, {"1. alice"}, {"2. bob (you)"}},
  };
  for (const auto& c : cases) {
    ui::testing::Harness h({640, 480});
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const WaitingCard card{.subtitle = "Sub", .title = "Title", .title_colour = ui::AMBER, .lobby = c.lobby,
                           .show_status = c.show_status, .status = "Note", .now_ms = c.now};
    h.frame([&](ui::Ui& ui) { match_card_panel(ui, card); });
    std::vector<std::string> texts;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) texts.push_back(w.info.label);
    for (const std::string& t : c.shown)
      EXPECT_NE(std::ranges::find(texts, t), texts.end()) << c.what << ": " << t << " in " << ::testing::PrintToString(texts);
    for (const std::string& t : c.absent) EXPECT_EQ(std::ranges::find(texts, t), texts.end()) << c.what << ": " << t;
  }
}

TEST(StatusPage, WaitingWithoutTheRoomListsTheMatch) {
  PagesHarness h;
  net::SessionView v = browsing();
  v.status = st::Waiting{7, {{3, "alice"}, {7, "bob"}}, 1000};
  v.made_ms = 126000;
  h.net().view = v;
  h.frames();
  for (const std::string_view t :
       {"Waiting for players", "In the match", "1. alice", "2. bob (you)", "Waiting 2:05 · Enough players are in.", "Leave"})
    EXPECT_TRUE(h.shows(t)) << t << " in " << ::testing::PrintToString(h.texts());
}

// ---- the net banner

TEST(NetBanner, ItsLookFollowsTheStatus) {
  const struct {
    net::SessionStatus status;
    std::optional<BannerLook> look;
  } cases[] = {
      {st::Playing{}, std::nullopt},
      {st::Starting{}, BannerLook{"Starting", "Everyone is in. The first turn is on its way.", false, false, false}},
      {st::Reconnecting{1, 0, true},
       BannerLook{"Connection lost", "Connecting again (try 1)... The match goes on until you are back.", true, true, false}},
      {st::Desync{40, 1, 2}, BannerLook{"Out of sync at turn 40", "1 of 2 players agree", true, true, true}},
      {st::Ended{"Won."}, BannerLook{"Match over", "Won.", false, false, true}},
      {st::Failed{"Gone."}, BannerLook{"Not connected", "Gone.", true, true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(banner_look(c.status, "ws://r/", 0), c.look);
  EXPECT_EQ(banner_top(true, std::nullopt), 140);
  EXPECT_EQ(banner_top(false, std::nullopt), 12);
  EXPECT_EQ(banner_top(false, 1.5f), 102);
}

TEST(NetBanner, DrawsOnlyWithASessionSitsLowerUnderTheGateAndLeaves) {
  PagesHarness h;
  h.hud_.net.reset();
  h.banner_frames(false);
  EXPECT_TRUE(h.texts().empty());

  h.hud_.net = std::make_shared<LobbyUiState>();
  net::SessionView v = browsing();
  v.status = st::Reconnecting{1, 0, true};
  h.net().view = v;
  h.banner_frames(false);
  const ui::WidgetReport* open = h.find("Connection lost");
  ASSERT_TRUE(open);
  EXPECT_FALSE(h.shows("Leave"));
  EXPECT_EQ(h.leaves(), 0u);
  const f32 top = open->rect.min.y;
  h.banner_frames(true, 3);
  ASSERT_TRUE(h.find("Connection lost"));
  EXPECT_FLOAT_EQ(h.find("Connection lost")->rect.min.y - top, 128) << "140 instead of 12 under an open gate";

  v.status = st::Ended{"The match is over."};
  h.net().view = v;
  h.banner_frames(false);
  const ui::WidgetReport* leave = h.find("Leave");
  ASSERT_TRUE(leave);
  h.h_.move(leave->rect.center());
  h.banner_frames(false, 1);
  h.h_.press(leave->rect.center());
  h.banner_frames(false, 1);
  h.h_.release(leave->rect.center());
  h.banner_frames(false, 1);
  EXPECT_EQ(h.leaves(), 1u);
}

}  // namespace
}  // namespace wq::hud
