// Playing with mouse and keys in the window: SDL's key and button events are
// pushed, and the match shows what they ordered.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/hud_marks.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/projections.h"
#include "wq_app/window/session.h"
#include "wq_app/window/touch_aim.h"
#include "wq_app/window/world.h"
#include "wq_app/window/world_input.h"
#include "wq_hud/clicks/cable_mode.h"
#include "wq_hud/clicks/click_prompt.h"
#include "wq_hud/clicks/wanderburg_click.h"
#include "wq_hud/campaign/story/state.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/settings/sheet.h"
#include "wq_hud/help/window.h"
#include "wq_hud/input.h"
#include "wq_hud/marks/pending_marks.h"
#include "wq_hud/orders/tool_click.h"
#include "wq_hud/prompts/prompt_state.h"
#include "wq_hud/marks/tour_marks.h"
#include "wq_hud/prompts/aim_lines.h"
#include "wq_hud/research/window.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/screens/pause_menu.h"
#include "wq_net/client/online.h"
#include "wq_render/testing/gpu_test_util.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/research.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_view/flagmap.h"
#include "wq_view/picking/screen_points.h"
#include "wq_view/picking/target.h"

namespace wq::app {
namespace {

using namespace test_support;
namespace act = sim::actions;

// The local realm plays on only in a match without a winner, seated and not
// withdrawn; an id beyond the realm list is no realm.
TEST(LocalRealmCheck, SeatedNotWithdrawnAndNoWinner) {
  struct Case {
    const char* name;
    std::optional<u16> local;
    void (*change)(sim::Match&);
    bool plays;
  };
  const Case cases[] = {
      {"seated", 1, [](sim::Match&) {}, true},
      {"no local realm", std::nullopt, [](sim::Match&) {}, false},
      {"beyond the realms", 3, [](sim::Match&) {}, false},
      {"withdrawn", 1, [](sim::Match& m) { m.players[1].withdrawn = true; }, false},
      {"not seated", 1, [](sim::Match& m) { m.players[1].seated = false; }, false},
      {"the match won", 1, [](sim::Match& m) { m.winner = 2; }, false},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::hand_built_match(8, 8, 2);
    c.change(m);
    EXPECT_EQ(local_realm_check(m, c.local), c.plays) << c.name;
  }
}

// The claim question is answered from the cache while realm, tile and tick
// stay, and asked again when one of them changes.
TEST(ClaimResultCached, AskedAgainOnlyForAnotherQuestion) {
  sim::Match m = sim::testing::hand_built_match(8, 8, 2);
  const u32 off_map = 1000;  // no claim: the tile is not on the map
  ClaimCache cache{.valid = true, .realm = 1, .tile = off_map, .tick = 0, .result = BoatClaim{5, 6}};
  EXPECT_EQ(claim_result_cached(cache, m, 1, off_map), (BoatClaim{5, 6}));
  EXPECT_EQ(claim_result_cached(cache, m, 2, off_map), std::nullopt);
  EXPECT_EQ(cache.realm, 2);
  cache.result = BoatClaim{5, 6};
  m.tick = 4;
  EXPECT_EQ(claim_result_cached(cache, m, 2, off_map), std::nullopt);
  EXPECT_EQ(cache.tick, 4u);
  cache.result = BoatClaim{5, 6};
  EXPECT_EQ(claim_result_cached(cache, m, 2, off_map + 1), std::nullopt);
  EXPECT_EQ(cache.tile, off_map + 1);
  EXPECT_TRUE(cache.valid);
}

class WindowPlay : public WindowFixture {
 protected:
  // Without cultures: the player's ring, buildings and numbers are those every
  // realm has, not those of a culture drawn at the start.
  void SetUp() override {
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay", "--spawn-seconds",
           "4", "--cultures", "off"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
  MatchSession& s() { return *w().session; }
  const sim::Match& m() { return s().match; }
  u16 me() { return *s().local_realm; }

  void press(SDL_Scancode code, u16 mod = KMOD_NONE) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = w().window->id();
      e.key.keysym.scancode = code;
      e.key.keysym.sym = SDL_GetKeyFromScancode(code);
      e.key.keysym.mod = mod;
      push(e);
    }
    steps(1);
  }
  // The camera over the tile, then a left click on its centre.
  void click_tile(u32 tile) {
    const ui::Pos2 at = point_at(tile);
    push_pointer(SDL_MOUSEBUTTONDOWN, at);
    push_pointer(SDL_MOUSEBUTTONUP, at);
    steps(1);
  }
  // Clicks a start and runs the match past its spawn phase.
  u32 spawn() {
    const u32 start = open_land();
    click_tile(start);
    run_past_spawn();
    EXPECT_FALSE(m().spawn_phase);
    return start;
  }
  // Free land right beside the realm's.
  u32 beside_realm() {
    for (u32 t = 0; t + 1 < m().tile_owner.size(); ++t)
      if ((t + 1) % m().map->width != 0 && m().tile_owner[t] == 0 && m().map->is_land(t) &&
          m().tile_owner[t + 1] == me())
        return t;
    ADD_FAILURE() << "no free land beside the realm";
    return 0;
  }
  std::optional<sim::Action> last_order() {
    if (s().pending.empty()) return std::nullopt;
    return s().pending.back().action;
  }
  // What the click prompt shows with the window's HUD record this frame.
  hud::PromptChoice prompt() {
    hud::HudInput in;
    in.match = &m();
    in.local_realm = s().local_realm;
    in.selected_unit = s().controls.selected_unit;
    in.anim_time = w().frame.seconds;
    return hud::choose_click_prompt(w().hud, in);
  }
  // A click on the widget, pressed and let go within a frame, and a frame more.
  void click_widget(std::string_view label) {
    const std::optional<ui::Rect> rect = widget_off_dock(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    steps(1);
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(2);
  }
};

TEST_F(WindowPlay, ClicksChooseTheStartAndPlaceACityTheKeyArmed) {
  ASSERT_TRUE(m().spawn_phase);
  const u32 start = spawn();
  ASSERT_FALSE(m().spawn_phase);
  EXPECT_EQ(m().players[me()].start, start);
  EXPECT_EQ(m().tile_owner[start], me());

  // Key 1 arms the City; a click on the realm's land places it.
  s().match.players[me()].gold = 1e9;
  press(SDL_SCANCODE_1);
  EXPECT_EQ(s().controls.tool, (ArmedTool{TOOL_BUILD, static_cast<u8>(sim::UnitKind::City)}));
  click_tile(start);
  EXPECT_EQ(s().controls.tool, ArmedTool{}) << "the tool is let go after the click";
  auto city = [&] {
    for (const sim::Unit& u : m().units)
      if (u.alive && u.owner == me() && u.kind == sim::UnitKind::City) return true;
    return false;
  };
  EXPECT_TRUE(run_until(city, 3000));

  // Space stops the ticks; a click then only says so and keeps the armed tool.
  press(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(w().paused);
  // U on the selected City builds it again on its tile (an upgrade).
  for (u32 slot = 0; slot < m().units.size(); ++slot)
    if (m().units[slot].owner == me() && m().units[slot].kind == sim::UnitKind::City) s().controls.selected_unit = slot;
  press(SDL_SCANCODE_U);
  ASSERT_FALSE(s().pending.empty());
  EXPECT_EQ(s().pending.back().action,
            (sim::Action{act::Build{sim::UnitKind::City, m().units[*s().controls.selected_unit].tile}}));
  press(SDL_SCANCODE_1);
  const usize pending = s().pending.size();
  click_tile(start);
  EXPECT_EQ(s().pending.size(), pending);
  ASSERT_TRUE(w().hud.refusal_caption);
  EXPECT_EQ(w().hud.refusal_caption->text, PAUSED_NOTICE);
  EXPECT_EQ(s().controls.tool.kind, TOOL_BUILD);
  w().paused = false;

  // Ctrl on free land beside the realm: all troops for this one attack, then
  // the share back.
  const u32 beside = beside_realm();
  s().controls.tool = ArmedTool{};
  s().pending.clear();
  w().input.control_held = true;
  click_on_tile(w(), beside, std::nullopt, std::nullopt);
  w().input.control_held = false;
  ASSERT_EQ(s().pending.size(), 3u);
  EXPECT_EQ(s().pending[0].action, (sim::Action{act::SetAttackRatio{1.0}}));
  EXPECT_EQ(s().pending[1].action, (sim::Action{act::Attack{beside}}));
  EXPECT_NEAR(std::get<act::SetAttackRatio>(s().pending[2].action.value).ratio, attack_share(w()), 1e-6);
  for (const sim::Intent& i : s().pending) EXPECT_EQ(i.player, me());

  // With a remembered post path and Engineering, a Defense Post's order is
  // followed at once by the path's; with Ctrl held the post goes up plain.
  s().match.realm_rules[me()].research |= 1u << static_cast<u32>(sim::TechId::Engineering);
  w().hud.post_path = static_cast<u8>(sim::PickKind::Bastion);
  u32 free_tile = 0;
  while (free_tile < m().tile_owner.size() && (m().tile_owner[free_tile] != me() || m().tile_unit[free_tile] != 0)) ++free_tile;
  ASSERT_LT(free_tile, m().tile_owner.size());
  const sim::Action post = act::Build{sim::UnitKind::DefensePost, free_tile};
  for (const bool ctrl : {false, true}) {
    SCOPED_TRACE(ctrl ? "Ctrl held" : "no Ctrl");
    s().pending.clear();
    w().input.control_held = ctrl;
    ASSERT_TRUE(queue_order(w(), post));
    w().input.control_held = false;
    std::vector<sim::Action> queued;
    for (const sim::Intent& i : s().pending) queued.push_back(i.action);
    std::vector<sim::Action> expected{post};
    if (!ctrl) expected.push_back(act::PickUpgrade{free_tile, sim::PickKind::Bastion});
    EXPECT_EQ(queued, expected);
  }
  w().hud.post_path = sim::NO_BYTE;
}

// Orders name their unit by its slot, as the step reads them: after a
// compaction the selected Wanderburg's slot and id part ways, and U still
// refits the Wanderburg itself.
TEST_F(WindowPlay, UOnTheSelectedWanderburgRefitsItBySlotAfterACompaction) {
  press(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(w().paused);
  sim::Match& mm = s().match;
  const u32 land = open_land();
  for (u32 i = 0; i < 3; ++i) {
    const u32 gone = sim::testing::put_unit(mm, me(), sim::UnitKind::Warship, land, sim::UnitData::Warship{});
    mm.units[gone].alive = false;
  }
  sim::testing::put_wanderburg(mm, me(), land);
  sim::compact_units(mm);
  std::optional<u32> slot;
  for (u32 i = 0; i < mm.units.size(); ++i)
    if (mm.units[i].kind == sim::UnitKind::Fortress && mm.units[i].owner == me()) slot = i;
  ASSERT_TRUE(slot);
  ASSERT_NE(sim::unit_id_of(mm, *slot), *slot);

  s().controls.selected_unit = *slot;
  s().pending.clear();
  press(SDL_SCANCODE_U);
  EXPECT_EQ(last_order(), (sim::Action{act::RefitFortress{*slot}}));
}

TEST_F(WindowPlay, KeysChangeTheSpeedTheShareTheToolsAndThePanels) {
  // Paused, so that the orders wait in the pending list.
  press(SDL_SCANCODE_SPACE);
  ASSERT_TRUE(w().paused);
  press(SDL_SCANCODE_SPACE);
  EXPECT_FALSE(w().paused);
  press(SDL_SCANCODE_SPACE);

  for (f32 want : {2.0f, 4.0f, 8.0f, 8.0f}) {
    press(SDL_SCANCODE_EQUALS);
    EXPECT_EQ(w().game_speed, want);
  }
  w().game_speed = 1.0f;
  for (f32 want : {0.5f, 0.5f}) {
    press(SDL_SCANCODE_MINUS);
    EXPECT_EQ(w().game_speed, want);
  }
  press(SDL_SCANCODE_KP_PLUS);
  EXPECT_EQ(w().game_speed, 1.0f);

  struct Share {
    f32 from;
    SDL_Scancode key;
    f32 to;
  };
  for (const Share& c : {Share{0.95f, SDL_SCANCODE_RIGHTBRACKET, 1.0f}, Share{0.05f, SDL_SCANCODE_LEFTBRACKET, 0.01f},
                         Share{0.3f, SDL_SCANCODE_RIGHTBRACKET, 0.4f}}) {
    s().controls.attack_share = c.from;
    press(c.key);
    EXPECT_NEAR(attack_share(w()), c.to, 1e-6);
    ASSERT_TRUE(last_order());
    EXPECT_NEAR(std::get<act::SetAttackRatio>(last_order()->value).ratio, c.to, 1e-6);
  }

  // N twice lets the atom bomb go; N then H switches the bomb.
  press(SDL_SCANCODE_N);
  EXPECT_EQ(s().controls.tool, (ArmedTool{TOOL_BOMB, 0}));
  press(SDL_SCANCODE_N);
  EXPECT_EQ(s().controls.tool, ArmedTool{});
  press(SDL_SCANCODE_N);
  press(SDL_SCANCODE_H);
  EXPECT_EQ(s().controls.tool, (ArmedTool{TOOL_BOMB, 1}));
  // Esc: the tool first, then the panel.
  press(SDL_SCANCODE_R);
  EXPECT_EQ(w().hud.open_sheet, 1);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(s().controls.tool, ArmedTool{});
  EXPECT_EQ(w().hud.open_sheet, 1);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(w().hud.open_sheet, 0);

  // X and G while paused only say so.
  const usize pending = s().pending.size();
  w().hud.refusal_caption.reset();
  press(SDL_SCANCODE_X);
  ASSERT_TRUE(w().hud.refusal_caption);
  EXPECT_EQ(w().hud.refusal_caption->text, PAUSED_NOTICE);
  EXPECT_EQ(s().pending.size(), pending);

  // Out of play the sheet still opens; the realms panel does not.
  w().hud.menu_flag = true;
  press(SDL_SCANCODE_R);
  EXPECT_EQ(w().hud.open_sheet, 0);
  press(SDL_SCANCODE_F1);
  EXPECT_EQ(w().hud.open_sheet, 4);
  press(SDL_SCANCODE_F1);
  EXPECT_EQ(w().hud.open_sheet, 0);
}

TEST_F(WindowPlay, EscOpensThePauseMenuWhoseButtonsActAndCloseItIntoTheGame) {
  spawn();
  // Esc with nothing else open: the menu, and the match stops.
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(w().hud.pause_open);
  EXPECT_TRUE(w().paused);
  steps(1);
  for (const hud::PauseEntry e : {hud::PauseEntry::Back, hud::PauseEntry::HowToPlay, hud::PauseEntry::Settings,
                                  hud::PauseEntry::Leave, hud::PauseEntry::Surrender, hud::PauseEntry::Quit})
    EXPECT_TRUE(widget(hud::pause_entry_label(e, false))) << hud::pause_entry_label(e, false);
  // A click on the dimmed world is no map click.
  w().hud.refusal_caption.reset();
  push_pointer(SDL_MOUSEMOTION, {40, 300});
  steps(1);
  push_pointer(SDL_MOUSEBUTTONDOWN, {40, 300});
  push_pointer(SDL_MOUSEBUTTONUP, {40, 300});
  steps(2);
  EXPECT_FALSE(w().hud.refusal_caption) << "a map click while paused would have said so";
  // Esc again: back into the running match.
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(w().hud.pause_open);
  EXPECT_FALSE(w().paused);

  // Settings: the settings sheet over the match, which runs again.
  press(SDL_SCANCODE_ESCAPE);
  steps(1);
  click_widget("Settings");
  EXPECT_FALSE(w().hud.pause_open);
  EXPECT_FALSE(w().paused);
  EXPECT_EQ(w().hud.open_sheet, hud::SETTINGS_SHEET);
  click_widget(hud::SHEET_CLOSE);
  EXPECT_EQ(w().hud.open_sheet, 0);
  // How to play: the help in the menu's place with the match still paused;
  // closing it brings the menu back.
  press(SDL_SCANCODE_ESCAPE);
  steps(1);
  click_widget("How to play");
  EXPECT_FALSE(w().hud.pause_open);
  EXPECT_TRUE(w().paused);
  EXPECT_EQ(w().hud.open_sheet, 4);
  EXPECT_TRUE(widget(hud::HELP_CLOSE));
  click_widget(hud::HELP_CLOSE);
  EXPECT_EQ(w().hud.open_sheet, 0);
  steps(1);
  EXPECT_TRUE(w().hud.pause_open);
  EXPECT_TRUE(w().paused);

  // Surrender (the menu is open again) asks twice; the second click surrenders and resumes.
  click_widget("Surrender");
  EXPECT_TRUE(w().hud.pause_open);
  EXPECT_FALSE(widget("Surrender"));
  click_widget("Click again to surrender");
  EXPECT_FALSE(w().hud.pause_open);
  for (int i = 0; i < 600 && !m().players[me()].surrendered_at; ++i) steps(1);
  EXPECT_TRUE(m().players[me()].surrendered_at);

  // Quit to home screen: the front end.
  press(SDL_SCANCODE_ESCAPE);
  steps(1);
  click_widget("Quit to home screen");
  EXPECT_TRUE(w().hud.menu_flag);
  EXPECT_FALSE(w().session);
}

TEST_F(WindowPlay, F1OpensHowToPlayAndEscPutsItAwayBeforeTheFrontPageEnds) {
  press(SDL_SCANCODE_F1);
  ASSERT_EQ(w().hud.open_sheet, 4);
  EXPECT_TRUE(widget(hud::HELP_CLOSE));
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(w().hud.open_sheet, 0);
  EXPECT_FALSE(w().hud.pause_open) << "the sheet goes before the menu opens";

  // Over the front page Esc first puts the sheet away, then ends the run.
  w().hud.menu_flag = true;
  w().frame.front_end_shown = true;
  w().session.reset();
  press(SDL_SCANCODE_F1);
  EXPECT_EQ(w().hud.open_sheet, 4);
  EXPECT_FALSE(on_escape(w(), false));
  EXPECT_EQ(w().hud.open_sheet, 0);
  EXPECT_TRUE(on_escape(w(), false));
  // The front end's pages go back to the home page, dropping the page's own
  // state, the campaign page to the single-player page it opens from (its
  // state kept).
  struct Page {
    hud::MenuPage from, to;
  };
  for (const Page p : {Page{1, 0}, Page{2, 0}, Page{3, 0}, Page{4, 1}}) {
    w().hud.menu_page = p.from;
    w().hud.multiplayer_page_state = 3;
    EXPECT_FALSE(on_escape(w(), false)) << int{p.from};
    EXPECT_EQ(w().hud.menu_page, p.to) << int{p.from};
    EXPECT_EQ(w().hud.multiplayer_page_state, p.to == 0 ? 0 : 3) << int{p.from};
  }
}

// One Esc ends the topmost thing of each row's set-up and leaves the rest.
TEST_F(WindowPlay, EscEndsTheTopmostThingAndLeavesTheRest) {
  spawn();
  namespace st = hud::story;
  const auto line = [](bool blocking) { return st::StoryEntry{.item = st::Line{.text = "Hold the pass."}, .blocking = blocking}; };
  struct Case {
    const char* what;
    std::function<void(WindowState&)> open;
    bool match_view;
    bool ends_loop;
    std::function<bool(const WindowState&)> left;
  };
  const Case cases[] = {
      {"the farewell ends the run at once", [](WindowState& x) { x.hud.farewell = 1.0f, x.hud.farewell_mark = true; },
       false, true, [](const WindowState& x) { return !x.hud.farewell && !x.hud.farewell_mark; }},
      {"the create page's popup closes before the page goes back",
       [](WindowState& x) { x.hud.net->mode_rules_open = true, x.hud.menu_flag = true, x.hud.menu_page = 2; }, false,
       false, [](const WindowState& x) { return !x.hud.net->mode_rules_open && x.hud.menu_page == 2; }},
      {"a story line that does not hold the match is skipped, no menu",
       [&](WindowState& x) { x.hud.story.entries = {line(false), line(false)}; }, true, false,
       [](const WindowState& x) { return x.hud.story.entries.empty() && !x.hud.pause_open; }},
      {"a story line that holds the match waits for Esc to be held", [&](WindowState& x) { x.hud.story.entries = {line(true)}; },
       true, false, [](const WindowState& x) { return x.hud.story.entries.size() == 1 && !x.hud.pause_open; }},
      {"held over it, the story skips on to its choice",
       [&](WindowState& x) {
         x.hud.story.entries = {line(true), line(true), st::StoryEntry{.item = st::Choice{.options = {"Yes"}}, .blocking = true}};
         x.hud.story.esc_held = 0.2f;
       },
       true, false,
       [](const WindowState& x) {
         return x.hud.story.entries.size() == 1 && std::holds_alternative<st::Choice>(x.hud.story.entries.front().item);
       }},
      {"the phone's overlay is put away by the next frame, no menu",
       [](WindowState& x) { x.hud.layout_class = 2, x.hud.open_overlay = hud::PhoneOverlay{}; }, true, false,
       [](const WindowState& x) { return x.hud.dismiss_request && !x.hud.pause_open; }},
      {"an armed tool goes before an open screen",
       [](WindowState& x) { x.session->controls.tool = ArmedTool{TOOL_BOMB, 0}, x.hud.open_sheet = 1; }, true, false,
       [](const WindowState& x) { return x.session->controls.tool == ArmedTool{} && x.hud.open_sheet == 1; }},
      {"Select ships goes before an open screen", [](WindowState& x) { x.hud.select_ships_mode = true, x.hud.open_sheet = 2; },
       true, false, [](const WindowState& x) { return !x.hud.select_ships_mode && x.hud.open_sheet == 2; }},
      {"an armed tool goes before the pause menu",
       [](WindowState& x) { x.session->controls.tool = ArmedTool{TOOL_JAM, 0}, x.hud.pause_open = true; }, true, false,
       [](const WindowState& x) { return x.session->controls.tool == ArmedTool{} && x.hud.pause_open; }},
  };
  for (const Case& c : cases) {
    c.open(w());
    EXPECT_EQ(on_escape(w(), c.match_view), c.ends_loop) << c.what;
    EXPECT_TRUE(c.left(w())) << c.what;
    w().hud.farewell.reset();
    w().hud.net->mode_rules_open = false;
    w().hud.menu_flag = false;
    w().hud.menu_page = 0;
    w().hud.story.entries.clear();
    w().hud.story.esc_held = 0;
    w().hud.layout_class = 0;
    w().hud.open_overlay.reset();
    w().hud.dismiss_request = false;
    s().controls.tool = ArmedTool{};
    w().hud.open_sheet = 0;
    w().hud.select_ships_mode = false;
    w().hud.pause_open = false;
  }
}

// Online, outside the match: Esc closes the Join by code section, then drops
// the code typed in it, then leaves a waiting lobby, and last leaves the session.
TEST_F(WindowPlay, EscOnlineOutsideTheMatchStepsBackThroughTheSession) {
  w().session.reset();
  w().hud.menu_flag = true;
  w().frame.front_end_shown = true;
  w().hud.menu_page = 2;
  net::NetTarget target;
  target.server = "ws://nowhere/";
  target.name = "Ann";
  w().online = std::make_shared<OnlineRun>(net::new_online_session(
      net::start_online_client(target, [](std::string_view) { return std::unique_ptr<net::RelayLink>(); }, 0), false));
  hud::LobbyUiState& form = *w().hud.net;
  form.join_code_open = true;
  form.join_code_text = "QX7";
  EXPECT_FALSE(on_escape(w(), false));
  EXPECT_FALSE(form.join_code_open);
  EXPECT_EQ(form.join_code_text, "QX7");
  EXPECT_FALSE(on_escape(w(), false));
  EXPECT_EQ(form.join_code_text, "");
  net::OnlineClient& client = w().online->session.client;
  client.lobby = net::LobbyState{};
  const usize queued = client.sender.control.size();
  EXPECT_FALSE(on_escape(w(), false));
  EXPECT_EQ(client.sender.control.size(), queued + 1) << "the lobby is asked to let the player go";
  ASSERT_TRUE(w().online);
  EXPECT_EQ(w().hud.menu_page, 2);
  client.lobby.reset();
  EXPECT_FALSE(on_escape(w(), false)) << "online the front page never ends the run";
  EXPECT_FALSE(w().online) << "the session is left";
  EXPECT_TRUE(w().hud.menu_flag);
}

// F11 flips full screen only off a handheld, on a PC or laptop, in the desktop
// or the narrow layout; it overtakes a request the settings panel left.
TEST_F(WindowPlay, F11FlipsFullScreenOnlyWhereTheSettingsOfferIt) {
  struct Case {
    game::GpuTier tier;
    LayoutClass layout;
    bool handheld;
    bool flips;
  };
  const Case cases[] = {
      {game::GpuTier::Pc, LayoutClass::Desktop, false, true},
      {game::GpuTier::Laptop, LayoutClass::PhonePage, false, true},
      {game::GpuTier::Pc, LayoutClass::Tablet, false, false},
      {game::GpuTier::Pc, LayoutClass::Phone, false, false},
      {game::GpuTier::Mobile, LayoutClass::Desktop, false, false},
      {game::GpuTier::Budget, LayoutClass::Desktop, false, false},
      {game::GpuTier::Pc, LayoutClass::Desktop, true, false},
  };
  for (const Case& c : cases) {
    w().tier.tier = c.tier;
    w().layout.layout_class = c.layout;
    w().hud.handheld = c.handheld;
    w().hud.fullscreen_request = true;
    const bool before = w().hud.full_screen_applied;
    key_pressed(w(), static_cast<u32>(SDL_SCANCODE_F11));
    EXPECT_EQ(w().hud.full_screen_applied, c.flips ? !before : before) << static_cast<int>(c.tier);
    if (c.flips) {
      EXPECT_EQ(w().hud.full_screen_chosen, w().hud.full_screen_applied);
    }
    EXPECT_EQ(w().hud.fullscreen_request.has_value(), !c.flips) << "a flip drops the settings' request";
    if (c.flips) {
      key_pressed(w(), static_cast<u32>(SDL_SCANCODE_F11));
      EXPECT_EQ(w().hud.full_screen_applied, before) << "a second press flips it back";
    }
  }
}

// The launch pad and Wanderburg keys wait for their research; over a standing
// Wanderburg its key sends the camera to it and keeps it there until Esc.
TEST_F(WindowPlay, TheWanderburgKeyFollowsItAndResearchGatesThePadAndTheBurg) {
  sim::Match& mm = s().match;
  struct Gate {
    SDL_Scancode key;
    sim::TechId needs;
    u8 kind;
  };
  for (const Gate& g : {Gate{SDL_SCANCODE_0, sim::TechId::Satellites, static_cast<u8>(sim::UnitKind::LaunchPad)},
                        Gate{SDL_SCANCODE_K, sim::TechId::Wanderburg, static_cast<u8>(sim::UnitKind::Fortress)}}) {
    mm.realm_rules[me()].research &= ~(1u << static_cast<u32>(g.needs));
    press(g.key);
    EXPECT_EQ(s().controls.tool, ArmedTool{}) << "refused without the research";
    mm.realm_rules[me()].research |= 1u << static_cast<u32>(g.needs);
    press(g.key);
    EXPECT_EQ(s().controls.tool, (ArmedTool{TOOL_BUILD, g.kind}));
    press(g.key);
    EXPECT_EQ(s().controls.tool, ArmedTool{});
  }

  const u32 land = open_land();
  const u32 burg = sim::testing::put_wanderburg(mm, me(), land);
  w().camera.distance = 900.0f;
  press(SDL_SCANCODE_K);
  EXPECT_EQ(s().controls.tool, ArmedTool{}) << "nothing is armed";
  EXPECT_EQ(s().controls.camera_follow, burg);
  EXPECT_EQ(w().camera_motion.zoom_target, 200.0f);
  const u32 mw = mm.map->width;
  EXPECT_NEAR(w().camera.target.x, static_cast<f32>(land % mw) + 0.5f, 1e-3);
  EXPECT_NEAR(w().camera.target.z, static_cast<f32>(land / mw) + 0.5f, 1e-3);
  // The camera stays with it as it moves.
  const u32 next = land + 1;
  s().match.units[burg].tile = next;
  steps(1);
  EXPECT_NEAR(w().camera.target.x, static_cast<f32>(next % mw) + 0.5f, 1e-3);
  // Esc lets it go in place of clearing the highlight, and opens the menu.
  view::set_flag_highlight(s().view, mm, true, me());
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(s().controls.camera_follow);
  EXPECT_EQ(s().view.highlight, me()) << "the highlight stays for the next Esc";
  EXPECT_TRUE(w().hud.pause_open);
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(w().hud.pause_open);
  // A fallen Wanderburg lets the camera go.
  press(SDL_SCANCODE_K);
  ASSERT_EQ(s().controls.camera_follow, burg);
  s().match.units[burg].alive = false;
  steps(1);
  EXPECT_FALSE(s().controls.camera_follow);
}

// A card that another card's link opened: Esc brings back the card it came
// from (a unit's by its slot, a realm's by its realm) before the pause menu.
TEST_F(WindowPlay, EscGoesBackToTheCardThatALinkLeft) {
  spawn();
  struct Case {
    hud::Hud::BackReturn back;
    std::optional<u32> selected;
    std::optional<u16> highlight;
  };
  const u16 other = me() == 1 ? 2 : 1;
  const u32 leader = sim::testing::put_wanderburg(s().match, me(), open_land());
  const Case cases[] = {
      {{hud::Hud::BACK_TO_UNIT, leader}, leader, std::nullopt},
      {{hud::Hud::BACK_TO_REALM, other}, std::nullopt, other},
  };
  for (const Case& c : cases) {
    s().controls.selected_unit.reset();  // the card the link opened was put away
    w().hud.back_return = c.back;
    w().hud.card_hover = true;
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(w().hud.pause_open) << "the way back goes before the menu";
    EXPECT_FALSE(w().hud.back_return) << "the record is taken";
    EXPECT_FALSE(w().hud.card_hover);
    EXPECT_EQ(s().controls.selected_unit, c.selected);
    EXPECT_EQ(s().view.highlight, c.highlight);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(w().hud.pause_open) << "with the record taken, Esc goes on to the menu";
    press(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(w().hud.pause_open);
  }
  // Without a record the step goes on; it resets the card's hover and focus
  // only while the pointer rests on the card's path button.
  w().hud.ring_focus = 2;
  EXPECT_FALSE(hud_back_step(w().hud).acted);
  EXPECT_EQ(w().hud.ring_focus, 2);
  w().hud.card_hover = true;
  EXPECT_FALSE(hud_back_step(w().hud).acted);
  EXPECT_FALSE(w().hud.card_hover);
  EXPECT_EQ(w().hud.ring_focus, 255);
  // A card put away leaves nothing to go back to.
  w().hud.back_return = hud::Hud::BackReturn{hud::Hud::BACK_TO_UNIT, 3};
  EXPECT_FALSE(apply_hud_action(w(), hud::hud_action::Select{std::nullopt}).value_or(true));
  EXPECT_FALSE(w().hud.back_return);
}

// Back on the research screen: a project's sheet first, then the screen, and
// only then the pause menu.
TEST_F(WindowPlay, BackClosesTheResearchProjectSheetBeforeTheScreen) {
  w().hud.open_sheet = hud::RESEARCH_SHEET;
  w().hud.research.selected = static_cast<i8>(sim::TechId::Rocketry);
  EXPECT_FALSE(apply_hud_action(w(), hud::hud_action::Back{}).value_or(true));
  EXPECT_EQ(w().hud.open_sheet, hud::RESEARCH_SHEET);
  EXPECT_EQ(w().hud.research.selected, -1);
  EXPECT_FALSE(apply_hud_action(w(), hud::hud_action::Back{}).value_or(true));
  EXPECT_EQ(w().hud.open_sheet, 0);
  EXPECT_FALSE(w().hud.pause_open);
  EXPECT_FALSE(apply_hud_action(w(), hud::hud_action::Back{}).value_or(true));
  EXPECT_TRUE(w().hud.pause_open);
}

TEST(RadialMenu, TheWedgeUnderThePointerRunsClockwiseFromTheTop) {
  struct Case {
    ui::Vec2 offset;
    usize count;
    std::optional<usize> wedge;
  };
  const Case cases[] = {
      {{0, -80}, 1, 0},                    // one wedge is the whole ring
      {{80, 0}, 1, 0},                     //
      {{0, -hud::RING_INNER}, 4, 0},       // the inner radius counts
      {{hud::RING_OUTER, 0}, 4, 1},        // and so does the outer one
      {{0, -hud::RING_INNER + 1}, 4, {}},  // the hub
      {{0, -hud::RING_OUTER - 1}, 4, {}},  // outside
      {{0, 80}, 4, 2},                     // below
      {{-80, 0}, 4, 3},                    // left
      {{-1, -80}, 4, 3},                   // just left of the top: the last wedge
      {{40, 30}, 8, 2},
      {{0, 80}, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hud::ring_wedge_at(c.offset, c.count), c.wedge) << c.offset.x << "," << c.offset.y << " of " << c.count;
}

TEST(RadialMenu, LabelsBreakAtASpaceAndDisabledWedgesStayGrey) {
  using Lines = std::pair<std::string, std::string>;
  EXPECT_EQ(hud::ring_label_lines("Landing boat"), (Lines{"Landing boat", ""}));
  EXPECT_EQ(hud::ring_label_lines("Embargo and burn"), (Lines{"Embargo and", "burn"}));
  EXPECT_EQ(hud::ring_label_lines("Hydrogenbombardment"), (Lines{"Hydrogenbombar", ""}));
  EXPECT_EQ(hud::ring_label_lines("Spearhead here and further on"), (Lines{"Spearhead here", "and further on"}));

  hud::RingWedge w{.colour = hud::ring_colour::RED, .enabled = false};
  EXPECT_EQ(hud::ring_wedge_fill(w, true), hud::ring_wedge_fill(w, false));
  EXPECT_EQ(hud::ring_wedge_fill(w, true), ui::Color32::from_rgba_unmultiplied(32, 26, 35, 232));
  w.enabled = true;
  EXPECT_EQ(hud::ring_wedge_fill(w, true), ui::Color32::from_rgba_unmultiplied(116, 50, 56, 238));
  EXPECT_EQ(hud::ring_wedge_fill(w, false), ui::Color32::from_rgba_unmultiplied(53, 31, 40, 238));

  // A wedge's orders come in order, with its realm lit.
  const hud::RingWedge both{
      .first_order = sim::actions::Embargo{3, true}, .second_order = sim::actions::AimLaser{9}, .realm_card = 3};
  hud::HudActions actions;
  hud::ring_choice_actions(both, actions);
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(std::get<hud::hud_action::Order>(actions[0]).action, sim::Action(sim::actions::Embargo{3, true}));
  EXPECT_EQ(std::get<hud::hud_action::Order>(actions[1]).action, sim::Action(sim::actions::AimLaser{9}));
  EXPECT_EQ(std::get<hud::hud_action::HighlightRealm>(actions[2]).realm, 3);
}

TEST_F(WindowPlay, TheRingOffersWhatTheTargetAllows) {
  const u32 start = spawn();
  std::vector<std::string> labels;
  const auto wedges_at = [&](hud::RingTarget target) {
    labels.clear();
    const std::vector<hud::RingWedge> wedges = hud::ring_wedges(m(), me(), target);
    for (const hud::RingWedge& w : wedges) labels.push_back(w.label);
    return wedges;
  };
  // Own land: the build list; without the research, no Launch Pad and no Wanderburg.
  s().match.players[me()].gold = 0;
  std::vector<hud::RingWedge> w = wedges_at({hud::PromptKind::Tile, 0, 0, 0, start, false});
  ASSERT_FALSE(w.empty());
  EXPECT_EQ(labels.front(), "City");
  EXPECT_EQ(std::ranges::count(labels, "Launch Pad"), 0);
  EXPECT_FALSE(w.front().enabled) << "no gold";
  EXPECT_EQ(w.front().first_order, sim::Action(act::Build{sim::UnitKind::City, start}));
  s().match.players[me()].gold = 1e9;
  EXPECT_TRUE(wedges_at({hud::PromptKind::Tile, 0, 0, 0, start, false}).front().enabled);

  // Free land: the warheads and the laser, no attack, boat or card.
  const u32 beside = beside_realm();
  w = wedges_at({hud::PromptKind::Tile, 0, 0, 0, beside, false});
  ASSERT_GE(w.size(), 2u);
  EXPECT_TRUE(labels.front().starts_with("Atom Bomb \u00b7 "));
  EXPECT_FALSE(w.front().enabled) << "no silo";
  EXPECT_EQ(w.front().hotkey, "N");
  EXPECT_EQ(std::ranges::count(labels, "Attack"), 0);
  EXPECT_EQ(std::ranges::count(labels, "Landing boat"), 0);

  // Another realm's land beside ours: the attack, the boat and its card.
  u16 other = 0;
  u32 their = 0;
  for (u32 t = 0; t + 1 < m().tile_owner.size() && other == 0; ++t)
    if (m().tile_owner[t] == me() && m().tile_owner[t + 1] != me() && m().tile_owner[t + 1] != 0 &&
        m().map->is_land(t + 1)) {
      their = t + 1;
      other = m().tile_owner[their];
    }
  if (other != 0) {
    w = wedges_at({hud::PromptKind::Tile, 0, 0, 0, their, false});
    const auto attack = std::ranges::find(labels, "Attack");
    ASSERT_NE(attack, labels.end());
    EXPECT_TRUE(w[attack - labels.begin()].enabled);
    EXPECT_EQ(labels.back(), m().players[other].name);
    EXPECT_EQ(w.back().realm_card, other);
  }

  // The sea: a warship needs a port.
  u32 sea = 0;
  while (m().map->is_land(sea)) ++sea;
  w = wedges_at({hud::PromptKind::Tile, 0, 0, 0, sea, true});
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].detail, "Needs a port");
  EXPECT_FALSE(w[0].enabled);
  EXPECT_EQ(labels[1], "Landing boat");

  // A front: calling off a fresh push is free; an ended one has no ring.
  s().match.attacks.push_back(sim::AttackState{});
  sim::AttackState& a = s().match.attacks.back();
  a.id = 999;
  a.attacker = me();
  a.target = 0;
  a.troops = 1200;
  a.started_at = m().tick;
  w = wedges_at({hud::PromptKind::Attack, 999, 0, 0, 0, false});
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].label, "Call off (free)");
  EXPECT_EQ(w[0].detail, "Bring 1.2K home from open land. Nobody is lost.");
  EXPECT_EQ(w[0].first_order, sim::Action(act::Retreat{999}));
  s().match.attacks.back().finished = true;
  EXPECT_TRUE(wedges_at({hud::PromptKind::Attack, 999, 0, 0, 0, false}).empty());
  s().match.attacks.pop_back();
}

TEST_F(WindowPlay, ARightClickOpensTheRingWhoseWedgeAClickOrAKeyChooses) {
  const u32 start = spawn();
  s().match.players[me()].gold = 1e9;
  const auto right_click = [&](u32 tile) {
    const ui::Pos2 at = point_at(tile);
    push_pointer(SDL_MOUSEBUTTONDOWN, at, SDL_BUTTON_RIGHT);
    push_pointer(SDL_MOUSEBUTTONUP, at, SDL_BUTTON_RIGHT);
    steps(2);
    return at;
  };
  right_click(start);
  ASSERT_TRUE(w().hud.click_prompt);
  EXPECT_EQ(w().hud.click_prompt->tile, start);
  EXPECT_TRUE(widget("City"));
  // A building key chooses the wedge that builds its kind.
  w().paused = true;
  press(SDL_SCANCODE_2);
  EXPECT_FALSE(w().hud.click_prompt);
  EXPECT_EQ(s().controls.tool.kind, TOOL_NONE) << "the key chose the wedge, it armed nothing";
  EXPECT_EQ(last_order(), sim::Action(act::Build{sim::UnitKind::Factory, start}));

  // A click on a wedge gives its order and closes the ring.
  w().paused = false;
  s().pending.clear();
  right_click(start);
  ASSERT_TRUE(w().hud.click_prompt);
  w().paused = true;
  click_widget("City");
  EXPECT_FALSE(w().hud.click_prompt);
  ASSERT_TRUE(last_order());
  EXPECT_EQ(std::get<act::Build>(last_order()->value).kind, sim::UnitKind::City);

  // A click beside the ring closes it and orders nothing; Esc closes it too.
  w().paused = false;
  s().pending.clear();
  const ui::Pos2 at = right_click(start);
  ASSERT_TRUE(w().hud.click_prompt);
  w().paused = true;
  const ui::Pos2 away{at.x > 480 ? at.x - 200 : at.x + 200, at.y};
  push_pointer(SDL_MOUSEMOTION, away);
  steps(1);
  push_pointer(SDL_MOUSEBUTTONDOWN, away);
  push_pointer(SDL_MOUSEBUTTONUP, away);
  steps(2);
  EXPECT_FALSE(w().hud.click_prompt);
  EXPECT_TRUE(s().pending.empty()) << "the click only closed the ring";
  w().paused = false;
  right_click(start);
  ASSERT_TRUE(w().hud.click_prompt);
  press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(w().hud.click_prompt);
  EXPECT_FALSE(w().hud.pause_open);
}

TEST(PauseMenu, ItsEntriesFollowTheMatchAndTheSeat) {
  using E = hud::PauseEntry;
  struct Case {
    const char* name;
    hud::PauseMenuFacts facts;
    std::vector<E> entries;
  };
  const std::vector<Case> cases{
      {"running", {0, false, true, false}, {E::Back, E::HowToPlay, E::Settings, E::Leave, E::Surrender, E::Quit}},
      {"spawn phase or a spectator", {0, false, false, false}, {E::Back, E::HowToPlay, E::Settings, E::Leave, E::Quit}},
      {"decided", {0, false, false, true}, {E::Back, E::PlayOn, E::HowToPlay, E::Settings, E::Leave, E::Quit}},
      {"another mode", {3, false, true, false},
       {E::Back, E::HowToPlay, E::ModeRules, E::Settings, E::Leave, E::Surrender, E::Quit}},
      {"online", {0, true, true, false}, {E::Back, E::HowToPlay, E::Settings, E::Surrender, E::Quit}},
  };
  for (const Case& c : cases) EXPECT_EQ(hud::pause_menu_entries(c.facts), c.entries) << c.name;
}

TEST_F(WindowPlay, ThePauseMenuOffersWhatTheMatchAllows) {
  // The spawn phase: no surrender yet.
  ASSERT_TRUE(m().spawn_phase);
  hud::PauseMenuFacts f = hud::pause_menu_facts(m(), me(), false);
  EXPECT_FALSE(f.can_surrender);
  EXPECT_FALSE(f.can_play_on);
  spawn();
  f = hud::pause_menu_facts(m(), me(), false);
  EXPECT_TRUE(f.can_surrender);
  EXPECT_FALSE(f.can_play_on);
  // Decided: play on offline only, and only until it is played on.
  s().match.winner = me();
  f = hud::pause_menu_facts(m(), me(), false);
  EXPECT_FALSE(f.can_surrender);
  EXPECT_TRUE(f.can_play_on);
  EXPECT_FALSE(hud::pause_menu_facts(m(), me(), true).can_play_on);
  s().match.playing_on = true;
  EXPECT_FALSE(hud::pause_menu_facts(m(), me(), false).can_play_on);
  // A spectator is offered neither.
  f = hud::pause_menu_facts(m(), std::nullopt, false);
  EXPECT_FALSE(f.can_surrender || f.can_play_on);
}

TEST_F(WindowPlay, AnArmedGunAimsItsBeamAtThePointersTile) {
  const u32 start = spawn();
  const u32 beside = beside_realm();
  struct Case {
    SDL_Scancode key;
    std::optional<u8> mode;  // the beam's: 1 the laser, 0 the Wanderburg's gun
    bool reach;
  };
  for (const Case& c : {Case{SDL_SCANCODE_J, 1, true}, Case{SDL_SCANCODE_P, std::nullopt, true}}) {
    press(c.key);
    if (s().controls.tool.kind == TOOL_NONE) continue;  // the jam needs a satellite
    point_at(beside);
    const view::WorldMarks& marks = s().view.marks;
    EXPECT_EQ(marks.beam_aim, c.mode ? std::optional<view::OrbitAim>(view::OrbitAim{beside, *c.mode}) : std::nullopt);
    EXPECT_EQ(marks.show_reach, c.reach);
    press(SDL_SCANCODE_ESCAPE);
    steps(1);
    EXPECT_FALSE(marks.beam_aim);
    EXPECT_FALSE(marks.show_reach);
  }
  // The Wanderburg's aim tool.
  s().controls.tool = ArmedTool{TOOL_WANDERBURG_AIM, 0};
  point_at(start);
  EXPECT_EQ(s().view.marks.beam_aim, (view::OrbitAim{start, 0}));
  EXPECT_FALSE(s().view.marks.show_reach);
}

TEST_F(WindowPlay, AToolWithoutItsMeansIsRefusedWithItsSentence) {
  // The jam tool needs a propaganda satellite.
  press(SDL_SCANCODE_P);
  EXPECT_EQ(s().controls.tool, ArmedTool{});
  ASSERT_TRUE(w().hud.refusal_caption);
  EXPECT_EQ(w().hud.refusal_caption->text, "No propaganda satellite in orbit");
  EXPECT_TRUE(s().pending.empty());
}

// The cable tool armed on a Seilbahn post: the reach ring round the post each
// frame, a refused partner keeps the tool, Esc lets it go with its ring.
TEST_F(WindowPlay, TheCableToolShowsItsReachAndARefusedPartnerKeepsIt) {
  const u32 start = spawn();
  w().paused = false;
  // An own tile with nothing on it, and another one three tiles on.
  auto free_own = [&](u32 from) {
    for (u32 t = from; t < m().tile_owner.size(); ++t)
      if (m().tile_owner[t] == me() && !sim::unit_on_tile(m(), t) && m().tile_owner[t + 3] == me()) return t;
    ADD_FAILURE() << "no free tile of the realm";
    return from;
  };
  const u32 at = free_own(start - std::min(start, 8 * m().map->width));
  const u32 post = sim::testing::put_structure(s().match, me(), sim::UnitKind::DefensePost, at);
  sim::testing::fit(s().match, post, sim::PickKind::Seilbahn);
  s().controls.tool = ArmedTool{TOOL_CABLE, 0};
  hud::toggle_cable_anchor(w().hud, m(), at);
  steps(2);
  ASSERT_TRUE(s().view.marks.cable_ring);
  EXPECT_EQ(s().view.marks.cable_ring->radius, hud::CABLE_REACH);
  EXPECT_EQ(w().hud.aim_mode, TOOL_CABLE);
  const u32 partner = at + 3;  // the realm's own land, no post there
  click_tile(partner);
  ASSERT_TRUE(w().hud.refusal_caption);
  EXPECT_EQ(w().hud.refusal_caption->text, "choose a post of yours with a live path");
  EXPECT_EQ(s().controls.tool.kind, TOOL_CABLE) << "a refused partner keeps the tool";
  press(SDL_SCANCODE_ESCAPE);
  steps(1);
  EXPECT_NE(s().controls.tool.kind, TOOL_CABLE);
  EXPECT_FALSE(w().hud.cable_anchor);
  EXPECT_FALSE(s().view.marks.cable_ring) << "the ring goes with the tool";
}

// What a click leaves of the armed tool and what it orders: the bomb lets go
// even when it only stored its aim; the landing boat stays armed until this
// boat fills the realm's limit; in the touch layout a tool stays only under
// its Lock; the bunker takes a built City only.
TEST_F(WindowPlay, AClickKeepsOrLetsGoOfTheArmedTool) {
  const u32 start = spawn();
  sim::Match& mm = s().match;
  const sim::TileMap& map = *mm.map;
  // Another realm's land, and another realm's land of an ally.
  std::optional<u32> enemy, friendly;
  for (u32 t = 0; t < map.tile_count() && (!enemy || !friendly); ++t) {
    const u16 o = mm.tile_owner[t];
    if (!map.is_land(t) || o == 0 || o == me()) continue;
    if (!enemy) enemy = t;
    else if (!friendly && o != mm.tile_owner[*enemy]) friendly = t;
  }
  ASSERT_TRUE(enemy && friendly);
  sim::testing::ally(mm, me(), mm.tile_owner[*friendly]);
  const u32 limit = sim::landing_boat_limit(m(), me());
  ASSERT_GE(limit, 2u);
  auto boats_at_sea = [&](u32 n) {
    for (sim::Unit& u : mm.units)
      if (u.kind == sim::UnitKind::Transport && u.owner == me()) u.alive = false;
    for (u32 i = 0; i < n; ++i)
      sim::testing::put_unit(mm, me(), sim::UnitKind::Transport, start, sim::UnitData::Transport{.troops = 1});
  };
  const ArmedTool city{TOOL_BUILD, static_cast<u8>(sim::UnitKind::City)};
  mm.players[me()].gold = 1e12;
  // The City goes on the buildable tile the HUD finds near the click.
  const hud::ToolClick placed = hud::tool_click_order(m(), me(), static_cast<u8>(hud::AimMode::Build), city.argument, start);
  ASSERT_TRUE(std::holds_alternative<sim::Action>(placed.result));
  const sim::Action city_order = std::get<sim::Action>(placed.result);
  struct Case {
    const char* what;
    ArmedTool tool;
    u32 tile;
    u32 boats;  // the realm's boats at sea before the click
    bool touch, locked;
    std::optional<sim::Action> order;  // the last order queued, none for no order
    bool armed;                        // the tool is still armed after the click
  };
  const Case cases[] = {
      {"a bomb launches at once", {TOOL_BOMB, 0}, *enemy, 0, false, false, act::Nuke{sim::NukeKind::Atom, *enemy}, false},
      {"a bomb on an ally only stores its aim", {TOOL_BOMB, 0}, *friendly, 0, false, false, std::nullopt, false},
      {"the bomb again at its stored aim launches", {TOOL_BOMB, 0}, *friendly, 0, false, false,
       act::Nuke{sim::NukeKind::Atom, *friendly}, false},
      {"a landing boat under the limit", {TOOL_LANDING_BOAT, 0}, *enemy, 0, false, false, act::Boat{*enemy}, true},
      {"the boat that fills the limit", {TOOL_LANDING_BOAT, 0}, *enemy, limit - 1, false, false, act::Boat{*enemy}, false},
      {"a landing boat on touch without the Lock", {TOOL_LANDING_BOAT, 0}, *enemy, 0, true, false, act::Boat{*enemy}, false},
      {"a landing boat on touch under the Lock", {TOOL_LANDING_BOAT, 0}, *enemy, 0, true, true, act::Boat{*enemy}, true},
      {"a City placed, the tool let go", city, start, 0, false, false, city_order, false},
      {"a City with Shift held", city, start, 0, false, false, city_order, true},
      {"a City on touch under the Lock", city, start, 0, true, true, city_order, true},
  };
  for (const Case& c : cases) {
    boats_at_sea(c.boats);
    s().pending.clear();
    w().layout.touch_layouts = c.touch;
    w().hud.tool_locked = c.locked;
    w().input.shift_held = std::string_view(c.what).find("Shift") != std::string_view::npos;
    s().controls.tool = c.tool;
    click_on_tile(w(), c.tile, std::nullopt, std::nullopt);
    w().input.shift_held = false;
    EXPECT_EQ(last_order(), c.order) << c.what;
    EXPECT_EQ(s().controls.tool.kind != TOOL_NONE, c.armed) << c.what;
  }
  w().layout.touch_layouts = false;
  w().hud.tool_locked = false;

  // The bunker goes to the nearest built City within 2.5 tiles: one still
  // going up beside the click does not take it.
  const u32 x = start % map.width, z = start / map.width;
  const u32 building = (z + 1) * map.width + x, built = (z + 2) * map.width + x;
  for (const u32 t : {building, built}) mm.tile_owner[t] = me();
  sim::testing::put_structure(mm, me(), sim::UnitKind::City, building, 0);
  sim::testing::put_structure(mm, me(), sim::UnitKind::City, built, 1);
  s().pending.clear();
  s().controls.tool = ArmedTool{TOOL_BUNKER, 0};
  click_on_tile(w(), building, std::nullopt, std::nullopt);
  EXPECT_EQ(last_order(), (sim::Action{act::MoveBunker{built}}));
}

// A click without a tool: the Leader goes into his Bunker from a click by it
// and walks elsewhere on the realm's land; the selected Wanderburg takes the
// HUD's order of the click (its spearhead inside the ring, else its march);
// the selected warship goes to the sea tapped in the touch layout and lets go
// on the desktop; Shift on a warship's icon adds it to the fleet.
TEST_F(WindowPlay, AClickWithoutAToolOrdersTheSelection) {
  const u32 start = spawn();
  sim::Match& mm = s().match;
  const sim::TileMap& map = *mm.map;
  const u32 x = start % map.width, z = start / map.width;
  auto tile_at = [&](i32 dx, i32 dz) { return static_cast<u32>(static_cast<i32>(z) + dz) * map.width + static_cast<u32>(static_cast<i32>(x) + dx); };
  for (i32 dz = -6; dz <= 6; ++dz)
    for (i32 dx = -6; dx <= 6; ++dx)
      if (map.is_land(tile_at(dx, dz))) mm.tile_owner[tile_at(dx, dz)] = me();
  const u32 leader = sim::testing::put_unit(mm, me(), sim::UnitKind::Leader, tile_at(-5, 0), sim::UnitData::Leader{});
  sim::testing::put_unit(mm, me(), sim::UnitKind::Stronghold, tile_at(3, 0),
                         sim::UnitData::Stronghold{.keep = sim::KeepKind::Bunker});
  struct LeaderCase {
    const char* what;
    u32 tile;
    std::optional<sim::Action> order;
  };
  const LeaderCase leader_cases[] = {
      {"a click a tile from the Bunker", tile_at(4, 0), act::LeaderBunker{true}},
      {"a click on the realm's land", tile_at(0, 5), act::MoveLeader{tile_at(0, 5)}},
  };
  for (const LeaderCase& c : leader_cases) {
    ASSERT_TRUE(map.is_land(c.tile)) << c.what;
    s().pending.clear();
    s().controls.selected_unit = leader;
    click_on_tile(w(), c.tile, std::nullopt, std::nullopt);
    EXPECT_EQ(last_order(), c.order) << c.what;
    EXPECT_FALSE(s().controls.selected_unit) << c.what;
  }

  // The Wanderburg: what the HUD's click order gives, placed or told.
  const u32 fortress = sim::testing::put_wanderburg(mm, me(), tile_at(0, 0));
  // Its own land, and the other realm's land nearest it.
  std::optional<u32> foreign;
  for (u32 t = 0; t < map.tile_count(); ++t)
    if (map.is_land(t) && mm.tile_owner[t] != 0 && mm.tile_owner[t] != me() &&
        (!foreign || sim::tile_distance(map, t, tile_at(0, 0)) < sim::tile_distance(map, *foreign, tile_at(0, 0))))
      foreign = t;
  ASSERT_TRUE(foreign);
  for (const u32 tile : {tile_at(0, 4), *foreign}) {
    s().pending.clear();
    w().hud.refusal_caption.reset();
    s().controls.selected_unit = fortress;
    std::optional<u32> picked = fortress;
    const hud::WanderburgClick want = hud::wanderburg_click_order(m(), me(), picked, tile);
    click_on_tile(w(), tile, std::nullopt, std::nullopt);
    if (const auto* order = std::get_if<sim::Action>(&want)) {
      EXPECT_EQ(last_order(), *order);
    }
    if (const auto* refusal = std::get_if<std::string>(&want)) {
      ASSERT_TRUE(w().hud.refusal_caption);
      EXPECT_EQ(w().hud.refusal_caption->text, "Wanderburg: " + *refusal);
    }
    EXPECT_EQ(s().controls.selected_unit, std::optional<u32>(fortress)) << "the Wanderburg stays selected";
  }

  // A warship selected, a click on the sea.
  std::optional<u32> sea;
  for (u32 t = map.width; t + 2 < map.tile_count() && !sea; ++t)
    if (!map.is_land(t) && !map.is_land(t + 1) && !map.is_land(t + 2) && (t % map.width) + 2 < map.width) sea = t;
  ASSERT_TRUE(sea);
  const u32 a = sim::testing::put_unit(mm, me(), sim::UnitKind::Warship, *sea, sim::UnitData::Warship{});
  const u32 b = sim::testing::put_unit(mm, me(), sim::UnitKind::Warship, *sea + 2, sim::UnitData::Warship{});
  for (const bool touch : {true, false}) {
    s().pending.clear();
    w().layout.touch_layouts = touch;
    select_fleet(s().fleet, s().controls.selected_unit, m(), s().local_realm, std::vector<u32>{a}, FleetMode::Replace);
    click_on_tile(w(), *sea + 1, std::nullopt, std::nullopt);
    if (touch) {
      EXPECT_EQ(last_order(), (sim::Action{act::MoveWarship{sim::unit_id_of(m(), a), *sea + 1}})) << "sent on touch";
    } else {
      EXPECT_TRUE(s().pending.empty());
      EXPECT_FALSE(s().controls.selected_unit) << "let go on the desktop";
    }
  }
  w().layout.touch_layouts = false;
  // Shift on the icons: added, and a second time still in the fleet.
  click_on_tile(w(), *sea, std::nullopt, sim::unit_id_of(m(), a));
  w().input.shift_held = true;
  for (int i = 0; i < 2; ++i) click_on_tile(w(), *sea + 2, std::nullopt, sim::unit_id_of(m(), b));
  w().input.shift_held = false;
  EXPECT_EQ(selected_fleet(s().fleet, s().controls.selected_unit, m(), s().local_realm), (std::vector<u32>{a, b}));
}

// A touch aim held beside the realm: each button sends the attack there with its
// share, and the tag's "sent" keeps what that share carried; once let go, or off
// the screen, nothing is sent.
TEST_F(WindowPlay, TheTouchAimIsClickedWithTheButtonsShare) {
  spawn();
  const u32 beside = beside_realm();
  const ui::Pos2 at = point_at(beside);
  touch_aim_start(w(), at);
  ASSERT_TRUE(w().touch_aim);
  EXPECT_EQ(w().hud.touch_aim, (std::optional(std::pair{at.x, at.y}))) << "the HUD holds the aim at once";
  const f32 share = attack_share(w());
  const f64 troops = m().players[me()].troops;
  struct Case {
    u8 button;
    std::vector<sim::Action> want;
    f64 carried;
  };
  const Case cases[] = {
      {0, {act::SetAttackRatio{0.01}, act::Attack{beside}, act::SetAttackRatio{share}}, 0.01},
      {1, {act::Attack{beside}}, share},
      {2, {act::SetAttackRatio{1.0}, act::Attack{beside}, act::SetAttackRatio{share}}, 1.0},
  };
  for (const Case& c : cases) {
    s().pending.clear();
    w().hud.target.foreign = true;
    w().hud.target.last_send.reset();
    ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchFire{c.button}));
    ASSERT_TRUE(w().hud.target.last_send) << int(c.button);
    EXPECT_NEAR(w().hud.target.last_send->troops, troops * c.carried, 1e-3 * troops) << int(c.button);
    EXPECT_EQ(w().hud.target.last_send->time, w().frame.seconds) << int(c.button);
    std::vector<sim::Action> got;
    for (const sim::Intent& i : s().pending) got.push_back(i.action);
    ASSERT_EQ(got.size(), c.want.size()) << int(c.button);
    for (usize k = 0; k < got.size(); ++k) {
      if (const auto* r = std::get_if<act::SetAttackRatio>(&got[k].value))
        EXPECT_NEAR(r->ratio, std::get<act::SetAttackRatio>(c.want[k].value).ratio, 1e-6) << int(c.button);
      else
        EXPECT_EQ(got[k], c.want[k]) << int(c.button);
    }
    EXPECT_FALSE(w().input.control_held || w().input.alt_held) << "the modifiers are put back";
  }
  EXPECT_TRUE(log_.text().find("touch: the target's 2: sent") != std::string::npos);
  // No preview kept with an own unit selected, outside the attack aim, or off
  // foreign land; one kept for a click that sends nothing is dropped.
  {
    const u32 city = sim::testing::put_structure(s().match, me(), sim::UnitKind::City, beside + 1);
    struct Quiet {
      const char* what;
      u32 tile;
      bool foreign;
      u8 aim_mode;
      std::optional<u32> selected;
    };
    const Quiet quiet[] = {
        {"an own structure selected", beside, true, 0, city},
        {"another aim armed", beside, true, 4, std::nullopt},
        {"not foreign land", beside, false, 0, std::nullopt},
        {"nothing sent on the own land", beside + 1, true, 0, std::nullopt},
    };
    for (const Quiet& q : quiet) {
      touch_aim_start(w(), point_at(q.tile));
      w().hud.target.foreign = q.foreign;
      w().hud.aim_mode = q.aim_mode;
      s().controls.selected_unit = q.selected;
      w().hud.target.last_send.reset();
      ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchFire{1}));
      EXPECT_FALSE(w().hud.target.last_send) << q.what;
    }
    w().hud.aim_mode = 0;
    w().hud.target.foreign = false;
    s().controls.selected_unit.reset();
    touch_aim_start(w(), at);
  }
  // With the sea switch on, the click goes by sea (Shift for that click only).
  w().hud.target.by_sea = true;
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchFire{1}));
  EXPECT_NE(log_.text().find("touch: the target's 1 by sea: "), std::string::npos);
  EXPECT_FALSE(w().input.shift_held) << "Shift is put back";
  w().hud.target.by_sea = false;

  // The aim's point off the screen: nothing sent, nothing said.
  s().pending.clear();
  w().camera.target.x += 400.0f;
  const usize said = log_.text().size();
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchFire{1}));
  EXPECT_TRUE(s().pending.empty());
  EXPECT_EQ(log_.text().find("touch: the target's", said), std::string::npos);
  // Let go: a button no longer sends.
  point_at(beside);
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchAimReleased{}));
  EXPECT_FALSE(w().touch_aim);
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchFire{1}));
  EXPECT_TRUE(s().pending.empty());
}

