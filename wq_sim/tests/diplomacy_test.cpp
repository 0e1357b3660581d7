#include "wq_sim/diplomacy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::attack_record;
using testing::drawn_match;

template <class T>
std::vector<T> all_of(const Match& m) {
  std::vector<T> out;
  for (const Event& e : m.events)
    if (const T* x = e.get_if<T>()) out.push_back(*x);
  return out;
}

// Four realms side by side; realm 4 is a tribe unless a test says otherwise.
Match four_realms() {
  Match m = drawn_match({"1111222233334444",
                         "1111222233334444"}, 4);
  m.players[4].kind = RealmKind::Tribe;
  for (u16 id = 1; id <= 4; ++id) {
    m.players[id].troops = 1000.0;
    m.players[id].gold = 500.0;
  }
  m.tick = 1000;
  return m;
}

// Applies one order on a fresh event list and gives its refusal ("" for none).
std::string_view order(Match& m, u16 realm, Action a) {
  m.events.clear();
  apply_intent(m, Intent{realm, std::move(a)});
  for (const auto& r : all_of<events::Refused>(m)) return r.reason;
  return {};
}

// Runs the upkeep at the tick on a fresh event list.
void upkeep_at(Match& m, u32 tick) {
  m.tick = tick;
  m.events.clear();
  diplomacy_upkeep(m);
}

void diplomacy_ally(Match& m, u16 a, u16 b) {
  ASSERT_EQ(order(m, a, Action::RequestAlliance{b}), "");
  ASSERT_EQ(order(m, b, Action::AcceptAlliance{a}), "");
}

TEST(Alliances, ARequestAcceptedPullsTheAttacksBackAndLiftsTheEmbargoes) {
  Match m = four_realms();
  m.attacks.push_back(attack_record(1, 1, 2, 100.0));
  m.attacks.push_back(attack_record(2, 2, 1, 100.0));
  m.attacks.push_back(attack_record(3, 1, 3, 100.0));
  m.diplomacy->blocked_pairs[{1, 2}] = 4000;
  m.diplomacy->blocked_pairs[{2, 1}] = 4000;
  m.players[2].air_focus = 1;
  EXPECT_EQ(order(m, 1, Action::RequestAlliance{2}), "");
  EXPECT_EQ(all_of<events::AllianceRequested>(m).size(), 1u);
  EXPECT_EQ(order(m, 2, Action::AcceptAlliance{1}), "");
  EXPECT_EQ(all_of<events::AllianceFormed>(m), (std::vector{events::AllianceFormed{.a = 1, .b = 2}}));
  ASSERT_EQ(m.diplomacy->alliances.size(), 1u);
  EXPECT_EQ(m.diplomacy->alliances[0], (Alliance{.since = 1000, .until = 4000, .a = 1, .b = 2}));
  EXPECT_TRUE(m.diplomacy->alliance_requests.empty());
  EXPECT_TRUE(m.attacks[0].retreating && m.attacks[1].retreating);
  EXPECT_FALSE(m.attacks[2].retreating);
  EXPECT_TRUE(m.diplomacy->blocked_pairs.empty());
  EXPECT_FALSE(m.players[2].air_focus);
  EXPECT_EQ(all_of<events::AirFocused>(m).size(), 1u);
  EXPECT_EQ(feeling_of(m, 1, 2), 20.0);
  EXPECT_EQ(feeling_of(m, 2, 1), 20.0);
  // Accepting a request from an ally removes it and does nothing else.
  m.diplomacy->alliance_requests.push_back(AllianceRequest{.tick = 1000, .asking = 2, .asked = 1});
  EXPECT_EQ(order(m, 1, Action::AcceptAlliance{2}), "");
  EXPECT_TRUE(m.events.empty());
  EXPECT_TRUE(m.diplomacy->alliance_requests.empty());
  // Two realms asking each other: the second request is the acceptance.
  EXPECT_EQ(order(m, 3, Action::RequestAlliance{2}), "");
  EXPECT_EQ(order(m, 2, Action::RequestAlliance{3}), "");
  EXPECT_EQ(all_of<events::AllianceFormed>(m), (std::vector{events::AllianceFormed{.a = 3, .b = 2}}));
  EXPECT_EQ(order(m, 1, Action::RejectAlliance{3}), "no such request");
  EXPECT_EQ(order(m, 4, Action::RequestAlliance{1}), "tribes do not make alliances");
}

