// The leaderboard's faces: the rules of the shown rows, the own row, the date
// of an old copy and each state's note, and the home card and the sheet's
// panel over the headless GUI (the texts of the widget-info log, exactly).

#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/front/leaderboard/board_card.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

using net::BoardRow;
using net::Cached;

Cached board_of(usize rows, std::string name = "Ada", std::optional<BoardRow> you = std::nullopt) {
  Cached c;
  c.server = "ws://relay.test/";
  c.name = std::move(name);
  c.fetched = 1709164800;  // 29 February 2024
  for (usize i = 0; i < rows; ++i)
    c.board.rows.push_back({static_cast<u16>(100 - i), fmt::format("Player{}", i), static_cast<u32>(50 - i), 60});
  c.board.you = std::move(you);
  return c;
}

TEST(BoardTexts, TheDateOfACopyIsItsUtcDay) {
  const std::pair<u64, std::string_view> cases[] = {
      {0, "1 Jan"},
      {1709164800, "29 Feb"},
      {1709164800 + 86399, "29 Feb"},
      {1709164800 + 86400, "1 Mar"},
      {1729468800, "21 Oct"},
      {951782400, "29 Feb"},  // 2000, a leap year of the 400-year rule
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(board_date_text(seconds), text) << seconds;
}

TEST(BoardTexts, TheOwnRowIgnoresCaseAndBlanksButNeverTheDefaultName) {
  struct Case {
    std::string_view player, row;
    bool own;
  };
  const Case cases[] = {
      {"Ada", "Ada", true},      {"Ada", "ada ", true},       {" ADA", "Ada", true},
      {"Ada", "Adam", false},    {" PLAYER ", "Player", false}, {"player", "player", false},
      {"\u00c9lan", "\u00e9lan", true}, {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_own_row(c.player, c.row), c.own) << c.player << " / " << c.row;
}

TEST(BoardTexts, EachStateHasItsNote) {
  const std::pair<BoardState, std::optional<std::string_view>> cases[] = {
      {board_state::NotFetched{}, "Play online to see the board."},
      {board_state::Loading{}, "Loading the board\u2026"},
      {board_state::Fresh{board_of(2)}, std::nullopt},
      {board_state::Fresh{board_of(0)}, "No wins yet. Win an online match to be on the board."},
      {board_state::Old{board_of(1)}, std::nullopt},
      {board_state::Old{board_of(0)}, "No wins yet. Win an online match to be on the board."},
      {board_state::Offline{}, "No connection to the server."},
      {board_state::Empty{}, "No wins yet. Win an online match to be on the board."},
      {board_state::NotOnServer{}, "The board is not on this server yet."},
  };
  for (const auto& [state, note] : cases) {
    const auto got = board_state_note(state);
    EXPECT_EQ(got ? std::optional<std::string_view>(*got) : std::nullopt, note) << board_state_name(state);
  }
}

TEST(BoardTexts, CaptionsOnOneLineOrTwo) {
  struct Case {
    BoardState state;
    bool split;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {board_state::Fresh{board_of(1)}, false, {"Online matches \u00b7 by player name"}},
      {board_state::Fresh{board_of(1)}, true, {"Online matches", "by player name"}},
      {board_state::Old{board_of(1)}, false, {"No connection: the board as of 29 Feb."}},
      {board_state::Old{board_of(1)}, true, {"No connection:", "the board as of 29 Feb"}},
      {board_state::Old{board_of(0)}, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(board_caption_lines(c.state, c.split), c.lines) << board_state_name(c.state);
}

TEST(BoardRows, TheFirstRowsInTheServersOrderAndTheOwnRowUnderThem) {
  const Cached twelve = board_of(12);
  const auto sheet = board_shown_rows(twelve, 10);
  const auto card = board_shown_rows(twelve, 5);
  ASSERT_EQ(sheet.size(), 10u);
  ASSERT_EQ(card.size(), 5u);
  for (usize i = 0; i < 10; ++i) EXPECT_EQ(sheet[i], twelve.board.rows[i]);
  EXPECT_EQ(card.back().name, "Player4");

  struct Case {
    std::string what;
    Cached board;
    std::optional<BoardRow> own;
  };
  const BoardRow eleventh{11, "Zed", 2, 3};
  const Case cases[] = {
      {"below the tenth row", board_of(12, "zed", eleventh), eleventh},
      {"no you row", board_of(12, "Zed"), std::nullopt},
      {"the default name", board_of(12, " PLAYER ", eleventh), std::nullopt},
      {"a shown row of that name in other letters", board_of(12, "player3", BoardRow{4, "PLAYER3 ", 47, 60}),
       std::nullopt},
  };
  for (const Case& c : cases) {
    const auto shown = board_shown_rows(c.board, 10);
    EXPECT_EQ(board_own_row(c.board, shown), c.own) << c.what;
  }
}

TEST(BoardRows, LongNamesAreCutAtTwentyFourCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(24, 'a'), std::string(24, 'a')},
      {std::string(25, 'a'), std::string(23, 'a') + "\u2026"},
      {std::string(12, 'a') + std::string(13, 'b'), std::string(12, 'a') + std::string(11, 'b') + "\u2026"},
      {"\u00e9\u00e9", "\u00e9\u00e9"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(board_row_name(name), shown) << name;
}

TEST(BoardCardPlace, UnderTheAnchorWhereItFits) {
  HomeBoardLayout l;
  l.anchor = ui::Rect::from_min_max({100, 300}, {400, 340});
  l.lower = ui::Rect::from_min_max({0, 700}, {1280, 720});
  const auto card = board_card_rect(l);
  ASSERT_TRUE(card);
  EXPECT_FLOAT_EQ(card->min.y, 340 + 0.32f * 40);
  EXPECT_FLOAT_EQ(card->max.y, 340 + 2.82f * 40);
  EXPECT_FLOAT_EQ(card->width(), 300);
  l.lower = ui::Rect::from_min_max({0, 340 + 2.82f * 40 + 0.3f * 40 - 1}, {1280, 720});
  EXPECT_FALSE(board_card_rect(l));
  l.lower = ui::Rect::from_min_max({0, 700}, {1280, 720});
  l.layout_class = 1;
  EXPECT_FALSE(board_card_rect(l));
}

// The "Most wins" button by the version line: left of the version label's
// column (at least 172 wide), or in the narrow layout over the line, centred
// on the home column when it would come within 8 of the column's right edge.
TEST(BoardCardPlace, TheButtonBesideOrOverTheVersionLine) {
  const struct {
    const char* what;
    u8 layout_class;
    f32 version_x, version_width;
    ui::Rect want;
  } cases[] = {
      {"wide, a short version label", 0, 1270, 60, ui::Rect::from_min_size({1270 - 172 - 110, 686}, {110, 28})},
      {"compact, a long version label", 1, 1270, 200, ui::Rect::from_min_size({1270 - 212 - 110, 686}, {110, 28})},
      {"narrow, room to the right", 2, 300, 60, ui::Rect::from_min_size({190, 654}, {110, 28})},
      {"narrow, at the column's edge", 2, 393, 60, ui::Rect::from_min_size({145, 686}, {110, 28})},
  };
  for (const auto& k : cases) {
    HomeBoardLayout l;
    l.layout_class = k.layout_class;
    l.version_anchor = ui::Pos2{k.version_x, 700};
    l.version_width = k.version_width;
    l.column_left = 0;
    l.column_right = 400;
    const ui::Rect r = board_button_rect(l, 110 - 46.3f);
    EXPECT_NEAR(r.min.x, k.want.min.x, 1e-3) << k.what;
    EXPECT_NEAR(r.min.y, k.want.min.y, 1e-3) << k.what;
    EXPECT_NEAR(r.width(), k.want.width(), 1e-3) << k.what;
    EXPECT_NEAR(r.height(), 28, 1e-3) << k.what;
  }
}

class BoardFaces : public ::testing::Test {
 protected:
  BoardFaces() : h_({1280, 720}) { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label) out.push_back(w.info.label);
    return out;
  }
  ui::testing::Harness h_;
};

TEST_F(BoardFaces, TheHomeCardShowsEachState) {
  HomeBoardLayout layout;
  layout.anchor = ui::Rect::from_min_max({100, 300}, {400, 340});
  layout.lower = ui::Rect::from_min_max({0, 700}, {1280, 720});
  struct Case {
    BoardState state;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {board_state::NotFetched{}, {"MOST WINS", "Play online to see the board."}},
      {board_state::Loading{}, {"MOST WINS", "Loading the board\u2026"}},
      {board_state::Fresh{board_of(12)}, {"MOST WINS", "Online matches \u00b7 by player name"}},
      {board_state::Old{board_of(3)}, {"MOST WINS", "No connection: the board as of 29 Feb."}},
      {board_state::Offline{}, {"MOST WINS", "No connection to the server."}},
      {board_state::Empty{}, {"MOST WINS", "No wins yet. Win an online match to be on the board."}},
      {board_state::NotOnServer{}, {"MOST WINS", "The board is not on this server yet."}},
  };
  for (const Case& c : cases) {
    BoardUpkeep upkeep;
    upkeep.state = c.state;
    bool drawn = false;
    h_.frame([&](ui::Ui& ui) { drawn = home_board(ui, &upkeep, layout); });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(labels(), c.labels) << board_state_name(c.state);
  }
  // Without room under the menu column nothing is drawn.
  layout.lower = ui::Rect::from_min_max({0, 400}, {1280, 720});
  BoardUpkeep upkeep;
  bool drawn = true;
  h_.frame([&](ui::Ui& ui) { drawn = home_board(ui, &upkeep, layout); });
  EXPECT_FALSE(drawn);
  EXPECT_TRUE(labels().empty());
}

TEST_F(BoardFaces, TheSheetPanelWritesItsCaptionsOrItsNote) {
  struct Case {
    BoardState state;
    bool split;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {board_state::Old{board_of(12, "zed", BoardRow{11, "Zed", 2, 3})}, false, {"No connection: the board as of 29 Feb."}},
      {board_state::Old{board_of(2)}, true, {"No connection:", "the board as of 29 Feb"}},
      {board_state::Fresh{board_of(0)}, true, {"No wins yet. Win an online match to be on the board."}},
      {board_state::Empty{}, false, {"No wins yet. Win an online match to be on the board."}},
  };
  for (const Case& c : cases) {
    h_.frame([&](ui::Ui& ui) { board_panel(ui, c.state, c.split, 1, 28, c.split, 400); });
    EXPECT_EQ(labels(), c.labels) << board_state_name(c.state);
  }
}

TEST_F(BoardFaces, WithoutRoomTheButtonOpensTheSheetAndEachWayClosesIt) {
  HomeBoardLayout layout;
  layout.anchor = ui::Rect::from_min_max({100, 300}, {400, 340});
  layout.lower = ui::Rect::from_min_max({0, 400}, {1280, 720});
  layout.version_anchor = ui::Pos2{1270, 700};
  layout.version_width = 60;
  BoardUpkeep upkeep;
  upkeep.state = board_state::Old{board_of(3)};
  const auto frame = [&] { h_.frame([&](ui::Ui& ui) { (void)home_board(ui, &upkeep, layout); }); };
  const auto click = [&](std::string_view button) {
    const ui::WidgetReport* w = h_.report(ui::WidgetType::Button, button);
    ASSERT_TRUE(w) << button;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  };
  struct Case {
    std::string way;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"the close button", [&] { click("Close"); }},
      {"Escape", [&] {
         h_.key("Escape");
         frame();
       }},
      {"the scrim", [&] {
         h_.move({20, 20});
         frame();
         h_.press({20, 20});
         frame();
         h_.release({20, 20});
         frame();
       }},
  };
  for (const Case& c : cases) {
    frame();
    ASSERT_FALSE(upkeep.sheet_open);
    const ui::WidgetReport* button = h_.report(ui::WidgetType::Button, "Most wins");
    ASSERT_TRUE(button);
    EXPECT_FLOAT_EQ(button->rect.height(), 28);
    EXPECT_FLOAT_EQ(button->rect.max.x, 1270 - 172);
    click("Most wins");
    ASSERT_TRUE(upkeep.sheet_open) << c.way;
    frame();
    EXPECT_EQ(labels(), (std::vector<std::string>{"Most wins", "No connection: the board as of 29 Feb."})) << c.way;
    const BoardState before = upkeep.state;
    c.close();
    EXPECT_FALSE(upkeep.sheet_open) << c.way;
    EXPECT_EQ(upkeep.state, before) << c.way;
    frame();
    EXPECT_TRUE(labels().empty()) << c.way;
  }
  // Where the card fits, the sheet cannot stay open.
  upkeep.sheet_open = true;
  layout.lower = ui::Rect::from_min_max({0, 700}, {1280, 720});
  frame();
  EXPECT_FALSE(upkeep.sheet_open);
}

TEST_F(BoardFaces, ThePhoneButtonOpensThePhoneSheetWithItsCaptionsOnTwoLines) {
  BoardUpkeep upkeep;
  upkeep.state = board_state::Old{board_of(3)};
  const f32 s = 2;
  ui::Rect button;
  const auto frame = [&] {
    h_.frame([&](ui::Ui& ui) {
      button = phone_home_board_button(ui, upkeep, {40, 100}, s);
      phone_board_sheet(ui.ctx(), upkeep, s);
    });
  };
  frame();
  EXPECT_FLOAT_EQ(button.width(), 256);
  EXPECT_NEAR(button.height(), 440.0f / 9.0f * s, 1e-3);
  EXPECT_TRUE(labels().empty()) << "no sheet before the tap";
  const auto tap = [&](ui::Pos2 at) {
    h_.move(at);
    frame();
    h_.press(at);
    frame();
    h_.release(at);
    frame();
  };
  tap(button.center());
  ASSERT_TRUE(upkeep.sheet_open);
  frame();
  EXPECT_EQ(labels(), (std::vector<std::string>{"Most wins", "No connection:", "the board as of 29 Feb"}));
  const std::optional<ui::Rect> sheet = ui::find_named_rect(ui::anchor_rects(h_.ctx()), "board_sheet_phone");
  ASSERT_TRUE(sheet);
  EXPECT_FLOAT_EQ(sheet->width(), 800) << "min(400 s, the screen less 32 s)";
  EXPECT_FLOAT_EQ(sheet->height(), 520) << "the screen less 100 s";
  const ui::WidgetReport* close = h_.report(ui::WidgetType::Button, "Close");
  ASSERT_TRUE(close);
  const BoardState before = upkeep.state;
  tap(close->rect.center());
  EXPECT_FALSE(upkeep.sheet_open);
  EXPECT_EQ(upkeep.state, before);
  tap(button.center());
  ASSERT_TRUE(upkeep.sheet_open);
  h_.key("Escape");
  frame();
  EXPECT_FALSE(upkeep.sheet_open) << "Escape closes it too";
}

}  // namespace
}  // namespace wq::hud