// A tap on the map that gives no order leaves its mark; while it stands, the
// touch aim taken up keeps its press point, which letting the aim go clears.
TEST_F(WindowPlay, TheTouchAimKeepsItsPressPointWhileATapsMarkStands) {
  spawn();
  const ui::Pos2 first = point_at(beside_realm());
  touch_aim_start(w(), first);
  ASSERT_TRUE(w().touch_aim);
  EXPECT_FALSE(w().touch_press) << "no tap's mark yet";

  // The tap gives no order (the realm has no culture): its mark is the point
  // and the time, and the card goes back.
  s().pending.clear();
  const ui::Pos2 tapped{first.x + 5, first.y + 3};
  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TapAt{tapped.x, tapped.y}));
  EXPECT_TRUE(s().pending.empty());
  ASSERT_TRUE(w().hud.tap_mark);
  EXPECT_EQ(w().hud.tap_mark->at, tapped);
  EXPECT_EQ(w().hud.tap_mark->time, w().frame.seconds);

  const ui::Pos2 second{first.x + 20, first.y + 10};
  touch_aim_start(w(), second);
  EXPECT_EQ(w().touch_press, std::optional(second));
  // Off the ground the aim is not taken up, nor is the press point moved.
  touch_aim_start(w(), {-5000, -5000});
  EXPECT_EQ(w().touch_press, std::optional(second));

  ASSERT_TRUE(apply_hud_action(w(), hud::hud_action::TouchAimReleased{}));
  EXPECT_FALSE(w().touch_aim);
  EXPECT_FALSE(w().touch_press);
  EXPECT_FALSE(w().hud.touch_aim);
}