TEST(Alliances, RequestRefusals) {
  const struct {
    const char* what;
    void (*setup)(Match&);
    u16 to;
    std::string_view refusal;
  } cases[] = {
      {"nobody", [](Match&) {}, 0, "no such player"},
      {"past the realms", [](Match&) {}, 9, "no such player"},
      {"an outsider", [](Match& m) { m.players[2].outsider = true; }, 2, "the neighbours do not talk"},
      {"itself", [](Match&) {}, 1, "that is you"},
      {"gone", [](Match& m) { m.players[2].alive = false; }, 2, "player is gone"},
      {"allied", [](Match& m) { m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 3000, .a = 2, .b = 1}); }, 2,
       "already allied"},
      {"asked", [](Match& m) { m.diplomacy->alliance_requests.push_back(AllianceRequest{.tick = 990, .asking = 1, .asked = 2}); },
       2, "request already sent"},
      {"a tribe", [](Match&) {}, 4, "tribes do not make alliances"},
      {"the other side",
       [](Match& m) {
         m.settings.vs_ai = true;
         m.players[1].in_team = m.players[2].in_team = true;
         m.players[2].team = 1;
       },
       2, "the AI side does not ally with you"},
      {"a traitor", [](Match& m) { m.players[1].traitor_until = 1001; }, 2, "nobody trusts a traitor"},
  };
  for (const auto& c : cases) {
    Match m = four_realms();
    c.setup(m);
    const usize before = m.diplomacy->alliance_requests.size();
    EXPECT_EQ(order(m, 1, Action::RequestAlliance{c.to}), c.refusal) << c.what;
    EXPECT_EQ(m.diplomacy->alliance_requests.size(), before) << c.what;
  }
  // A traitor may still accept what was asked of it.
  Match m = four_realms();
  m.players[1].traitor_until = 1300;
  m.diplomacy->alliance_requests.push_back(AllianceRequest{.tick = 1000, .asking = 2, .asked = 1});
  EXPECT_EQ(order(m, 1, Action::RequestAlliance{2}), "");
  EXPECT_TRUE(realms_allied(m, 1, 2));
}

TEST(Alliances, RequestsLapseAfter300TicksAndAlliancesExpireAfter3000) {
  Match m = four_realms();
  ASSERT_EQ(order(m, 1, Action::RequestAlliance{2}), "");
  upkeep_at(m, 1299);
  EXPECT_TRUE(alliance_requested(m, 1, 2));
  EXPECT_EQ(order(m, 1, Action::RequestAlliance{2}), "request already sent");
  upkeep_at(m, 1300);
  EXPECT_FALSE(alliance_requested(m, 1, 2));
  ASSERT_EQ(order(m, 1, Action::RequestAlliance{2}), "");
  ASSERT_EQ(order(m, 2, Action::AcceptAlliance{1}), "");
  ASSERT_EQ(order(m, 3, Action::RequestAlliance{1}), "");
  ASSERT_EQ(order(m, 1, Action::AcceptAlliance{3}), "");
  // A realm that is gone loses its alliance without a word.
  m.players[3].alive = false;
  upkeep_at(m, 4299);
  EXPECT_TRUE(m.events.empty());
  EXPECT_EQ(m.diplomacy->alliances.size(), 1u);
  upkeep_at(m, 4300);
  EXPECT_EQ(all_of<events::AllianceExpired>(m), (std::vector{events::AllianceExpired{.a = 1, .b = 2}}));
  EXPECT_TRUE(m.diplomacy->alliances.empty());
}

