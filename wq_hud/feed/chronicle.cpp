#include "wq_hud/feed/chronicle.h"

#include <algorithm>
#include <compare>
#include <numeric>
#include <set>
#include <string>

#include <fmt/format.h>

#include "wq_hud/hud.h"
#include "wq_hud/lists/list_builders.h"

namespace wq::hud {
namespace {

constexpr usize CHRONICLE_CAP = 256;
constexpr usize CHRONICLE_SHOWN = 5;

// Best first: the higher score (a total order of the floats), then the earlier tick.
bool better(const ChronicleEntry& a, const ChronicleEntry& b) {
  const std::strong_ordering by_score = std::strong_order(b.score, a.score);
  if (by_score != 0) return by_score < 0;
  return a.tick < b.tick;
}

std::vector<usize> ranked(std::span<const ChronicleEntry> chronicle) {
  std::vector<usize> order(chronicle.size());
  std::iota(order.begin(), order.end(), usize{0});
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) { return better(chronicle[a], chronicle[b]); });
  return order;
}

}  // namespace

void record_chronicle_moment(std::vector<ChronicleEntry>& chronicle, u32 tick, std::string text, f64 score,
                             u16 realm) {
  const usize before = chronicle.size();
  chronicle.push_back({std::move(text), score, tick, realm});
  if (before < CHRONICLE_CAP) return;
  std::vector<bool> keep(chronicle.size(), false);
  std::set<u16> realms_seen;
  const std::vector<usize> order = ranked(chronicle);
  for (usize place = 0; place < order.size(); ++place) {
    const usize i = order[place];
    if (place < CHRONICLE_SHOWN) keep[i] = true;
    if (realms_seen.insert(chronicle[i].realm).second) keep[i] = true;
  }
  usize at = 0;
  std::erase_if(chronicle, [&](const ChronicleEntry&) { return !keep[at++]; });
}

std::vector<ChronicleEntry> chronicle_entries(std::span<const ChronicleEntry> chronicle) {
  std::vector<const ChronicleEntry*> refs;
  refs.reserve(chronicle.size());
  for (const ChronicleEntry& m : chronicle) refs.push_back(&m);
  const usize shown = std::min(CHRONICLE_SHOWN, refs.size());
  const auto by_rank = [](const ChronicleEntry* a, const ChronicleEntry* b) { return better(*a, *b); };
  // Equal moments keep the order in which they were recorded, however long the list.
  std::stable_sort(refs.begin(), refs.end(), by_rank);
  return copy_sorted_entries<ChronicleEntry>(std::span<const ChronicleEntry* const>(refs).first(shown));
}

std::vector<ChronicleEntry> chronicle_top_five(std::span<const ChronicleEntry> chronicle) {
  std::vector<ChronicleEntry> best = chronicle_entries(chronicle);
  std::stable_sort(best.begin(), best.end(), [](const ChronicleEntry& a, const ChronicleEntry& b) { return a.tick < b.tick; });
  return best;
}

std::vector<CensusEntry> hud_census(const Hud& hud) {
  const FeedState& f = hud.feed_state;
  usize seizures = 0;
  for (const auto& [pirate, times] : f.piracy_seizures) seizures += times.size();
  return {{"feed", hud.messages.size()},
          {"world queue", f.quiet_queue.size()},
          {"world deaths", f.world_deaths.size()},
          {"world allied", f.alliance_pairs_told.size()},
          {"income events", hud.recent_income.size()},
          {"chronicle samples", f.chronicle_samples.size()},
          {"chronicle moments", f.chronicle.size()},
          {"hull forecasts", hud.hull_marks.size()},
          {"hulls told", f.wanderburg_warned.size()},
          {"hull shelling", f.shelling_ticks.size()},
          {"hull press", f.fortress_last_strike.size()},
          {"plating flashes", hud.fortress_hit_flash.size()},
          {"last shots", hud.last_shots.size()},
          {"overhead", hud.overhead_strikes.size()},
          {"threats", hud.wanderburg_threats.size()},
          // The postures are kept in two lists, the computer realms' and the human realms'.
          {"postures", hud.threat_realms.size() + hud.threat_fronts.size()},
          {"coalitions told", f.coalitions_told.size()},
          {"ship hits told", f.warship_fire_times.size()},
          {"piracy seizures", seizures},
          {"launches told", f.recent_launches.size()},
          {"message bar", f.msgbar.lines.size() + f.msgbar.waiting.size()},
          {"blockades told", f.blockade_times.size()},
          {"wars told", f.wars_told.size()},
          {"attack ends batched", f.attack_ends_batched.size()},
          {"milestones", f.milestones.size()},
          {"against you batched", f.against_you_batched.size()},
          {"levels batched", f.level_ups_batched.size()}};
}

}  // namespace wq::hud