// A right click on the realm's own front label opens the ring on the attack
// behind it: within 36 pixels to the side and 16 above or below, the nearest
// label of the realm's; a label of another realm's, or one farther off, does not.
TEST_F(WindowPlay, ARightClickOnAnOwnFrontLabelOpensTheRingOnItsAttack) {
  spawn();
  const u16 other = me() == 1 ? 2 : 1;
  sim::AttackState running;
  running.id = 41;
  running.attacker = me();
  running.target = other;
  s().match.attacks.push_back(running);
  const f32 k = std::max(w().gui->pixels_per_point(), 0.1f);
  const ui::Pos2 at{300, 200};
  const auto label = [&](f32 dx_pixels, f32 dy_pixels, u16 attacker) {
    hud::FrontLabel l;
    l.x = at.x + dx_pixels / k;
    l.y = at.y + dy_pixels / k;
    l.attacker = attacker;
    l.target = other;
    return l;
  };
  struct Case {
    std::string_view name;
    hud::FrontLabel label;
    bool on_attack;
  } cases[] = {
      {"beside it", label(30, -12, me()), true},
      {"too far to the side", label(40, 0, me()), false},
      {"too far below", label(0, 18, me()), false},
      {"another realm's label", label(0, 0, other), false},
  };
  for (const Case& c : cases) {
    w().hud.click_prompt.reset();
    s().screen.front_labels = {c.label};
    world_click(w(), at);
    const bool on_attack = w().hud.click_prompt && w().hud.click_prompt->kind == hud::PromptKind::Attack &&
                           w().hud.click_prompt->attack == 41;
    EXPECT_EQ(on_attack, c.on_attack) << c.name;
  }
  // Held by the session's pause, the click says so as the HUD's hint and opens
  // nothing; the game paused offline still takes it.
  struct Paused {
    std::string_view name;
    bool offline_pause, session_holds, opens;
  } paused[] = {
      {"the session's match held", false, true, false},
      {"the session's match running", false, false, true},
      {"the game paused offline", true, false, true},
  };
  s().screen.front_labels = {label(0, 0, me())};
  for (const Paused& c : paused) {
    w().hud.click_prompt.reset();
    w().hud.hint.reset();
    w().paused = c.offline_pause;
    w().hud.online_status = hud::OnlineStatus{.match_held = c.session_holds};
    world_click(w(), at);
    EXPECT_EQ(w().hud.click_prompt.has_value(), c.opens) << c.name;
    EXPECT_EQ(w().hud.hint.has_value(), !c.opens) << c.name;
    if (w().hud.hint) {
      EXPECT_EQ(w().hud.hint->text, PAUSED_NOTICE) << c.name;
    }
  }
  w().paused = false;
  w().hud.online_status.reset();
}

