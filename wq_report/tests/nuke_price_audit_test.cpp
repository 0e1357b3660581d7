// The warhead price audit: baselines, classes, the North Korean counts, the
// sample pools, the consistency counters and the RAWNKPRICE lines.
#include <gtest/gtest.h>

#include "wq_report/nuke_price_audit.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::report {
namespace {

using namespace testing;
using sim::NukeKind;

// Realm 1 a North Korean nation, realm 2 a nation of another culture, realm 3 a human.
Match audited_match() {
  Match m = small_match(3, 100);
  m.settings.cultures = true;
  m.players[1].kind = m.players[2].kind = sim::RealmKind::Nation;
  m.players[1].culture = sim::Culture::NorthKorea;
  m.players[2].culture = sim::Culture::Egypt;
  return m;
}

// One audited step at the next tick with the given launches.
void audit_step(NukePriceAudit& a, Match& m, std::vector<Event> events) {
  nuke_price_snapshot(a, m);
  ++m.tick;
  for (const Event& e : events) {
    if (const auto* l = e.get_if<ev::NukeLaunched>(); l != nullptr && l->kind == NukeKind::Mirv) ++m.mirvs_fired;
  }
  nuke_price_audit_step(a, m, events);
}

Event launch(u16 owner, NukeKind kind, f64 cost) { return ev::NukeLaunched{.owner = owner, .kind = kind, .cost = cost}; }

TEST(NukePriceAudit, ClassesAndBaselines) {
  EXPECT_EQ(mirv_baseline(0), 10'800'000.0);
  EXPECT_DOUBLE_EQ(mirv_baseline(2), 23'760'000.0);
  Match m = audited_match();
  const f64 atom = sim::nuke_price(m, 0, NukeKind::Atom);
  NukePriceAudit a;
  audit_step(a, m,
             {launch(2, NukeKind::Atom, atom), launch(1, NukeKind::Atom, 0.8 * atom), launch(3, NukeKind::Atom, 0.8 * atom),
              launch(2, NukeKind::Atom, 0.0), launch(1, NukeKind::Mirv, 10'800'000.0), launch(2, NukeKind::Mirv, 10'800'000.0),
              launch(3, NukeKind::Mirv, 23'760'000.0 * (1.0 + 1e-12)), launch(3, NukeKind::Warhead, 5.0)});
  std::vector<PriceClass> classes;
  for (const PriceSample& s : a.world_samples) classes.push_back(s.price_class);
  using enum PriceClass;
  EXPECT_EQ(classes, (std::vector<PriceClass>{FullPaid, JuchePaid, Unexpected, Free, FullPaid, Unexpected, FullPaid}));
  EXPECT_EQ(a.world_samples[6].world_mirvs_before, 2u);
  EXPECT_EQ(a.world.launches, 7u) << "warheads of a MIRV are not launches";
  EXPECT_EQ(a.world.paid, 6u);
  EXPECT_EQ(a.nations.launches, 2u);
  EXPECT_EQ(a.nation_kinds.at("atom").by_class[1], 1u);
  EXPECT_EQ(a.nation_samples.size(), 2u);
  EXPECT_EQ(a.mirv_lineage_failures, 0u);
}

TEST(NukePriceAudit, ConsistencyCounters) {
  Match m = audited_match();
  NukePriceAudit a;
  // A held start gate: the clock stays, every further batch is a duplicate.
  audit_step(a, m, {});
  nuke_price_snapshot(a, m);
  nuke_price_audit_step(a, m, std::vector<Event>{launch(2, NukeKind::Atom, 1.0)});
  nuke_price_snapshot(a, m);
  nuke_price_audit_step(a, m, {});
  EXPECT_EQ(a.duplicate_batches, 2u);
  EXPECT_EQ(a.world.launches, 0u);
  EXPECT_EQ(a.before_overwrites, 1u);
  // No snapshot: no baseline, no owner context, no lineage.
  a.before.reset();
  ++m.tick;
  nuke_price_audit_step(a, m, std::vector<Event>{launch(2, NukeKind::Atom, 1.0)});
  EXPECT_EQ(a.missing_before_ticks, 1u);
  EXPECT_EQ(a.missing_owner_context, 1u);
  EXPECT_EQ(a.mirv_lineage_failures, 1u);
  EXPECT_EQ(a.world_samples.back().price_class, PriceClass::Unpriced);
  // A MIRV launched and another aborted: the match's count moved by 0 and the lineage holds.
  nuke_price_snapshot(a, m);
  ++m.tick;
  nuke_price_audit_step(a, m,
                        std::vector<Event>{launch(2, NukeKind::Mirv, 10'800'000.0),
                                           ev::NukeAborted{.owner = 2, .kind = NukeKind::Mirv}});
  EXPECT_EQ(a.mirv_lineage_failures, 1u);
}

TEST(NukePriceAudit, Lines) {
  Match m = audited_match();
  NukePriceAudit a;
  std::vector<std::string> lines = nuke_price_report(a, m, 9000, false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "RAWNKPRICE report_tick=100 nation_launches=0 paid=0 juche_paid=0 full_paid=0 free=0 unexpected=0 "
            "unpriced=0 schema=2 final=0 planned_ticks=9000 terminal=0 nations=0 world_launches=0 world_paid=0 "
            "world_full_paid=0 world_juche_paid=0 world_free=0 world_unexpected=0 world_unpriced=0 retained_samples=0 "
            "sample_limit_per_pool=48 missing_before_ticks=0 mirv_lineage_failures=0 duplicate_batches=0 "
            "before_overwrites=0 missing_owner_context=0");
  // 60 launches by others, one North Korean launch among the first 48: it prints once.
  std::vector<Event> launches{launch(1, NukeKind::Mirv, 8'640'000.0)};
  for (int i = 0; i < 59; ++i) launches.push_back(launch(2, NukeKind::Atom, 0.0));
  audit_step(a, m, launches);
  lines = nuke_price_report(a, m, 9000, true);
  ASSERT_EQ(lines.size(), 1u + 1u + 48u);
  EXPECT_EQ(lines[1],
            "RAWNKPRICE_KIND report_tick=101 kind=MIRV nation_launches=1 paid=1 juche_paid=1 full_paid=0 free=0 "
            "unexpected=0 unpriced=0");
  EXPECT_EQ(lines[2],
            "RAWNUKEPRICE report_tick=101 seq=0 tick=101 owner=1 player_kind=Nation culture=NorthKorea kind=Mirv "
            "world_mirvs_before=0 baseline=10800000.00000000000000000 paid=8640000.00000000000000000 class=juche_paid");
  EXPECT_TRUE(lines.back().starts_with("RAWNUKEPRICE report_tick=101 seq=47 "));
  EXPECT_NE(lines[0].find(" final=1 "), std::string::npos);
  EXPECT_NE(lines[0].find(" retained_samples=48 "), std::string::npos);
  a.world_samples[1].baseline = 500000.0;
  EXPECT_NE(nuke_price_report(a, m, 9000, true)[3].find(" baseline=500000.00000000000000000 "), std::string::npos);
}

}  // namespace
}  // namespace wq::report
