// The hand of culture cards: the fan and its hit test, the hover card's words
// and the digest of the tick's culture events.

#include <cmath>
#include <gtest/gtest.h>

#include "wq_game/texts/numbers.h"
#include "wq_hud/cultures/digest.h"
#include "wq_hud/hud.h"
#include "wq_hud/panels/card_hand.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/card_hand_paint.h"
#include "wq_hud/panels/card_hand_tip.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

constexpr ui::Rect SCREEN_1080{{0, 0}, {1920, 1080}};

TEST(CardHandFan, ThreeCardsOfAFullHeightScreen) {
  const HandLayout l = card_hand_layout(SCREEN_1080, 3);
  const HandCardPose left = fan_pose(l, 3, 0, false);
  const HandCardPose middle = fan_pose(l, 3, 1, false);
  const HandCardPose right = fan_pose(l, 3, 2, false);
  EXPECT_FLOAT_EQ(left.rotation, -0.11f);
  EXPECT_FLOAT_EQ(middle.rotation, 0);
  EXPECT_FLOAT_EQ(right.rotation, 0.11f);
  EXPECT_FLOAT_EQ(middle.centre.x - left.centre.x, 33);
  EXPECT_FLOAT_EQ(right.centre.x - middle.centre.x, 33);
  EXPECT_FLOAT_EQ(left.centre.y - middle.centre.y, 3);
  EXPECT_FLOAT_EQ(right.centre.y - middle.centre.y, 3);
  EXPECT_FLOAT_EQ(right.scale, 1);
}

TEST(CardHandFan, TheLiftedCard) {
  struct Case {
    const char* name;
    bool docked;
    f32 rise, scale;
  };
  for (const Case& c : {Case{"fan", false, 26, 1.34f}, Case{"docked", true, 8, 1}}) {
    HandLayout l = card_hand_layout(SCREEN_1080, 3);
    l.docked = c.docked;
    const HandCardPose rest = fan_pose(l, 3, 0, false);
    const HandCardPose up = fan_pose(l, 3, 0, true);
    EXPECT_FLOAT_EQ(rest.centre.y - up.centre.y, c.rise) << c.name;
    EXPECT_FLOAT_EQ(up.centre.x, rest.centre.x) << c.name;
    EXPECT_FLOAT_EQ(up.scale, c.scale) << c.name;
    EXPECT_FLOAT_EQ(up.rotation, 0) << c.name;
    if (c.docked) {
      EXPECT_EQ(rest.centre, l.hand.center()) << c.name;
    }
  }
}

TEST(CardHandFan, ThePhoneDockGivesTheHandItsSlot) {
  constexpr ui::Rect PHONE{{0, 0}, {914, 411}};
  const ui::Rect computed{{914 - 48 - 128, 411 - 16 - 176}, {914 - 48, 411 - 16}};  // at scale 2
  const ui::Rect stored{{700, 200}, {766, 294}};
  struct Case {
    const char* name;
    u8 layout_class;
    PhoneDockTag tag;
    PhoneDockLayout dock;
    bool docked;
    ui::Rect area;
  };
  const HandLayout fan = card_hand_layout(PHONE, 3);
  const Case cases[] = {
      {"a desktop screen keeps the fan", 0, PhoneDockTag::HandSlot, {true, stored}, false, fan.hand},
      {"a phone dock without a hand slot", 2, PhoneDockTag::NoHandSlot, {}, false, fan.hand},
      {"the dock's slot", 2, PhoneDockTag::HandSlot, {true, stored}, true, stored},
      {"a dock not laid out yet is laid out here", 2, PhoneDockTag::NotYet, {}, true, computed},
  };
  for (const Case& c : cases) {
    Hud hud;
    hud.layout_class = c.layout_class;
    hud.touch_scale = 2.0f;
    hud.phone_dock_tag = c.tag;
    hud.phone_dock = c.dock;
    const HandLayout l = hand_layout(hud, PHONE, 3);
    EXPECT_EQ(l.docked, c.docked) << c.name;
    EXPECT_EQ(l.hand, c.area) << c.name;
    if (!c.docked) continue;
    EXPECT_EQ(l.card_size, c.area.size()) << c.name;
    EXPECT_FLOAT_EQ(l.scale, c.area.width() / 66) << c.name;
    // Every card sits upright at the slot's centre.
    for (u64 i = 0; i < 3; ++i) EXPECT_EQ(fan_pose(l, 3, i, false), (HandCardPose{c.area.center(), 0, 1})) << c.name;
  }
  EXPECT_EQ(phone_dock_layout(PHONE, 1, false), PhoneDockLayout{});
  EXPECT_EQ(phone_dock_layout(PHONE, 1, true).hand_slot, (ui::Rect{{826, 315}, {890, 403}}));
}