// I takes up the culture card, a second I plays an item that needs no aim: the
// order goes out and the card flies out of the hand. A surrendered realm's I
// does nothing at all.
TEST_F(WindowPlay, IPlaysAnUnaimedCultureItemOnlyForARealmInPlay) {
  spawn();
  s().match.settings.cultures = true;
  sim::set_realm_culture(s().match, me(), sim::Culture::Egypt);
  sim::item_charges(s().match.players[me()]) = 2;
  w().paused = true;  // no tick takes the order first
  s().pending.clear();
  press(SDL_SCANCODE_I);
  EXPECT_EQ(s().controls.tool.kind, TOOL_CULTURE_ITEM);
  w().hud.tap_mark = hud::Hud::TapMark{{50, 60}, 1};
  press(SDL_SCANCODE_I);
  EXPECT_EQ(s().controls.tool.kind, TOOL_NONE);
  ASSERT_EQ(s().pending.size(), 1u);
  EXPECT_TRUE(s().pending.back().action.is<sim::actions::UseItem>());
  EXPECT_TRUE(w().hud.hand.burst_card_out) << "the card flies out";
  EXPECT_EQ(w().hud.hand.burst_culture, static_cast<u8>(sim::Culture::Egypt));
  EXPECT_FALSE(w().hud.tap_mark) << "the played card takes the tap's mark away";

  s().pending.clear();
  w().hud.hand.burst_card_out = false;
  s().match.players[me()].surrendered_at = 1;
  press(SDL_SCANCODE_I);
  EXPECT_EQ(s().controls.tool.kind, TOOL_NONE);
  EXPECT_EQ(w().hud.aim_mode, 0);
  press(SDL_SCANCODE_I);
  EXPECT_TRUE(s().pending.empty());
  EXPECT_FALSE(w().hud.hand.burst_card_out);
  w().paused = false;
}