TEST(Alliances, RenewalsAndDeclines) {
  Match m = four_realms();
  diplomacy_ally(m, 1, 2);
  const u32 t = 2000;
  m.tick = t;
  EXPECT_EQ(order(m, 1, Action::ExtendAlliance{2}), "");
  EXPECT_EQ(all_of<events::RenewalProposed>(m), (std::vector{events::RenewalProposed{.from = 1, .to = 2}}));
  EXPECT_EQ(order(m, 1, Action::ExtendAlliance{2}), "");
  EXPECT_TRUE(m.events.empty());
  // The other asks within 600 ticks: the alliance starts afresh.
  m.tick = t + 599;
  EXPECT_EQ(order(m, 2, Action::ExtendAlliance{1}), "");
  EXPECT_EQ(all_of<events::AllianceFormed>(m), (std::vector{events::AllianceFormed{.a = 2, .b = 1}}));
  EXPECT_EQ(m.diplomacy->alliances[0].since, t + 599);
  EXPECT_EQ(m.diplomacy->alliances[0].until, t + 3599);
  EXPECT_TRUE(m.diplomacy->renewal_requests.empty());
  // At 600 ticks the ask no longer counts: the other's extend is an ask of its own.
  m.tick = t + 1000;
  ASSERT_EQ(order(m, 1, Action::ExtendAlliance{2}), "");
  m.tick = t + 1600;
  EXPECT_EQ(order(m, 2, Action::DeclineRenewal{1}), "no renewal asked");
  EXPECT_EQ(order(m, 2, Action::ExtendAlliance{1}), "");
  EXPECT_EQ(all_of<events::RenewalProposed>(m), (std::vector{events::RenewalProposed{.from = 2, .to = 1}}));
  upkeep_at(m, t + 1600);
  EXPECT_EQ(m.diplomacy->renewal_requests.size(), 1u);
  // A decline blocks the asker for this alliance; the decliner may still ask.
  EXPECT_EQ(order(m, 1, Action::DeclineRenewal{2}), "");
  EXPECT_EQ(all_of<events::RenewalDeclined>(m), (std::vector{events::RenewalDeclined{.by = 1, .from = 2}}));
  EXPECT_TRUE(renewal_declined(m, 1, 2));
  EXPECT_EQ(order(m, 2, Action::ExtendAlliance{1}), "they declined to renew");
  EXPECT_EQ(order(m, 1, Action::ExtendAlliance{2}), "");
  EXPECT_FALSE(renewal_declined(m, 1, 2));
  EXPECT_EQ(all_of<events::RenewalProposed>(m).size(), 1u);
  EXPECT_EQ(order(m, 1, Action::ExtendAlliance{3}), "not allied");
  EXPECT_EQ(order(m, 1, Action::DeclineRenewal{3}), "not allied");
  EXPECT_EQ(order(m, 1, Action::ExtendAlliance{1}), "that is you");
}

TEST(Alliances, BreaksMarkTheTraitorAndANationSaysItsPartingLine) {
  Match m = four_realms();
  m.players[1].kind = RealmKind::Nation;
  m.settings.win_percent = 100.0;
  m.players[2].tiles = 1;  // far from winning
  diplomacy_ally(m, 1, 2);
  EXPECT_EQ(order(m, 1, Action::BreakAlliance{2}), "");
  EXPECT_EQ(all_of<events::AllianceBroken>(m), (std::vector{events::AllianceBroken{.by = 1, .with = 2}}));
  EXPECT_EQ(m.players[1].traitor_until, 1300u);
  EXPECT_EQ(feeling_of(m, 2, 1), -60.0);
  const auto said = all_of<events::Emote>(m);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].player, 1);
  EXPECT_EQ(said[0].to, std::optional<u16>{2});
  const auto& weak = parting_lines(m, 2);
  EXPECT_NE(std::find(weak.begin(), weak.end(), said[0].text), weak.end());
  EXPECT_EQ(weak[0], "You are no use to us now.");
  EXPECT_EQ(order(m, 1, Action::RequestAlliance{2}), "nobody trusts a traitor");
  EXPECT_EQ(order(m, 1, Action::BreakAlliance{2}), "not allied");
  // Feelings stop at -100.
  m.tick = 1300;
  diplomacy_ally(m, 1, 2);
  EXPECT_EQ(order(m, 1, Action::BreakAlliance{2}), "");
  diplomacy_ally(m, 2, 3);
  m.tick = 1700;
  EXPECT_EQ(order(m, 2, Action::BreakAlliance{3}), "");
  EXPECT_TRUE(all_of<events::Emote>(m).empty());  // a player says nothing
  EXPECT_EQ(feeling_of(m, 2, 1), -100.0);
  // A strong partner hears the other lines.
  m.settings.win_percent = 10.0;
  EXPECT_EQ(parting_lines(m, 1)[0], "You have grown too strong to call a friend.");
}

