#include "wq_report/nuke_price_audit.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_sim/nukes/nukes.h"

namespace wq::report {

using sim::Match;
using sim::NukeKind;
namespace ev = sim::events;

namespace {

constexpr f64 JUCHE_SHARE = 0.8;
constexpr u8 NUKE_PRICE_AUDIT_NORTH_KOREA = static_cast<u8>(sim::Culture::NorthKorea);
constexpr std::array<std::string_view, 3> KIND_KEYS{"atom", "hydrogen", "MIRV"};
constexpr std::array<std::string_view, 4> KIND_NAMES{"Atom", "Hydrogen", "Mirv", "Warhead"};
constexpr std::array<std::string_view, 3> PLAYER_KINDS{"Human", "Bot", "Nation"};
constexpr std::array<std::string_view, 7> CULTURES{"None", "Egypt", "Poland", "Switzerland", "Greece", "Usa", "NorthKorea"};
constexpr std::array<std::string_view, 5> CLASSES{"full_paid", "juche_paid", "free", "unexpected", "unpriced"};

bool same_amount(f64 expected, f64 paid) {
  return std::abs(paid - expected) <= std::max(std::abs(expected), 1.0) * 1e-10;
}

void count(PriceCounts& c, const PriceSample& s) {
  ++c.launches;
  if (s.paid > 0.0) ++c.paid;
  ++c.by_class[static_cast<usize>(s.price_class)];
}

std::string counts_text(const PriceCounts& c) {
  return fmt::format("nation_launches={} paid={} juche_paid={} full_paid={} free={} unexpected={} unpriced={}",
                     c.launches, c.paid, c.by_class[1], c.by_class[0], c.by_class[2], c.by_class[3], c.by_class[4]);
}

template <usize N>
std::string_view named(const std::array<std::string_view, N>& names, u8 value) {
  return value < N ? names[value] : std::string_view("unknown");
}

}  // namespace

f64 mirv_baseline(u32 fired) { return 10'800'000.0 * (1.0 + 0.6 * static_cast<f64>(fired)); }

PriceClass price_class(std::optional<f64> baseline, f64 paid, bool north_korean_nation) {
  if (!baseline) return PriceClass::Unpriced;
  if (!std::isfinite(paid) || paid < 0.0) return PriceClass::Unexpected;
  if (paid == 0.0) return PriceClass::Free;
  if (same_amount(*baseline, paid)) return PriceClass::FullPaid;
  if (north_korean_nation && same_amount(JUCHE_SHARE * *baseline, paid)) return PriceClass::JuchePaid;
  return PriceClass::Unexpected;
}

void nuke_price_snapshot(NukePriceAudit& a, const Match& m) {
  const bool cultures = m.settings.cultures;
  if (cultures) {
    for (const sim::Realm& r : m.players) {
      if (r.id != 0 && r.kind == sim::RealmKind::Nation && r.culture == sim::Culture::NorthKorea) a.north_korea.insert(r.id);
    }
  }
  if (a.before) ++a.before_overwrites;
  PriceSnapshot s;
  s.tick = m.tick + 1;
  s.atom = sim::nuke_price(m, 0, NukeKind::Atom);
  s.hydrogen = sim::nuke_price(m, 0, NukeKind::Hydrogen);
  s.mirvs_fired = m.mirvs_fired;
  s.cultures = cultures;
  for (const sim::Realm& r : m.players) s.realms.push_back({static_cast<u8>(r.kind), static_cast<u8>(r.culture)});
  a.before = std::move(s);
}

void nuke_price_audit_step(NukePriceAudit& a, const Match& m, std::span<const sim::Event> events) {
  const u32 now = m.tick;
  if (a.last_audited == now) {
    ++a.duplicate_batches;
    return;
  }
  a.last_audited = now;
  std::optional<PriceSnapshot> before = std::move(a.before);
  a.before.reset();
  if (before && before->tick != now) before.reset();
  if (!before) ++a.missing_before_ticks;
  // The MIRV lineage: the count before the step, plus the step's launches, less its aborts.
  bool lineage = before.has_value();
  if (before) {
    u32 mirvs = before->mirvs_fired;
    for (const sim::Event& e : events) {
      if (const auto* l = e.get_if<ev::NukeLaunched>(); l != nullptr && l->kind == NukeKind::Mirv) ++mirvs;
      if (const auto* ab = e.get_if<ev::NukeAborted>(); ab != nullptr && ab->kind == NukeKind::Mirv && mirvs > 0) --mirvs;
    }
    lineage = mirvs == m.mirvs_fired;
  }
  if (!lineage) ++a.mirv_lineage_failures;
  u32 mirvs_before = before ? before->mirvs_fired : 0;
  for (const sim::Event& e : events) {
    const auto* launch = e.get_if<ev::NukeLaunched>();
    if (launch == nullptr || launch->kind == NukeKind::Warhead) continue;
    PriceSample s;
    s.tick = now;
    s.owner = launch->owner;
    s.kind = static_cast<u8>(launch->kind);
    s.paid = launch->cost;
    if (launch->kind == NukeKind::Mirv) {
      if (lineage) {
        s.baseline = mirv_baseline(mirvs_before);
        s.world_mirvs_before = mirvs_before;
      }
      ++mirvs_before;
    } else if (before) {
      s.baseline = launch->kind == NukeKind::Atom ? before->atom : before->hydrogen;
    }
    if (before && launch->owner < before->realms.size()) {
      std::tie(s.player_kind, s.culture) = before->realms[launch->owner];
    } else {
      ++a.missing_owner_context;
    }
    const bool juche = s.player_kind == static_cast<u8>(sim::RealmKind::Nation) && s.culture == NUKE_PRICE_AUDIT_NORTH_KOREA;
    s.price_class = price_class(s.baseline, s.paid, juche);
    s.seq = a.next_seq++;
    count(a.world, s);
    if (a.world_samples.size() < PRICE_SAMPLES) a.world_samples.push_back(s);
    if (a.north_korea.contains(launch->owner)) {
      count(a.nations, s);
      count(a.nation_kinds[std::string(KIND_KEYS[s.kind])], s);
      if (a.nation_samples.size() < PRICE_SAMPLES) a.nation_samples.push_back(s);
    }
  }
}

std::vector<std::string> nuke_price_report(const NukePriceAudit& a, const Match& m, u32 planned_ticks, bool final) {
  std::map<u64, const PriceSample*> retained;
  for (const PriceSample& s : a.world_samples) retained.try_emplace(s.seq, &s);
  for (const PriceSample& s : a.nation_samples) retained.try_emplace(s.seq, &s);
  const PriceCounts& w = a.world;
  std::vector<std::string> lines;
  lines.push_back(fmt::format(
      "RAWNKPRICE report_tick={} {} schema=2 final={} planned_ticks={} terminal={} nations={} world_launches={} "
      "world_paid={} world_full_paid={} world_juche_paid={} world_free={} world_unexpected={} world_unpriced={} "
      "retained_samples={} sample_limit_per_pool={} missing_before_ticks={} mirv_lineage_failures={} "
      "duplicate_batches={} before_overwrites={} missing_owner_context={}",
      m.tick, counts_text(a.nations), final ? 1 : 0, planned_ticks, m.winner ? 1 : 0, a.north_korea.size(), w.launches,
      w.paid, w.by_class[0], w.by_class[1], w.by_class[2], w.by_class[3], w.by_class[4], retained.size(), PRICE_SAMPLES,
      a.missing_before_ticks, a.mirv_lineage_failures, a.duplicate_batches, a.before_overwrites,
      a.missing_owner_context));
  for (const auto& [kind, c] : a.nation_kinds) {
    lines.push_back(fmt::format("RAWNKPRICE_KIND report_tick={} kind={} {}", m.tick, kind, counts_text(c)));
  }
  for (const auto& [seq, s] : retained) {
    lines.push_back(fmt::format(
        "RAWNUKEPRICE report_tick={} seq={} tick={} owner={} player_kind={} culture={} kind={} world_mirvs_before={} "
        "baseline={} paid={} class={}",
        m.tick, seq, s->tick, s->owner, named(PLAYER_KINDS, s->player_kind), named(CULTURES, s->culture),
        named(KIND_NAMES, s->kind),
        s->world_mirvs_before ? std::to_string(*s->world_mirvs_before) : std::string("not_mirv_or_unknown"),
        s->baseline ? fmt_fixed(*s->baseline, 17) : std::string("unknown"), fmt_fixed(s->paid, 17),
        CLASSES[static_cast<usize>(s->price_class)]));
  }
  return lines;
}

}  // namespace wq::report
