// The panels' small helpers: war pairs and opponents, compact keys, scaled
// points, the floating box's place, the pointer, the landmass caption, button
// widths, the armed tool's click, the front's centre and the pick queue.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/update/banner.h"
#include "wq_hud/hud.h"
#include "wq_hud/orders/tool_click.h"
#include "wq_hud/panels/chip_rows.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_hud/panels/panel_helpers.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/gui/shapes.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/choice_rows.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

sim::AttackState war_attack(u16 attacker, u16 target, bool finished = false) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.finished = finished;
  a.troops = 10;
  return a;
}

TEST(PanelHelpers, WarPairsAndOpponents) {
  const std::vector<sim::AttackState> attacks{war_attack(3, 5), war_attack(5, 3), war_attack(2, 7), war_attack(4, 0),
                                              war_attack(6, 4, true), war_attack(8, 4)};
  EXPECT_EQ(war_pairs(std::span(attacks.data(), 3)), (std::vector<std::pair<u16, u16>>{{2, 7}, {3, 5}}))
      << "a pair once, whichever side attacks";
  EXPECT_EQ(war_pairs(attacks), (std::vector<std::pair<u16, u16>>{{0, 4}, {2, 7}, {3, 5}, {4, 6}, {4, 8}}));
  EXPECT_TRUE(war_pairs({}).empty());
  struct Case {
    u16 realm;
    std::vector<u16> opponents;
  };
  const Case cases[] = {{3, {5}}, {4, {8}}, {7, {2}}, {9, {}}};
  for (const Case& c : cases) EXPECT_EQ(war_opponents(attacks, c.realm), c.opponents) << c.realm;
}