// F toggles the flag map's highlight on the realm under the pointer; with no
// realm there (off the map) a highlight goes.
TEST_F(WindowPlay, FTogglesTheHighlightAndClearsItWhereNoRealmIs) {
  const u32 start = spawn();
  point_at(start);
  press(SDL_SCANCODE_F);
  EXPECT_EQ(s().view.highlight, me());
  press(SDL_SCANCODE_F);
  EXPECT_EQ(s().view.highlight, std::nullopt) << "the same realm again";
  press(SDL_SCANCODE_F);
  ASSERT_EQ(s().view.highlight, me());
  w().input.pointer_pos.reset();
  press(SDL_SCANCODE_F);
  EXPECT_EQ(s().view.highlight, std::nullopt) << "no realm under the pointer";
}

// The realm's warships chosen by a Shift-drag box and sent by a right click on
// the sea; a right click elsewhere opens and closes the menu on the tile.
TEST_F(WindowPlay, ABoxSelectsTheRealmsWarshipsAndARightClickSendsThem) {
  const u32 start = spawn();
  const sim::TileMap& map = *m().map;
  // Water with water two tiles east.
  std::optional<u32> sea;
  for (u32 t = map.width; t + 2 < map.tile_count() && !sea; ++t)
    if (!map.is_land(t) && !map.is_land(t + 1) && !map.is_land(t + 2) && (t % map.width) + 2 < map.width) sea = t;
  ASSERT_TRUE(sea);
  const u16 other = me() == 1 ? 2 : 1;
  auto warship = [&](u16 owner, u32 tile) {
    sim::Unit u;
    u.kind = sim::UnitKind::Warship;
    u.owner = owner;
    u.tile = tile;
    u.index = static_cast<u32>(m().units.size());
    u.data = sim::UnitData::Warship{};
    s().match.units.push_back(std::move(u));
    return static_cast<u32>(m().units.size() - 1);
  };
  const u32 a = warship(me(), *sea), b = warship(me(), *sea + 2);
  warship(other, *sea + 1);
  w().paused = true;
  point_at(*sea + 1);
  const f32 ppp = w().gui->pixels_per_point();
  const u32 width = w().surface_config.width, height = w().surface_config.height;
  auto icon = [&](u32 slot) {
    const auto p = unit_screen_point(s().view, m(), w().camera, width, height, m().units[slot],
                                     sim::unit_id_of(m(), slot));
    EXPECT_TRUE(p);
    return ui::Pos2{p->x / ppp, p->y / ppp};
  };
  auto shift_drag = [&](ui::Pos2 from, ui::Pos2 to) {
    w().input.shift_held = true;
    push_pointer(SDL_MOUSEMOTION, from);
    push_pointer(SDL_MOUSEBUTTONDOWN, from);
    steps(1);
    push_pointer(SDL_MOUSEMOTION, to);
    steps(1);
    push_pointer(SDL_MOUSEBUTTONUP, to);
    steps(1);
    w().input.shift_held = false;
  };
  const ui::Pos2 pa = icon(a), pb = icon(b);
  shift_drag({std::min(pa.x, pb.x) - 10, std::min(pa.y, pb.y) - 10}, {std::max(pa.x, pb.x) + 10, std::max(pa.y, pb.y) + 10});
  EXPECT_EQ(selected_fleet(s().fleet, s().controls.selected_unit, m(), s().local_realm), (std::vector<u32>{a, b}));
  ASSERT_FALSE(w().hud.messages.empty());
  EXPECT_EQ(w().hud.messages.back().text, "2 warships selected; right-click the sea to send them");

  // A right click on the sea sends the two as one fleet (called here, so that
  // no tick takes the order first).
  const ui::Pos2 to = point_at(*sea + 1);
  w().paused = false;
  s().pending.clear();
  world_click(w(), to);
  const std::vector<u32> ids{sim::unit_id_of(m(), a), sim::unit_id_of(m(), b)};
  EXPECT_FALSE(w().hud.click_prompt) << "the fleet's order, no menu";
  EXPECT_EQ(last_order(), (sim::Action{act::SendFleet{ids, *sea + 1}}));

  // A click on the realm's land lets the fleet go; a box there holds no warship.
  click_tile(start);
  const ui::Pos2 home = point_at(start);
  shift_drag({home.x - 5, home.y - 5}, {home.x + 5, home.y + 5});
  ASSERT_TRUE(w().hud.hint);
  EXPECT_EQ(w().hud.hint->text, NO_WARSHIP_IN_BOX);
  EXPECT_TRUE(selected_fleet(s().fleet, s().controls.selected_unit, m(), s().local_realm).empty());

  // A right click on the realm's own land opens the menu on the tile, a second closes it.
  push_pointer(SDL_MOUSEBUTTONDOWN, home, SDL_BUTTON_RIGHT);
  push_pointer(SDL_MOUSEBUTTONUP, home, SDL_BUTTON_RIGHT);
  steps(1);
  ASSERT_TRUE(w().hud.click_prompt);
  EXPECT_EQ(w().hud.click_prompt->kind, hud::PromptKind::Tile);
  EXPECT_EQ(w().hud.click_prompt->tile, start);
  EXPECT_FALSE(w().hud.click_prompt->water);
  push_pointer(SDL_MOUSEBUTTONDOWN, home, SDL_BUTTON_RIGHT);
  push_pointer(SDL_MOUSEBUTTONUP, home, SDL_BUTTON_RIGHT);
  steps(1);
  EXPECT_FALSE(w().hud.click_prompt);
}

