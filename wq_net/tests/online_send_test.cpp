// The order send path and the uplink, on an injected clock: encoding and its
// refusals (every order kind comes back through its tree), slider and ship
// replacement, the 16-order queue and the match budget; the control budget, the
// order window, the lone slider's wait, the hold after a welcome, a lost link,
// and a control text that no budget could pay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wq_base/testing/log_capture.h"
#include "wq_net/latency/send.h"
#include "wq_net/latency/uplink.h"

namespace wq::net {
namespace {

using sim::Action;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One order of every kind, each with values away from the defaults.
std::vector<Action> every_kind() {
  using A = Action;
  return {
      A::Spawn{7},
      A::Attack{4294967294u},
      A::Retreat{3},
      A::Boat{9},
      A::Build{sim::UnitKind::MissileSilo, 11},
      A::BuyWarship{12},
      A::Nuke{sim::NukeKind::Hydrogen, 13},
      A::SetTroopRatio{0.35},
      A::SetAutoExpand{true},
      A::AutoExpand{},
      A::ShipStance{5, true},
      A::SetAttackRatio{0.125},
      A::RequestAlliance{2},
      A::AcceptAlliance{3},
      A::RejectAlliance{4},
      A::BreakAlliance{5},
      A::Embargo{6, true},
      A::DonateTroops{7, 1.5e9},
      A::DonateGold{8, 0.1},
      A::EmbargoAll{true},
      A::ExtendAlliance{9},
      A::RetreatBoat{10},
      A::Launch{sim::SatKind::Beam},
      A::LaunchToward{sim::SatKind::Laser, 14},
      A::AimLaser{sim::NO_TILE},
      A::UnitOrder{15, sim::SatOrder::Realm{3}},
      A::HoldFire{16, true},
      A::AimFortress{17, 18},
      A::FortressStance{19, sim::GunStance::Support},
      A::MoveFortress{20, sim::NO_TILE},
      A::FortressHome{21},
      A::FortressFollow{22, true},
      A::Scuttle{23},
      A::RefitFortress{24},
      A::Spearhead{25, 26},
      A::Research{sim::TechId::WarningShots},
      A::CancelResearch{sim::TechId::Mirv},
      A::MoveWarship{27, 28},
      A::Demolish{29},
      A::AirStance{30, sim::Stance::Grounded},
      A::Emote{"caf\u00e9 \"quoted\" \\ \n"},
      A::AbortNuke{31},
      A::SendFleet{{1, 5, 9}, 32},
      A::MartialLaw{},
      A::AirFocus{u16{4}},
      A::Surrender{},
      A::LastStand{},
      A::AskForAllies{},
      A::StartNow{},
      A::PlayOn{},
      A::ChooseCulture{sim::Culture::NorthKorea},
      A::UseItem{sim::ItemTarget::SiloAt{33, 34}},
      A::MoveLeader{35},
      A::LeaderBunker{true},
      A::MoveBunker{36},
      A::RecallHorse{37},
      A::PickUpgrade{38, sim::PickKind::ParadeSquare},
      A::Airlift{39, 250.75},
      A::AimCable{40, 41},
      A::ChooseUpgrade{sim::PickKind::Seilbahn},
      A::DeclineRenewal{42},
      A::AskPause{{1, 3}},
      A::VotePause{true},
      A::ResumePlay{},
      A::Loaded{},
  };
}

TEST(OrderTree, EveryKindComesBackEqualOnBothRoutes) {
  const std::vector<Action> orders = every_kind();
  ASSERT_EQ(orders.size(), sim::ACTION_COUNT);
  for (usize i = 0; i < orders.size(); ++i) {
    const Action& order = orders[i];
    ASSERT_EQ(order.index(), i) << order.name();
    json::Value tree = sim::serialize_action(order);
    const std::string text = tree.dump();
    auto back = sim::read_action_value(std::move(tree));
    ASSERT_TRUE(back) << order.name() << ": " << back.error().message;
    EXPECT_EQ(*back, order) << text;
    std::string direct;
    sim::serialize_action_text(order, direct);
    json::Reader reader(direct);
    auto read = sim::read_action_text(reader);
    ASSERT_TRUE(read) << direct;
    EXPECT_EQ(*read, order) << direct;
    // The send path takes every kind but the game's own.
    const auto encoded = encode_order(order);
    if (order.is<Action::AutoExpand>()) {
      EXPECT_EQ(encoded, tl::unexpected(OrderRefusal::GameOnly));
    } else {
      ASSERT_TRUE(encoded) << order.name();
      EXPECT_EQ(encoded->size, text.size());
      EXPECT_EQ(encoded->text, R"({"type":"action","action":)" + text + "}");
    }
  }
}

TEST(OrderTree, CultureAliasesAndEnumerationShapes) {
  // An alias reads as its culture and is written back under the main name.
  auto aliased = sim::read_action_value(json::parse_tree(R"({"ChooseCulture":{"culture":"SteppeHorde"}})").value());
  ASSERT_TRUE(aliased);
  EXPECT_EQ(*aliased, Action(Action::ChooseCulture{sim::Culture::Poland}));
  EXPECT_EQ(sim::serialize_action(*aliased).dump(), R"({"ChooseCulture":{"culture":"Poland"}})");
  struct Case {
    const char* json;
    const char* error;  // "" when read
  };
  const Case cases[] = {
      {R"({"Research":{"tech":{"Aviation":null}}})", ""},
      {R"({"Research":{"tech":"aviation"}})", "unknown variant `aviation`"},
      {R"({"Research":{"tech":7}})", "expected string or map"},
      {R"({"Research":{"tech":{}}})", "expected map with a single key"},
      {R"({"Research":{"tech":{"Aviation":null,"Mirv":null}}})", "expected map with a single key"},
      {R"({"Research":{"tech":{"Aviation":1}}})", "invalid type"},
      {R"({"ChooseCulture":{"culture":"Harvest Kingdom"}})", "unknown variant `Harvest Kingdom`"},
      {R"({"FortressStance":{"stance":"Defend","unit":12}})", ""},
  };
  for (const Case& c : cases) {
    auto r = sim::read_action_value(json::parse_tree(c.json).value());
    if (*c.error == '\0') {
      EXPECT_TRUE(r) << c.json << ": " << r.error().message;
    } else {
      ASSERT_FALSE(r) << c.json;
      EXPECT_THAT(r.error().message, HasSubstr(c.error)) << c.json;
    }
  }
  auto culture = sim::read_action_value(json::parse_tree(R"({"ChooseCulture":{"culture":"Nope"}})").value());
  ASSERT_FALSE(culture);
  EXPECT_THAT(culture.error().message,
              HasSubstr("`None`, `Egypt`, `HarvestKingdom`, `Poland`, `SteppeHorde`, `AlpineLeague`, `Switzerland`, "
                        "`Greece`, `SeaPeoples`, `SkyMarshals`, `Usa`, `AtomOrder`, `NorthKorea`"));
  EXPECT_EQ(sim::serialize_action(Action::FortressStance{12, sim::GunStance::Defend}).dump(),
            R"({"FortressStance":{"stance":"Defend","unit":12}})");
}

TEST(SendPath, EncodingRefusals) {
  EXPECT_EQ(encode_order(Action::SetTroopRatio{std::nan("")}), tl::unexpected(OrderRefusal::BadNumber));
  EXPECT_EQ(encode_order(Action::DonateGold{2, std::numeric_limits<f64>::infinity()}),
            tl::unexpected(OrderRefusal::BadNumber));
  EXPECT_EQ(encode_order(Action::AutoExpand{}), tl::unexpected(OrderRefusal::GameOnly));
  // A fleet of 300 ships is longer than 1900 bytes.
  std::vector<u32> ships(300);
  for (u32 i = 0; i < 300; ++i) ships[i] = 1000000 + i;
  EXPECT_EQ(encode_order(Action::SendFleet{ships, 1}), tl::unexpected(OrderRefusal::TooLong));
  // An emote keeps its first 64 characters (not bytes).
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy += "\u00e9";
  const auto emote = encode_order(Action::Emote{seventy});
  ASSERT_TRUE(emote);
  EXPECT_EQ(emote->order, Action(Action::Emote{seventy.substr(0, 128)}));
  for (const OrderRefusal r : {OrderRefusal::TooMany, OrderRefusal::TooLong, OrderRefusal::BadNumber,
                               OrderRefusal::GameOnly, OrderRefusal::MatchBudget})
    EXPECT_FALSE(refusal_notice(r).empty());
  EXPECT_EQ(refusal_notice(OrderRefusal::TooMany), "Too many orders at once. Wait a moment.");
  EXPECT_EQ(refusal_notice(OrderRefusal::MatchBudget), "You have sent all the orders one match allows.");
}

TEST(SendPath, SliderMovesReplaceTheLoneSliderBatch) {
  Uplink u = new_uplink(0);
  ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.1}, 100));
  ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.2}, 116));
  ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.3}, 132));
  ASSERT_EQ(u.batches.size(), 1u);
  EXPECT_EQ(u.batches[0].orders, std::vector<Action>{Action::SetTroopRatio{0.3}});
  EXPECT_EQ(u.batches[0].created, 100u);
  EXPECT_EQ(u.queued_bytes, u.batches[0].texts[0].second);
  EXPECT_EQ(u.replaced_orders, 2u) << "two moves put out of the queue before they left";
  // Behind an attack slider, a troop slider is a new batch.
  ASSERT_TRUE(queue_order(u, Action::SetAttackRatio{0.5}, 140));
  ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.4}, 150));
  EXPECT_EQ(u.batches.size(), 3u);
  // Settling lets them go without the wait, and a new move clears it again.
  settle_slider_batches(u);
  EXPECT_TRUE(u.batches[2].settled);
  ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.45}, 160));
  EXPECT_FALSE(u.batches[2].settled);
}

