// The latency trace: categories, input notes and their 2-second life, the
// milestones of a traced order and their lines in WQ_LATENCY_TRACE's file, the
// 128-entry lists, retreats without feedback, frames below the processed tick,
// a lost connection, and no file without the variable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "wq_app/testing/bundle_fixture.h"
#include "wq_app/window/online_match.h"
#include "wq_net/latency/trace.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::app {
namespace {

namespace fs = std::filesystem;
using sim::Action;
using test_support::ScopedEnv;
using test_support::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> lines_in(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// "phase id at_ms" of each line, for compact checks.
std::vector<std::string> phases(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    const auto field = [&](const std::string& key) {
      const usize at = l.find("\"" + key + "\":") + key.size() + 3;
      return l.substr(at, l.find_first_of(",}", at) - at);
    };
    std::string phase = field("phase");
    out.push_back(phase.substr(1, phase.size() - 2) + " " + field("id") + " " + field("at_ms"));
  }
  return out;
}

const Action BUILD = Action::Build{sim::UnitKind::City, 40};
const Action SLIDER = Action::SetTroopRatio{0.5};

TEST(LatencyTrace, Categories) {
  struct Case {
    Action order;
    std::string_view word;
  };
  const Case cases[] = {
      {Action::Retreat{3}, "retreat"},
      {BUILD, "build"},
      {SLIDER, "slider"},
      {Action::SetAttackRatio{0.2}, "slider"},
      {Action::MoveWarship{1, 2}, "fleet"},
      {Action::SendFleet{{1}, 2}, "fleet"},
      {Action::Research{sim::TechId::Aviation}, "research"},
      {Action::CancelResearch{sim::TechId::Aviation}, "research"},
      {Action::PickUpgrade{1, sim::PickKind::Radar}, "research"},
      {Action::ChooseUpgrade{sim::PickKind::Radar}, "research"},
      {Action::Attack{1}, "other"},
      {Action::Nuke{sim::NukeKind::Atom, 1}, "other"},
      {Action::Emote{"hi"}, "other"},
  };
  for (const Case& c : cases) EXPECT_EQ(net::order_category(c.order), c.word) << c.order.name();
}

// The window notes an order as the relay will carry it: its unit slots turned
// into unit ids (a slot past the match's units names none), so that the order
// the queue takes matches the note and its "queued" line is the player's input.
TEST(LatencyTrace, ASentOrderIsNotedWithItsUnitIds) {
  TempDir dir;
  ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "trace.jsonl").string());
  sim::Match m = sim::testing::war_match(sim::testing::open_map(20, 10), 2);
  for (u32 i = 0; i < 3; ++i)
    m.units.push_back(sim::Unit{.data = sim::UnitData{}, .index = i, .tile = 20 + i, .owner = 1, .alive = true,
                                .kind = sim::UnitKind::Warship});
  m.unit_ids = {40, 41};
  m.unit_id_base = 90;
  const Action fleet = Action::SendFleet{{0, 2, 7}, 5};
  net::LatencyTrace t;
  trace_sent_order(t, fleet, m, 1000);
  ASSERT_EQ(t.notes.size(), 1u);
  EXPECT_EQ(t.notes[0].order, (Action::SendFleet{{40, 90, 0xFFFFFFFFu}, 5}));
  EXPECT_EQ(t.notes[0].input_ms, 1000u);
  std::vector<Action> wire{fleet};
  net::unit_refs_to_ids(wire, m);
  net::trace_order_queued(t, wire[0], 1250);
  const std::vector<std::string> lines = lines_in(dir / "trace.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], HasSubstr(R"("action":"fleet","at_ms":1250,"elapsed_ms":250,)"));
  EXPECT_THAT(lines[0], HasSubstr(R"("input_ms":1000,"input_sampled":true,"phase":"queued")"));
  // An order of no traced category leaves no note.
  trace_sent_order(t, Action::Attack{1}, m, 1300);
  EXPECT_TRUE(t.notes.empty());
}