TEST(CardHandFan, TheHitTestOfAPosedCard) {
  const HandLayout l = card_hand_layout(SCREEN_1080, 1);
  const HandCardPose p = fan_pose(l, 1, 0, false);
  ASSERT_FLOAT_EQ(p.rotation, 0);
  const f32 hx = l.card_size.x / 2, hy = l.card_size.y / 2;
  struct Case {
    const char* name;
    ui::Pos2 point;
    bool lifted, inside;
  };
  const Case cases[] = {
      {"the centre", p.centre, false, true},
      {"on the right edge", {p.centre.x + hx, p.centre.y}, false, true},
      {"on a corner", {p.centre.x - hx, p.centre.y - hy}, false, true},
      {"just past the right edge", {p.centre.x + hx + 0.5f, p.centre.y}, false, false},
      {"just above the top", {p.centre.x, p.centre.y - hy - 0.5f}, false, false},
      // The lifted card is tested in its raised, larger pose.
      {"above the resting card, inside the lifted one", {p.centre.x, p.centre.y - hy - 20}, true, true},
      {"the resting card's bottom edge is below the lifted one", {p.centre.x, p.centre.y + hy - 1}, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(hand_card_hit(l, 1, 0, c.lifted, c.point), c.inside) << c.name;
}

TEST(CardHandFan, TheTurnedCardsEdge) {
  const HandLayout l = card_hand_layout(SCREEN_1080, 3);
  const HandCardPose p = fan_pose(l, 3, 2, false);
  // The top-right corner of the card turned clockwise by 0.11 radians.
  const f32 hx = l.card_size.x / 2, hy = l.card_size.y / 2;
  const f32 c = std::cos(p.rotation), s = std::sin(p.rotation);
  const ui::Pos2 corner{p.centre.x + hx * c + hy * s, p.centre.y + hx * s - hy * c};
  EXPECT_TRUE(hand_card_hit(l, 3, 2, false, {corner.x - 1, corner.y + 2}));
  // Right of the unturned corner, but outside the turned one.
  EXPECT_FALSE(hand_card_hit(l, 3, 2, false, {p.centre.x + hx - 0.5f, p.centre.y - hy + 0.5f}));
}

CulturePowerState swiss(ItemPhase phase, u32 running, std::optional<u32> next, u8 charges) {
  CulturePowerState s;
  s.phase = phase;
  s.seconds_left = running;
  s.card = sim::culture_by_id(3);
  if (next) s.recharge = ItemRecharge{*next, 0.5f};
  s.charges = charges;
  s.max_charges = 3;
  return s;
}

TEST(CardHandTip, TheWordsOfEachState) {
  struct Case {
    const char* name;
    CulturePowerState state;
    const char* status;
  };
  const Case cases[] = {
      {"ready", swiss(ItemPhase::Ready, 0, std::nullopt, 2),
       "2 of 3 cards. Drag one onto the map, or click it or press I and then click the map."},
      {"ready, a card coming", swiss(ItemPhase::Ready, 0, 65, 2),
       "2 of 3 cards. Drag one onto the map, or click it or press I and then click the map. Next card in 1:05."},
      {"running, no card coming", swiss(ItemPhase::Running, 9, std::nullopt, 3), "Running, 0:09 left. 3 of 3 cards."},
      {"running, a card coming", swiss(ItemPhase::Running, 9, 600, 1),
       "Running, 0:09 left. 1 of 3 cards. Next card in 10:00."},
      {"no card, one coming", swiss(ItemPhase::NoCharge, 0, 65, 0), "No card. The next one comes in 1:05."},
      {"no card left", swiss(ItemPhase::NoCharge, 0, std::nullopt, 0), "No card left."},
      {"waiting for the land", swiss(ItemPhase::WaitForLand, 0, 65, 2), "Playable once the land is claimed."},
      {"waiting, nothing coming", swiss(ItemPhase::WaitForLand, 0, std::nullopt, 2),
       "Playable once the land is claimed."},
  };
  const std::string title(sim::culture_by_id(3)->item_text);
  ASSERT_TRUE(title.starts_with("R\u00e9duit")) << title;
  for (const Case& c : cases) EXPECT_EQ(culture_hand_card(c.state), title + "\n" + c.status) << c.name;
}

TEST(CardHandTip, TheTouchLayoutWordsItForAFinger) {
  const ui::CellScope<bool> touch(ui::touch_layout_flag(), true);
  const std::string title(sim::culture_by_id(3)->item_text);
  EXPECT_EQ(culture_hand_card(swiss(ItemPhase::Ready, 0, 65, 2)),
            title + "\n2 of 3 cards. Drag one onto the map, or tap it and then tap the map. Next card in 1:05.");
  EXPECT_EQ(culture_hand_card(swiss(ItemPhase::NoCharge, 0, 65, 0)), title + "\nNo card. The next one comes in 1:05.");
}

TEST(CardHandTip, TheClock) {
  const std::pair<u32, const char*> cases[] = {{0, "0:00"}, {9, "0:09"}, {65, "1:05"}, {600, "10:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(game::format_mm_ss(seconds), text) << seconds;
}

TEST(CultureBurst, TheLabel) {
  struct Case {
    bool timed, has_gain;
    f64 gain;
    u32 seconds;
    const char* text;
  };
  const Case cases[] = {
      {true, true, 500, 30, "30 s"}, {true, false, 0, 0, "0 s"},     {false, false, 12000, 0, "+0"},
      {false, true, -40, 0, "+0"},   {false, true, 12000, 0, "+12K"}, {false, true, 999, 0, "+999"},
  };
  for (const Case& c : cases) EXPECT_EQ(item_figure_text(c.timed, c.has_gain, c.gain, c.seconds), c.text) << c.text;
}

class CultureDigestTest : public ::testing::Test {
 protected:
  sim::Match m_ = test_support::three_realms_in_a_row();
  CultureDigest d_;

  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
    m_.players[1].troops = 1000;
    m_.players[1].workers = 500;
  }
  void run(std::vector<sim::Event> events, std::optional<u16> local = 1, f32 now = 7.5f) {
    culture_event_digest(d_, m_, local, events, now);
  }
  static sim::Event used(u16 player, sim::ItemKind item, u32 ends) {
    return sim::events::ItemUsed{.player = player, .item = item, .target = sim::ItemTarget{}, .ends_at = ends};
  }
};

TEST_F(CultureDigestTest, ArrivalsStayForFortyTicks) {
  run({sim::events::HorseLanded{.player = 2, .victim = 1, .tile = 40},
       sim::events::DeliveryStruck{.player = 3, .victim = 2, .tile = 41},
       sim::events::DeliveryShotDown{.player = 3, .victim = 1, .tile = 42}});
  const std::vector<CultureEventEntry> all{{40, 1000, 2, CultureArrival::HorseLanded},
                                           {41, 1000, 3, CultureArrival::DeliveryStruck},
                                           {42, 1000, 3, CultureArrival::DeliveryShotDown}};
  EXPECT_EQ(d_.events, all);
  m_.tick = 1039;
  run({});
  EXPECT_EQ(d_.events, all) << "39 ticks old";
  m_.tick = 1040;
  run({});
  EXPECT_TRUE(d_.events.empty()) << "40 ticks old";
}

TEST_F(CultureDigestTest, AnArrivalFromTheFutureIsDropped) {
  d_.events.push_back({5, 2000, 2, CultureArrival::HorseLanded});
  run({}, std::nullopt);
  EXPECT_TRUE(d_.events.empty());
}

TEST_F(CultureDigestTest, ArrivalsAreKeptWithoutALocalRealm) {
  run({sim::events::HorseLanded{.player = 2, .tile = 40}, used(1, sim::ItemKind::Reduit, 1300)}, std::nullopt);
  EXPECT_EQ(d_.events.size(), 1u);
  EXPECT_FALSE(d_.burst_text);
  EXPECT_FALSE(d_.had_local_realm);
  EXPECT_EQ(d_.last_strength, 0);
}

TEST_F(CultureDigestTest, TheBurstLabel) {
  struct Case {
    const char* name;
    bool earlier_call;
    sim::ItemKind item;
    u32 ends;
    f64 troops_after;
    const char* text;
  };
  const Case cases[] = {
      {"a timed item", true, sim::ItemKind::Reduit, 1300, 1000, "30 s"},
      {"a timed item past its end", true, sim::ItemKind::Reduit, 990, 1000, "0 s"},
      {"an untimed item's gain", true, sim::ItemKind::Rations, 1000, 13000, "+12K"},
      {"an untimed item without a known base", false, sim::ItemKind::Rations, 1000, 13000, "+0"},
      {"an untimed item that cost troops", true, sim::ItemKind::Rations, 1000, 400, "+0"},
  };
  for (const Case& c : cases) {
    d_ = CultureDigest{};
    m_.players[1].troops = 1000;
    if (c.earlier_call) run({});
    m_.players[1].troops = c.troops_after;
    run({used(1, c.item, c.ends)}, 1, 12.25f);
    EXPECT_EQ(d_.burst_text, std::optional<std::string>(c.text)) << c.name;
    EXPECT_EQ(d_.burst_time, 12.25f) << c.name;
  }
}

TEST_F(CultureDigestTest, OnlyTheFirstLabelOfPendingPlaysStays) {
  run({used(1, sim::ItemKind::Reduit, 1300), used(1, sim::ItemKind::Reduit, 1100)});
  EXPECT_EQ(d_.burst_text, std::optional<std::string>("30 s"));
  run({used(1, sim::ItemKind::Reduit, 1200)}, 1, 20);
  EXPECT_EQ(d_.burst_text, std::optional<std::string>("30 s")) << "still pending";
  EXPECT_EQ(d_.burst_time, 7.5f);
}

TEST_F(CultureDigestTest, AnotherRealmsPlayMakesNoLabel) {
  run({used(2, sim::ItemKind::Reduit, 1300)});
  EXPECT_FALSE(d_.burst_text);
  EXPECT_TRUE(d_.had_local_realm);
  EXPECT_EQ(d_.last_strength, 1500);
}


// The hand's frames over a staged Swiss realm with two cards, the fan of a
// 1280 x 720 screen.
class CardHandFrame : public ::testing::Test {
 protected:
  sim::Match m_ = test_support::three_realms_in_a_row();
  Hud hud_ = new_hud({}, {}, false);
  HudActions actions_;
  const ui::Rect screen_{{0, 0}, {1280, 720}};
  f32 now_ = 10;

  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
    sim::set_realm_culture(m_, 1, sim::Culture::Switzerland);
    sim::item_charges(m_.players[1]) = 2;
  }
  HandStep frame(HandPointer p, std::vector<ui::Rect> interface = {}) {
    now_ += 0.1f;
    return hand_frame_step(hud_, m_, 1, p, false, now_, screen_, interface, actions_);
  }
  ui::Pos2 top_card() const {
    const HandLayout l = card_hand_layout(screen_, 3);
    return fan_pose(l, 2, 1, false).centre;
  }
  std::vector<u8> sounds() const {
    std::vector<u8> out;
    for (const HudAction& a : actions_)
      if (const auto* s = std::get_if<hud_action::Sound>(&a); s && s->kind != HAND_SOUND_HOVER) out.push_back(s->kind);
    return out;
  }
  usize count_of(usize kind) const {
    return static_cast<usize>(std::ranges::count_if(actions_, [kind](const HudAction& a) { return a.index() == kind; }));
  }
  void drag_to(ui::Pos2 to) {
    const ui::Pos2 at = top_card();
    frame({at});
    frame({at, true});
    frame({ui::Pos2{at.x - 20, at.y - 40}});
    frame({to});
  }
};

TEST_F(CardHandFrame, APressAndReleaseWithinSixPointsIsAClick) {
  const ui::Pos2 at = top_card();
  frame({at});
  frame({at, true});
  frame({ui::Pos2{at.x + 4, at.y + 4}});
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Pressed);
  frame({ui::Pos2{at.x + 4, at.y + 4}, false, true});
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Idle);
  EXPECT_EQ(hud_.aim_mode, static_cast<u8>(AimMode::CultureItem)) << "the click arms the item";
  EXPECT_EQ(sounds(), std::vector<u8>{HAND_SOUND_LIFT});
  EXPECT_EQ(count_of(19), 0u);
}