TEST(SendPath, ANewCourseReplacesTheSameShipsUnsentOrder) {
  Uplink u = new_uplink(0);
  ASSERT_TRUE(queue_order(u, Action::MoveWarship{7, 100}, 10));
  ASSERT_TRUE(queue_order(u, Action::MoveWarship{7, 200}, 20));
  ASSERT_EQ(u.batches.size(), 1u);
  EXPECT_EQ(u.batches[0].orders[0], Action(Action::MoveWarship{7, 200}));
  EXPECT_EQ(u.batches[0].created, 20u);
  // 4 and 9, then 9, 4 and 4 again: the same set.
  ASSERT_TRUE(queue_order(u, Action::SendFleet{{4, 9}, 5}, 30));
  ASSERT_TRUE(queue_order(u, Action::SendFleet{{9, 4, 4}, 6}, 40));
  ASSERT_EQ(u.batches.size(), 2u);
  EXPECT_EQ(u.batches[1].orders[0], Action(Action::SendFleet{{9, 4, 4}, 6}));
  // A fleet sharing ship 9 with a queued move is queued as a new batch.
  Uplink v = new_uplink(0);
  ASSERT_TRUE(queue_order(v, Action::MoveWarship{9, 1}, 10));
  ASSERT_TRUE(queue_order(v, Action::SendFleet{{4, 9}, 2}, 20));
  EXPECT_EQ(v.batches.size(), 2u);
  EXPECT_EQ(u.replaced_orders, 2u);
  EXPECT_EQ(v.replaced_orders, 0u);
  // The search stops at a group: the ship order behind it is not replaced.
  Uplink w = new_uplink(0);
  ASSERT_TRUE(queue_order(w, Action::MoveWarship{3, 1}, 10));
  const std::vector<Action> group = {Action::Attack{1}, Action::Attack{2}};
  ASSERT_TRUE(queue_order_group(w, group, 20));
  ASSERT_TRUE(queue_order(w, Action::MoveWarship{3, 2}, 30));
  EXPECT_EQ(w.batches.size(), 3u);
  EXPECT_EQ(ship_order_units(Action::SendFleet{{}, 1}), std::nullopt);
  EXPECT_EQ(ship_order_units(Action::SendFleet{{1, 4294967295u}, 1}), std::nullopt);
  EXPECT_EQ(ship_order_units(Action::Attack{1}), std::nullopt);
}