// The touch aim's record follows the pointer: its tile and what a tap there
// would mean; the route and the attack row let go off another realm's ground.
TEST_F(WindowPlay, ThePointersTileAndItsVerdictFillTheTouchAimsRecord) {
  const u32 start = spawn();
  w().paused = true;
  hud::TargetState& t = w().hud.target;
  t.attack_row_open = true;
  t.by_sea = true;
  point_at(start);
  EXPECT_EQ(t.hovered_tile, start);
  EXPECT_TRUE(t.pointer);
  EXPECT_FALSE(t.foreign) << "our own land";
  EXPECT_FALSE(t.attack_row_open) << "closed off foreign ground";
  EXPECT_FALSE(t.by_sea) << "cleared without a route by land";
  const u32 beside = beside_realm();
  point_at(beside);
  EXPECT_EQ(t.hovered_tile, beside);
  EXPECT_TRUE(t.foreign);
  EXPECT_TRUE(t.open_land);
  EXPECT_TRUE(t.land_reach);
  EXPECT_FALSE(t.rival);
  EXPECT_FALSE(t.confirm) << "unowned land sends at once";
  EXPECT_EQ(w().hud.quick_attack, w().quick_attack);
}

// The hover target is the unit drawn under the pointer, and only another
// realm's.
TEST_F(WindowPlay, TheHoverTargetIsTheUnitDrawnUnderThePointer) {
  spawn();
  w().paused = true;
  const u32 beside = beside_realm();
  const u16 other = me() == 1 ? 2 : 1;
  const u32 city = sim::testing::put_structure(s().match, other, sim::UnitKind::City, beside);
  point_at(beside);
  steps(1);
  EXPECT_EQ(w().hud.hover_target, sim::unit_id_of(m(), city));
  s().match.units[city].owner = me();
  steps(1);
  EXPECT_FALSE(w().hud.hover_target) << "our own unit is no hover target";
  s().match.units[city].owner = other;
  const sim::TileMap& map = *m().map;
  point_at(beside + 6 * map.width);
  steps(1);
  EXPECT_FALSE(w().hud.hover_target) << "nothing drawn under the pointer";
}

// What the pointer rests on: free land beside the realm with Shift asks for a
// landing boat, and another realm's land that nothing of ours touches is
// reached by one; on this map of lakes the order's own check refuses the boat,
// so no boat is forecast and the pointer says why, in the click's words. The
// realm's border marks over the whole map.
TEST_F(WindowPlay, ThePointerShowsTheAttackItWouldSendAndBorderMarksCoverTheScreen) {
  spawn();
  w().paused = true;
  const u32 beside = beside_realm();
  w().input.shift_held = true;
  point_at(beside);
  steps(1);
  const sim::Refusal refused = sim::landing_boat_refusal(m(), me(), beside);
  ASSERT_TRUE(refused) << "no boat goes on a map of lakes";
  EXPECT_FALSE(w().hud.attack_preview);
  EXPECT_FALSE(w().hud.target_preview) << "no landing boat is forecast";
  EXPECT_EQ(w().hud.aim_refusal, std::string(*refused));
  ASSERT_TRUE(prompt().line);
  EXPECT_EQ(prompt().line->text, *refused) << "the pointer says the click's refusal";
  w().input.shift_held = false;
  steps(1);
  EXPECT_FALSE(w().hud.attack_preview) << "free land without Shift is no attack";
  EXPECT_FALSE(w().hud.target_preview);
  EXPECT_FALSE(w().hud.aim_refusal);

  // Another realm's land that nothing of ours touches: the click would send a
  // landing boat, and the pointer tells its refusal as the order would.
  const u16 other = me() == 1 ? 2 : 1;
  const u32 far = open_land();
  sim::testing::claim_rect(s().match, other, far % m().map->width, far / m().map->width, far % m().map->width,
                           far / m().map->width);
  ASSERT_FALSE(sim::shares_border(m(), me(), other));
  point_at(far);
  steps(1);
  EXPECT_FALSE(w().hud.target_preview);
  EXPECT_EQ(w().hud.aim_refusal, sim::landing_boat_refusal(m(), me(), far).transform([](auto t) { return std::string(t); }));

  // The culture marks over the realm's border: with the whole map on the
  // screen, one mark on every k-th border tile.
  const sim::TileMap& map = *m().map;
  const render::Camera before = w().camera;
  w().camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  const u32 sw = w().surface_config.width, sh = w().surface_config.height;
  std::vector<view::RealmTileMark> marks;
  view::realm_tile_marks(marks, s().view, m(), w().camera, sw, sh, me(), 7, 1, 0.5f);
  const std::span<const u32> border = sim::border_tiles(m(), me());
  const usize n = border.size();
  ASSERT_GT(n, 0u);
  const usize every = std::max<usize>(1, n / 1800);
  EXPECT_EQ(marks.size(), (n + every - 1) / every);
  EXPECT_EQ(marks[0].realm, me());
  EXPECT_EQ(marks[0].kind, 7u);
  EXPECT_EQ(marks[0].style, 1u);
  EXPECT_EQ(marks[0].progress, 0.5f);
  EXPECT_EQ(marks[0].span, 0.0f);
  const std::optional<render::ScreenPoint> first = tile_to_screen(s().view, w().camera, sw, sh, border[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(marks[0].at.x, first->x) << "the first border tile";
  EXPECT_EQ(marks[0].at.y, first->y);
  // The marks a tile span on the screen: twice as wide from half as far.
  const u32 tile = border[0];
  const std::optional<view::ScreenSpan> whole = view::tile_screen_span(s().view, map, w().camera, sw, sh, tile);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->at.x, marks[0].at.x);
  EXPECT_EQ(whole->at.y, marks[0].at.y);
  render::Camera close = w().camera;
  close.target = {static_cast<f32>(tile % map.width) + 0.5f, 0.0f, static_cast<f32>(tile / map.width) + 0.5f};
  close.distance = 60.0f;
  const std::optional<view::ScreenSpan> near = view::tile_screen_span(s().view, map, close, sw, sh, tile);
  close.distance = 30.0f;
  const std::optional<view::ScreenSpan> nearer = view::tile_screen_span(s().view, map, close, sw, sh, tile);
  ASSERT_TRUE(near && nearer);
  EXPECT_NEAR(nearer->span / near->span, 2.0f, 0.25f);
  // Seen from a point far behind the camera's back, a tile gives no span and no mark.
  std::vector<view::RealmTileMark> none;
  render::Camera away = close;
  away.distance = 5.0f;
  away.target.x += 4000.0f;
  view::realm_tile_marks(none, s().view, m(), away, sw, sh, me(), 7, 1, 0.5f);
  EXPECT_TRUE(none.empty()) << "nothing within 30 pixels of the screen";
  w().camera = before;

  // Out of the match the player sends nothing: the same land forecasts no attack.
  s().match.players[me()].seated = false;
  s().match.players[me()].alive = false;
  point_at(far);
  steps(1);
  EXPECT_FALSE(w().hud.target_preview);
  EXPECT_FALSE(w().hud.attack_preview);
  EXPECT_FALSE(w().hud.hover_forecast);
}

// Free land that the realm's border faces is claimed from the border wherever
// the click falls on it, two tiles off the border as well as beside it: the
// simulation's border rule decides, not whether the tile has an owner.
TEST_F(WindowPlay, AClickOnFreeLandOffTheBorderExpandsTheRealm) {
  spawn();
  const sim::TileMap& map = *m().map;
  const u32 width = map.width;
  auto mine = [&](u32 t) { return m().tile_owner[t] == me(); };
  auto free_land = [&](u32 t) { return map.is_land(t) && m().tile_owner[t] == 0; };
  std::optional<u32> off;
  for (u32 t = width; t + width < map.tile_count() && !off; ++t) {
    const u32 x = t % width;
    if (x == 0 || x + 2 >= width || !free_land(t) || !free_land(t + 1) || !mine(t + 2)) continue;
    if (!mine(t - 1) && !mine(t - width) && !mine(t + width)) off = t;
  }
  ASSERT_TRUE(off) << "no free land two tiles off the border";
  s().pending.clear();
  click_on_tile(w(), *off, std::nullopt, std::nullopt);
  EXPECT_EQ(last_order(), (sim::Action{act::Attack{*off}}));
  const u32 before = m().players[me()].tiles;
  run_until([&] { return m().players[me()].tiles > before; }, 300);
  EXPECT_GT(m().players[me()].tiles, before) << "the realm grows into the free land";
}

// Centre and C bring the realm to the middle of the screen wherever the pointer
// rests: the zoom that follows eases around the screen's centre.
TEST_F(WindowPlay, CentreBringsTheRealmToTheMiddleWhereverThePointerRests) {
  spawn();
  w().paused = true;
  const auto [width, height] = logical_window_size(w());
  for (const ui::Pos2 corner : {ui::Pos2{4, static_cast<f32>(height) - 4}, ui::Pos2{static_cast<f32>(width) - 4, 60}}) {
    const sim::TileMap& map = *m().map;
    w().camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
    push_pointer(SDL_MOUSEMOTION, corner);
    steps(1);
    press(SDL_SCANCODE_C);
    // The key raises the frame's focus request; the frame applies it and clears it.
    EXPECT_FALSE(w().camera_motion.focus);
    EXPECT_EQ(w().camera_motion.zoom_target, 300.0f);
    for (int i = 0; i < 3000 && w().camera_motion.zoom_target; ++i) steps(1);
    ASSERT_FALSE(w().camera_motion.zoom_target);
    // The realm's name label, or its start before it has one.
    const u32 start = *m().players[me()].start;
    render::GroundPoint centre{static_cast<f32>(start % map.width) + 0.5f, static_cast<f32>(start / map.width) + 0.5f};
    for (const view::RealmCentroid& c : s().view.realm_centroids)
      if (c.realm == me()) centre = {c.x, c.z};
    const u32 px_w = w().surface_config.width, px_h = w().surface_config.height;
    const auto at = render::project_to_screen(w().camera, px_w, px_h, view::ground_height_at(s().view, centre.x, centre.z));
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, px_w / 2.0f, px_w * 0.05f) << "pointer at " << corner.x << ", " << corner.y;
    EXPECT_NEAR(at->y, px_h / 2.0f, px_h * 0.05f) << "pointer at " << corner.x << ", " << corner.y;
  }
}