TEST(PanelHelpers, CompactKeysAndScaledPoints) {
  struct Case {
    std::string_view text;
    std::string_view key;
  };
  const Case cases[] = {
      {"North Korea", "northkorea"},
      {"  The \t Pass  ", "thepass"},
      {"\u00c9COLE Libre", "\u00c9colelibre"},
      {"a\u00a0b\u3000c", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(compact_key(c.text), c.key) << c.text;
}

TEST(PanelHelpers, TheFloatingBoxsPlace) {
  const ui::Rect area{{0, 0}, {400, 300}};
  struct Case {
    const char* name;
    PlacementRequest request;
    ui::Pos2 point;
    ui::Pos2 centre;
  };
  const Case cases[] = {
      {"off: the point as it is", {.enabled = false, .base = 50, .area = area}, {-10, 900}, {-10, 900}},
      {"inside: unchanged", {.base = 20, .area = area}, {200, 150}, {200, 150}},
      {"clamped into the area", {.base = 20, .area = area}, {5, 299}, {25, 275}},
      {"wider than the area: centred", {.base = 300, .area = area}, {10, 10}, {200, 150}},
      {"touch proportions", {.touch = true, .scale = 1, .base = 10, .area = area}, {0, 0}, {137, 50.9f}},
      {"off the avoided rectangle, to its left",
       {.base = 20, .area = area, .avoid = ui::Rect{{200, 100}, {300, 200}}}, {220, 150}, {175, 150}},
      {"no room on the left: below",
       {.base = 20, .area = area, .avoid = ui::Rect{{10, 100}, {300, 200}}}, {220, 150}, {220, 225}},
      {"no room on either side: stays",
       {.base = 20, .area = area, .avoid = ui::Rect{{10, 100}, {300, 290}}}, {220, 150}, {220, 150}},
      {"touching counts as covering", {.base = 20, .area = area, .avoid = ui::Rect{{0, 175}, {400, 250}}},
       {220, 150}, {220, 275}},
  };
  for (const Case& c : cases) {
    const ui::Pos2 got = place_floating_box(c.request, c.point.x, c.point.y);
    EXPECT_NEAR(got.x, c.centre.x, 1e-3) << c.name;
    EXPECT_NEAR(got.y, c.centre.y, 1e-3) << c.name;
  }
}

TEST(PanelHelpers, TheIconTitlePlate) {
  ui::testing::Harness h{ui::Vec2{600, 200}};
  ui::Rect plate;
  f32 title_width = 0;
  h.frame([&](ui::Ui& ui) {
    plate = icon_title_plate(ui, ui::IconKind::Satellite, ui::Color32::from_rgb(255, 179, 71), "Orbit").rect();
    title_width = ui.painter().layout_no_wrap("Orbit", ui::display_font(16), ui::Color32::from_rgb(242, 244, 248))->size().x;
  });
  EXPECT_NEAR(plate.width(), title_width + 46, 0.01f) << "the title and 34 + 12 points";
  EXPECT_NEAR(plate.height(), 28, 0.01f);
  EXPECT_TRUE(h.report(ui::WidgetType::Label, "Orbit")) << "the plate reads as its title";
}

TEST(PanelHelpers, ThePointerWithTheTouchFallback) {
  // A tap that has lifted: no pointer over the screen, its point kept as the last interaction.
  for (const bool touch : {false, true}) {
    ui::testing::Harness h;
    Hud hud;
    if (touch) hud.touch_scale = 1.0f;
    std::optional<ui::Pos2> seen;
    auto run = [&] { h.frame_ctx([&](ui::Context& ctx) { seen = hud_pointer_pos(hud, ctx); }); };
    run();
    EXPECT_FALSE(seen) << touch << ": nothing pressed yet";
    h.press({40, 50});
    h.release({40, 50});
    h.runner().push_event(ui::event::PointerGone{});
    run();
    if (touch) {
      EXPECT_EQ(seen, (std::optional<ui::Pos2>{ui::Pos2{40, 50}})) << "the touch layout keeps the tap";
    } else {
      EXPECT_FALSE(seen) << "the desktop has no fallback";
    }
    h.move({70, 80});
    run();
    EXPECT_EQ(seen, (std::optional<ui::Pos2>{ui::Pos2{70, 80}})) << touch << ": the pointer itself";
  }
}

TEST(PanelHelpers, TheLandmassCaption) {
  EXPECT_EQ(grouped_count(1234567), "1,234,567");
  EXPECT_EQ(grouped_count(999), "999");
  EXPECT_EQ(grouped_count(1000), "1,000");
  EXPECT_EQ(grouped_count(0), "0");

  sim::Match m = sim::testing::arms_match(40, 10, 3);
  sim::testing::claim_rect(m, 1, 0, 0, 9, 9);
  sim::testing::claim_rect(m, 2, 20, 0, 29, 9);
  auto map = std::make_shared<sim::TileMap>(*m.map);
  std::fill(map->land_labels.begin(), map->land_labels.end(), 1u);
  map->land_sizes = {0, 1234567};
  m.map = map;
  Hud hud;
  landmass_caption(hud, m, 1, 5);
  EXPECT_EQ(hud.landmass_caption_text, "bound to this landmass: 1,234,567 tiles, 1 rival");
  EXPECT_TRUE(hud.landmass_cache.valid);
  EXPECT_EQ(hud.landmass_cache.rivals, 1u);

  // Within the tick the kept count is used: a second rival is not seen until the next tick.
  sim::testing::claim_rect(m, 3, 35, 0, 39, 9);
  landmass_caption(hud, m, 1, 5);
  EXPECT_EQ(hud.landmass_caption_text, "bound to this landmass: 1,234,567 tiles, 1 rival");
  m.tick += 1;
  landmass_caption(hud, m, 1, 5);
  EXPECT_EQ(hud.landmass_caption_text, "bound to this landmass: 1,234,567 tiles, 2 rivals");

  map->land_labels[7] = 0;
  landmass_caption(hud, m, 1, 7);
  EXPECT_FALSE(hud.landmass_caption_text) << "water has no caption";
  map->land_labels[7] = 9;
  landmass_caption(hud, m, 1, 7);
  EXPECT_EQ(hud.landmass_caption_text, "bound to this landmass: 0 tiles, 0 rivals") << "a landmass past the table";
}

TEST(PanelHelpers, TheLastHudNoticeReplacesTheOneBefore) {
  Hud hud;
  EXPECT_FALSE(hud.notice) << "no notice ever set";
  set_hud_notice(hud, "You have no warships", 10);
  set_hud_notice_owned(hud, std::string("Bunker: click one of your Cities"), 11.5f);
  ASSERT_TRUE(hud.notice);
  EXPECT_EQ(hud.notice->text, "Bunker: click one of your Cities");
  EXPECT_EQ(hud.notice->time, 11.5f);
}

TEST(PanelHelpers, ButtonWidthsMeasuredBeforeDrawing) {
  ui::testing::Harness h;
  struct Case {
    f32 scale;
    f32 least;
  };
  const Case cases[] = {{1.0f, 160}, {0.5f, 80}, {0.1f, 24}};
  for (const Case& c : cases) {
    std::array<f32, 3> widths{};
    h.frame_ctx([&](ui::Context& ctx) { widths = button_size_hint("Update now", "", "Cancel", ctx, c.scale); });
    for (const f32 w : widths) EXPECT_GE(w, c.least) << c.scale;
    EXPECT_EQ(widths[1], c.least) << "an empty label: " << c.scale;
  }
  std::array<f32, 3> long_label{};
  h.frame_ctx([&](ui::Context& ctx) {
    long_label = button_size_hint("Download the whole of the newest version of the game", "a", "b", ctx, 1.0f);
  });
  EXPECT_GT(long_label[0], 160) << "a long label is wider than the least width";
}

TEST(PanelHelpers, APlatesBodyRunsInItsWidenedRegion) {
  ui::testing::Harness h;
  const ui::Rect plate{{40, 30}, {340, 230}};
  ui::Rect region, given;
  std::string seen_name;
  f32 seen_value = 0, used = 0;
  const PlateBody body = [&](ui::Ui& r, std::string_view name, ui::Rect p, f32 value) {
    region = r.max_rect();
    given = p;
    seen_name = name;
    seen_value = value;
    return 87.5f;
  };
  h.frame([&](ui::Ui& ui) { used = plate_scope(ui, plate, 0.75f, "seats", body); });
  EXPECT_EQ(used, 87.5f) << "the body's height is handed back";
  EXPECT_EQ(region, (ui::Rect{{40, 30}, {352, 230}})) << "a plate of width w gives a region of width w + 12";
  EXPECT_EQ(given, plate);
  EXPECT_EQ(seen_name, "seats");
  EXPECT_EQ(seen_value, 0.75f);
}

// The chip grid's and the team row's bodies, through the headless GUI.
class ChipRows : public ::testing::Test {
 protected:
  void frame(const std::function<void(ui::Ui&)>& body) {
    texts_.clear();
    h_.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Background, ui::Id::make("root")};
      ui::Ui ui(ctx, layer, ui::Id::make("root"), ctx.screen_rect());
      ui.horizontal([&](ui::Ui& row) { body(row); });
      for (const ui::ClippedShape& s : ctx.graphics().list(layer))
        if (const auto* t = std::get_if<ui::TextShape>(&s.shape))
          texts_.emplace_back(t->galley->text(), t->galley->job->sections.empty()
                                                     ? t->fallback_color
                                                     : t->galley->job->sections[0].format.color);
    });
  }
  void click(const std::function<void(ui::Ui&)>& body, std::string_view label,
             ui::WidgetType type = ui::WidgetType::SelectableLabel) {
    frame(body);
    const ui::WidgetReport* w = h_.report(type, label);
    ASSERT_TRUE(w) << label;
    const ui::Pos2 at = w->rect.center();
    h_.move(at);
    frame(body);
    h_.press(at);
    frame(body);
    h_.release(at);
    frame(body);
  }
  std::vector<std::string> buttons() const {
    std::vector<std::string> out;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::SelectableLabel) out.push_back(w.info.label);
    return out;
  }
  std::optional<ui::Color32> text_colour(std::string_view text) const {
    for (const auto& [painted, colour] : texts_)
      if (painted == text) return colour;
    return std::nullopt;
  }
  ui::testing::Harness h_{ui::Vec2{900, 300}};
  std::vector<std::pair<std::string, ui::Color32>> texts_;
};

