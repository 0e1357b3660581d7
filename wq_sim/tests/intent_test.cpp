#include "wq_sim/game/intent.h"

#include <gtest/gtest.h>

#include "wq_sim/game/leaders_record.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::hand_built_match;
using testing::refusals;
using testing::tile_at;

Match running(u16 realms = 2) {
  Match m = hand_built_match(100, 80, realms);
  give_rect(m, 1, 30, 25, 60, 54);
  m.players[1].gold = 1e7;
  return m;
}

// Applies one order to a fresh event list and gives its refusal ("" for none).
std::string_view intent_order(Match& m, u16 realm, Action a) {
  m.events.clear();
  apply_intent(m, Intent{realm, std::move(a)});
  const auto r = refusals(m);
  return r.empty() ? std::string_view{} : r.back();
}

TEST(IntentGate, DroppedSilently) {
  Match m = running();
  m.players[2].seated = false;
  for (u16 realm : {u16{0}, u16{2}, u16{3}, u16{900}}) {
    m.events.clear();
    apply_intent(m, Intent{realm, Action::Surrender{}});
    EXPECT_TRUE(m.events.empty()) << realm;
  }
  m.events.clear();
  apply_intent(m, Intent{1, Action::Loaded{}});
  EXPECT_TRUE(m.events.empty());
}

TEST(IntentGate, SpawnPhaseOrders) {
  Match m = running(2);
  m.spawn_phase = true;
  m.players[1].alive = false;
  EXPECT_EQ(intent_order(m, 1, Action::Attack{.tile = 5}), "wait for the match to start");
  EXPECT_EQ(intent_order(m, 1, Action::Build{.kind = UnitKind::City, .tile = 5}), "wait for the match to start");
  EXPECT_EQ(intent_order(m, 1, Action::SetTroopRatio{.ratio = 0.01}), "");
  EXPECT_DOUBLE_EQ(m.players[1].troop_ratio, 0.05);
  EXPECT_EQ(intent_order(m, 1, Action::SetTroopRatio{.ratio = 1.7}), "");
  EXPECT_DOUBLE_EQ(m.players[1].troop_ratio, 1.0);
  EXPECT_EQ(intent_order(m, 1, Action::SetAttackRatio{.ratio = 0.001}), "");
  EXPECT_DOUBLE_EQ(m.players[1].attack_ratio, 0.01);
  // Two players: StartNow is refused even with a start.
  m.players[1].start = tile_at(m, 50, 40);
  EXPECT_EQ(intent_order(m, 1, Action::StartNow{}), "only in a game with one player");
  m.players[2].kind = RealmKind::Nation;
  m.players[1].start.reset();
  EXPECT_EQ(intent_order(m, 1, Action::StartNow{}), "choose your start first");
  m.settings.starts.emplace();
  m.settings.starts->points.push_back({});
  EXPECT_EQ(intent_order(m, 1, Action::StartNow{}), "");
  EXPECT_TRUE(m.start_now);
}

TEST(IntentGate, CultureChoiceInTheSpawnPhase) {
  Match m = running(2);
  m.spawn_phase = true;
  EXPECT_EQ(intent_order(m, 1, Action::ChooseCulture{.culture = Culture::Egypt}), "cultures are off in this match");
  m.settings.cultures = true;
  m.players[2].kind = RealmKind::Tribe;
  EXPECT_EQ(intent_order(m, 2, Action::ChooseCulture{.culture = Culture::None}), "choose one of the cultures");
  EXPECT_EQ(intent_order(m, 2, Action::ChooseCulture{.culture = Culture::Egypt}), "tribes have no culture");
  EXPECT_EQ(intent_order(m, 1, Action::ChooseCulture{.culture = Culture::Egypt}), "");
  EXPECT_EQ(m.players[1].culture, Culture::Egypt);
  EXPECT_EQ(intent_order(m, 1, Action::ChooseCulture{.culture = Culture::Greece}), "your culture is already chosen");
}

TEST(IntentGate, AfterTheSpawnPhase) {
  Match m = running(2);
  EXPECT_EQ(intent_order(m, 1, Action::Spawn{.tile = 5}), "the match has started");
  EXPECT_EQ(intent_order(m, 1, Action::RecallHorse{}), "the horse comes from the sea now");
  EXPECT_EQ(intent_order(m, 1, Action::AskPause{}), "pausing is the lockstep's own");
  m.players[2].alive = false;
  EXPECT_EQ(intent_order(m, 2, Action::SetAutoExpand{.on = true}), "you have no start yet");
  EXPECT_EQ(intent_order(m, 1, Action::SetAutoExpand{.on = true}), "");
  EXPECT_TRUE(m.players[1].auto_expand);
}

TEST(IntentGate, SurrenderedRealmsMayOnlyTalk) {
  Match m = running(2);
  m.players[1].surrendered_at = 3;
  EXPECT_EQ(intent_order(m, 1, Action::Emote{.text = "gg"}), "");
  EXPECT_EQ(events_of<events::Emote>(m).size(), 1u);
  EXPECT_EQ(intent_order(m, 1, Action::SetTroopRatio{.ratio = 0.5}), "you have surrendered");
  m.spawn_phase = true;
  EXPECT_EQ(intent_order(m, 1, Action::Spawn{.tile = 3}), "you have surrendered");
}