// The window shot shows what a click would press and the orders on their way.
class WindowPlayShot : public WindowPlay {
 protected:
  void SetUp() override {
    // Without cultures: the ring's wedges are the buildings everybody has.
    start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay", "--spawn-seconds",
           "4", "--cultures", "off", "--window-shot", (dir_ / "unused.png").string(), "--window-shot-frame",
           "1000000"});
    steps(1);
    ASSERT_TRUE(w().session);
    ASSERT_TRUE(s().local_realm);
  }
};

TEST_F(WindowPlayShot, TheHoverFrontIsLitAndAPendingOrderIsMarkedUntilItsTick) {
  const u32 start = spawn();
  w().paused = true;
  // With Shift, the free land beside the realm is what a click would press.
  const u32 beside = beside_realm();
  click_tile(beside);  // paused: only the notice
  w().input.shift_held = true;
  steps(2);
  const view::FlagMap& flags = s().view.flag_map;
  EXPECT_NE(flags.words[beside] & view::FLAG_HOVER_FRONT, 0u);
  EXPECT_EQ(flags.words[start] & view::FLAG_HOVER_FRONT, 0u);
  ASSERT_TRUE(s().view.front_selection) << "the world draws the same front";
  EXPECT_EQ(s().view.front_selection->facing, 0u);
  EXPECT_TRUE(std::ranges::binary_search(s().view.front_selection->tiles, beside));
  w().input.shift_held = false;
  steps(1);
  EXPECT_EQ(flags.words[beside] & view::FLAG_HOVER_FRONT, 0u) << "without Shift free land is not pressed";
  EXPECT_FALSE(s().view.front_selection);
  // A prompt about an attack marks that attack's front while it is open.
  w().hud.click_prompt = hud::RingTarget{hud::PromptKind::Attack, 77, 0, 0, 0, false};
  steps(1);
  EXPECT_EQ(s().view.marked_attack, 77u);
  w().hud.click_prompt.reset();
  steps(1);
  EXPECT_FALSE(s().view.marked_attack);

  // A City waits for its tick: its mark stands over the tile. The camera looks
  // a few rows south of the tile, so the mark stands in the upper middle of the
  // picture, clear of the dock and of the paused notice at the pointer's last
  // place, wherever the match's open land lay.
  s().match.players[me()].gold = 1e9;
  ASSERT_TRUE(queue_order(w(), act::Build{sim::UnitKind::City, start}));
  const u32 mw = m().map->width;
  w().camera.target = {static_cast<f32>(start % mw) + 0.5f, 0.0f, static_cast<f32>(start / mw) + 6.5f};
  // The realm's name stands at its land's centre, over this tile, once the
  // view has placed it (every 10 ticks, so it depends on how far the match ran
  // by the wall clock before the pause); the paused match places none again.
  s().view.realm_centroids.clear();
  steps(1);
  const f32 ppp = w().gui->pixels_per_point();
  const auto window_marks = [&] {
    return pending_marks_of(s(), w().camera, w().surface_config.width, w().surface_config.height, ppp);
  };
  const std::vector<hud::PendingMark> marks = window_marks();
  ASSERT_EQ(marks.size(), 1u);
  // The pointer leaves the window: the chip that follows it (the paused
  // notice, and once that has faded by the wall clock the hover prompt) would
  // stand beside the tile next to the mark, over its word.
  push_window_event(SDL_WINDOWEVENT_LEAVE);
  steps(1);
  // A frame may reuse the last interface pass under load: shots until one shows
  // the pass that drew the mark.
  int marked = 0;
  for (int shot = 0; shot < 5 && marked <= 10; ++shot) {
    const Shot px = this->shot(render::test::picture_dir("window") / fmt::format("window_play_pending_{}.png", shot));
    ASSERT_FALSE(px.rgba.empty());
    marked = 0;
    for (int y = static_cast<int>(marks[0].y * ppp); y < static_cast<int>((marks[0].y + 34) * ppp) && y < px.height; ++y)
      for (int x = static_cast<int>((marks[0].x - 24) * ppp); x < static_cast<int>((marks[0].x + 24) * ppp); ++x) {
        if (x < 0 || y < 0 || x >= px.width) continue;
        const std::array<u8, 3> p = px.at(x, y);
        if (std::abs(p[0] - 92) < 30 && std::abs(p[1] - 196) < 30 && std::abs(p[2] - 255) < 30) ++marked;
      }
  }
  EXPECT_GT(marked, 10) << "the mark's word in the shot";
  // Its tick takes the order, and the mark goes.
  w().paused = false;
  run_until([&] { return s().pending.empty(); }, 600);
  EXPECT_TRUE(window_marks().empty());
}


TEST_F(WindowPlayShot, TheChipAndThePreviewSayWhatAClickWouldDo) {
  // Before the start: what lies around the start under the pointer, and the seconds left.
  const u32 land = open_land();
  point_at(land);
  ASSERT_TRUE(w().hud.start_hint);
  EXPECT_EQ(*w().hud.start_hint, view::start_chip(m(), me(), land));
  const std::string spawn_line = fmt::format("Click land to start your realm  \u00b7  {}  \u00b7  {:.0f}s",
                                             *w().hud.start_hint, hud::start_phase_seconds_left(m()));
  ASSERT_TRUE(prompt().line);
  EXPECT_EQ(prompt().line->text, spawn_line);
  EXPECT_TRUE(widget(spawn_line)) << "the frame draws the line beside the pointer";
  const u32 start = spawn();
  w().paused = true;
  point_at(start);
  EXPECT_FALSE(prompt().line) << "no prompt without a tool after the start";
  EXPECT_FALSE(s().view.marks.build_ring);

  // The City armed: its ghost where a click would build it, its price beside the pointer.
  s().match.players[me()].gold = 1e9;
  press(SDL_SCANCODE_1);
  steps(1);
  const view::BuildTarget target = view::build_refusal_hint(m(), me(), sim::UnitKind::City, start);
  ASSERT_EQ(target.kind, view::BuildTargetKind::Build);
  ASSERT_TRUE(s().view.marks.build_ghost);
  EXPECT_EQ(s().view.marks.build_ghost->tile, target.tile);
  ASSERT_TRUE(s().view.marks.build_ring);
  ASSERT_TRUE(w().hud.build_site);
  EXPECT_TRUE(w().hud.build_site->placeable);
  ASSERT_TRUE(prompt().line);
  EXPECT_TRUE(prompt().line->text.starts_with("City \u00b7 ")) << prompt().line->text;
  EXPECT_EQ(prompt().line->colour, hud::LINE_AMBER);
  EXPECT_TRUE(widget(prompt().line->text));
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_play_build_preview.png").rgba.empty());

  // Too poor: the line turns red and offers no more, the ghost turns red.
  s().match.players[me()].gold = 0;
  steps(1);
  ASSERT_TRUE(prompt().line);
  EXPECT_EQ(prompt().line->colour, hud::LINE_RED);
  EXPECT_EQ(prompt().line->text.find("Shift places more"), std::string::npos) << prompt().line->text;
  ASSERT_TRUE(s().view.marks.build_ghost);
  EXPECT_EQ(s().view.marks.build_ghost->colour[1], 0.35f);
  // Esc lets the tool go, and the preview with it.
  press(SDL_SCANCODE_ESCAPE);
  steps(1);
  EXPECT_FALSE(s().view.marks.build_ghost);
  EXPECT_FALSE(prompt().line);
}

// A refused click keeps the tool armed and shows its sentence in the red chip
// beside the pointer; its "?" opens the help at the refusal.
TEST_F(WindowPlayShot, ARefusedBuildClickShowsItsSentenceInTheChip) {
  spawn();
  w().paused = false;
  s().match.players[me()].gold = 1e9;
  u32 water = 0;
  for (u32 t = 0; t < m().tile_owner.size() && water == 0; ++t)
    if (!m().map->is_land(t) &&
        tile_to_screen(s().view, w().camera, w().surface_config.width, w().surface_config.height, t))
      water = t;
  ASSERT_NE(water, 0u) << "no water on the map";
  press(SDL_SCANCODE_1);
  point_at(water);
  ASSERT_TRUE(prompt().line);
  EXPECT_EQ(prompt().line->text, "Place a City  \u00b7  Esc cancels") << "no site over the water";
  click_tile(water);
  EXPECT_EQ(s().controls.tool.kind, TOOL_BUILD) << "a refused click keeps the tool";
  ASSERT_TRUE(w().hud.refusal_caption);
  const std::string said = w().hud.refusal_caption->text;
  ASSERT_TRUE(prompt().refusal);
  EXPECT_EQ(prompt().refusal->text, said);
  steps(1);
  EXPECT_TRUE(widget(said)) << "the chip reports its sentence";
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_play_refusal_chip.png").rgba.empty());
}

// With an aim armed the hostile SAM launchers show their reach; the selected
// fleet is marked and its patrol circles drawn.
TEST_F(WindowPlayShot, AnArmedAimRingsHostileLaunchersAndTheFleetIsMarked) {
  const u32 start = spawn();
  w().paused = true;
  const sim::TileMap& map = *m().map;
  const u16 other = me() == 1 ? 2 : 1;
  auto put = [&](u16 owner, sim::UnitKind kind, u32 tile, sim::UnitData data) {
    sim::Unit u;
    u.kind = kind;
    u.owner = owner;
    u.tile = tile;
    u.index = static_cast<u32>(m().units.size());
    u.data = std::move(data);
    s().match.units.push_back(std::move(u));
    return static_cast<u32>(m().units.size() - 1);
  };
  put(other, sim::UnitKind::SamLauncher, start + 6, sim::UnitData::Structure{.level = 2});
  std::vector<u32> ships;
  for (u32 t = 0; t < map.tile_count() && ships.size() < 2; ++t)
    if (!map.is_land(t)) ships.push_back(put(me(), sim::UnitKind::Warship, t, sim::UnitData::Warship{}));
  ASSERT_EQ(ships.size(), 2u);
  select_fleet(s().fleet, s().controls.selected_unit, m(), s().local_realm, ships, FleetMode::Replace);
  s().controls.tool = ArmedTool{TOOL_LASERS, 0};
  w().camera.target = {static_cast<f32>(start % map.width) + 0.5f, 0.0f, static_cast<f32>(start / map.width) + 0.5f};
  w().camera.distance = 260.0f;
  // The launcher's band and rim in red, the two ships' patrol circles in amber.
  auto rings_of = [&](f32 red) {
    return std::count_if(
        s().view.marks.range_rings.begin(), s().view.marks.range_rings.end(),
        [red](const view::WorldMarks::RangeRing& r) { return r.colour[0] == 1.0f && r.colour[1] == red; });
  };
  steps(2);
  EXPECT_EQ(rings_of(0.3608f), 2);
  EXPECT_EQ(rings_of(0.85f), 2);
  EXPECT_EQ(s().view.selected_group.size(), 2u);
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_play_sam_rings.png").rgba.empty());
  s().controls.tool = ArmedTool{};
  steps(1);
  EXPECT_EQ(rings_of(0.3608f), 0);
  EXPECT_EQ(rings_of(0.85f), 2);
}