TEST_F(ChipRows, AGridRowReportsTheFlatIndexOfItsClickedChip) {
  const std::vector<GridChip> second_row{{"E"}, {"F", true}, {"G"}, {"H"}};
  std::optional<usize> chosen;
  const auto body = [&](ui::Ui& row) { chip_grid_row(row, 6, second_row, 1, 0, chosen, 4, 1); };
  click(body, "G");
  EXPECT_EQ(chosen, usize{6}) << "the third chip of the second row of four";
  EXPECT_EQ(buttons(), (std::vector<std::string>{"E", "F", "G", "H"}));
  const ui::WidgetReport* e = h_.report(ui::WidgetType::SelectableLabel, "E");
  const ui::WidgetReport* f = h_.report(ui::WidgetType::SelectableLabel, "F");
  ASSERT_TRUE(e && f);
  EXPECT_GE(e->rect.width(), 48.0f) << "never narrower than 48 points";
  EXPECT_NEAR(f->rect.min.x - e->rect.max.x, 6.0f, 0.01f) << "the row's spacing";
  chosen.reset();
  const auto wide = [&](ui::Ui& row) { chip_grid_row(row, 6, second_row, 1.5f, 120, chosen, 4, 0); };
  frame(wide);
  EXPECT_GE(h_.report(ui::WidgetType::SelectableLabel, "E")->rect.width(), 120.0f) << "the width handed to every chip";
  EXPECT_FALSE(chosen) << "no click, no choice";
}