TEST_F(CardHandFrame, TheSecondClickPlaysAnUntargetedItem) {
  sim::set_realm_culture(m_, 1, sim::Culture::Egypt);
  sim::item_charges(m_.players[1]) = 1;
  const HandLayout l = card_hand_layout(screen_, 3);
  const ui::Pos2 at = fan_pose(l, 1, 0, false).centre;
  for (int click = 0; click < 2; ++click) {
    frame({at, true});
    frame({at, false, true});
  }
  ASSERT_EQ(count_of(0), 1u);
  const auto& order = std::get<hud_action::Order>(*std::ranges::find_if(actions_, [](const HudAction& a) { return a.index() == 0; }));
  const auto* use = std::get_if<sim::actions::UseItem>(&order.action.value);
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->target, sim::ItemTarget{sim::ItemTarget::Nothing{}});
  EXPECT_EQ(hud_.hand.burst_label, BurstLabel::Pending);
  EXPECT_TRUE(hud_.hand.burst_card_out);
}

TEST_F(CardHandFrame, AReleaseOverTheInterfacePutsTheCardBack) {
  const ui::Rect panel{{500, 300}, {700, 400}};
  struct Case {
    const char* name;
    ui::Pos2 release;
  };
  for (const Case& c : {Case{"over a panel", {600, 350}}, Case{"over the hand", top_card()}}) {
    hud_ = new_hud({}, {}, false);
    actions_.clear();
    drag_to(c.release);
    ASSERT_EQ(hud_.hand.drag.kind, HandDragKind::Dragging) << c.name;
    frame({c.release, false, true}, {panel});
    EXPECT_EQ(count_of(19), 0u) << c.name;
    EXPECT_EQ(sounds(), (std::vector<u8>{HAND_SOUND_LIFT, HAND_SOUND_PUT_BACK})) << c.name;
    EXPECT_EQ(hud_.aim_mode, 0) << c.name;
    EXPECT_TRUE(hud_.hand.return_from) << c.name;
  }
}

