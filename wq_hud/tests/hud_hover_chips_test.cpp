// The pointer's chips over a realm and over a trench, read from the texts and
// the box the chip layers paint in a headless GUI.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/frame/hover_chips.h"
#include "wq_hud/prompts/cursor_chip.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

class HoverChips : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    in_.match = &m_;
    in_.local_realm = 1;
    for (u16 r = 1; r <= 3; ++r) m_.players[r].seated = m_.players[r].alive = true;
    sim::PostLink t;
    t.a = 5;
    t.b = 9;
    t.owner_a = t.owner_b = 1;
    t.tiles = {6, 7, 8};
    m_.trenches.push_back(t);
    // the link's mark on its tiles, as the simulation keeps it
    m_.trench_tiles.assign(m_.map->tile_count(), 0);
    for (u32 tile : t.tiles) m_.trench_tiles[tile] = 1;
  }
  std::vector<std::string> run(std::string_view layer, ui::Pos2 pointer = {400, 300}) {
    h_.move(pointer);
    std::vector<std::string> out;
    for (int i = 0; i < 2; ++i) {
      h_.frame_ctx([&](ui::Context& ctx) {
        show_realm_chip(ctx, hud_, in_);
        show_trench_chip(ctx, hud_, in_);
        out.clear();
        box_.reset();
        for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Tooltip, ui::Id::make(layer)})) {
          if (const auto* t = std::get_if<ui::TextShape>(&s.shape)) out.push_back(t->galley->text());
          if (const auto* r = std::get_if<ui::RectShape>(&s.shape); r && !box_) box_ = r->rect;
        }
      });
    }
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_;
  HudInput in_;
  std::optional<ui::Rect> box_;
};

TEST_F(HoverChips, RealmChipLines) {
  m_.players[3].alive = true;
  sim::testing::ally(m_, 1, 3);
  struct Case {
    std::string_view name;
    u16 realm;
    std::optional<u32> tile;
    std::optional<std::string> hint;  // the last line
    usize lines;
  };
  const Case cases[] = {
      {"own land", 1, std::nullopt, std::nullopt, 2},
      {"own land over a trench", 1, 7u, "Trench: links two of your posts (+1 each)", 3},
      {"an ally", 3, std::nullopt, "Click or F: their card", 4},
      {"a rival", 2, std::nullopt, "F: their card", 4},
  };
  for (const Case& c : cases) {
    hud_.hovered_realm = c.realm;
    hud_.hovered_tile = c.tile;
    const std::vector<std::string> lines = run("realm_chip");
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    EXPECT_EQ(lines[0], m_.players[c.realm].name) << c.name;
    if (c.hint) {
      EXPECT_EQ(lines.back(), *c.hint) << c.name;
    }
  }
}

TEST_F(HoverChips, NoChipForTheDeadOrWhileBusy) {
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&, Hud&)> set;
  };
  const Case cases[] = {
      {"a dead realm", [](sim::Match& m, Hud&) { m.players[2].alive = false; }},
      {"an unseated realm", [](sim::Match& m, Hud&) { m.players[2].seated = false; }},
      {"a sheet open", [](sim::Match&, Hud& h) { h.open_sheet = 1; }},
      {"aiming", [](sim::Match&, Hud& h) { h.aim_mode = 2; }},
  };
  for (const Case& c : cases) {
    sim::Match saved = m_;
    Hud hud;
    c.set(m_, hud);
    hud.hovered_realm = 2;
    hud.hovered_tile = 7;
    std::swap(hud_, hud);
    EXPECT_TRUE(run("realm_chip").empty()) << c.name;
    EXPECT_TRUE(run("trench_chip").empty()) << c.name << ": a realm is hovered";
    std::swap(hud_, hud);
    m_ = saved;
  }
}

TEST_F(HoverChips, TheRealmChipStandsUnderThePointersOwnChip) {
  // A refusal at the pointer (a landing boat that would not go) keeps its
  // place: the realm's chip stands under it instead of over it.
  hud_.hovered_realm = 2;
  run("realm_chip");
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->min, (ui::Pos2{418, 314})) << "beside the pointer without a chip of its own";
  const ui::Rect refusal{{418, 320}, {600, 352}};
  h_.move({400, 300});
  for (int i = 0; i < 2; ++i)
    h_.frame_ctx([&](ui::Context& ctx) {
      (void)ui::take_hud_lists(ctx);
      ui::register_anchor_rect(ctx, POINTER_CHIP_AREA, refusal);
      show_realm_chip(ctx, hud_, in_);
      box_.reset();
      for (const ui::ClippedShape& s : ctx.graphics().list({ui::Order::Tooltip, ui::Id::make("realm_chip")}))
        if (const auto* r = std::get_if<ui::RectShape>(&s.shape); r && !box_) box_ = r->rect;
    });
  ASSERT_TRUE(box_);
  EXPECT_EQ(box_->min, (ui::Pos2{418, 358})) << "6 under the refusal";
}

TEST_F(HoverChips, TrenchChipWhereNoRealmIsHovered) {
  hud_.hovered_tile = 7;
  EXPECT_EQ(run("trench_chip"), std::vector<std::string>{"Trench: links two of your posts (+1 each)"});
  m_.trenches[0].owner_b = 2;
  EXPECT_EQ(run("trench_chip"), std::vector<std::string>{"Trench: links your post and Zug's post (+1 each)"});
  hud_.hovered_tile = 50;
  EXPECT_TRUE(run("trench_chip").empty()) << "no link passes the tile";
}

TEST(HoverChipBox, PushedBackFromTheRightAndBottomOnly) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  struct Case {
    std::string_view name;
    ui::Pos2 pointer;
    ui::Pos2 min;
  };
  const Case cases[] = {
      {"free", {100, 100}, {118, 114}},
      {"the right edge", {1250, 100}, {1280 - 4 - 124, 114}},
      {"the bottom edge", {100, 700}, {118, 720 - 4 - 56}},
      {"the top-left corner stays", {-30, -30}, {-12, -16}},
  };
  for (const Case& c : cases) {
    const ui::Rect box = hover_chip_box({100, 40}, c.pointer, 1, screen);
    EXPECT_EQ(box.min, c.min) << c.name;
    EXPECT_EQ(box.size(), (ui::Vec2{124, 56})) << c.name;
  }
}

TEST(HoverChipBox, BesideThePreviewUnderItOrAboveItAtTheBottom) {
  const ui::Rect screen{{0, 0}, {1280, 720}};
  struct Case {
    std::string_view name;
    ui::Rect preview;
    ui::Pos2 min;
  };
  const Case cases[] = {
      {"under the box", {{418, 314}, {618, 414}}, {418, 420}},
      {"exactly fitting under it", {{418, 300}, {618, 654}}, {418, 660}},
      {"above the box near the bottom", {{418, 300}, {618, 655}}, {418, 300 - 6 - 56}},
      {"pushed in from the right", {{1200, 100}, {1272, 200}}, {1280 - 4 - 124, 206}},
  };
  for (const Case& c : cases) {
    const ui::Rect box = hover_chip_box_by({100, 40}, c.preview, screen);
    EXPECT_EQ(box.min, c.min) << c.name;
    EXPECT_EQ(box.size(), (ui::Vec2{124, 56})) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