TEST_F(ChipRows, TheTeamRowsCaptionAndChips) {
  std::optional<ui::ChipTip> card;
  TeamRowPick got;
  struct Case {
    std::string_view name;
    std::string_view caption;
    std::optional<std::string_view> note;
    std::optional<ui::Color32> caption_colour;
  } cases[] = {
      {"a free player", "Anna", std::nullopt, ui::Color32::from_rgb(196, 204, 222)},
      {"a player who cannot move", "Bert", "The host locked the teams", ui::Color32::from_rgb(132, 142, 166)},
      {"no caption", "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    frame([&](ui::Ui& row) { got = team_row_body(row, c.caption, c.note, 2, {1, 1}, card); });
    EXPECT_EQ(buttons(), (std::vector<std::string>{"Random", "Red", "Blue"})) << c.name;
    if (!c.caption.empty()) {
      EXPECT_EQ(text_colour(c.caption), c.caption_colour) << c.name;
    }
    EXPECT_EQ(got, TeamRowPick{}) << "nothing chosen this frame: " << c.name;
  }
  const auto body = [&](ui::Ui& row) {
    const TeamRowPick p = team_row_body(row, "Anna", std::nullopt, 2, {1, 1}, card);
    if (p.tag != 2) got = p;
  };
  click(body, "Red");
  EXPECT_EQ(got, (TeamRowPick{1, 0}));
  click(body, "Random");
  EXPECT_EQ(got, (TeamRowPick{0, 0}));
}

TEST_F(ChipRows, TheTeamRowLaysItsBodyAcrossAndGivesThePick) {
  std::optional<ui::ChipTip> card;
  TeamRowPick got;
  const auto row = [&](ui::Ui& ui) {
    const TeamRowPick p = team_row(ui, "Anna", 2, {1, 1}, std::nullopt, card);
    if (p.tag != 2) got = p;
  };
  frame(row);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Random", "Red", "Blue"}));
  const f32 y = h_.report(ui::WidgetType::SelectableLabel, "Random")->rect.center().y;
  for (const char* chip : {"Red", "Blue"})
    EXPECT_NEAR(h_.report(ui::WidgetType::SelectableLabel, chip)->rect.center().y, y, 0.5f) << chip;
  click(row, "Blue");
  EXPECT_EQ(got, (TeamRowPick{1, 1}));
}

TEST_F(ChipRows, TheTeamChipsLightTheCurrentChoiceAtTheirSpacing) {
  std::optional<ui::ChipTip> card;
  struct Case {
    std::string_view name;
    u8 teams;
    TeamRowPick current;
    std::vector<std::string> chips;
    std::optional<std::string> lit;
  } cases[] = {
      {"a team chosen", 3, {1, 2}, {"Random", "Red", "Blue", "Green"}, "Green"},
      {"random chosen", 2, {0, 0}, {"Random", "Red", "Blue"}, "Random"},
      {"nothing chosen", 4, {2, 0}, {"Random", "Red", "Blue", "Green", "Purple"}, std::nullopt},
  };
  for (const Case& c : cases) {
    frame([&](ui::Ui& row) { team_chips(row, 12, c.teams, c.current, std::nullopt, card); });
    EXPECT_EQ(buttons(), c.chips) << c.name;
    std::optional<std::string> lit;
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::SelectableLabel && w.info.selected == true) lit = w.info.label;
    EXPECT_EQ(lit, c.lit) << c.name;
    const ui::WidgetReport* first = h_.report(ui::WidgetType::SelectableLabel, "Random");
    const ui::WidgetReport* second = h_.report(ui::WidgetType::SelectableLabel, "Red");
    ASSERT_TRUE(first && second) << c.name;
    EXPECT_NEAR(second->rect.min.x - first->rect.max.x, 12.0f, 0.01f) << c.name;
  }
}