TEST(SendPath, SixteenOrdersWaitAtMost) {
  Uplink u = new_uplink(0);
  for (u32 i = 0; i < 15; ++i) ASSERT_TRUE(queue_order(u, Action::Attack{i}, 0));
  const std::vector<Action> two = {Action::Attack{1}, Action::Attack{2}};
  EXPECT_EQ(queue_order_group(u, two, 0), tl::unexpected(OrderRefusal::TooMany));
  EXPECT_TRUE(queue_order(u, Action::Attack{15}, 0));
  EXPECT_EQ(queue_order(u, Action::Attack{16}, 0), tl::unexpected(OrderRefusal::TooMany));
  const std::vector<Action> ten(10, Action::Attack{1});
  Uplink empty = new_uplink(0);
  EXPECT_EQ(queue_order_group(empty, ten, 0), tl::unexpected(OrderRefusal::TooMany));
  const std::vector<Action> nine(9, Action::Attack{1});
  EXPECT_TRUE(queue_order_group(empty, nine, 0));
  // The first refusal of a group is given and nothing is queued.
  Uplink g = new_uplink(0);
  const std::vector<Action> bad = {Action::Attack{1}, Action::AutoExpand{}, Action::SetTroopRatio{std::nan("")}};
  EXPECT_EQ(queue_order_group(g, bad, 0), tl::unexpected(OrderRefusal::GameOnly));
  EXPECT_TRUE(g.batches.empty());
  EXPECT_EQ(g.queued_bytes, 0u);
}