// The propaganda aim: its chip over the ground, its click on nobody's land and
// on a realm's at peace with the player's.
TEST_F(WindowPlayShot, AJamAimIsToldWhichRealmItWouldDazeAndRefusedOffItsGround) {
  spawn();
  sim::Unit sat;
  sat.kind = sim::UnitKind::Satellite;
  sat.owner = me();
  sat.index = static_cast<u32>(m().units.size());
  sat.data = sim::UnitData::Satellite{.kind = sim::SatKind::Beam};
  s().match.units.push_back(std::move(sat));
  u32 theirs = 0;
  for (u32 t = 0; t < m().tile_owner.size() && theirs == 0; ++t)
    if (m().tile_owner[t] != 0 && m().tile_owner[t] != me() && m().map->is_land(t)) theirs = t;
  ASSERT_NE(theirs, 0u) << "no other realm's land";
  const std::string name = m().players[m().tile_owner[theirs]].name;

  press(SDL_SCANCODE_P);
  ASSERT_EQ(s().controls.tool.kind, TOOL_JAM);
  const u32 open = open_land();
  point_at(open);
  ASSERT_TRUE(prompt().line);
  EXPECT_EQ(prompt().line->text, "Choose a realm to jam  \u00b7  Esc cancels");
  click_tile(open);
  ASSERT_TRUE(w().hud.refusal_caption);
  EXPECT_EQ(w().hud.refusal_caption->text, "Propaganda: choose a realm's ground, not the sea or open land");
  EXPECT_EQ(s().controls.tool, ArmedTool{}) << "one click disarms the aim";

  press(SDL_SCANCODE_P);
  point_at(theirs);
  ASSERT_TRUE(w().hud.aim_line);
  EXPECT_EQ(w().hud.aim_line->text, name + "  \u00b7  not at war: attack or embargo them first  \u00b7  Esc cancels");
  EXPECT_EQ(w().hud.aim_line->colour, hud::LINE_RED);
  EXPECT_TRUE(prompt().refusal) << "the last refusal's chip stands for its 2.6 s";
  w().hud.refusal_caption.reset();
  EXPECT_EQ(prompt().line, w().hud.aim_line) << "then the aim's line replaces the plain prompt";
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_play_jam_chip.png").rgba.empty());
  click_tile(theirs);
  EXPECT_EQ(w().hud.refusal_caption->text, "Propaganda: you are not at war with them");
  EXPECT_TRUE(s().pending.empty());
}

TEST_F(WindowPlayShot, AWanderburgAimIsToldWhatItsGunWouldStrike) {
  const u32 start = spawn();
  w().paused = true;
  s().controls.tool = ArmedTool{TOOL_WANDERBURG_AIM, 0};
  u32 theirs = 0;
  for (u32 t = 0; t < m().tile_owner.size() && theirs == 0; ++t)
    if (m().tile_owner[t] != 0 && m().tile_owner[t] != me() && m().map->is_land(t)) theirs = t;
  ASSERT_NE(theirs, 0u) << "no other realm's land";
  const std::array<u8, 4> red = hud::LINE_RED;

  point_at(start);
  ASSERT_TRUE(w().hud.aim_line);
  EXPECT_EQ(w().hud.aim_line->text, "You have no Wanderburg  \u00b7  Esc cancels");
  EXPECT_EQ(w().hud.aim_line->colour, red);

  sim::Unit hull;
  hull.kind = sim::UnitKind::Fortress;
  hull.owner = me();
  hull.tile = start;
  hull.index = static_cast<u32>(m().units.size());
  hull.data = sim::UnitData::Fortress{.health = 40'000.0};
  s().match.units.push_back(std::move(hull));
  point_at(start);
  EXPECT_EQ(w().hud.aim_line->text, "Aim the Wanderburg: that is your own land  \u00b7  Esc cancels");
  point_at(theirs);
  EXPECT_EQ(w().hud.aim_line->text,
            "Aim the Wanderburg: you are at peace with them \u00b7 right-click their land: Embargo and burn  \u00b7  Esc "
            "cancels");
  EXPECT_EQ(w().hud.aim_line->colour, red);
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_play_wanderburg_chip.png").rgba.empty());
}

// The player's Wanderburg just above three quarters of its health, and a
// neighbour's attack whose front lies inside its disc: within a few ticks the
// attack presses it past the mark, and the strip shows the red alarm naming
// the realm that would take it.
TEST_F(WindowPlayShot, AWanderburgUnderFireRaisesTheRedAlarmInTheStrip) {
  const u32 start = spawn();
  sim::Match& mm = s().match;
  u16 foe = 0;
  for (u16 r = 1; r < mm.players.size() && foe == 0; ++r)
    if (r != me() && mm.players[r].seated && mm.players[r].alive && mm.players[r].kind != sim::RealmKind::Player)
      foe = r;
  ASSERT_NE(foe, 0) << "no other realm";
  // The realm widened past the size at which a lost tile would end it.
  const sim::TileMap& map = *mm.map;
  const i64 sx = start % map.width, sz = start / map.width;
  for (i64 z = std::max<i64>(sz - 9, 0); z <= std::min<i64>(sz + 9, map.height - 1); ++z)
    for (i64 x = std::max<i64>(sx - 9, 0); x <= std::min<i64>(sx + 9, map.width - 1); ++x) {
      const u32 t = static_cast<u32>(z * map.width + x);
      if (map.is_land(t) && mm.tile_owner[t] == 0) sim::tile_owner_change(mm, t, me());
    }
  ASSERT_GE(mm.players[me()].tiles, 200u);
  // A tile of the foe's beside the realm gives the attack its front there.
  sim::tile_owner_change(mm, beside_realm(), foe);
  ASSERT_TRUE(sim::shares_border(mm, foe, me()));
  const u32 slot = sim::testing::put_wanderburg(mm, me(), start);
  const f64 full = sim::fortress_full_health(mm, slot);
  mm.units[slot].data.get_if<sim::UnitData::Fortress>()->health = 0.75 * full + 1.0;
  // Half the realm's troops: enough to wear the Wanderburg, too few to overrun the realm.
  const f64 sent = 0.5 * mm.players[me()].troops;
  mm.players[foe].troops = std::max(mm.players[foe].troops, 2.0 * sent);
  ASSERT_EQ(sim::send_attack(mm, foe, me(), sent), std::nullopt);
  const std::optional<sim::WanderburgCard> status = sim::wanderburg_state(mm, slot);
  ASSERT_TRUE(status);
  ASSERT_EQ(status->state, 3u) << "the attack leans on the Wanderburg";
  ASSERT_LT(status->rate, 0.0);

  const std::string alarm = fmt::format("Your Wanderburg is down to 75% \u00b7 {} would take it", mm.players[foe].name);
  const auto raised = [&]() -> const hud::FeedMessage* {
    for (const hud::FeedMessage& f : w().hud.messages)
      if (f.text == alarm) return &f;
    return nullptr;
  };
  ASSERT_TRUE(run_until([&] { return raised() != nullptr; }, 100)) << "no alarm; the feed holds:\n" << [&] {
    std::string all;
    for (const hud::FeedMessage& f : w().hud.messages) all += f.text + "\n";
    return all;
  }();
  w().paused = true;
  const hud::FeedMessage& line = *raised();
  EXPECT_EQ(line.colour, hud::feed_rgba(255, 92, 92));
  EXPECT_EQ(line.priority, hud::FeedPriority::Alarm);
  const u32 at = mm.units[slot].tile;
  ASSERT_TRUE(line.place);
  EXPECT_EQ(*line.place, (hud::MapPoint{at % map.width + 0.5f, at / map.width + 0.5f}));

  // The row in the strip, its stripe and its words in the alarm's red.
  (void)camera_over(at);
  const std::optional<ui::Rect> row = widget(alarm);
  ASSERT_TRUE(row) << "the strip shows the alarm";
  const Shot picture = shot(render::test::picture_dir("window") / "window_play_wanderburg_alarm.png");
  ASSERT_FALSE(picture.rgba.empty());
  const f32 ppp = w().gui->pixels_per_point();
  const auto stripe = picture.at(static_cast<int>((row->min.x + 1.5f) * ppp), static_cast<int>(row->center().y * ppp));
  EXPECT_NEAR(stripe[0], 255, 8);
  EXPECT_NEAR(stripe[1], 92, 8);
  EXPECT_NEAR(stripe[2], 92, 8);
  int red = 0;
  for (int y = static_cast<int>(row->min.y * ppp); y < static_cast<int>(row->max.y * ppp); ++y)
    for (int x = static_cast<int>((row->min.x + 8) * ppp); x < static_cast<int>(row->max.x * ppp); ++x) {
      const auto p = picture.at(x, y);
      red += p[0] > 200 && p[1] < 130 && p[2] < 130;
    }
  EXPECT_GT(red, 40) << "the words in red";
}

TEST_F(WindowPlayShot, TheTourStagesAreMarkedOverTheWorld) {
  const u32 land = open_land();
  point_at(land);
  const sim::TileMap& map = *m().map;
  const i32 x = static_cast<i32>(land % map.width), y = static_cast<i32>(land / map.width);
  s().match.settings.mode = sim::Mode::TourDeSuisse;
  s().match.settings.starts = sim::Starts{};
  s().match.settings.starts->stages = {{"Bern", x, y, 6}, {"Thun", x + 14, y + 4, 4}};
  w().paused = true;
  const auto [width, height] = logical_window_size(w());
  const std::vector<hud::TourStageMarker> markers = tour_markers_of(s(), w().camera, width, height);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_TRUE(markers[0].current);
  EXPECT_TRUE(markers[0].label.starts_with("STAGE 1 \u00b7 Bern ")) << markers[0].label;
  EXPECT_EQ(markers[1].label, "2 Thun");
  EXPECT_FALSE(shot(render::test::picture_dir("window") / "window_tour_stages.png").rgba.empty());
}

TEST_F(WindowPlayShot, ThePauseMenuDimsTheWorldAndTheKeySheetListsTheKeys) {
  spawn();
  const fs::path dir = render::test::picture_dir("window");
  const Shot plain = shot(dir / "window_play_unpaused.png");
  press(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(w().hud.pause_open);
  const Shot menu = shot(dir / "window_play_pause_menu.png");
  ASSERT_FALSE(plain.rgba.empty() || menu.rgba.empty());
  // Away from the menu (and above the dock) the world is darker than before.
  const int y = plain.height * 5 / 8, x = plain.width / 8;
  const auto sum = [](std::array<u8, 3> p) { return p[0] + p[1] + p[2]; };
  EXPECT_LT(sum(menu.at(x, y)), sum(plain.at(x, y)) / 2 + 1);
  // The menu's fill at the middle of the screen, between its buttons' rows.
  const std::optional<ui::Rect> back = widget(hud::pause_entry_label(hud::PauseEntry::Back, false));
  ASSERT_TRUE(back);
  const f32 ppp = w().gui->pixels_per_point();
  const std::array<u8, 3> button = menu.at(static_cast<int>(back->center().x * ppp), static_cast<int>(back->center().y * ppp));
  EXPECT_GT(button[2], button[0]) << "the accent button is blue";

  press(SDL_SCANCODE_ESCAPE);
  press(SDL_SCANCODE_F1);
  const Shot sheet = shot(dir / "window_play_help_sheet.png");
  ASSERT_FALSE(sheet.rgba.empty());
  const std::optional<ui::Rect> close = widget(hud::HELP_CLOSE);
  ASSERT_TRUE(close);
  // The sheet's fill left of its Close button.
  const std::array<u8, 3> fill = sheet.at(static_cast<int>((close->min.x - 60) * ppp), static_cast<int>(close->center().y * ppp));
  EXPECT_EQ(fill, (std::array<u8, 3>{16, 20, 32}));
}

TEST_F(WindowPlayShot, TheRingStandsAroundTheRightClickedTile) {
  const u32 start = spawn();
  s().match.players[me()].gold = 1e9;
  const ui::Pos2 at = point_at(start);
  push_pointer(SDL_MOUSEBUTTONDOWN, at, SDL_BUTTON_RIGHT);
  push_pointer(SDL_MOUSEBUTTONUP, at, SDL_BUTTON_RIGHT);
  steps(2);
  ASSERT_TRUE(w().hud.click_prompt);
  w().paused = true;
  // The pointer on the first wedge: lit, and described beside the ring.
  const std::optional<ui::Rect> city = widget_off_dock("City");
  ASSERT_TRUE(city);
  push_pointer(SDL_MOUSEMOTION, city->center());
  steps(2);
  const Shot px = shot(render::test::picture_dir("window") / "window_play_ring.png");
  ASSERT_FALSE(px.rgba.empty());
  ASSERT_TRUE(w().hud.click_prompt);
  const f32 ppp = w().gui->pixels_per_point();
  // The hub is dark; the lit wedge is amber, brighter than an unlit one.
  const ui::Pos2 c{w().hud.click_prompt->x, w().hud.click_prompt->y};
  const auto at_pt = [&](f32 x, f32 y) { return px.at(static_cast<int>(x * ppp), static_cast<int>(y * ppp)); };
  const std::array<u8, 3> hub = at_pt(c.x + 12, c.y + 12);
  EXPECT_LT(hub[0] + hub[1] + hub[2], 120);
  const std::array<u8, 3> lit = at_pt(c.x + 8, c.y - hud::RING_OUTER + 6);
  const std::array<u8, 3> unlit = at_pt(c.x, c.y + hud::RING_OUTER - 6);
  EXPECT_GT(lit[0], unlit[0]);
  EXPECT_GT(lit[0], lit[2]);
}

}  // namespace
}  // namespace wq::app
