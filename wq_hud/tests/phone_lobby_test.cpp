// The online pages of the phone layout over the headless GUI with staged
// session views (the name page, the lobby list with its cards, Join by code,
// the create form, the room's tabs and bar), and the rules behind them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "wq_base/json.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/frame/menu.h"
#include "wq_hud/front/home/layout.h"
#include "wq_hud/front/home/phone.h"
#include "wq_hud/front/home/phone_lobby.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/lobbyteams.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/lobby/panel_layout.h"
#include "wq_hud/front/pages/create_page.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/lobby_room.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/check.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/scroll_area.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/touch_timing.h"

namespace wq::hud {
namespace {

namespace st = net::session_status;
namespace la = lobby_action;

net::LobbyState phone_room(std::vector<net::LobbyMember> members, u16 host, u16 you) {
  net::LobbyState l;
  l.id = 7;
  l.code = "AB12C";
  l.name = "Alps";
  l.is_public = true;
  l.max_players = 8;
  l.host = host;
  l.you = you;
  l.members = std::move(members);
  l.settings.map = "switzerland";
  return l;
}

net::SessionView phone_waiting(net::LobbyState lobby) {
  net::SessionView v;
  v.server = "ws://relay/";
  v.status = st::Waiting{};
  v.has_hello = true;
  v.limits.chat_chars = 200;
  v.lobby = std::move(lobby);
  return v;
}

net::SessionView phone_browsing(std::vector<net::LobbyInfo> lobbies) {
  net::SessionView v;
  v.server = "ws://relay/";
  v.status = st::Browsing{};
  v.has_hello = true;
  v.lobbies = std::move(lobbies);
  return v;
}

const std::vector<net::LobbyMember> PHONE_THREE{{1, "alice", false}, {2, "bob", false}, {3, "cy", false}};

// The menu frame in the phone layout at 914 x 411 and scale 1.
class PhonePagesHarness {
 public:
  explicit PhonePagesHarness(ui::Vec2 screen = {914, 411}) : h_(screen), old_root_(platform::unpacked_assets_root()) {
    platform::set_unpacked_assets_root(std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() /
                                       "assets");
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    hud_.menu_page = 2;
    hud_.layout_class = 2;
    hud_.touch_scale = 1.0f;
    hud_.net = std::make_shared<LobbyUiState>();
    hud_.map_folders = {"switzerland", "europe", "blacksea"};
  }
  ~PhonePagesHarness() { platform::set_unpacked_assets_root(old_root_); }
  PhonePagesHarness(const PhonePagesHarness&) = delete;
  PhonePagesHarness& operator=(const PhonePagesHarness&) = delete;

  void show(net::SessionView view) { hud_.net->view = std::move(view); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i)
      h_.frame_ctx([&](ui::Context& ctx) { run_menu_frame(ctx, hud_, static_cast<f32>(h_.runner().time()), actions_); });
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets) out.push_back(w.info.label);
    return out;
  }
  bool shows(std::string_view label) const { return find(label) != nullptr; }
  const ui::WidgetReport* find(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }
  void click(std::string_view label) {
    frames(1);
    const ui::WidgetReport* w = find(label);
    ASSERT_TRUE(w) << label << " in " << ::testing::PrintToString(texts());
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frames(1);
    h_.press(at);
    frames(1);
    h_.release(at);
    frames(1);
    copied_on_release = h_.last().platform_output.copied_text;
    // The frame after the release draws what the press changed.
    frames(1);
  }
  void type_in(std::string_view field, std::string_view text) {
    click(field);
    h_.runner().push_event(ui::event::Text{std::string(text)});
    frames(1);
  }
  template <class T>
  std::vector<T> requests_of() const {
    std::vector<T> out;
    for (const HudAction& a : actions_)
      if (const auto* l = std::get_if<hud_action::Lobby>(&a); l && l->request)
        if (const T* t = std::get_if<T>(&l->request->action)) out.push_back(*t);
    return out;
  }
  usize count_of_leave_match() const {
    return static_cast<usize>(
        std::ranges::count_if(actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::LeaveMatch>(a); }));
  }

  // The menu frame sets the thread's touch wording from the touch scale; the
  // harness leaves it as it found it, for the tests that run after it.
  ui::CellScope<bool> touch_flag_{ui::touch_layout_flag(), ui::touch_layout_flag()};
  ui::testing::Harness h_;
  std::optional<std::filesystem::path> old_root_;
  Hud hud_ = new_hud({}, {}, true);
  HudActions actions_;
  std::string copied_on_release;
};

void expect_all_shown(const PhonePagesHarness& h, std::initializer_list<std::string_view> labels) {
  for (std::string_view text : labels) EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
}

// ---- the rules

TEST(PhoneLobbyRules, RoomStateFollowsTheLobbyAndTheChat) {
  const net::LobbyState lobby = phone_room(PHONE_THREE, 1, 1);
  const std::vector<net::ServerChat> theirs{{2, "bob", "hi"}};
  const std::vector<net::ServerChat> mine{{1, "alice", "hi"}};
  const std::vector<net::ServerChat> command{{2, "bob", "/team shuffle"}};
  const std::vector<net::ServerChat> newer{{2, "bob", "hi"}, {3, "cy", "yo"}};
  LobbyUiState net;
  // A new lobby opens on Players with what is there seen: no dot.
  net.room_tab = 1;
  EXPECT_FALSE(room_state_step(net, lobby, theirs));
  EXPECT_EQ(net.room_lobby_id, std::optional<u64>(7));
  EXPECT_EQ(net.room_tab, 0);
  const struct {
    const char* what;
    u8 tab;
    const std::vector<net::ServerChat>* chat;
    bool dot;
  } cases[] = {
      {"the line seen on entry", 0, &theirs, false},
      {"a newer line from someone else", 0, &newer, true},
      {"the Chat tab sees it", 1, &newer, false},
      {"back on Players it stays seen", 0, &newer, false},
      {"the player's own line", 2, &mine, false},
      {"a team command is never a line", 0, &command, false},
  };
  for (const auto& c : cases) {
    net.room_tab = c.tab;
    EXPECT_EQ(room_state_step(net, lobby, *c.chat), c.dot) << c.what;
  }
  // Another lobby resets the tab.
  net.room_tab = 1;
  net::LobbyState other = lobby;
  other.id = 8;
  EXPECT_FALSE(room_state_step(net, other, newer));
  EXPECT_EQ(net.room_tab, 0);
}

TEST(PhoneLobbyRules, HeaderTabsAndCopyTexts) {
  EXPECT_EQ(copy_button_label(std::nullopt, 5), "Copy");
  EXPECT_EQ(copy_button_label(4.0, 5.9), "Copied");
  EXPECT_EQ(copy_button_label(4.0, 6.0), "Copy");
  net::LobbyState lobby = phone_room(PHONE_THREE, 1, 1);
  EXPECT_EQ(room_tab_labels(lobby), (std::array<std::string, 3>{"Players 3/8", "Chat", "Match"}));
  EXPECT_EQ(lobby_chip_texts(lobby), (std::vector<std::string>{"PUBLIC", "Classic"}));
  lobby.is_public = false;
  lobby.locked = true;
  lobby.settings.extra = json::parse_tree(R"({"mode":"doomsday"})").value();
  EXPECT_EQ(lobby_chip_texts(lobby), (std::vector<std::string>{"PRIVATE", "PASSWORD", "Doomsday"}));
  lobby.settings.extra = json::parse_tree(R"({"mode":7})").value();
  EXPECT_EQ(lobby_chip_texts(lobby).back(), "Classic") << "unreadable settings read as Classic";
  EXPECT_EQ(lobby_finders_text(true), "Listed for everyone; the code finds it too.");
  EXPECT_EQ(lobby_finders_text(false), "Not listed: give the code to whoever you want in.");
}