TEST_F(ChipRows, PauseChoiceButtonsToneNoteRectanglesAndClick) {
  struct Look {
    u8 kind;
    bool enabled;
    ui::ButtonKind look;
  } looks[] = {
      {0, true, ui::ButtonKind::Primary}, {0, false, ui::ButtonKind::Muted}, {1, true, ui::ButtonKind::Plain},
      {2, true, ui::ButtonKind::Muted},   {3, true, ui::ButtonKind::Plain},  {7, true, ui::ButtonKind::Plain},
      {8, true, ui::ButtonKind::Danger},  {9, true, ui::ButtonKind::Plain},  {10, true, ui::ButtonKind::Danger},
  };
  for (const Look& l : looks)
    EXPECT_EQ(pause_choice_look(l.kind, l.enabled), l.look) << int(l.kind) << (l.enabled ? "" : " disabled");

  const ui::Color32 grey = ui::Color32::from_rgb(132, 142, 166);
  struct Case {
    std::string_view name;
    PauseChoice first, second;
    std::optional<std::string_view> note;
  } cases[] = {
      {"surrender", {0, "Back to the game"}, {8, "Surrender"}, SURRENDER_NOTE},
      {"surrender armed", {0, "Back to the game"}, {8, "Tap again to surrender"}, SURRENDER_NOTE},
      {"play on", {3, "Continue playing"}, {7, "Settings"}, PLAY_ON_NOTE},
      {"no note", {4, "How to play"}, {10, "Quit to home screen"}, std::nullopt},
  };
  for (const Case& c : cases) {
    PauseChoiceState state{.scale = 1.5f};
    frame([&](ui::Ui& row) { pause_choice_pair_row(row, 10, c.first, c.second, 150, state); });
    ASSERT_EQ(state.rects.size(), 2u) << c.name;
    EXPECT_EQ(state.rects[0].first, c.first.kind) << "drawing order: " << c.name;
    EXPECT_EQ(state.rects[1].first, c.second.kind) << c.name;
    EXPECT_NEAR(state.rects[0].second.width(), 150, 0.01f) << c.name;
    EXPECT_NEAR(state.rects[0].second.height(), 72, 0.01f) << "48 x the scale: " << c.name;
    EXPECT_NEAR(state.rects[1].second.min.x - state.rects[0].second.max.x, 10, 0.01f) << c.name;
    if (c.note) {
      EXPECT_EQ(text_colour(*c.note), grey) << c.name;
    }
    for (const std::string_view other : {PLAY_ON_NOTE, SURRENDER_NOTE}) {
      if (other != c.note) {
        EXPECT_FALSE(text_colour(other)) << c.name;
      }
    }
    EXPECT_FALSE(state.chosen) << c.name;
  }

  PauseChoiceState state;
  const PauseChoice back{0, "Back to the game"}, quit{10, "Quit to home screen"};
  const auto body = [&](ui::Ui& row) {
    state.rects.clear();
    pause_choice_pair_row(row, 8, back, quit, 200, state);
  };
  click(body, "Quit to home screen", ui::WidgetType::Button);
  EXPECT_EQ(state.chosen, u8{10});
  click(body, "Back to the game", ui::WidgetType::Button);
  EXPECT_EQ(state.chosen, u8{0});

  // A disabled area: "Back to the game" greys out with the rest and takes no click.
  state = {};
  const auto disabled = [&](ui::Ui& row) {
    row.add_enabled_ui(false, [&](ui::Ui& inner) { pause_choice_button(state, inner, back, 200); });
  };
  click(disabled, "Back to the game", ui::WidgetType::Button);
  const ui::WidgetReport* b = h_.report(ui::WidgetType::Button, "Back to the game");
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->info.enabled);
  EXPECT_FALSE(state.chosen);
  EXPECT_EQ(state.rects.size(), 4u) << "one entry per drawn button, every frame";
}

