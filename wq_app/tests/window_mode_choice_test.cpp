// The mode choice in the window, with events pushed at the widgets the last
// interface pass reported: on the set-up page Doomsday switches Europe to the
// Black Sea and says so under the new map's tile, its rules card opens,
// scrolls to its Back and closes, the match starts as a Doomsday match there, and Classic gives back
// the counts of before; in a Whiteout match the rules card stands in for the
// pause menu.
#include <gmock/gmock.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/areas/bodies.h"
#include "wq_hud/front/pages/hero_card.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_sim/rules.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::app {
namespace {

using namespace test_support;

class WindowModeChoice : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--windowed", "--size", "1280x720", "--no-replay"};
    args.insert(args.end(), extra.begin(), extra.end());
    start(std::move(args));
    steps(2);
  }
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  // A rule row of the rules card: its number in the column left of its text,
  // on the text's line; the number's rectangle.
  std::optional<ui::Rect> rule_row(std::string_view number, std::string_view text) {
    const std::optional<ui::Rect> line = widget(text);
    if (!line) return std::nullopt;
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label == number && r.rect.max.x <= line->min.x && r.rect.min.y < line->max.y && r.rect.max.y > line->min.y)
        return r.rect;
    return std::nullopt;
  }
};

TEST_F(WindowModeChoice, DoomsdayFromEuropeThenItsMatchThenClassicAgain) {
  open();
  game::MatchChoices& c = w().hud.match_choices;
  c.map = "europe";
  c.mode = sim::Mode::Classic;
  c.nations = 12;
  c.tribes = 40;
  c.cultures = false;
  c.resolution = sim::Resolution::Sixteenth;
  w().hud.menu_page = 1;
  steps(3);

  click("Doomsday");
  EXPECT_EQ(c.mode, sim::Mode::Doomsday);
  ASSERT_EQ(c.map, "blacksea");
  ASSERT_TRUE(w().hud.panel_toast);
  EXPECT_EQ(w().hud.panel_toast->text, fmt::format("No Doomsday on {}: now {}", game::map_display_name("europe"),
                                                   game::map_display_name("blacksea")));
  EXPECT_EQ(w().hud.panel_toast->kind, 3);
  const std::optional<ui::Rect> tile = widget(game::map_display_name("blacksea"));
  ASSERT_TRUE(tile);
  ASSERT_TRUE(w().hud.panel_toast->anchor);
  EXPECT_EQ(*w().hud.panel_toast->anchor, *tile);
  EXPECT_TRUE(widget("Everyone starts with a silo; the biggest realm when the bell rings wins."));

  click(hud::HOW_THIS_MODE_WORKS);
  EXPECT_TRUE(w().hud.how_open);
  const std::optional<ui::Rect> first = rule_row("1", "Every realm starts with 20M gold, a silo and a SAM.");
  ASSERT_TRUE(first);
  // The card stands under the hero card and runs past the window's bottom:
  // it scrolls there, and the wheel over it brings its Back up into the window.
  const std::optional<ui::Rect> back = widget(hud::RULES_BACK);
  ASSERT_TRUE(back);
  EXPECT_GT(back->max.y, 720 - hud::RULES_POPOVER_EDGE) << "the card fits: nothing to scroll";
  push_pointer(SDL_MOUSEMOTION, first->center());
  for (int i = 0; i < 30 && widget(hud::RULES_BACK)->max.y > 720 - hud::RULES_POPOVER_EDGE; ++i) {
    push_wheel(-2);
    steps(1);
  }
  EXPECT_LE(widget(hud::RULES_BACK)->max.y, 720 - hud::RULES_POPOVER_EDGE);
  click(hud::RULES_BACK);
  EXPECT_FALSE(w().hud.how_open);

  click(hud::START_MATCH);
  ASSERT_TRUE(w().session);
  EXPECT_EQ(w().session->match.settings.mode, sim::Mode::Doomsday);
  EXPECT_EQ(sim::map_key(w().session->match.map->name), "blacksea");

  // Back on the set-up page, Classic gives back the counts of before.
  w().hud.menu_flag = true;
  w().hud.menu_page = 1;
  steps(3);
  click("Classic");
  EXPECT_EQ(c.mode, sim::Mode::Classic);
  EXPECT_EQ(c.tribes, 40u);
  EXPECT_EQ(c.nations, 12u);
}