TEST(Alliances, FeelingsFallWithAttacksAndFadeEveryTenthTick) {
  const struct {
    Difficulty difficulty;
    f64 feeling;
  } cases[] = {{Difficulty::Easy, -60.0}, {Difficulty::Medium, -70.0}, {Difficulty::Hard, -80.0},
               {Difficulty::Impossible, -100.0}};
  for (const auto& c : cases) {
    Match m = four_realms();
    m.settings.difficulty = c.difficulty;
    m.diplomacy->alliance_requests.push_back(AllianceRequest{.tick = 1000, .asking = 2, .asked = 1});
    m.diplomacy->alliance_requests.push_back(AllianceRequest{.tick = 1000, .asking = 3, .asked = 2});
    note_attack(m, 1, 2);
    EXPECT_EQ(feeling_of(m, 2, 1), c.feeling);
    EXPECT_EQ(m.players[2].last_attacker, (LastAttacker{.attacker = 1, .tick = 1000}));
    EXPECT_EQ(m.recent_hits, (std::map<std::pair<u16, u16>, u32>{{{2, 1}, 1000}}));
    EXPECT_EQ(m.diplomacy->alliance_requests.size(), 1u);
  }
  Match m = four_realms();
  m.diplomacy->opinion[{1, 2}] = 1.2;
  m.diplomacy->opinion[{2, 1}] = -12.0;
  m.diplomacy->opinion[{3, 1}] = -0.3;
  upkeep_at(m, 1001);
  EXPECT_EQ(feeling_of(m, 1, 2), 1.2);
  upkeep_at(m, 1010);
  EXPECT_EQ(feeling_of(m, 3, 1), 0.0);
  upkeep_at(m, 1020);
  upkeep_at(m, 1030);
  EXPECT_EQ(feeling_of(m, 1, 2), 0.0);
  upkeep_at(m, 1040);
  EXPECT_EQ(feeling_of(m, 2, 1), -10.0);
}

TEST(Alliances, ThePeaceKeepsAlliancesToItsEnd) {
  Match m = four_realms();
  diplomacy_ally(m, 1, 2);  // ends at 4000
  diplomacy_ally(m, 2, 3);
  m.diplomacy->alliances[1].until = 5000;  // as the peace made it
  m.diplomacy->peace = Peace{.until = 5000, .ended = false, .pairs = {{2, 3}}};
  m.tick = 3500;
  ASSERT_EQ(order(m, 1, Action::ExtendAlliance{2}), "");
  EXPECT_EQ(order(m, 2, Action::BreakAlliance{1}), "not during the peace");
  EXPECT_EQ(order(m, 2, Action::ExtendAlliance{3}), "the peace cannot be renewed");
  upkeep_at(m, 4000);
  EXPECT_TRUE(all_of<events::AllianceExpired>(m).empty());
  ASSERT_EQ(m.diplomacy->alliances.size(), 2u);
  EXPECT_EQ(m.diplomacy->alliances[0], (Alliance{.since = 4000, .until = 5000, .a = 1, .b = 2}));
  EXPECT_EQ(m.diplomacy->peace->pairs, (std::vector<std::pair<u16, u16>>{{2, 3}, {1, 2}}));
  EXPECT_TRUE(m.diplomacy->renewal_requests.empty());
  upkeep_at(m, 5000);
  EXPECT_TRUE(m.diplomacy->alliances.empty());
  EXPECT_TRUE(all_of<events::AllianceExpired>(m).empty());
  EXPECT_EQ(all_of<events::PeaceEnded>(m).size(), 1u);
  EXPECT_TRUE(m.diplomacy->peace->ended);
  upkeep_at(m, 5001);
  EXPECT_TRUE(m.events.empty());
}