// The armed build and warship tools' clicks on a 60 x 20 plain held by realm 1 on the left half.
class ToolClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    m_ = sim::testing::arms_match(60, 20, 2);
    sim::testing::claim_rect(m_, 1, 0, 0, 29, 19);
    sim::testing::claim_rect(m_, 2, 30, 0, 59, 19);
  }
  u32 at(u32 x, u32 y) const { return y * m_.map->width + x; }
  ToolClick click(u8 mode, sim::UnitKind kind, u32 tile) const {
    return tool_click_order(m_, 1, mode, static_cast<u8>(kind), tile);
  }
  sim::Match m_;
};

TEST_F(ToolClicks, BuildAndWarshipClicks) {
  const u8 build = static_cast<u8>(AimMode::Build);
  const ToolClick city = click(build, sim::UnitKind::City, at(10, 10));
  ASSERT_TRUE(std::holds_alternative<sim::Action>(city.result));
  const auto* order = std::get<sim::Action>(city.result).get_if<sim::Action::Build>();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->kind, sim::UnitKind::City);

  const ToolClick fortress = click(build, sim::UnitKind::Fortress, at(12, 12));
  if (std::holds_alternative<sim::Action>(fortress.result)) {
    const auto* f = std::get<sim::Action>(fortress.result).get_if<sim::Action::Build>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->tile, at(12, 12)) << "a Wanderburg is built exactly where clicked";
  } else {
    EXPECT_TRUE(std::holds_alternative<std::string>(fortress.result));
  }
  const ToolClick foreign_fortress = click(build, sim::UnitKind::Fortress, at(45, 10));
  EXPECT_TRUE(std::holds_alternative<std::string>(foreign_fortress.result)) << "never moved to another site";

  m_.players[1].gold = 0;
  EXPECT_EQ(click(build, sim::UnitKind::City, at(10, 10)), (ToolClick{std::string("not enough gold")}));

  const ToolClick warship = click(static_cast<u8>(AimMode::BuyWarship), sim::UnitKind::City, at(10, 10));
  EXPECT_TRUE(std::holds_alternative<std::string>(warship.result)) << "no port, no gold";
  EXPECT_FALSE(std::get<std::string>(warship.result).empty());

  for (const AimMode other : {AimMode::NoAim, AimMode::Bomb, AimMode::Jam})
    EXPECT_EQ(click(static_cast<u8>(other), sim::UnitKind::City, at(10, 10)), ToolClick{}) << static_cast<int>(other);
}