TEST(PhoneLobbyRules, SideChipHoverTexts) {
  struct Case {
    const char* what;
    SideChip chip;
    std::optional<std::string_view> hint;
    bool all_fit;
    bool touch;
    std::optional<std::string> hover;
  };
  const Case cases[] = {
      {"a team names its colour", {1, 1, "Blue", false}, std::nullopt, false, false, "Blue"},
      {"the fourth team is Purple", {1, 3, "Purple", false}, std::nullopt, false, false, "Purple"},
      {"so is the fifth", {1, 4, "Purple", false}, std::nullopt, false, false, "Purple"},
      {"all chips fit: no colour word", {1, 0, "Red", false}, std::nullopt, true, false, std::nullopt},
      {"touch: no colour word", {1, 0, "Red", false}, std::nullopt, false, true, std::nullopt},
      {"the hint follows the colour", {1, 2, "Green", false}, "Only the host moves players", true, true,
       "Green: Only the host moves players"},
      {"Random shows the hint", {0, 0, "Random", true}, "Only the host moves players", false, false,
       "Only the host moves players"},
      {"Random without a hint shows nothing", {0, 0, "Random", true}, std::nullopt, false, false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(side_chip_hover(c.chip, c.hint, c.all_fit, c.touch), c.hover) << c.what;
}

// The picker row: "Random" and one chip per team, the current choice marked;
// a click on another chip gives that choice, on the chosen one nothing, and
// with a hint the row is greyed and takes no click.
TEST(PhoneLobbyRules, ThePickerRowGivesTheChoiceClicked) {
  struct Case {
    const char* name;
    usize teams;
    bool numbered;
    u8 team;
    std::optional<std::string_view> hint;
    std::vector<std::string> labels;
    std::string_view chosen;
    std::string_view clicked;
    std::optional<std::pair<u8, u8>> gives;
  };
  const Case cases[] = {
      {"two teams, Blue clicked", 2, false, 0, std::nullopt, {"Random", "Red", "Blue"}, "Random", "Blue",
       std::pair<u8, u8>{1, 1}},
      {"Random clicked", 3, true, 2, std::nullopt, {"Random", "Red", "Blue", "Green"}, "Green", "Random",
       std::pair<u8, u8>{0, 0}},
      {"the chosen chip again", 2, true, 0, std::nullopt, {"Random", "Red", "Blue"}, "Red", "Red", std::nullopt},
      {"at most four teams", 6, true, 3, std::nullopt, {"Random", "Red", "Blue", "Green", "Purple"}, "Purple",
       "Red", std::pair<u8, u8>{1, 0}},
      {"a hint greys the row", 2, false, 0, "Only the host moves players", {"Random", "Red", "Blue"}, "Random",
       "Blue", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::testing::Harness h{{600, 200}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    std::optional<std::pair<u8, u8>> got;
    const auto body = [&](ui::Ui& ui) {
      if (auto picked = team_picker_row(ui, true, 1, c.teams, c.numbered, c.team, c.hint)) got = picked;
    };
    h.frame(body);
    std::vector<std::string> labels;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) {
      if (w.info.typ != ui::WidgetType::SelectableLabel) continue;
      labels.push_back(w.info.label);
      EXPECT_EQ(w.info.selected, w.info.label == c.chosen) << w.info.label;
      EXPECT_EQ(w.info.enabled, !c.hint) << w.info.label;
    }
    EXPECT_EQ(labels, c.labels);
    const ui::WidgetReport* target = h.report(ui::WidgetType::SelectableLabel, c.clicked);
    ASSERT_TRUE(target);
    h.click(target->rect.center(), body);
    EXPECT_EQ(got, c.gives);
  }
}

TEST(PhoneLobbyRules, TheCodeNoteGoesBesideTheCaptionOnlyWhenItFits) {
  EXPECT_TRUE(lobby_code_note_beside(300, 200, 80, 8));   // 200 + 16 + 80 + 4 = 300
  EXPECT_FALSE(lobby_code_note_beside(299, 200, 80, 8));
}

// The code panel over the headless GUI in a panel of the given width.
struct CodePanelHarness {
  explicit CodePanelHarness(f32 width) : width_(width) {
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  }
  void frame(const net::LobbyState& lobby) {
    h.frame([&](ui::Ui& ui) {
      ui::Ui panel = ui.child_ui({{20, 20}, {20 + width_, 300}}, ui::Layout::top_down(ui::Align::Min));
      lobby_code_panel(panel, width_, 12, 12, lobby, copy_memory);
    });
  }
  const ui::WidgetReport* find(std::string_view label) const {
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }
  ui::testing::Harness h;
  f32 width_;
  std::optional<f64> copy_memory;
};

TEST(PhoneLobbyPages, TheCodePanelSaysWhoFindsTheLobbyAndCopiesTheCode) {
  constexpr std::string_view PRIVATE_NOTE = "Not listed: give the code to whoever you want in.";
  net::LobbyState lobby = phone_room(PHONE_THREE, 1, 1);
  lobby.is_public = false;
  struct Case {
    const char* what;
    f32 width;
    bool beside;
  };
  for (const Case c : {Case{"wide", 700, true}, Case{"narrow", 260, false}}) {
    CodePanelHarness p(c.width);
    p.frame(lobby);
    p.frame(lobby);
    const ui::WidgetReport* caption = p.find("LOBBY CODE");
    const ui::WidgetReport* note = p.find(PRIVATE_NOTE);
    ASSERT_TRUE(caption && note && p.find("AB12C") && p.find("Copy")) << c.what;
    EXPECT_EQ(note->rect.min.y >= caption->rect.max.y, !c.beside) << c.what;
  }
  lobby.is_public = true;
  CodePanelHarness p(700);
  p.frame(lobby);
  p.frame(lobby);
  ASSERT_TRUE(p.find("Listed for everyone; the code finds it too."));
  const ui::Pos2 at = p.find("Copy")->rect.center();
  p.h.move(at);
  p.frame(lobby);
  p.h.press(at);
  p.frame(lobby);
  p.h.release(at);
  p.frame(lobby);
  EXPECT_EQ(p.h.last().platform_output.copied_text, "AB12C");
  ASSERT_TRUE(p.copy_memory.has_value());
  p.frame(lobby);
  EXPECT_TRUE(p.find("Copied"));
}

// Classic's players row on the create form: "you included" stays beside the
// stepper while the width holds it and 252 points more, else it goes under the
// row; a count above the cap is shown (and kept) clamped to it.
TEST(PhoneLobbyPages, ThePlayersNoteGoesUnderTheStepperWhenItDoesNotFit) {
  struct Case {
    const char* what;
    f32 width;
    bool beside;
  };
  for (const Case c : {Case{"wide", 500, true}, Case{"narrow", 300, false}}) {
    ui::testing::Harness h;
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    net::CreateLobbyForm form;
    form.max_players = 40;
    const auto frame = [&] {
      h.frame([&](ui::Ui& ui) {
        ui::Ui panel = ui.child_ui({{10, 10}, {10 + c.width, 290}}, ui::Layout::top_down(ui::Align::Min));
        players_row(panel, form, 1, 12);
      });
    };
    frame();
    frame();
    const ui::WidgetReport* caption = h.report(ui::WidgetType::Label, "Players");
    const ui::WidgetReport* note = h.report(ui::WidgetType::Label, "you included");
    ASSERT_TRUE(caption && note) << c.what;
    EXPECT_EQ(note->rect.min.y >= caption->rect.max.y, !c.beside) << c.what;
    EXPECT_EQ(form.max_players, 12) << c.what;
    EXPECT_TRUE(h.report(ui::WidgetType::Slider, "Players 12")) << c.what << ": the count stepper shows the clamped count";
  }
}

// The phone's cards (32 characters) and the desktop list (64) name a lobby's
// map the same way.
TEST(PhoneLobbyRules, ALobbyMapIsNamedByItsNameWhenInstalledElseAsSent) {
  const std::filesystem::path assets = std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets";
  const std::optional<std::filesystem::path> old = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(assets);
  const std::vector<std::string> local{"switzerland", "europe"};
  const std::string long_name = "atlantis\x01" + std::string(80, 'a');
  const struct {
    std::string map;
    usize limit;
    std::string shown;
    std::string_view why;
  } cases[] = {
      {"switzerland", 32, "Switzerland", "an installed map by its display name"},
      {"switzerland", 64, "Switzerland", "the same on the desktop list"},
      {"atlantis", 32, "atlantis", "a map this game lacks keeps the relay's name"},
      {long_name, 32, "atlantis" + std::string(23, 'a'), "the first 32 characters, without the control among them"},
      {long_name, 64, "atlantis" + std::string(55, 'a'), "the desktop list's 64"},
      {"blacksea", 32, "blacksea", "only the maps the game offers are looked up"},
  };
  for (const auto& k : cases) EXPECT_EQ(lobby_map_text(k.map, local, k.limit), k.shown) << k.why;
  platform::set_unpacked_assets_root(old);
}

TEST(PhoneLobbyRules, CardPlayersLineAndHeavyMaps) {
  const net::LobbyInfo lobby{.id = 1, .name = "A", .host = "alice", .players = 3, .max_players = 8};
  EXPECT_EQ(lobby_card_players_line(lobby), "3 / 8 players \u00b7 host alice");
  struct Case {
    u8 tier;
    u64 tiles;
    bool heavy;
  };
  const Case cases[] = {{0, 3'000'000, false}, {0, 3'000'001, true},  {TIER_PHONE, 2'000'000, false},
                        {TIER_BUDGET_PHONE, 1'500'000, false}, {TIER_BUDGET_PHONE, 1'500'001, true}};
  for (const Case& c : cases) EXPECT_EQ(lobby_map_heavy(c.tier, c.tiles), c.heavy) << int{c.tier} << " " << c.tiles;
}

TEST(PhoneLobbyRules, NumberDiscs) {
  ui::testing::Harness h;
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  ui::Rect zero, widest;
  h.frame([&](ui::Ui& ui) {
    zero = number_disc(ui.painter(), {100, 100}, 12, 14, 0, ui::LIGHT_TEXT, ui::CONTROL_FILL);
    widest = number_disc(ui.painter(), {100, 200}, 4, 14, 18446744073709551615ull, ui::LIGHT_TEXT, ui::CONTROL_FILL);
  });
  EXPECT_NEAR(zero.center().x, 100, 0.5f);
  EXPECT_NEAR(zero.center().y, 100, 0.5f);
  EXPECT_GT(widest.width(), 10 * zero.width()) << "all twenty digits, whatever the radius";
  EXPECT_NEAR(widest.center().x, 100, 0.5f);
}

TEST(PhoneLobbyRules, RoomRectsScaleAndStayInside) {
  const ui::Rect wide{{0, 0}, {3000, 800}};
  const LobbyRoomRects r = lobby_room_rects(wide, 1);
  EXPECT_FLOAT_EQ(r.column.width(), 920);
  EXPECT_FLOAT_EQ(r.column.center().x, 1500);
  EXPECT_FLOAT_EQ(r.header.height(), 56);
  EXPECT_FLOAT_EQ(r.tabs.height(), 46);
  EXPECT_FLOAT_EQ(r.content.min.y, 8 + 56 + 54);
  EXPECT_FLOAT_EQ(r.content.max.y, 732);
  EXPECT_FLOAT_EQ(r.bar.min.x, 0);
  EXPECT_FLOAT_EQ(r.bar.height(), 64);
  // Layout class 1 is 1.2 times layout class 2 at the same touch scale.
  const LobbyRoomRects a = lobby_room_rects(wide, phone_page_scale(1.5f, 2));
  const LobbyRoomRects b = lobby_room_rects(wide, phone_page_scale(1.5f, 1));
  EXPECT_NEAR(b.header.height(), 1.2f * a.header.height(), 1e-3);
  EXPECT_NEAR(b.bar.height(), 1.2f * a.bar.height(), 1e-3);
  // A low screen keeps the content from turning inside out.
  const LobbyRoomRects low = lobby_room_rects({{0, 0}, {400, 100}}, 1);
  EXPECT_GE(low.content.height(), 0);
}

TEST(PhoneLobbyRules, JoinByCodeRequests) {
  const struct {
    const char* code;
    const char* password;
    std::optional<std::string> sent;
    std::optional<std::string> pass;
  } cases[] = {
      {"ab-1 2c", "", "AB12C", std::nullopt},
      {"abcdefghij", "pw", "ABCDEFGH", "pw"},
      {"AB12C", "   ", "AB12C", std::nullopt},
      {" - ", "pw", std::nullopt, std::nullopt},
      {"", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<la::Join> join = join_code_request(c.code, c.password);
    ASSERT_EQ(join.has_value(), c.sent.has_value()) << c.code;
    if (!join) continue;
    EXPECT_EQ(std::get<la::ByCode>(join->target).code, *c.sent) << c.code;
    EXPECT_EQ(join->password, c.pass) << c.code;
  }
  // One row from max(396 s + 2 Paste + Join, 600 s).
  EXPECT_TRUE(join_code_one_row(700, 72, 160, 1));
  EXPECT_FALSE(join_code_one_row(699, 72, 160, 1));
  EXPECT_FALSE(join_code_one_row(599, 10, 10, 1));
  EXPECT_TRUE(join_code_one_row(600, 10, 10, 1));
}

TEST(PhoneLobbyRules, CardsJoinOnlyWaitingLobbiesOfThisBuildWithRoom) {
  net::LobbyInfo open{.id = 1, .players = 2, .max_players = 8, .same_build = true};
  net::LobbyInfo full = open;
  full.players = 8;
  net::LobbyInfo playing = open;
  playing.status = net::LobbyStatus::Playing;
  net::LobbyInfo other = open;
  other.same_build = false;
  const std::pair<const net::LobbyInfo*, bool> cases[] = {{&open, true}, {&full, false}, {&playing, false}, {&other, false}};
  for (const auto& [lobby, joinable] : cases) EXPECT_EQ(lobby_card_joinable(*lobby), joinable) << lobby->players;
}

TEST(PhoneLobbyRules, FieldRowWidthsAndSmallLayouts) {
  const std::vector<f32> none;
  EXPECT_FLOAT_EQ(field_row_field_width(500, none, 1), 408) << "all but the caption column and a gap";
  const std::vector<f32> two{72, 160};
  EXPECT_FLOAT_EQ(field_row_field_width(500, two, 1), 500 - 92 - 80 - 168);
  EXPECT_FLOAT_EQ(field_row_field_width(200, two, 2), 240) << "the field keeps 120 s";
  f32 cursor = 100;
  EXPECT_TRUE(row_piece_rects({}, cursor, 50, 20, 4).empty());
  EXPECT_FLOAT_EQ(cursor, 100) << "no pieces leave the cursor";
  const auto pieces = row_piece_rects({{1, 10}, {2, 20}}, cursor, 50, 20, 4);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].first, 1);
  EXPECT_EQ(pieces[1].first, 2);
  EXPECT_EQ(pieces[0].second, (ui::Rect{{100, 40}, {110, 60}}));
  EXPECT_EQ(pieces[1].second, (ui::Rect{{114, 40}, {134, 60}}));
  EXPECT_FLOAT_EQ(cursor, 138) << "one gap past the last piece";
  const GridCell cell{2, 1, 2};
  const std::vector<ui::Rect> grid = grid_cell_rects(std::span(&cell, 1), {0, 0}, 100, 40, 8);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0], (ui::Rect{{216, 48}, {424, 88}}));
}