TEST(SendPath, TheMatchBudgetCountsEveryQueuedByte) {
  Uplink u = new_uplink(0);
  const u32 size = encode_order(Action::Attack{5}).value().size;
  u.queued_bytes = MATCH_ORDER_BYTES - size;
  EXPECT_TRUE(queue_order(u, Action::Attack{5}, 0));
  EXPECT_EQ(u.queued_bytes, MATCH_ORDER_BYTES);
  EXPECT_EQ(queue_order(u, Action::Attack{6}, 0), tl::unexpected(OrderRefusal::MatchBudget));
  // A replacement pays only the difference: a longer ratio no longer fits.
  Uplink s = new_uplink(0);
  ASSERT_TRUE(queue_order(s, Action::SetTroopRatio{0.5}, 0));
  s.queued_bytes = MATCH_ORDER_BYTES;
  EXPECT_TRUE(queue_order(s, Action::SetTroopRatio{0.7}, 0));
  EXPECT_EQ(queue_order(s, Action::SetTroopRatio{0.123456789}, 0), tl::unexpected(OrderRefusal::MatchBudget));
  EXPECT_EQ(s.batches[0].orders[0], Action(Action::SetTroopRatio{0.7}));
}

const LockstepStatus NO_STATUS{};

TEST(Uplink, NothingLeavesUntilTheLinkOpens) {
  Uplink u = new_uplink(0);
  push_control_item(u, net::client::Ping{1});
  ASSERT_TRUE(queue_order(u, Action::Attack{1}, 0));
  EXPECT_TRUE(flush_uplink(u, 10, NO_STATUS).empty());
  open_control(u);
  EXPECT_THAT(flush_uplink(u, 10, NO_STATUS), ElementsAre(R"({"type":"ping","nonce":1})"));
  // Orders wait for a welcome, then until the turns reach the welcome's turn.
  EXPECT_TRUE(flush_uplink(u, 20, NO_STATUS).empty());
  push_control_item(u, net::client::Resume{3});
  open_uplink(u, 500);
  EXPECT_TRUE(u.control.empty());  // resume requests are dropped at a welcome
  push_control_item(u, net::client::Chat{"hi"});
  EXPECT_THAT(flush_uplink(u, 30, LockstepStatus{499u, 0, 0, 0}), ElementsAre(R"({"type":"chat","text":"hi"})"));
  EXPECT_THAT(flush_uplink(u, 40, LockstepStatus{500u, 0, 0, 0}), ElementsAre(HasSubstr(R"("Attack":{"tile":1})")));
  EXPECT_EQ(u.hold_turn, std::nullopt);
  // A later welcome keeps a later hold.
  open_uplink(u, 600);
  open_uplink(u, 550);
  EXPECT_EQ(u.hold_turn, 600u);
  EXPECT_EQ(u.unreconciled, 1u);
}

TEST(Uplink, TheControlBudgetRefillsAtAMinutesPace) {
  Uplink u = new_uplink(1000);
  open_control(u);
  const std::string chat(1000 - std::string(R"({"type":"chat","text":""})").size(), 'a');
  // 32768 bytes at once: 32 chats of 1000 bytes, the 33rd waits.
  for (int i = 0; i < 33; ++i) push_control_item(u, net::client::Chat{chat});
  EXPECT_EQ(flush_uplink(u, 1000, NO_STATUS).size(), 32u);
  // 768 tokens left: a hash report waits for nothing, the chat behind it does.
  EXPECT_TRUE(flush_uplink(u, 1000 + 421, NO_STATUS).empty());  // 768 + 229.9 < 1000
  EXPECT_EQ(flush_uplink(u, 1000 + 426, NO_STATUS).size(), 1u);  // 768 + 232.7 ≥ 1000
  // Short of budget, a hash report is dropped and the chat behind it still goes.
  u.budget_tokens = 30;
  push_control_item(u, net::client::Hash{10, 0xffffffffffffffffu});
  push_control_item(u, net::client::Chat{"ok"});
  EXPECT_THAT(flush_uplink(u, 1426, NO_STATUS), ElementsAre(R"({"type":"chat","text":"ok"})"));
  EXPECT_TRUE(u.control.empty());
  // A clock that went back adds nothing.
  push_control_item(u, net::client::Chat{chat});
  const f64 tokens = u.budget_tokens;
  EXPECT_TRUE(flush_uplink(u, 5, NO_STATUS).empty());
  EXPECT_EQ(u.budget_tokens, tokens);
  EXPECT_EQ(u.budget_time, 1426u);
}