TEST_F(ToolClicks, TheFrontsCentre) {
  EXPECT_FALSE(front_centre(m_, 1, 2)) << "no attack between them";
  sim::AttackState a = war_attack(2, 1);
  for (u32 y = 0; y < 20; ++y)
    for (u32 x = 25; x < 30; ++x) a.front.insert(at(x, y));  // 100 tiles, the first 64 rows 0 to 12
  m_.attacks.push_back(war_attack(1, 2, true));
  m_.attacks.push_back(a);
  const std::optional<FrontCentre> c = front_centre(m_, 1, 2);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->tiles, 100u);
  // Rows 0 to 11 whole (60 tiles) and four tiles of row 12: x from 25 to 29.
  EXPECT_NEAR(c->x, (12.0 * (25 + 26 + 27 + 28 + 29) + 25 + 26 + 27 + 28) / 64.0 + 0.5, 1e-9);
  EXPECT_NEAR(c->y, (5.0 * (0 + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) + 4 * 12) / 64.0 + 0.5, 1e-9);
  m_.attacks.back().troops = 0.5;
  EXPECT_FALSE(front_centre(m_, 2, 1)) << "an attack without a whole troop";
}

TEST_F(ToolClicks, TheBombsEscMayCallBack) {
  m_.tick = 100;
  struct Bomb {
    u16 owner;
    sim::NukeKind kind;
    u32 launch_at;
    bool alive;
  };
  const Bomb bombs[] = {
      {1, sim::NukeKind::Atom, 130, true},      // still on its silo
      {1, sim::NukeKind::Hydrogen, 100, true},  // flies this tick: no longer abortable
      {2, sim::NukeKind::Atom, 130, true},      // another realm's
      {1, sim::NukeKind::Warhead, 130, true},   // a MIRV's warhead is never called back
      {1, sim::NukeKind::Atom, 130, false},     // gone
      {1, sim::NukeKind::Mirv, 101, true},
  };
  std::vector<u32> ids;
  for (const Bomb& b : bombs) {
    ids.push_back(sim::testing::put_unit(m_, b.owner, sim::UnitKind::Nuke, at(5, 5),
                                         sim::UnitData::Nuke{.kind = b.kind, .launch_at = b.launch_at}));
    m_.units[ids.back()].alive = b.alive;
  }
  EXPECT_EQ(abortable_bomb_ids(m_, 1), (std::vector<u32>{ids[0], ids[5]}));
  EXPECT_EQ(abortable_bomb_ids(m_, 2), (std::vector<u32>{ids[2]}));
  m_.tick = 130;
  EXPECT_EQ(abortable_bomb_ids(m_, 1), std::vector<u32>{}) << "every launch has flown";
}

TEST(PickQueue, OneOrderEveryQuarterSecond) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  sim::testing::claim_rect(m, 1, 0, 0, 19, 19);
  const u32 post_a = 5 * 40 + 5, post_b = 6 * 40 + 8, post_c = 9 * 40 + 9;
  sim::testing::put_structure(m, 1, sim::UnitKind::DefensePost, post_a);
  sim::testing::put_structure(m, 1, sim::UnitKind::DefensePost, post_b);
  sim::testing::put_structure(m, 1, sim::UnitKind::DefensePost, post_c);
  sim::testing::grant(m, 1, sim::TechId::Engineering);
  const u8 bastion = static_cast<u8>(sim::PickKind::Bastion);
  ASSERT_EQ(sim::check_pick(m, 1, post_a, sim::PickKind::Bastion, sim::pick_def_in_match(m, sim::PickKind::Bastion), true),
            std::nullopt);

  Hud hud;
  HudActions actions;
  queue_pick(hud, 3 * 40 + 30, bastion);  // no building there: dropped
  queue_pick(hud, post_a, bastion);
  queue_pick(hud, post_b, bastion);
  drain_path_order_queue(hud, m, 1, 10.0f, actions);
  ASSERT_EQ(actions.size(), 1u) << "the refused first is dropped and the second goes in the same frame";
  EXPECT_EQ(std::get<hud_action::Order>(actions[0]).action,
            (sim::Action{sim::actions::PickUpgrade{post_a, sim::PickKind::Bastion}}));
  drain_path_order_queue(hud, m, 1, 10.2f, actions);
  EXPECT_EQ(actions.size(), 1u) << "the third waits 0.25 s";
  drain_path_order_queue(hud, m, 1, 10.25f, actions);
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_TRUE(hud.queued_picks.empty());

  queue_pick(hud, post_b, bastion);
  queue_pick(hud, post_c, bastion);
  m.players[1].gold = 0;
  drain_path_order_queue(hud, m, 1, 20.0f, actions);
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_TRUE(hud.queued_picks.empty()) << "not enough gold empties the queue";

  queue_pick(hud, post_c, bastion);
  drain_path_order_queue(hud, m, std::nullopt, 30.0f, actions);
  EXPECT_TRUE(hud.queued_picks.empty()) << "no local realm";
  EXPECT_EQ(actions.size(), 2u);
}

