// The lobby screens' geometry (the map column, the match panel in one and two
// columns and its reserved height), the Advanced fold's caption and when the
// newer-version line is due.
#include <gtest/gtest.h>

#include "wq_hud/front/lobby/panel_layout.h"

namespace wq::hud {
namespace {

TEST(MapColumnLayout, WhatMoreRowsTakeTheSecondBlockGivesUp) {
  const MapColumnSizes sizes{92, 196, 62};
  const struct {
    usize rows;
    f32 second_block;
    f32 rows_height;
  } cases[] = {{0, 264, 62}, {1, 264, 62}, {2, 196, 130}, {3, 128, 198}};
  for (const auto& c : cases) {
    const MapColumnSpans s = map_column_layout(10, 310, 100, sizes, false, c.rows);
    EXPECT_EQ(s.head.min.y, 100) << c.rows;
    EXPECT_EQ(s.head.height(), 32) << c.rows;
    EXPECT_EQ(s.first_block.height(), 92) << c.rows;
    EXPECT_EQ(s.second_block.min.y, 100 + 32 + 92 + 10) << c.rows;
    EXPECT_EQ(s.second_block.height(), c.second_block) << c.rows;
    EXPECT_EQ(s.rows.height(), c.rows_height) << c.rows;
    EXPECT_EQ(s.compact_line.height(), 0) << c.rows;
    EXPECT_EQ(s.bottom, 640) << c.rows;
    EXPECT_EQ(s.foot.min.y, 616) << c.rows;
    EXPECT_EQ(s.rows.min.x, 10);
    EXPECT_EQ(s.rows.max.x, 310);
  }
  // Compact: no head, no first block, the second block at the top, one more line.
  const MapColumnSpans compact = map_column_layout(0, 100, 0, sizes, true, 1);
  EXPECT_EQ(compact.head.height(), 0);
  EXPECT_EQ(compact.first_block.height(), 0);
  EXPECT_EQ(compact.second_block.min.y, 0);
  EXPECT_EQ(compact.compact_line.height(), 16);
  EXPECT_EQ(compact.bottom, 264 + 12 + 18 + 62 + 6 + 16 + 16 + 4 + 24);
}

TEST(MatchPanelLayout, TwoColumnsFrom1040OneBelowTheOtherUnder) {
  const struct {
    f32 width;
    bool tall;
    bool extra;
    bool two_columns;
    f32 right_x;
    f32 right_top;
    f32 bottom;
  } cases[] = {
      {1040, false, false, true, 532, 0, 540},   // left column floor((1040 - 24) / 2) = 508
      {1041, false, false, true, 533, 0, 540},   // floor(508.5)
      {1040, true, true, true, 532, 0, 616},
      {1039, false, false, false, 0, 556, 716},  // the right part 16 under the column
      {1039, false, true, false, 0, 556, 768},   // a 4-point gap and a 48-point line more
      {1039, true, false, false, 0, 640, 800},   // 24 under the tall column
  };
  for (const auto& c : cases) {
    const MatchPanelRects r = match_panel_layout(0, 0, c.width, c.tall, 0, c.extra);
    EXPECT_EQ(r.two_columns, c.two_columns) << c.width;
    EXPECT_EQ(r.right.min.x, c.right_x) << c.width;
    EXPECT_EQ(r.right.min.y, c.right_top) << c.width;
    EXPECT_EQ(r.bottom, c.bottom) << c.width << " tall " << c.tall << " extra " << c.extra;
    EXPECT_EQ(r.extra.has_value(), c.extra);
    EXPECT_EQ(r.captions[0].width(), 96);
    EXPECT_EQ(r.cells[0].min.x, r.captions[0].max.x + 12);
    EXPECT_EQ(r.cells[3].max.y, r.right.min.y + 160);
    EXPECT_EQ(match_panel_height(c.width, c.tall, c.extra), c.bottom) << c.width;
  }
  // The panel keeps one height whatever the mode.
  for (u8 mode = 0; mode < 6; ++mode) EXPECT_EQ(match_panel_layout(0, 0, 1200, false, mode, false).bottom, 540);
  // Classic plays every map: ten chips are two rows; a mode of at most five maps one row.
  EXPECT_EQ(map_chip_rows(0), 2u);
  EXPECT_EQ(map_chip_rows(9), 1u) << "a mode on no map still takes a row";
}

TEST(AdvancedCaption, NamesAServerOtherThanTheDefault) {
  const std::string long_address = "wss://" + std::string(42, 'r');  // 48 characters
  const struct {
    std::string server;
    bool plain;
    std::string caption;
  } cases[] = {
      {"", false, "Advanced"},
      {"   ", false, "Advanced"},
      {"ws://127.0.0.1:4000/", true, "Advanced"},
      {" ws://127.0.0.1:4000/ ", false, "Advanced \u00b7 server ws://127.0.0.1:4000/"},
      {long_address, false, "Advanced \u00b7 server " + long_address},
      {long_address + "x", false, "Advanced \u00b7 server " + long_address + "\u2026"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(advanced_label(c.server, c.plain), c.caption) << c.server;
    EXPECT_EQ(advanced_caption(c.server, c.plain), c.caption) << c.server;
  }
}

TEST(UpdateLine, DueForANewerLobbyThatTheOfferReaches) {
  const struct {
    std::string_view offered;
    std::optional<std::string_view> lobby;
    bool due;
  } cases[] = {
      {"1.0.15", std::nullopt, true},  // no lobby version: the offer alone
      {"1.0.15", "1.0.15", true},
      {"1.0.15", "1.0.14", false},     // this game's own version
      {"1.0.15", "1.0.9", false},
      {"1.0.15", "1.0.16", false},     // the offer is older than the lobby
      {"soon", "1.0.16", true},        // an unreadable offer counts as not older
      {"1.0.15", "junk", false},
  };
  for (const auto& c : cases) EXPECT_EQ(update_line_due(c.offered, c.lobby), c.due) << c.offered << " " << c.lobby.value_or("-");
}

}  // namespace
}  // namespace wq::hud