TEST_F(CardHandFrame, AReleaseOverTheMapAsksTheWindowToAim) {
  drag_to({300, 300});
  frame({ui::Pos2{300, 300}, false, true});
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Idle) << "the window's drop decides what follows";
  ASSERT_EQ(count_of(19), 1u);
  const auto& tap = std::get<hud_action::TapAt>(*std::ranges::find_if(actions_, [](const HudAction& a) { return a.index() == 19; }));
  EXPECT_EQ(tap.x, 300);
  EXPECT_EQ(tap.y, 300);
}

// With the touch flag a press becomes a drag only past 10 x the touch scale; a
// finger let go over any layer but the background puts the card back; and a tap
// on the card of an aimed item puts the aim away.
TEST_F(CardHandFrame, AFingerDragsFartherAndDropsOnlyOnTheMap) {
  hud_.touch_scale = 1.5f;
  const ui::Pos2 at = top_card();
  frame({at});
  frame({at, true});
  frame({ui::Pos2{at.x - 12, at.y}});
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Pressed) << "12 points is within 15";
  frame({ui::Pos2{at.x - 16, at.y}});
  ASSERT_EQ(hud_.hand.drag.kind, HandDragKind::Dragging);
  HandPointer release{ui::Pos2{300, 300}, false, true};
  release.over_layer = true;
  frame(release);
  EXPECT_EQ(count_of(19), 0u) << "over a layer of the interface";
  EXPECT_EQ(sounds(), (std::vector<u8>{HAND_SOUND_LIFT, HAND_SOUND_PUT_BACK}));

  actions_.clear();
  hud_.aim_mode = static_cast<u8>(AimMode::CultureItem);
  hud_.chosen_silo = 4;
  frame({at, true});
  frame({at, false, true});
  EXPECT_EQ(hud_.aim_mode, 0) << "the tap put the aim away";
  EXPECT_FALSE(hud_.chosen_silo);
  EXPECT_EQ(sounds(), std::vector<u8>{HAND_SOUND_PUT_BACK});
  EXPECT_EQ(count_of(0), 0u);
}