TEST(PanelRegions, APanelAlongItsSideAtItsClampedHeight) {
  struct Case {
    const char* name;
    PanelSide side;
    f32 default_height, min_height, max_height;
    ui::Rect want;
  };
  const ui::Rect room{{20, 10}, {320, 210}};
  const Case cases[] = {
      {"the room's foot at exactly 60", PanelSide::Bottom, 60, 60, 60, {{20, 150}, {320, 210}}},
      {"a head at its default", PanelSide::Top, 40, 20, 80, {{20, 10}, {320, 50}}},
      {"a default above the most is cut to it", PanelSide::Bottom, 120, 20, 80, {{20, 130}, {320, 210}}},
      {"a default below the least is raised to it", PanelSide::Top, 5, 20, 80, {{20, 10}, {320, 30}}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{400, 300}};
    ui::Rect region, seen;
    h.frame([&](ui::Ui& ui) {
      ui::Ui inside = ui.child_ui(room, ui::Layout::top_down(ui::Align::Min));
      region = hud_panel(inside, "panel", c.side, c.default_height, c.min_height, c.max_height,
                         [&](ui::Ui& panel) { seen = panel.max_rect(); });
    });
    EXPECT_EQ(region, c.want) << c.name;
    EXPECT_EQ(seen, c.want) << c.name << ": the content runs over the region";
  }
}

TEST(PanelRegions, AChildAreaScrollsOnceItsContentDoesNotFit) {
  ui::testing::Harness h{{400, 300}};
  const ui::Rect rect{{10, 10}, {210, 110}};
  f32 content = 60, used = 0;
  ui::Rect first;
  const auto wheel_down = [&] {
    h.move(rect.center());
    h.runner().push_event(ui::event::MouseWheel{{0, -100}, {}});
  };
  const auto frame = [&](f32 limit) {
    h.frame([&](ui::Ui& ui) {
      used = panel_child_area(ui, rect, "people", limit, [&](ui::Ui& area) {
        first = area.allocate_exact_size({50, content}, ui::Sense::hover()).first;
      });
    });
  };
  frame(1000);
  frame(1000);
  EXPECT_NEAR(used, 60, 0.5);
  EXPECT_EQ(first.min, rect.min) << "fitting content stands at the area's top";
  content = 400;
  frame(1000);
  frame(1000);
  EXPECT_NEAR(used, 400, 0.5);
  wheel_down();
  frame(1000);
  frame(1000);
  EXPECT_LT(first.min.y, rect.min.y) << "content taller than the area scrolls";
  // The limit cuts the area shorter than its rectangle: 60 no longer fits in 40.
  content = 60;
  frame(40);
  frame(40);
  frame(40);
  EXPECT_NEAR(used, 60, 0.5);
  wheel_down();
  frame(40);
  frame(40);
  EXPECT_LT(first.min.y, rect.min.y) << "a limit of 40 scrolls content of 60";
}

}  // namespace
}  // namespace wq::hud