// The field column starts 92 points times the scale right of the caller's
// left edge, keeps its top, and hands back what its contents returned; the
// caller goes on below it.
TEST(PhoneLobbyRules, TheIndentedColumnStartsAtTheFieldColumn) {
  ui::testing::Harness h;
  for (const f32 s : {1.0f, 2.0f}) {
    h.frame([&](ui::Ui& ui) {
      const ui::Rect outer = ui.available_rect_before_wrap();
      const ui::Rect inner = indented_column(ui, s, [](ui::Ui& column) {
        column.allocate_exact_size({40, 30}, ui::Sense::hover());
        return column.max_rect();
      });
      EXPECT_FLOAT_EQ(inner.min.x, outer.min.x + 92 * s) << s;
      EXPECT_FLOAT_EQ(inner.min.y, outer.min.y) << s;
      EXPECT_FLOAT_EQ(inner.max.x, outer.max.x) << s;
      EXPECT_GE(ui.available_rect_before_wrap().min.y, outer.min.y + 30) << s;
    });
  }
}

TEST(PhoneLobbyRules, TheAdvancedLabelNamesATypedServer) {
  const std::string sixty(60, 'x');
  const struct {
    std::string server;
    bool open;
    std::string label;
  } cases[] = {
      {"", false, "Advanced"},
      {"   ", false, "Advanced"},
      {"ws://127.0.0.1:7000/", false, "Advanced \u00b7 server ws://127.0.0.1:7000/"},
      {"ws://127.0.0.1:7000/", true, "Advanced"},
      {"  127.0.0.1:7000 ", false, "Advanced \u00b7 server wss://127.0.0.1:7000"},
      {sixty, false, "Advanced \u00b7 server wss://" + std::string(42, 'x') + "\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(advanced_label(c.server, c.open), c.label) << c.server;
}

// The server card's button: its label alone (no second line), at least 96
// wide at any scale, and its tap handed back to the page.
TEST(PhoneLobbyRules, TheServerButtonHandsItsTapToThePage) {
  for (const f32 s : {0.5f, 1.0f, 2.0f}) {
    ui::testing::Harness h{{800, 600}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    int taps = 0;
    const auto body = [&](ui::Ui& ui) { taps += server_button(ui, s).clicked() ? 1 : 0; };
    h.settle(body);
    const ui::WidgetReport* button = h.report(WidgetType::Button, "Use the Velmora server");
    ASSERT_TRUE(button) << s;
    EXPECT_GE(button->rect.width(), 96) << s;
    EXPECT_EQ(taps, 0) << s;
    h.click(button->rect.center(), body);
    EXPECT_EQ(taps, 1) << s;
  }
}

// ---- the pages

TEST(PhoneLobbyPages, TheNamePageShowsItsCardsAndTheAdvancedPart) {
  PhonePagesHarness h;
  h.hud_.net->form.form.server = "  127.0.0.1:7000 ";
  h.frames(3);
  expect_all_shown(h, {"Multiplayer", TYPE_NAME_LINE, "Name", NAME_NOTE, "Advanced \u00b7 server wss://127.0.0.1:7000",
                       "Back", "Continue"});
  EXPECT_FALSE(h.shows("Server")) << "the Advanced part starts closed";
  h.click("Advanced \u00b7 server wss://127.0.0.1:7000");
  expect_all_shown(h, {"Advanced", "Server", "Paste"});
  // A refused Connect shows its sentence in the red box.
  h.hud_.net->form.error = "Your name must be 1 to 24 letters.";
  h.frames(2);
  EXPECT_TRUE(h.shows("Your name must be 1 to 24 letters."));
  h.click("Continue");
  EXPECT_EQ(std::ranges::count_if(h.actions_, [](const HudAction& a) { return std::holds_alternative<hud_action::GoOnline>(a); }), 1);
}

// At 640 points the Advanced part's Server field starts under the footer; when
// it takes the focus the page scrolls it into view above the footer.
TEST(PhoneLobbyPages, AFocusedFieldScrollsIntoView) {
  PhonePagesHarness h({640, 360});
  h.hud_.net->form.form.server = "ws://127.0.0.1:7000/";
  h.hud_.net->form.advanced_open = true;
  h.frames(3);
  const auto field_and_footer = [&] {
    const ui::WidgetReport* back = h.find("Back");
    std::optional<ui::Rect> field;
    for (const ui::WidgetReport& w : h.h_.last().platform_output.widgets)
      if (w.id == ui::Id::make("phone_net_server")) field = w.rect;
    return std::pair{field, back ? std::optional(back->rect) : std::nullopt};
  };
  const auto [before, footer] = field_and_footer();
  ASSERT_TRUE(before && footer);
  ASSERT_GT(before->max.y, footer->min.y) << "the field starts under the footer";
  h.h_.ctx().request_focus(ui::Id::make("phone_net_server"));
  h.frames(4);
  const auto [after, footer_after] = field_and_footer();
  ASSERT_TRUE(after && footer_after);
  EXPECT_LE(after->max.y, footer_after->min.y) << "the focused field stands above the footer";
  EXPECT_GE(after->min.y, 0.0f);
}

TEST(PhoneLobbyPages, TheMultiplayerCardOpensTheNamePageWithAdvancedClosed) {
  for (const auto& [server, open] : {std::pair{"ws://127.0.0.1:7000/", false}, {"", true}}) {
    PhonePagesHarness h;
    h.hud_.menu_page = 0;
    h.hud_.net->form.form.server = server;
    h.hud_.net->form.advanced_open = true;
    h.frames(3);
    h.click("Multiplayer");
    EXPECT_EQ(h.hud_.menu_page, 2);
    // Without a server the part stays open: there is nothing else to go online with.
    EXPECT_EQ(h.hud_.net->form.advanced_open, open) << server;
  }
}

TEST(PhoneLobbyPages, AnEmptyListSaysSoAndTheBarLeavesTheServer) {
  PhonePagesHarness h;
  h.show(phone_browsing({}));
  h.frames(3);
  expect_all_shown(h, {"Multiplayer", "0", "Open lobbies", "\u00b7 the list is live", NO_LOBBIES_TEXT,
                       "Leave the server", "Create lobby", "Join by code"});
  // The line stands in the page's body, between the header and the bar.
  const ui::WidgetReport* none = h.find(NO_LOBBIES_TEXT);
  const ui::WidgetReport* count = h.find("Open lobbies");
  ASSERT_TRUE(none && count);
  EXPECT_GT(none->rect.center().y, count->rect.max.y + 20);
  EXPECT_LT(none->rect.center().y, 411 - 68 - 20);
  const ui::WidgetReport* leave = h.find("Leave the server");
  ASSERT_TRUE(leave);
  EXPECT_GE(leave->rect.width(), 150);
  h.click("Leave the server");
  EXPECT_EQ(h.count_of_leave_match(), 1u);
}

TEST(PhoneLobbyPages, TheConnectionPageShowsTheStatusCardAndItsOneButtonLeaves) {
  const struct {
    net::SessionStatus status;
    std::string heading, button;
  } cases[] = {{st::Connecting{}, "Connecting", "Cancel"},
               {st::Reconnecting{2, 0, false}, "Connection lost", "Leave"},
               {st::Ended{"Bye."}, "Match over", "Leave"}};
  for (const auto& c : cases) {
    PhonePagesHarness h;
    net::SessionView v = phone_browsing({});
    v.status = c.status;
    h.show(v);
    h.frames(2);
    expect_all_shown(h, {"Multiplayer", c.heading, c.button});
    const ui::WidgetReport* heading = h.find(c.heading);
    ASSERT_TRUE(heading);
    EXPECT_GT(heading->rect.min.y, 8 + 44) << "the card lies in the body, under the title band";
    const ui::WidgetReport* button = h.find(c.button);
    ASSERT_TRUE(button);
    EXPECT_GE(button->rect.width(), 110) << c.button;
    h.click(c.button);
    EXPECT_EQ(h.count_of_leave_match(), 1u) << c.heading;
  }
}

// Out of the waiting phase the panel gives the message, and after it the
// status line in every phase but the first.
TEST(PhoneLobbyPages, TheStatusPanelAddsTheStatusLineAfterConnecting) {
  const struct {
    net::SessionStatus status;
    bool status_line;
  } cases[] = {{st::Connecting{}, false}, {st::Ended{"Bye."}, true}, {st::Failed{"Refused."}, true}};
  for (const auto& c : cases) {
    ui::testing::Harness h{{600, 400}};
    ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    net::SessionView v = phone_browsing({});
    v.status = c.status;
    const MatchWaitPanel panel{.message = "The message.", .headline = "Heading", .scale = 1,
                               .colour = ui::AMBER, .view = v, .status = "The status."};
    h.frame([&](ui::Ui& ui) { match_wait_panel(ui, panel); });
    EXPECT_NE(h.report(ui::WidgetType::Label, "The message."), nullptr) << c.status_line;
    EXPECT_EQ(h.report(ui::WidgetType::Label, "The status.") != nullptr, c.status_line) << c.status_line;
  }
}

// While the match waits for its players the status panel lists the seats,
// the own one marked, and how long the wait has run.
TEST(PhoneLobbyPages, TheWaitingPanelListsTheSeatsAndTheTimeWaited) {
  struct Clock {
    u64 since, now;
    const char* text;
  };
  for (const Clock& c : {Clock{1000, 126000, "2:05"}, Clock{5000, 1000, "0:00"}, Clock{0, 59999, "0:59"}})
    EXPECT_EQ(match_wait_clock(c.since, c.now), c.text) << c.since << " " << c.now;
  PhonePagesHarness h;
  net::SessionView v = phone_browsing({});
  v.status = st::Waiting{2, {{1, "alice"}, {2, "bob"}}, 1000};
  v.made_ms = 126000;
  h.show(v);
  h.frames(2);
  expect_all_shown(h, {"Multiplayer", "In the match", "1. alice", "2. bob (you)", "Waiting 2:05 · Enough players are in.",
                       "Leave"});
}

TEST(PhoneLobbyPages, CardsJoinAndTheLockedOnesAskForThePassword) {
  // A page tall enough for the second card's prompt above the page's bar.
  PhonePagesHarness h({914, 600});
  net::LobbyInfo open{.id = 11, .name = "Open one", .host = "bob", .players = 2, .max_players = 8, .map = "switzerland",
                      .same_build = true};
  net::LobbyInfo locked = open;
  locked.id = 12;
  locked.name = "Locked one";
  locked.locked = true;
  h.show(phone_browsing({open, locked}));
  h.frames(3);
  expect_all_shown(h, {"2", "Open one", "Locked one", "Switzerland \u00b7 2 / 8 players \u00b7 host bob"});
  EXPECT_TRUE(h.shows(LOBBY_HEAVY_NOTE)) << "Switzerland is 2396 x 1400 tiles at full detail";
  // Only the visible Join buttons: the first card's sends at once.
  h.click("Join");
  ASSERT_EQ(h.requests_of<la::Join>().size(), 1u);
  EXPECT_EQ(std::get<la::ById>(h.requests_of<la::Join>()[0].target).id, 11u);
  EXPECT_EQ(h.requests_of<la::Join>()[0].password, std::nullopt);
  // The locked card's Join opens its prompt; Cancel closes it without a request.
  h.hud_.net->lobby.password_prompt = std::pair<u64, std::string>{12, "pw"};
  h.frames(2);
  expect_all_shown(h, {"Cancel"});
  h.click("Cancel");
  EXPECT_FALSE(h.hud_.net->lobby.password_prompt);
  EXPECT_EQ(h.requests_of<la::Join>().size(), 1u);
}

TEST(PhoneLobbyPages, JoinByCodeSendsTheNormalisedCode) {
  PhonePagesHarness h;
  h.show(phone_browsing({}));
  h.frames(2);
  h.click("Join by code");
  ASSERT_TRUE(h.hud_.net->join_code_open);
  expect_all_shown(h, {"Join by code", "CODE", "password, if it has one", CODE_NOTE});
  h.hud_.net->join_code_text = "ab-1 2c";
  h.frames(2);
  // The card's Join is the last "Join" drawn.
  const auto& widgets = h.h_.last().platform_output.widgets;
  const ui::WidgetReport* join = nullptr;
  for (const ui::WidgetReport& w : widgets)
    if (w.info.label == "Join") join = &w;
  ASSERT_TRUE(join);
  const ui::Pos2 at = join->rect.center();
  h.h_.move(at);
  h.frames(1);
  h.h_.press(at);
  h.frames(1);
  h.h_.release(at);
  h.frames(2);
  ASSERT_EQ(h.requests_of<la::Join>().size(), 1u);
  EXPECT_EQ(std::get<la::ByCode>(h.requests_of<la::Join>()[0].target).code, "AB12C");
}

TEST(PhoneLobbyPages, JoinByCodeGivesWayToAnOpenPasswordPrompt) {
  PhonePagesHarness h;
  net::LobbyInfo locked{.id = 12, .name = "Locked one", .host = "bob", .players = 2, .max_players = 8,
                        .map = "switzerland", .locked = true, .same_build = true};
  h.show(phone_browsing({locked}));
  h.frames(2);
  h.click("Join by code");
  h.hud_.net->join_code_text = "ab12c";
  // The section stands above the list: its Join is the first drawn.
  const auto section_join_width = [&] {
    h.frames(2);
    for (const ui::WidgetReport& w : h.h_.last().platform_output.widgets)
      if (w.info.label == "Join") return w.rect.width();
    return 0.0f;
  };
  const f32 alone = section_join_width();
  h.hud_.net->lobby.password_prompt = std::pair<u64, std::string>{12, ""};
  const f32 beside_prompt = section_join_width();
  // At touch scale 1.
  EXPECT_GE(alone, 160 - 0.5f);
  EXPECT_LT(beside_prompt, alone);
  EXPECT_GE(beside_prompt, 96 - 0.5f);
}

TEST(PhoneLobbyPages, TheCreateFormNamesItsChoices) {
  // A tall phone, so that the whole form lies above the bar.
  PhonePagesHarness h({914, 1000});
  h.hud_.net->form.form.name = "alice";
  h.show(phone_browsing({}));
  h.frames(2);
  h.click("Create lobby");
  ASSERT_TRUE(h.hud_.net->lobby.create_form.create_open);
  h.frames(2);
  expect_all_shown(h, {"Create lobby", "Cancel", "Name", "Who sees it", "Public", "Private",
                       "Listed for everyone on the server.", "Password", "Optional. Anyone joining must type it.",
                       "Players", "you included", "Mode"});
  EXPECT_FALSE(h.shows("Open lobbies")) << "the form stands in for the list";
  EXPECT_FALSE(h.shows("Join by code")) << "neither the code card nor its bar button";
  h.click("Private");
  EXPECT_TRUE(h.shows("Not listed: only those you give the code to find it."));
  h.click("Doomsday");
  EXPECT_EQ(h.hud_.net->lobby.create_form.mode, 1);
  expect_all_shown(h, {"alice \u00b7 Doomsday", MODE_NAMES_LOBBY_TEXT, HOW_THIS_MODE_WORKS});
  h.click("Cancel");
  EXPECT_FALSE(h.hud_.net->lobby.create_form.create_open);
}

// The create page's mode card reads the page's whole map list, as the room
// does (Classic's MAPS row names the map it leaves out), and keeps room for
// its picture.
TEST(PhoneLobbyPages, TheCreatePagesModeCardCountsTheMapsOfThePageAndShowsTheMap) {
  const std::filesystem::path assets = std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets";
  const std::optional<std::filesystem::path> old = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(assets);
  {
    PhonePagesHarness h({914, 1000});
    h.hud_.map_folders = {"blacksea", "britannia", "egypt", "europe", "greece",
                          "switzerland", "switzerlandneighbours", "usa", "world", "yugoslavia"};
    h.hud_.net->form.form.name = "alice";
    h.show(phone_browsing({}));
    h.frames(2);
    h.click("Create lobby");
    h.frames(3);
    EXPECT_TRUE(h.shows(fmt::format("9 maps: all but {} (Outside Threat)", game::map_display_name("switzerlandneighbours"))))
        << ::testing::PrintToString(h.texts());
    EXPECT_FALSE(h.shows("All 9 maps"));
    // The card grows by its rule rows: the map's picture keeps its height
    // above them instead of shrinking to a strip.
    const ui::WidgetReport* blurb = h.find("The normal game.");
    const ui::WidgetReport* win = h.find("WIN");
    ASSERT_TRUE(blurb && win) << ::testing::PrintToString(h.texts());
    EXPECT_GT(win->rect.min.y - blurb->rect.min.y, 100) << "the rows start under the picture";
  }
  platform::set_unpacked_assets_root(old);
}

TEST(PhoneLobbyPages, TheModeStripChoosesTheModeAndSaysWhatCannotBeChosen) {
  PhonePagesHarness h({914, 1000});
  h.hud_.net->form.form.name = "alice";
  h.show(phone_browsing({}));
  h.frames(2);
  h.click("Create lobby");
  h.frames(2);
  expect_all_shown(h, {"Classic", "Doomsday", "Whiteout", "Capture the flag", "Tour de Suisse", "Natural disasters",
                       "Outside Threat"});
  EXPECT_FALSE(h.shows("Coming soon")) << "no notice before a tap";
  // The strip's tiles stand in one row, 100 high.
  const ui::WidgetReport* classic = h.find("Classic");
  const ui::WidgetReport* threat = h.find("Outside Threat");
  ASSERT_TRUE(classic && threat);
  EXPECT_FLOAT_EQ(classic->rect.height(), 100);
  EXPECT_FLOAT_EQ(threat->rect.min.y, classic->rect.min.y);
  // The mode's rules close when another mode is chosen.
  h.hud_.net->mode_rules_open = true;
  h.click("Whiteout");
  EXPECT_EQ(h.hud_.net->lobby.create_form.mode, 2);
  EXPECT_FALSE(h.hud_.net->mode_rules_open);
  expect_all_shown(h, {"alice \u00b7 Whiteout", "Whiteout is for 2\u20138 players, you included"});
  EXPECT_EQ(h.hud_.match_choices.mode, sim::Mode::Classic) << "the set-up page's record is only lent to the strip";
  // A mode that is not live yet keeps the form's mode and says so under the strip.
  h.click("Natural disasters");
  EXPECT_EQ(h.hud_.net->lobby.create_form.mode, 2);
  EXPECT_TRUE(h.shows("Coming soon")) << ::testing::PrintToString(h.texts());
}

// The mode's rules open in the mode panel, under the mode's card, and close
// with their "Back".
TEST(PhoneLobbyPages, TheCreatePagesRulesStandUnderTheModesCard) {
  const std::filesystem::path assets = std::filesystem::path(WQ_TEST_DATA).parent_path().parent_path().parent_path() / "assets";
  const std::optional<std::filesystem::path> old = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(assets);
  {
    PhonePagesHarness h({914, 2400});
    h.show(phone_browsing({}));
    h.frames(2);
    h.click("Create lobby");
    h.frames(2);
    h.click("Doomsday");  // Classic's card has no rules to open
    EXPECT_FALSE(h.shows(RULES_BACK));
    h.hud_.net->mode_rules_open = true;
    h.frames(3);
    const ui::WidgetReport* back = h.find(RULES_BACK);
    const ui::WidgetReport* strip = h.find("Whiteout");
    ASSERT_TRUE(back && strip) << ::testing::PrintToString(h.texts());
    EXPECT_GT(back->rect.min.y, strip->rect.max.y) << "in the panel, under the strip and the card";
    h.click(RULES_BACK);
    EXPECT_FALSE(h.hud_.net->mode_rules_open);
    EXPECT_FALSE(h.shows(RULES_BACK));
  }
  platform::set_unpacked_assets_root(old);
}

TEST(PhoneLobbyPages, AFingerDragsTheCreatePageToItsLowerPart) {
  PhonePagesHarness h;
  ui::apply_touch_timing(h.h_.ctx(), true);
  h.show(phone_browsing({}));
  h.frames(2);
  h.click("Create lobby");
  h.frames(2);
  const ui::WidgetReport* strip = h.find("Doomsday");
  ASSERT_TRUE(strip);
  const ui::Rect before = strip->rect;
  EXPECT_GT(before.max.y, 411 - 68) << "the strip starts under the bar";
  // From the form's "Who sees it" caption 250 up, a frame a step.
  const ui::WidgetReport* caption = h.find("Who sees it");
  ASSERT_TRUE(caption);
  const ui::Pos2 from = caption->rect.center();
  h.h_.move(from);
  h.h_.press(from);
  h.frames(1);
  for (f32 y = from.y - 10; y >= from.y - 250; y -= 40) {
    h.h_.move({from.x, y});
    h.frames(1);
  }
  h.h_.move({from.x, from.y - 250});
  h.frames(1);
  h.h_.release({from.x, from.y - 250});
  h.frames(2);
  strip = h.find("Doomsday");
  ASSERT_TRUE(strip);
  // The content followed the finger from the step that left a tap's reach.
  EXPECT_FLOAT_EQ(strip->rect.min.y, before.min.y - 240);
  EXPECT_LT(strip->rect.max.y, 411 - 68) << "the strip stands above the bar";
  EXPECT_EQ(h.hud_.net->lobby.create_form.mode, 0) << "the drag chose nothing";
  EXPECT_TRUE(h.hud_.net->lobby.create_form.is_public) << "nor did it tap a chip on its way";
}

TEST(PhoneLobbyPages, ALobbyOfAnotherBuildSaysWhichAndNamesTheUpdate) {
  const std::string own = platform::own_version_text();
  struct Case {
    const char* what;
    bool same_build;
    std::string version;
    bool listed;  // the relay lists lobby versions
    std::optional<std::string> release;  // what the update check found
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  };
  const std::string update = "Velmora 99.1 is out. Get the newest version.";
  const Case cases[] = {
      {"this build", true, "99.1", true, "99.1", {"WAITING"}, {"OTHER VERSION", update, own}},
      {"a newer lobby the release reaches", false, "99.1", true, "99.1",
       {"OTHER VERSION", "This lobby plays Velmora 99.1. Update to join.", update, "Download"}, {own}},
      {"a newer lobby than the release", false, "99.2", true, "99.1", {"OTHER VERSION"}, {update}},
      {"an older lobby", false, "0.9", true, "99.1",
       {"OTHER VERSION", "This lobby plays Velmora 0.9, an older version."}, {update}},
      {"no newer release found", false, "99.1", true, std::nullopt, {"OTHER VERSION"}, {update}},
      {"a relay that does not list versions", false, "99.1", false, "99.1", {"OTHER VERSION", own, update}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhonePagesHarness h({914, 800});
    if (c.release) {
      h.hud_.update_section.checker = platform::new_update_checker(std::string("https://dl.example/version.json"));
      platform::store_update_status(*h.hud_.update_section.checker.status,
                                    platform::update_status::Newer{{*c.release, "abc1234", 0, "https://dl.example/v.exe"}});
    }
    net::LobbyInfo lobby{.id = 3, .name = "Far", .host = "zed", .players = 1, .max_players = 8, .map = "europe",
                         .same_build = c.same_build, .version = c.version};
    net::SessionView view = phone_browsing({lobby});
    if (c.listed) view.features = {1};
    h.show(view);
    h.frames(3);
    for (const std::string& text : c.shown) EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
    for (const std::string& text : c.hidden) EXPECT_FALSE(h.shows(text)) << text;
    EXPECT_EQ(h.shows("Join"), c.same_build) << "another build cannot be joined";
    // The status chips are 22 s tall.
    for (const char* chip : {"WAITING", "OTHER VERSION"})
      if (const ui::WidgetReport* w = h.find(chip)) {
        EXPECT_FLOAT_EQ(w->rect.height(), 22) << chip;
      }
  }
}

// A relay that lists each lobby's mode: the card names what the lobby plays
// over its map in a line of its own, the players under it; a lobby that names
// no mode keeps the map alone there. Without the list the map and the players
// share one line.
TEST(PhoneLobbyPages, TheCardsModeLineWhenTheRelayListsModes) {
  struct Case {
    const char* what;
    bool listed;
    std::string mode;
    u8 teams;
    std::vector<std::string> shown;
  };
  const std::string players = "1 / 8 players \u00b7 host zed";
  const Case cases[] = {
      {"a team match", true, "doomsday", 3, {"Doomsday \u00b7 3 teams \u00b7 Europe", players}},
      {"a lobby without a mode", true, "", 0, {"Europe", players}},
      {"a relay that does not list modes", false, "doomsday", 3, {"Europe \u00b7 " + players}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhonePagesHarness h({914, 800});
    net::LobbyInfo lobby{.id = 3, .name = "Far", .host = "zed", .players = 1, .max_players = 8, .map = "europe",
                         .same_build = true};
    lobby.mode = c.mode;
    lobby.teams = c.teams;
    net::SessionView view = phone_browsing({lobby});
    if (c.listed) view.features = {0};
    h.show(view);
    h.frames(3);
    for (const std::string& text : c.shown) EXPECT_TRUE(h.shows(text)) << text << " in " << ::testing::PrintToString(h.texts());
  }
}

TEST(PhoneLobbyPages, AHeavySetUpStartsLightOnAPhoneAndSaysSo) {
  struct Case {
    const char* what;
    game::GpuTier tier;
    std::string map;
    bool note;
  };
  const Case cases[] = {{"a phone with the whole world", game::GpuTier::Mobile, "world", true},
                        {"a budget phone with the whole world", game::GpuTier::Budget, "world", true},
                        {"a PC keeps its set-up", game::GpuTier::Pc, "world", false}};
  for (const Case& c : cases) {
    PhonePagesHarness h({914, 1400});
    h.hud_.tier = c.tier;
    h.hud_.match_choices.map = c.map;
    h.show(phone_browsing({}));
    h.frames(2);
    h.click("Create lobby");
    h.frames(2);
    EXPECT_EQ(h.shows(HEAVY_LOBBY_TEXT), c.note) << c.what;
    EXPECT_EQ(h.hud_.match_choices.map, c.note ? "europe" : c.map) << c.what;
  }
}

TEST(PhoneLobbyPages, TheRoomShowsItsHeaderTabsAndBar) {
  PhonePagesHarness h;
  net::LobbyState lobby = phone_room(PHONE_THREE, 1, 1);
  lobby.members[2].away = true;
  h.show(phone_waiting(lobby));
  h.frames(3);
  // The tag chips draw their texts in capitals.
  expect_all_shown(h, {"Alps", "PUBLIC", "CLASSIC", "AB12C", "Copy", "Players 3/8", "Chat", "Match", "alice", "(you)",
                       "HOST", "AWAY", "Listed for everyone; the code finds it too.", "Test players", "Add test player",
                       "Leave", "2 players in \u00b7 you start the match", "Start match"});
  h.click("Copy");
  EXPECT_TRUE(h.shows("Copied"));
  EXPECT_EQ(h.copied_on_release, "AB12C");
  // A touch screen has no test players.
  h.hud_.touch_device = true;
  h.frames(2);
  EXPECT_FALSE(h.shows("Test players"));
  h.click("Leave");
  EXPECT_EQ(h.requests_of<la::Leave>().size(), 1u);
}

TEST(PhoneLobbyPages, TheGuestWaitsAndTheChatTabSendsWhatWasTyped) {
  PhonePagesHarness h;
  net::SessionView view = phone_waiting(phone_room(PHONE_THREE, 1, 2));
  h.show(view);
  h.frames(3);
  expect_all_shown(h, {"Waiting for alice to start the match"});
  EXPECT_FALSE(h.shows("Start match"));
  EXPECT_FALSE(h.shows("Test players"));
  h.click("Chat");
  EXPECT_EQ(h.hud_.net->room_tab, 1);
  expect_all_shown(h, {NO_CHAT_TEXT, "say something", "Send"});
  h.type_in("say something", "  hi  ");
  h.click("Send");
  ASSERT_EQ(h.requests_of<la::Chat>().size(), 1u);
  EXPECT_EQ(h.requests_of<la::Chat>()[0].text, "  hi  ");
  EXPECT_EQ(h.hud_.net->chat_entry, "");
  // Lines name their senders; a blank entry sends nothing.
  view.chat = {{1, "alice", "hello"}, {1, "alice", "/team lock"}};
  h.show(view);
  h.frames(2);
  EXPECT_TRUE(h.shows("alice: hello"));
  EXPECT_FALSE(h.shows("alice: /team lock"));
  h.type_in("say something", "   ");
  h.click("Send");
  EXPECT_EQ(h.requests_of<la::Chat>().size(), 1u);
  h.click("Match");
  EXPECT_EQ(h.hud_.net->room_tab, 2);
  EXPECT_TRUE(h.shows("Match"));
}

// The chat list sticks to its end: a new line comes into view while the list
// is at its end; scrolled up, the list stays where the player left it, and
// a themed bar shows that it scrolls.
TEST(PhoneLobbyPages, TheChatListSticksToItsEnd) {
  PhonePagesHarness h;
  net::SessionView view = phone_waiting(phone_room(PHONE_THREE, 1, 2));
  for (int i = 0; i < 40; ++i) view.chat.push_back({1, "alice", fmt::format("line {}", i)});
  h.show(view);
  h.frames(3);
  h.click("Chat");
  h.frames(2);
  const ui::Id id = ui::Id::make("phone_lobby_chat");
  const auto state = [&] { return h.h_.ctx().data().get_temp<ui::ScrollState>(id).value(); };
  // A line is in view when it ends above the chat field, under the list.
  const auto last_line_shown = [&](int n) {
    const ui::WidgetReport* w = h.find(fmt::format("alice: line {}", n));
    const ui::WidgetReport* field = h.find("say something");
    return w != nullptr && field != nullptr && w->rect.max.y <= field->rect.min.y;
  };
  ASSERT_GT(state().content_height, 200.0f);
  EXPECT_GT(state().offset, 0.0f) << "the list opens at its end";
  EXPECT_TRUE(last_line_shown(39));
  view.chat.push_back({1, "alice", "line 40"});
  h.show(view);
  h.frames(3);
  EXPECT_TRUE(last_line_shown(40)) << "at the end, a new line comes into view";
  // Scrolled up by the wheel: it stays there when another line comes, and
  // follows the lines again once scrolled back to the end.
  const ui::WidgetReport* line = h.find("alice: line 40");
  ASSERT_TRUE(line);
  h.h_.move(line->rect.center());
  h.frames(1);
  const f32 end = state().offset;
  h.h_.runner().push_event(ui::event::MouseWheel{{0, 100}, {}});
  h.frames(1);
  EXPECT_FLOAT_EQ(state().offset, end - 100);
  view.chat.push_back({1, "alice", "line 41"});
  h.show(view);
  h.frames(3);
  EXPECT_FLOAT_EQ(state().offset, end - 100);
  EXPECT_FALSE(last_line_shown(41));
  h.h_.runner().push_event(ui::event::MouseWheel{{0, -1000}, {}});
  h.frames(1);
  view.chat.push_back({1, "alice", "line 42"});
  h.show(view);
  h.frames(3);
  EXPECT_TRUE(last_line_shown(42));
}

// The room's tabs take the keyboard as one group: Tab comes to the first,
// the arrows step along them, and Enter chooses the focused one.
TEST(PhoneLobbyPages, TheTabsTakeTheKeyboardsFocus) {
  PhonePagesHarness h;
  h.show(phone_waiting(phone_room(PHONE_THREE, 1, 2)));
  h.frames(3);
  const auto focused = [&]() -> std::string {
    const std::optional<ui::Id> id = h.h_.ctx().focused_id();
    if (!id) return "";
    for (const ui::WidgetReport& w : h.h_.last().platform_output.widgets)
      if (w.id == *id) return w.info.label;
    return "";
  };
  for (int i = 0; i < 6 && focused() != "Players 3/8"; ++i) {
    h.h_.key("Tab");
    h.frames(1);
  }
  ASSERT_EQ(focused(), "Players 3/8");
  for (const std::string_view next : {"Chat", "Match"}) {
    h.h_.key("ArrowRight");
    h.frames(2);
    EXPECT_EQ(focused(), next);
  }
  h.h_.key("Enter");
  h.frames(2);
  EXPECT_EQ(h.hud_.net->room_tab, 2);
}

// The Match tab holds the touch set-up panel in its lobby form: the host's
// choices become the settings it asks for; a guest's take no tap. A guest
// whose game lacks the lobby's map is told so over the panel; settings that
// cannot be read show the reader's sentence alone.
TEST(PhoneLobbyPages, TheMatchTabIsTheSetUpPanelOfTheLobby) {
  PhonePagesHarness h;
  h.hud_.net->lobby.desired_settings = game::LobbySetup{};
  h.hud_.net->lobby.desired_settings->map = "switzerland";
  h.show(phone_waiting(phone_room(PHONE_THREE, 1, 1)));
  h.frames(3);
  h.click("Match");
  expect_all_shown(h, {"Match", "Opponents", "Rules", "Advanced"});
  h.click("Advanced");
  h.click("Infinite gold");
  EXPECT_TRUE(h.hud_.net->lobby.desired_settings->infinite_gold);

  PhonePagesHarness guest;
  guest.hud_.map_folders = {"europe"};
  guest.show(phone_waiting(phone_room(PHONE_THREE, 1, 2)));
  guest.frames(3);
  guest.click("Match");
  const std::string missing = "The host chose the map \"switzerland\", which this game does not have.";
  expect_all_shown(guest, {missing, "Match", "Opponents", "Rules", "Advanced"});
  guest.click("Advanced");
  guest.click("Infinite gold");
  EXPECT_FALSE(guest.hud_.net->lobby.desired_settings);
  EXPECT_TRUE(guest.actions_.empty());

  // The map is here: no word about it.
  PhonePagesHarness here;
  here.hud_.map_folders = {"switzerland"};
  here.show(phone_waiting(phone_room(PHONE_THREE, 1, 2)));
  here.frames(3);
  here.click("Match");
  expect_all_shown(here, {"Match", "Opponents"});
  EXPECT_FALSE(here.shows(missing));

  // Settings the reader refuses: its sentence in the error box, no panel.
  net::LobbyState odd = phone_room(PHONE_THREE, 1, 2);
  odd.settings.extra = json::parse_tree(R"([1, 2])").value();
  const Result<game::LobbySetup> read = net::setup_from_lobby_settings(odd.settings, game::LobbySetup{});
  ASSERT_FALSE(read);
  PhonePagesHarness refused;
  refused.show(phone_waiting(odd));
  refused.frames(3);
  refused.click("Match");
  expect_all_shown(refused, {read.error().chained()});
  EXPECT_FALSE(refused.shows("Opponents"));
}

TEST(PhoneLobbyPages, TestPlayersJoinAndTheFullLobbyRefuses) {
  PhonePagesHarness h;
  h.hud_.net->lobby.test_players = {{"Test bot 1", std::nullopt, 0, 0, 1}};
  net::LobbyState lobby = phone_room(PHONE_THREE, 1, 1);
  lobby.max_players = 3;
  h.show(phone_waiting(lobby));
  h.frames(3);
  expect_all_shown(h, {"Test bot 1 (joining)", "Remove", "The lobby is full.", "from Germany"});
  lobby.max_players = 8;
  h.hud_.net->lobby.test_players.assign(3, {"Test bot", std::nullopt, 4, 0, 1});
  h.show(phone_waiting(lobby));
  h.frames(2);
  expect_all_shown(h, {"At most 3 test players."});
  // An ended one does not count: another may be added.
  h.hud_.net->lobby.test_players[0].problem = "stopped";
  h.frames(2);
  EXPECT_FALSE(h.shows("At most 3 test players."));
  expect_all_shown(h, {"Dismiss", "Test bot: stopped"});
}

// The Players tab of a lobby in teams: the host's Shuffle and lock, a team
// chooser under every member, his own captioned "Choose a colour" and the
// others' "Move {}"; without teams none of it.
TEST(PhoneLobbyPages, ThePlayersTabInTeams) {
  PhonePagesHarness h({914, 1400});
  h.show(phone_waiting(phone_room(PHONE_THREE, 1, 1)));
  h.frames(3);
  for (const std::string_view none : {std::string_view("Shuffle"), std::string_view("Choose a colour"), std::string_view("Move bob"), NO_TEAMS_LOCK})
    EXPECT_FALSE(h.shows(none)) << none;
  h.hud_.net->lobby.desired_settings = game::LobbySetup{};
  h.hud_.net->lobby.desired_settings->sides = 1;
  h.hud_.net->lobby.desired_settings->team_count = 2;
  h.frames(3);
  expect_all_shown(h, {"Shuffle", NO_TEAMS_LOCK, "Choose a colour", "Move bob", "Move cy"});
  h.click("Shuffle");
  EXPECT_EQ(h.requests_of<la::Shuffle>().size(), 1u);
  // The host's lock switch asks for locked moves.
  h.click(NO_TEAMS_LOCK);
  const auto locks = h.requests_of<la::SetLock>();
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_TRUE(locks[0].locked);
}

// A running test player's dropdown shows its own profile; the add row's shows
// "from" the next one's, and choosing there changes only that.
TEST(PhoneLobbyPages, TheTestPlayersProfiles) {
  PhonePagesHarness h({914, 1400});  // tall enough that the add row is in view
  h.hud_.net->lobby.test_players = {{"Test bot 1", std::nullopt, 4, 2, 1}};
  h.show(phone_waiting(phone_room(PHONE_THREE, 1, 1)));
  h.frames(3);
  expect_all_shown(h, {"Test bot 1", "Egypt", "from Germany"});
  EXPECT_FALSE(h.shows("Test bot 1 (joining)"));
  h.click("from Germany");
  h.click("US");
  EXPECT_EQ(h.hud_.net->new_test_player_lag, 1);
  EXPECT_TRUE(h.shows("from US"));
  EXPECT_TRUE(h.requests_of<la::AddTestPlayer>().empty());
  EXPECT_TRUE(h.requests_of<la::SetTestPlayerLag>().empty());
  h.click("Add test player");
  ASSERT_EQ(h.requests_of<la::AddTestPlayer>().size(), 1u);
  EXPECT_EQ(h.requests_of<la::AddTestPlayer>()[0].lag, 1);
}

}  // namespace
}  // namespace wq::hud