TEST(IntentGate, OutsidersJamsReduitAndMourning) {
  Match m = running(2);
  m.players[1].outsider = true;
  EXPECT_EQ(intent_order(m, 1, Action::Build{.kind = UnitKind::City, .tile = tile_at(m, 50, 40)}), "the neighbours do not talk");
  EXPECT_EQ(intent_order(m, 1, Action::Attack{.tile = 5}), "attack land");  // passed to its operation: tile 5 is sea
  m.players[1].outsider = false;

  m.tick = 10;
  m.jam_ends[1] = 11;
  m.players[1].item_running = CultureItem{.kind = ItemKind::Reduit, .ends = 50};
  EXPECT_EQ(intent_order(m, 1, Action::Build{.kind = UnitKind::City, .tile = tile_at(m, 50, 40)}), "your country is jammed");
  EXPECT_EQ(intent_order(m, 1, Action::Attack{.tile = 5}), "your country is jammed");
  EXPECT_EQ(intent_order(m, 1, Action::Retreat{.attack = 1}), "no such attack");  // passed to its operation
  m.jam_ends[1] = 10;  // over
  EXPECT_EQ(intent_order(m, 1, Action::Attack{.tile = 5}), "your Réduit is up: no attacks until it ends");
  EXPECT_EQ(intent_order(m, 1, Action::Airlift{}), "your Réduit is up: no attacks until it ends");
  EXPECT_EQ(intent_order(m, 1, Action::Build{.kind = UnitKind::City, .tile = tile_at(m, 50, 40)}), "");
  m.players[1].item_running.reset();
  m.leaders.push_back(LeaderRecord{.mourning_until = 11, .realm = 1});
  EXPECT_EQ(intent_order(m, 1, Action::Boat{.tile = 5}), "your realm mourns its Leader: no attacks until his Sister takes over");
}

TEST(IntentGate, AJammedRealmMayStillAbortAndDeclareMartialLaw) {
  Match m = running(2);
  m.tick = 10;
  m.jam_ends[1] = 20;
  EXPECT_EQ(intent_order(m, 1, Action::Nuke{.kind = NukeKind::Atom, .tile = 5}), "your country is jammed");
  EXPECT_EQ(intent_order(m, 1, Action::Launch{.kind = SatKind::Beam}), "your country is jammed");
  EXPECT_EQ(intent_order(m, 1, Action::AbortNuke{.unit = 3}), "no such bomb");
  EXPECT_EQ(intent_order(m, 1, Action::MartialLaw{}), "");
  EXPECT_FALSE(m.jam_ends.contains(1));
  EXPECT_EQ(intent_order(m, 1, Action::MartialLaw{}), "there is no jam to end");
  EXPECT_EQ(intent_order(m, 1, Action::HoldFire{.unit = 0, .hold = true}), "no such unit");
  EXPECT_EQ(intent_order(m, 1, Action::UnitOrder{.unit = 0, .order = SatOrder::Hold{}}), "no such unit");
  EXPECT_EQ(intent_order(m, 1, Action::AimLaser{.tile = 5}), "no laser in orbit and no Wanderburg");
  EXPECT_EQ(intent_order(m, 1, Action::LaunchToward{.kind = SatKind::Laser, .toward = 5}), "needs the Satellites project");
}

TEST(IntentGate, EveryOrderIsCarriedOutOrRefusedWithASentence) {
  for (usize i = 0; i < ACTION_COUNT; ++i) {
    Match m = running(2);
    Action a;
    // Default-construct the i-th variant.
    [&]<usize... I>(std::index_sequence<I...>) {
      ((I == i ? (a = Action(std::variant_alternative_t<I, Action::Variant>{}), 0) : 0), ...);
    }(std::make_index_sequence<ACTION_COUNT>{});
    m.events.clear();
    apply_intent(m, Intent{1, a});
    for (std::string_view r : refusals(m)) EXPECT_FALSE(r.empty()) << ACTION_NAMES[i];
  }
}

TEST(Emote, KeepsSixtyFourCharactersNotBytes) {
  Match m = running(1);
  const std::string latin(100, 'a');
  std::string greek;
  for (int i = 0; i < 70; ++i) greek += "λ";
  apply_intent(m, Intent{1, Action::Emote{.text = latin}});
  apply_intent(m, Intent{1, Action::Emote{.text = greek}});
  ASSERT_EQ(m.emote_log.size(), 2u);
  EXPECT_EQ(m.emote_log[0].text, std::string(64, 'a'));
  EXPECT_EQ(m.emote_log[1].text.size(), 128u);
  EXPECT_EQ(events_of<events::Emote>(m)[1].text, m.emote_log[1].text);
  EXPECT_EQ(cut_to_chars("héllo", 2), "hé");
}

}  // namespace
}  // namespace wq::sim