TEST(LatencyTrace, AnOrderFromInputToScreen) {
  TempDir dir;
  ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "trace.jsonl").string());
  net::LatencyTrace t;
  net::note_order_input(t, BUILD, 1000);
  net::trace_order_queued(t, BUILD, 1050);
  net::trace_frame(t, 1060, 0);
  net::trace_order_sent(t, BUILD, 1100);
  net::trace_turn_order(t, BUILD, 1300, 7);
  net::trace_frame(t, 1310, 6);  // below the turn's tick: nothing yet
  net::trace_frame(t, 1320, 9);
  EXPECT_TRUE(t.pending.empty());
  EXPECT_TRUE(t.processed.empty());
  const std::vector<std::string> lines = lines_in(dir / "trace.jsonl");
  EXPECT_THAT(phases(lines), ElementsAre("queued 1 1050", "feedback_frame 1 1060", "sent 1 1100", "processed 1 1300",
                                         "state_frame 1 1320"));
  EXPECT_EQ(lines[0],
            R"({"action":"build","at_ms":1050,"elapsed_ms":50,"feedback_ms":null,"id":1,"input_ms":1000,)"
            R"("input_sampled":true,"phase":"queued","queued_ms":1050,"sent_ms":null,"stream":)" +
                std::to_string(t.stream) + "}");
  EXPECT_THAT(lines[2], HasSubstr(R"("feedback_ms":1060,)"));
  EXPECT_THAT(lines[2], HasSubstr(R"("sent_ms":1100,)"));
  EXPECT_GE(t.stream, 1u);
  // A later trace of the process writes under another stream number; lines stay.
  net::LatencyTrace second;
  net::trace_order_queued(second, SLIDER, 5);
  EXPECT_GT(second.stream, t.stream);
  EXPECT_EQ(lines_in(dir / "trace.jsonl").size(), 6u);
}

TEST(LatencyTrace, InputNotesLiveTwoSeconds) {
  net::LatencyTrace t;
  net::note_order_input(t, Action::Attack{1}, 0);  // not traced
  EXPECT_TRUE(t.notes.empty());
  // A note is matched before the pruning of the same call.
  net::note_order_input(t, BUILD, 1000);
  net::trace_order_queued(t, BUILD, 3500);
  EXPECT_TRUE(t.pending.back().input_sampled);
  EXPECT_EQ(t.pending.back().input_ms, 1000u);
  // Another note, pruned by a later queueing 2000 ms on.
  net::note_order_input(t, SLIDER, 4000);
  net::trace_order_queued(t, BUILD, 6000);
  EXPECT_TRUE(t.notes.empty());
  net::trace_order_queued(t, SLIDER, 6001);
  EXPECT_FALSE(t.pending.back().input_sampled);
  EXPECT_EQ(t.pending.back().input_ms, 6001u);
  EXPECT_EQ(t.pending.back().id, 3u);
  // Other orders leave nothing.
  net::trace_order_queued(t, Action::Emote{"x"}, 7000);
  EXPECT_EQ(t.pending.size(), 3u);
  EXPECT_EQ(t.id_counter, 3u);
  // At most 128 notes.
  for (u64 i = 0; i < 130; ++i) net::note_order_input(t, SLIDER, 8000 + i);
  EXPECT_EQ(t.notes.size(), 128u);
  EXPECT_EQ(t.notes.front().input_ms, 8002u);
}

TEST(LatencyTrace, EqualOrdersAreMarkedOldestFirst) {
  net::LatencyTrace t;
  net::trace_order_queued(t, BUILD, 10);
  net::trace_order_queued(t, BUILD, 20);
  net::trace_order_sent(t, BUILD, 30);
  EXPECT_EQ(t.pending[0].sent_ms, 30u);
  EXPECT_EQ(t.pending[1].sent_ms, std::nullopt);
  net::trace_order_sent(t, BUILD, 40);
  EXPECT_EQ(t.pending[1].sent_ms, 40u);
  net::trace_turn_order(t, BUILD, 50, 3);
  ASSERT_EQ(t.pending.size(), 1u);
  EXPECT_EQ(t.pending[0].id, 2u);
  // Another order processes nothing.
  net::trace_turn_order(t, Action::Build{sim::UnitKind::City, 41}, 60, 3);
  EXPECT_EQ(t.pending.size(), 1u);
  net::trace_order_superseded(t, BUILD, 70);  // already sent: not superseded
  EXPECT_EQ(t.pending.size(), 1u);
  net::trace_order_queued(t, SLIDER, 80);
  net::trace_order_superseded(t, SLIDER, 90);
  EXPECT_EQ(t.pending.size(), 1u);
}