// The pointer over a layer means nothing without the touch flag.
TEST_F(CardHandFrame, AMouseDropOverALayerStillAims) {
  drag_to({300, 300});
  HandPointer release{ui::Pos2{300, 300}, false, true};
  release.over_layer = true;
  frame(release);
  EXPECT_EQ(count_of(19), 1u);
}

TEST_F(CardHandFrame, ARightClickWhileDraggingCancelsBeforeRelease) {
  drag_to({300, 300});
  frame({ui::Pos2{300, 300}, false, false, true});
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Idle);
  EXPECT_EQ(hud_.aim_mode, 0);
  frame({ui::Pos2{300, 300}, false, true});
  EXPECT_EQ(count_of(19), 0u);
  EXPECT_EQ(sounds(), (std::vector<u8>{HAND_SOUND_LIFT, HAND_SOUND_PUT_BACK}));
}

TEST_F(CardHandFrame, ARunningItemCannotBeDragged) {
  m_.players[1].item_running = sim::CultureItem{};
  m_.players[1].item_running->started = 990;
  m_.players[1].item_running->ends = 1300;
  drag_to({300, 300});
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Pressed);
  frame({ui::Pos2{300, 300}, false, true});
  ASSERT_TRUE(hud_.notice);
  EXPECT_EQ(hud_.notice->text, "it is already running");
}

