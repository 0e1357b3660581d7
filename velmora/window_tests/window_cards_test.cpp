// The realm card and the Wanderburg card in a real window on a virtual X
// server: a right-click on a nation's land, the ring's card wedge and the
// diplomacy panel's buttons, pressed as the window system's events at the
// buttons the interface laid out; and the card of a staged own Wanderburg.
#include <gtest/gtest.h>

#include <optional>

#include "velmora/window_tests/virtual_display.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_app/window/world_input.h"
#include "wq_hud/aiming/beam_prompts.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::app {
namespace {

using namespace test_support;
namespace act = sim::actions;

class WindowCards : public WindowFixture {
 protected:
  void SetUp() override {
    ASSERT_FALSE(x_.display().empty()) << x_.error();
    start({"--windowed", "--quick", "--size", "1280x720", "--map", "switzerland", "--nations", "6", "--bots", "0", "--seed", "7",
           "--no-replay", "--spawn-seconds", "4", "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(),
           "--window-shot-frame", "1000000"});
    steps(2);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
  MatchSession& s() { return *w().session; }
  sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

  u32 spawn() {
    const u32 start = open_land();
    const ui::Pos2 at = point_at(start);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
    run_past_spawn();
    EXPECT_FALSE(m().spawn_phase);
    return start;
  }
  void click_widget(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
  const ui::WidgetReport* report(std::string_view label) {
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label == label) return &r;
    return nullptr;
  }
  bool label_starts(std::string_view prefix) {
    for (const ui::WidgetReport& r : w().gui_pass.widgets)
      if (r.info.label.starts_with(prefix)) return true;
    return false;
  }
  usize count_orders(auto pred) {
    usize n = 0;
    for (const auto& p : s().pending) n += pred(p.action);
    return n;
  }
  // A named nation that would take the player's request, and a tile of its land.
  std::optional<std::pair<u16, u32>> willing_nation() {
    for (u16 r = 1; r < m().players.size(); ++r) {
      const sim::Realm& n = m().players[r];
      if (n.kind != sim::RealmKind::Nation || n.outsider || !n.alive || r == me()) continue;
      if (sim::alliance_refusal(m(), r, me())) continue;
      // A tile inside its land, its neighbours its own too.
      const u32 width = m().map->width;
      for (u32 t = 2 * width + 2; t + 2 * width + 2 < m().tile_owner.size(); ++t) {
        bool inside = true;
        for (i64 dz = -2; dz <= 2 && inside; ++dz)
          for (i64 dx = -2; dx <= 2 && inside; ++dx) inside = m().tile_owner[t + dz * width + dx] == r;
        if (inside) return std::pair{r, t};
      }
    }
    return std::nullopt;
  }

  velmora_e2e::VirtualDisplay x_;
  ScopedEnv display_{"DISPLAY", x_.display()};
  ScopedEnv driver_{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(WindowCards, ANationsCardAsksForAnAllianceAndBreaksIt) {
  spawn();
  const std::optional<std::pair<u16, u32>> found = willing_nation();
  ASSERT_TRUE(found) << "no nation would take an alliance";
  const auto [nation, tile] = *found;
  const std::string name = m().players[nation].name;

  const ui::Pos2 at = point_at(tile);
  push_pointer(SDL_MOUSEBUTTONDOWN, at, SDL_BUTTON_RIGHT);
  push_pointer(SDL_MOUSEBUTTONUP, at, SDL_BUTTON_RIGHT);
  steps(2);
  ASSERT_TRUE(w().hud.click_prompt) << "start " << m().players[me()].start.has_value() << " alive "
                                    << m().players[me()].alive << " tiles " << m().players[me()].tiles << " gui "
                                    << w().input.gui_has_pointer << " owner " << m().tile_owner[tile] << " nation " << nation;
  w().paused = true;
  click_widget(name);
  ASSERT_EQ(s().view.highlight, nation);
  steps(2);
  ASSERT_TRUE(report("Request alliance"));
  EXPECT_TRUE(report("They would accept: allied for 5:00"));
  s().pending.clear();
  click_widget("Request alliance");
  const auto is_request = [&](const sim::Action& a) {
    const auto* r = a.get_if<act::RequestAlliance>();
    return r && r->to == nation;
  };
  EXPECT_EQ(count_orders(is_request), 1u);
  const Shot card = shot(WQ_BUILD_DIR "/window_cards_realm.png");
  ASSERT_FALSE(card.rgba.empty());
  // The card stands in the left column: dark panel fill under its name.
  const ui::WidgetReport* title = report(name);
  ASSERT_TRUE(title);
  const f32 ppp = w().gui->pixels_per_point();
  const std::array<u8, 3> fill =
      card.at(static_cast<int>((title->rect.min.x - 4) * ppp), static_cast<int>((title->rect.max.y + 2) * ppp));
  EXPECT_LT(fill[0] + fill[1] + fill[2], 120) << int(fill[0]) << " " << int(fill[1]) << " " << int(fill[2]);
  EXPECT_LT(title->rect.min.x, 60.0f);

  // After the tick the button waits for the answer.
  w().paused = false;
  const u32 asked_at = m().tick;
  for (int i = 0; i < 200 && !sim::alliance_requested(m(), me(), nation) && !sim::realms_allied(m(), me(), nation); ++i)
    tick_steps(1);
  w().paused = true;
  steps(2);
  // A nation whose turn falls on the tick the request arrives answers at once;
  // otherwise the button waits for the answer, and the nation is made to take it.
  const bool answered = sim::realms_allied(m(), me(), nation);
  ASSERT_TRUE(answered || sim::alliance_requested(m(), me(), nation)) << "after " << m().tick - asked_at << " ticks";
  if (!answered) {
    ASSERT_TRUE(report("Requested"));
    EXPECT_FALSE(report("Requested")->info.enabled);
    EXPECT_TRUE(label_starts("Waiting for their answer, "));
    ASSERT_FALSE(sim::accept_alliance(m(), nation, me()));
  }

  // The tag reads the alliance's clock.
  steps(2);
  EXPECT_TRUE(label_starts("ALLY \u00b7 ") && label_starts("ALLY \u00b7 5:00 LEFT"));
  s().pending.clear();
  // The card scrolls within its share of the column: the wheel over it brings its foot in.
  ASSERT_TRUE(widget(name));
  push_pointer(SDL_MOUSEMOTION, widget(name)->center());
  steps(1);
  push_wheel(-20);
  steps(2);
  click_widget("Break alliance");
  EXPECT_TRUE(s().pending.empty());
  ASSERT_TRUE(report("Confirm: break"));
  click_widget("Confirm: break");
  EXPECT_EQ(count_orders([&](const sim::Action& a) {
              const auto* b = a.get_if<act::BreakAlliance>();
              return b && b->with == nation;
            }),
            1u);
}

TEST_F(WindowCards, AnOwnWanderburgsCard) {
  const u32 start = spawn();
  w().paused = true;
  const u32 slot = sim::testing::put_wanderburg(m(), me(), start);
  s().controls.selected_unit = slot;
  point_at(start);
  steps(2);
  ASSERT_TRUE(report("Halt"));
  EXPECT_FALSE(report("Halt")->info.enabled);
  EXPECT_TRUE(report("GUN READY") || label_starts("RELOADING"));
  const Shot card = shot(WQ_BUILD_DIR "/window_cards_wanderburg.png");
  ASSERT_FALSE(card.rgba.empty());
  // The plating meter of a whole Wanderburg is filled green from end to end.
  const ui::WidgetReport* meter = report("LEVEL 1 PLATING");
  ASSERT_TRUE(meter);
  const f32 ppp = w().gui->pixels_per_point();
  // At the gauge's middle height, inside its rim and outside its two captions.
  for (const f32 x : {meter->rect.min.x + 4, meter->rect.max.x - 4}) {
    const std::array<u8, 3> px = card.at(static_cast<int>(x * ppp), static_cast<int>(meter->rect.center().y * ppp));
    EXPECT_LT(std::abs(px[0] - 94), 12) << x;
    EXPECT_GT(px[1], 200) << x;
    EXPECT_LT(std::abs(px[2] - 111), 12) << x;
  }
  s().pending.clear();
  // The march row stands at the card's foot: the wheel over the card brings it in.
  push_pointer(SDL_MOUSEMOTION, meter->rect.center());
  steps(1);
  push_wheel(-20);
  steps(2);
  click_widget("Follow");
  const u32 id = sim::unit_id_of(m(), slot);
  EXPECT_EQ(count_orders([&](const sim::Action& a) {
              const auto* f = a.get_if<act::FortressFollow>();
              return f && f->unit == id && f->on;
            }),
            1u);
}

TEST_F(WindowCards, TheOwnWanderburgsRulesOpen) {
  const u32 start = spawn();
  w().paused = true;
  const u32 slot = sim::testing::put_wanderburg(m(), me(), start);
  // A foreign Wanderburg a few tiles off.
  const u16 other = me() == 1 ? 2 : 1;
  sim::testing::put_wanderburg(m(), other, start + 12);
  s().controls.selected_unit = slot;
  point_at(start);
  steps(2);
  // The card header's own "?", not the clock's Help.
  const ui::WidgetReport* help = nullptr;
  for (const ui::WidgetReport& r : w().gui_pass.widgets)
    if (r.info.label == "?" && r.layer.id == ui::Id::make("structure")) help = &r;
  ASSERT_TRUE(help);
  const ui::Pos2 at = help->rect.center();
  push_pointer(SDL_MOUSEMOTION, at);
  steps(1);
  push_pointer(SDL_MOUSEBUTTONDOWN, at);
  push_pointer(SDL_MOUSEBUTTONUP, at);
  steps(2);
  steps(2);
  const ui::WidgetReport* cost = report("Cost");
  ASSERT_TRUE(cost) << "the rules table is not drawn";
  EXPECT_TRUE(report("Who hears"));
  // The first rule paragraph is on screen: its text lifts pixels well above the card's fill.
  const std::string_view rule =
      "Your ground within 30 tiles of it fights as if a defence post stood there: attackers lose \u00d75 and pay "
      "\u00d73 a tile. Not while its guns are cold.";
  // The card scrolls in the room the dock's trays leave it: down a wheel line at a time until the rule
  // stands clear above the dock. The card takes its height from the frame before, so each line waits
  // until the rule stands still before the next.
  std::optional<ui::Rect> last;
  bool settled = false;
  for (int i = 0; i < 120 && !settled; ++i) {
    const ui::WidgetReport* r = report(rule);
    ASSERT_TRUE(r);
    const bool still = last == r->rect;
    // The card's frame and foot padding stand between its clip and the dock: a rule just above the
    // dock can still lie under the clip's lower edge.
    const bool above = !w().hud.dock_rect || r->rect.max.y < w().hud.dock_rect->min.y - 24;
    settled = still && above;
    last = r->rect;
    if (still && !above) {
      push_pointer(SDL_MOUSEMOTION, at);
      push_wheel(-1);
    }
    if (!settled) steps(1);
  }
  ASSERT_TRUE(settled) << "the rule never came to rest above the dock";
  const Shot card = shot(WQ_BUILD_DIR "/window_cards_wanderburg_rules.png");
  ASSERT_FALSE(card.rgba.empty());
  // Where the rule stands in the frame the shot was taken of.
  const ui::WidgetReport* post = report(rule);
  ASSERT_TRUE(post);
  const ui::Rect post_rect = post->rect;
  ASSERT_GE(post_rect.min.y, 0) << "the rule was scrolled off the card's top";
  const f32 ppp = w().gui->pixels_per_point();
  int bright = 0;
  for (int y = std::max(0, static_cast<int>(post_rect.min.y * ppp)); y < std::min<int>(card.height, post_rect.max.y * ppp); ++y)
    for (int x = std::max(0, static_cast<int>(post_rect.min.x * ppp)); x < std::min<int>(card.width, post_rect.max.x * ppp); ++x) {
      const std::array<u8, 3> px = card.at(x, y);
      bright += px[0] > 110 && px[1] > 110 && px[2] > 120;  // well above the card's dark fill
    }
  EXPECT_GT(bright, 0);
}

// The selected own Wanderburg with the pointer on the realm's land beside it:
// the march prompt with its reach clock stands beside the pointer.
TEST_F(WindowCards, TheMarchPromptAtThePointer) {
  const u32 start = spawn();
  const u32 slot = sim::testing::put_wanderburg(m(), me(), start);
  s().controls.selected_unit = slot;
  point_at(start);
  steps(2);
  // Its card stands in the middle; the pointer rests on the map left of it.
  const ui::Pos2 at{200, 450};
  push_pointer(SDL_MOUSEMOTION, at);
  steps(2);
  ASSERT_FALSE(w().input.gui_has_pointer);
  const std::optional<u32> tile = tile_under_point(w(), at);
  ASSERT_TRUE(tile);
  ASSERT_TRUE(w().hud.march_line);
  const hud::PointerLine want = hud::wanderburg_march_prompt(m(), me(), slot, *tile, false, 0.0);
  EXPECT_EQ(*w().hud.march_line, want);
  EXPECT_TRUE(want.text.starts_with("March here \u00b7 5 tiles/s \u00b7 stays on its landmass \u00b7 at least ") ||
              want.text.starts_with("Spearhead into ") || want.text.starts_with("Cannot cross the sea"))
      << want.text;
  EXPECT_TRUE(label_starts(want.text.substr(0, 12))) << "the prompt is not drawn: " << want.text;
  const Shot prompt = shot(WQ_BUILD_DIR "/window_cards_march_prompt.png");
  ASSERT_FALSE(prompt.rgba.empty());
}

}  // namespace
}  // namespace wq::app