TEST(LatencyTrace, TheFullListsDropTheOldest) {
  TempDir dir;
  ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "t.jsonl").string());
  net::LatencyTrace t;
  for (u64 i = 0; i < 129; ++i) net::trace_order_queued(t, SLIDER, i);
  EXPECT_EQ(t.pending.size(), 128u);
  EXPECT_EQ(t.pending.front().id, 2u);
  const std::vector<std::string> p = phases(lines_in(dir / "t.jsonl"));
  ASSERT_EQ(p.size(), 130u);
  // The 129th record's "queued" line comes before the "unknown" line of the first.
  EXPECT_EQ(p[128], "queued 129 128");
  EXPECT_EQ(p[129], "unknown 1 128");
  // The processed list keeps 128 and drops the oldest without a line.
  for (u64 i = 0; i < 128; ++i) net::trace_order_sent(t, SLIDER, 200);
  for (u32 i = 0; i < 128; ++i) net::trace_turn_order(t, SLIDER, 300, i);
  net::trace_order_queued(t, SLIDER, 400);
  net::trace_order_sent(t, SLIDER, 401);
  net::trace_turn_order(t, SLIDER, 402, 500);
  EXPECT_EQ(t.processed.size(), 128u);
  EXPECT_EQ(t.processed.front().second, 1u);
}

TEST(LatencyTrace, RetreatsGetNoFeedbackLine) {
  TempDir dir;
  ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "t.jsonl").string());
  net::LatencyTrace t;
  net::trace_order_queued(t, Action::Retreat{4}, 10);
  net::trace_frame(t, 20, 0);
  net::trace_order_sent(t, Action::Retreat{4}, 30);
  net::trace_turn_order(t, Action::Retreat{4}, 40, 2);
  net::trace_frame(t, 50, 2);
  const std::vector<std::string> lines = lines_in(dir / "t.jsonl");
  EXPECT_THAT(phases(lines), ElementsAre("queued 1 10", "sent 1 30", "processed 1 40", "state_frame 1 50"));
  for (const std::string& l : lines) EXPECT_THAT(l, HasSubstr(R"("feedback_ms":null)"));
}

TEST(LatencyTrace, ALostConnectionEndsOnlyTheSentOrders) {
  TempDir dir;
  ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "t.jsonl").string());
  net::LatencyTrace t;
  net::trace_order_queued(t, BUILD, 10);
  net::trace_order_queued(t, SLIDER, 11);
  net::trace_order_sent(t, BUILD, 12);
  net::trace_connection_lost(t, 20);
  ASSERT_EQ(t.pending.size(), 1u);
  net::trace_order_sent(t, SLIDER, 30);
  net::trace_turn_order(t, SLIDER, 40, 5);
  net::trace_frame(t, 50, 5);
  EXPECT_THAT(phases(lines_in(dir / "t.jsonl")),
              ElementsAre("queued 1 10", "queued 2 11", "sent 1 12", "connection_lost_unknown 1 20", "sent 2 30",
                          "processed 2 40", "state_frame 2 50"));
}

TEST(LatencyTrace, NoVariableNoFileNoStream) {
  TempDir dir;
  {
    ScopedEnv env(net::LATENCY_TRACE_VAR, std::nullopt);
    net::LatencyTrace t;
    net::trace_order_queued(t, BUILD, 1);
    EXPECT_TRUE(t.opened_once);
    EXPECT_FALSE(t.has_file());
    EXPECT_EQ(t.stream, 0u);
  }
  {
    ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "never.jsonl").string());
    net::LatencyTrace t;
    net::trace_order_queued(t, Action::Attack{1}, 1);
    net::note_order_input(t, BUILD, 1);
    EXPECT_FALSE(t.opened_once);
    EXPECT_FALSE(fs::exists(dir / "never.jsonl"));
  }
  {
    ScopedEnv env(net::LATENCY_TRACE_VAR, (dir / "no" / "such" / "folder.jsonl").string());
    net::LatencyTrace t;
    net::trace_order_queued(t, BUILD, 1);
    EXPECT_FALSE(t.has_file());
    EXPECT_EQ(t.pending.size(), 1u);
  }
}

}  // namespace
}  // namespace wq::app