TEST_F(CardHandFrame, ANewChargeDealsOnceAndTheFirstFramePlaysNothing) {
  sim::item_charges(m_.players[1]) = 1;
  frame({});
  EXPECT_TRUE(sounds().empty());
  sim::item_charges(m_.players[1]) = 2;
  frame({});
  frame({});
  EXPECT_EQ(sounds(), std::vector<u8>{HAND_SOUND_DEAL});
  EXPECT_TRUE(hud_.hand.fly_in_start);
}

TEST_F(CardHandFrame, APlayedCardIsOutOfTheFanUntilTheTickTakesIt) {
  EXPECT_EQ(frame({}).visible, 2u);
  start_hand_burst(hud_.hand, std::nullopt, std::nullopt, now_, 2, 3);
  EXPECT_EQ(frame({}).visible, 1u) << "before the tick";
  sim::item_charges(m_.players[1]) = 1;
  EXPECT_EQ(frame({}).visible, 1u) << "the tick took it: not two less";
  sim::item_charges(m_.players[1]) = 2;
  hud_.hand.burst_card_out = true;
  now_ += 4;
  EXPECT_EQ(frame({}).visible, 2u) << "after 4 s";
}

// The view's tween of a played card is the hand's burst: it flies from `from`
// (the burst's source) to `to` (its target), the drag and the return stopped.
TEST_F(CardHandFrame, TheViewTweenStartsTheBurstFromItsSourceToItsTarget) {
  hud_.hand.return_from = ui::Pos2{1, 1};
  hud_.hand.burst_text = "old";
  start_view_tween(hud_.hand, ui::Pos2{10, 20}, ui::Pos2{300, 400}, now_, 2, 3);
  EXPECT_EQ(hud_.hand.burst_source, (ui::Pos2{10, 20}));
  EXPECT_EQ(hud_.hand.burst_target, (ui::Pos2{300, 400}));
  EXPECT_EQ(hud_.hand.burst_start, now_);
  EXPECT_EQ(hud_.hand.burst_item, 2);
  EXPECT_EQ(hud_.hand.burst_culture, 3);
  EXPECT_TRUE(hud_.hand.burst_card_out);
  EXPECT_FALSE(hud_.hand.return_from);
  EXPECT_TRUE(hud_.hand.burst_text.empty());
}

TEST_F(CardHandFrame, WithoutCulturesTheHandIsAbsentAndCleared) {
  frame({top_card()});
  ASSERT_TRUE(hud_.hand.seen);
  m_.settings.cultures = false;
  EXPECT_FALSE(frame({top_card()}).shown);
  EXPECT_FALSE(hud_.hand.seen);
  EXPECT_FALSE(hud_.hand.hover);
}

TEST_F(CardHandFrame, PressesDuringAReplayAreIgnored) {
  const ui::Pos2 at = top_card();
  now_ += 0.1f;
  hand_frame_step(hud_, m_, 1, {at, true}, true, now_, screen_, {}, actions_);
  EXPECT_EQ(hud_.hand.drag.kind, HandDragKind::Idle);
  EXPECT_TRUE(hud_.hand.hover) << "the hover still works";
}

}  // namespace
}  // namespace wq::hud