TEST_F(WindowModeChoice, TheRulesCardOverAWhiteoutMatch) {
  open({"--quick", "--map", "switzerland", "--mode", "whiteout", "--res", "16x", "--window-shot",
        (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
  ASSERT_TRUE(w().session);
  ASSERT_EQ(w().session->match.settings.mode, sim::Mode::Whiteout);
  // Esc opens the pause menu; its "How this mode works" shows the card.
  push_key(SDL_SCANCODE_ESCAPE, true);
  push_key(SDL_SCANCODE_ESCAPE, false);
  steps(3);
  ASSERT_TRUE(w().hud.pause_open);
  click("How this mode works");
  EXPECT_TRUE(w().hud.mode_rules_open);
  steps(2);
  EXPECT_TRUE(widget("Whiteout"));
  // The card's panel fill shows beside its first rule, left of its number.
  const std::optional<ui::Rect> rule = rule_row(
      "1", "Every 60 s the snow advances one ring toward the centre; the next ring is drawn as a dotted line 20 s ahead.");
  ASSERT_TRUE(rule);
  const Shot card = shot(fs::path(WQ_ASSETS_DIR).parent_path() / "mode_rules_whiteout.png");
  const f32 ppp = w().gui->pixels_per_point();
  ASSERT_FALSE(card.rgba.empty());
  const std::array<u8, 3> fill = card.at(static_cast<int>((rule->min.x - 6) * ppp), static_cast<int>(rule->center().y * ppp));
  EXPECT_EQ(fill, (std::array<u8, 3>{16, 20, 32}));
  click(hud::RULES_BACK);
  EXPECT_FALSE(w().hud.mode_rules_open);
}

// Over the World's Outside Threat match the card is pages long: End, Home,
// PageDown and a held Down scroll it, and meanwhile Home frames no world and
// the arrows move no camera; once the card is gone Home is the game's again.
TEST_F(WindowModeChoice, TheRulesCardOverTheMatchScrollsByItsKeys) {
  open({"--quick", "--map", "world", "--mode", "neighbours", "--res", "16x", "--window-shot",
        (dir_ / "unused.png").string(), "--window-shot-frame", "1000000"});
  ASSERT_TRUE(w().session);
  push_key(SDL_SCANCODE_ESCAPE, true);
  push_key(SDL_SCANCODE_ESCAPE, false);
  steps(3);
  ASSERT_TRUE(w().hud.pause_open);
  click("How this mode works");
  ASSERT_TRUE(w().hud.mode_rules_open);
  steps(2);
  w().camera.target.x += 400.0f;
  steps(1);
  const render::Camera moved = w().camera;
  const ui::Id scroll = ui::Id::make(hud::PAUSE_MENU_SCROLL);
  const auto offset = [&] { return w().gui->data().get_temp<ui::ScrollState>(scroll).value_or(ui::ScrollState{}).offset; };
  const auto tap = [&](SDL_Scancode key) {
    push_key(key, true);
    push_key(key, false);
    steps(2);
  };
  EXPECT_EQ(offset(), 0);
  tap(SDL_SCANCODE_END);
  const f32 end = offset();
  EXPECT_GT(end, 300) << "the card runs on for pages";
  tap(SDL_SCANCODE_HOME);
  EXPECT_EQ(offset(), 0);
  tap(SDL_SCANCODE_PAGEDOWN);
  EXPECT_GT(offset(), 200) << "about a page";
  tap(SDL_SCANCODE_HOME);
  push_key(SDL_SCANCODE_DOWN, true);
  steps(6);
  push_key(SDL_SCANCODE_DOWN, false);
  steps(1);
  EXPECT_GE(offset(), hud::RULES_SCROLL_LINE);
  EXPECT_LT(offset(), 200) << "a line at a time";
  EXPECT_EQ(w().camera.target.x, moved.target.x) << "neither Home nor the arrows moved the camera";
  EXPECT_EQ(w().camera.target.z, moved.target.z);
  EXPECT_EQ(w().camera.distance, moved.distance);
  EXPECT_TRUE(w().hud.mode_rules_open);

  tap(SDL_SCANCODE_END);
  click(hud::RULES_BACK);
  ASSERT_FALSE(w().hud.mode_rules_open);
  tap(SDL_SCANCODE_HOME);
  EXPECT_NE(w().camera.target.x, moved.target.x) << "Home frames the world again";
}

}  // namespace
}  // namespace wq::app