TEST(Donations, MoveWhatTheGiverHasToAlliesAndTeammates) {
  const struct {
    const char* what;
    f64 troops;
    f64 gold;
    std::string_view refusal;
    f64 moved_troops;
    f64 moved_gold;
  } cases[] = {
      {"halves", 0.5, 0.5, "nothing to give", 0, 0},
      {"half a troop and a coin", 0.5, 1.0, "", 0.5, 1.0},
      {"more than held", 5000.0, 0.0, "", 1000.0, 0.0},
      {"a negative amount", -50.0, 20.0, "", 0.0, 20.0},
      {"not a number", std::nan(""), 20.0, "", 0.0, 20.0},
  };
  for (const auto& c : cases) {
    Match m = four_realms();
    m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 3000, .a = 1, .b = 2});
    m.players[2].troops = 0.0;
    m.players[2].gold = 0.0;
    m.events.clear();
    const auto no = donate(m, 1, 2, c.troops, c.gold);
    EXPECT_EQ(no.value_or(""), c.refusal) << c.what;
    EXPECT_EQ(m.players[2].troops, c.moved_troops) << c.what;
    EXPECT_EQ(m.players[2].gold, c.moved_gold) << c.what;
    EXPECT_EQ(m.players[1].troops, 1000.0 - c.moved_troops) << c.what;
    EXPECT_EQ(feeling_of(m, 2, 1), c.refusal.empty() ? 10.0 : 0.0) << c.what;
  }
  Match m = four_realms();
  EXPECT_EQ(order(m, 1, Action::DonateGold{.to = 3, .amount = 10.0}), "you can only donate to allies and teammates");
  m.players[1].in_team = m.players[3].in_team = true;
  EXPECT_EQ(order(m, 1, Action::DonateTroops{.to = 3, .amount = 10.0}), "");
  EXPECT_EQ(all_of<events::Donation>(m),
            (std::vector{events::Donation{.from = 1, .to = 3, .troops = 10.0, .gold = 0.0}}));
  EXPECT_EQ(order(m, 1, Action::DonateGold{.to = 1, .amount = 10.0}), "that is you");
}

TEST(Embargoes, OneRealmOrAllForThreeThousandTicks) {
  Match m = four_realms();
  EXPECT_EQ(order(m, 1, Action::Embargo{.target = 2, .on = true}), "");
  EXPECT_TRUE(embargoed(m, 1, 2));
  EXPECT_FALSE(embargoed(m, 2, 1));
  EXPECT_EQ(order(m, 1, Action::Embargo{.target = 0, .on = true}), "no such player");
  m.tick = 1500;
  EXPECT_EQ(order(m, 1, Action::EmbargoAll{.on = true}), "");
  EXPECT_EQ(all_of<events::Embargo>(m), (std::vector{events::Embargo{.by = 1, .target = 0, .on = true}}));
  EXPECT_EQ(m.diplomacy->blocked_pairs, (std::map<std::pair<u16, u16>, u32>{{{1, 2}, 4500}, {{1, 3}, 4500}, {{1, 4}, 4500}}));
  upkeep_at(m, 4499);
  EXPECT_TRUE(embargoed(m, 1, 3));
  upkeep_at(m, 4500);
  EXPECT_TRUE(m.diplomacy->blocked_pairs.empty());
  m.diplomacy->blocked_pairs[{1, 2}] = 9000;
  EXPECT_EQ(order(m, 1, Action::EmbargoAll{.on = false}), "");
  EXPECT_TRUE(m.diplomacy->blocked_pairs.empty());
}

TEST(Alliances, AskForAlliesAsksTheNeighboursAtPeace) {
  Match m = four_realms();
  // Realm 2 touches 1 and 3; 3 is attacking it.
  m.attacks.push_back(attack_record(1, 3, 2, 100.0));
  EXPECT_EQ(order(m, 2, Action::AskForAllies{}), "");
  EXPECT_EQ(all_of<events::AllianceRequested>(m), (std::vector{events::AllianceRequested{.from = 2, .to = 1}}));
  EXPECT_EQ(order(m, 2, Action::AskForAllies{}), "no neighbour at peace with you to ask");
  // A tribe's requests are refused.
  EXPECT_EQ(order(m, 4, Action::AskForAllies{}), "no neighbour at peace with you to ask");
}

}  // namespace
}  // namespace wq::sim