TEST(Uplink, AControlTextLongerThanTheWholeBudgetIsDroppedWithAWarning) {
  test_support::LogCapture log;
  Uplink u = new_uplink(0);
  open_control(u);
  json::Value extra = json::Value::object();
  extra.set("note", json::Value(std::string(40000, 'x')));
  push_control_item(u, net::client::SetSettings{"world", std::move(extra)});
  push_control_item(u, net::client::Pong{5});
  EXPECT_THAT(flush_uplink(u, 0, NO_STATUS), ElementsAre(R"({"type":"pong","nonce":5})"));
  EXPECT_THAT(log.text(), HasSubstr("WARN  wq_app::lockstep] dropped a 40057-byte \"set_settings\" message"));
}

TEST(Uplink, TheOrderWindow) {
  Uplink u = new_uplink(0);
  open_uplink(u, 0);
  const LockstepStatus ready{0u, 0, 0, 0};
  for (u32 i = 0; i < 10; ++i) ASSERT_TRUE(queue_order(u, Action::Attack{i}, 0));
  EXPECT_EQ(flush_uplink(u, 0, ready).size(), 9u);  // nine in the short sum
  EXPECT_TRUE(flush_uplink(u, 100, LockstepStatus{1u, 0, 0, 0}).empty());
  // The turns carried the nine back, all in the last second's turns: still nine.
  EXPECT_TRUE(flush_uplink(u, 200, LockstepStatus{5u, 9, 9, 9}).empty());
  // The oldest of them has left the last second's turns.
  EXPECT_EQ(flush_uplink(u, 1200, LockstepStatus{15u, 9, 8, 9}).size(), 1u);
  // The minute's sum: 148 at most.
  Uplink m = new_uplink(0);
  open_uplink(m, 0);
  ASSERT_TRUE(queue_order(m, Action::Attack{1}, 0));
  EXPECT_TRUE(flush_uplink(m, 0, LockstepStatus{0u, 148, 0, 148}).empty());
  EXPECT_EQ(flush_uplink(m, 0, LockstepStatus{0u, 148, 0, 147}).size(), 1u);
}

TEST(Uplink, ALoneSliderWaitsAQuarterSecond) {
  for (const bool settle : {false, true}) {
    Uplink u = new_uplink(0);
    open_uplink(u, 0);
    const LockstepStatus ready{0u, 0, 0, 0};
    ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.3}, 1000));
    EXPECT_TRUE(flush_uplink(u, 1100, ready).empty());
    if (settle) {
      settle_slider_batches(u);
      EXPECT_EQ(flush_uplink(u, 1100, ready).size(), 1u);
    } else {
      EXPECT_EQ(flush_uplink(u, 1250, ready).size(), 1u);
    }
  }
  Uplink u = new_uplink(0);
  open_uplink(u, 0);
  ASSERT_TRUE(queue_order(u, Action::SetTroopRatio{0.3}, 1000));
  ASSERT_TRUE(queue_order(u, Action::Attack{2}, 1000));
  EXPECT_EQ(flush_uplink(u, 1100, LockstepStatus{0u, 0, 0, 0}).size(), 2u);
  EXPECT_EQ(u.trace.pending.size(), 1u);  // the slider is traced; the attack is not
  EXPECT_EQ(u.trace.pending[0].sent_ms, 1100u);
}

TEST(Uplink, ALostLinkKeepsTheMatchReports) {
  Uplink u = new_uplink(0);
  open_uplink(u, 0);
  for (ControlItem item : std::vector<ControlItem>{net::client::ListLobbies{}, net::client::Hash{10, 1},
                                                   net::client::Ping{2}, net::client::GameOver{11},
                                                   net::client::Pong{3}, net::client::Resume{4},
                                                   net::client::Result{11, true, {1}}, net::client::Chat{"x"}})
    push_control_item(u, item);
  ASSERT_TRUE(queue_order(u, Action::Attack{1}, 0));
  close_uplink(u);
  EXPECT_THAT(u.control, ElementsAre(ControlItem(net::client::Hash{10, 1}), ControlItem(net::client::GameOver{11}),
                                     ControlItem(net::client::Result{11, true, {1}})));
  EXPECT_EQ(u.batches.size(), 1u);
  EXPECT_TRUE(flush_uplink(u, 0, NO_STATUS).empty());
}

}  // namespace
}  // namespace wq::net
