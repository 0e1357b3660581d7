#include "wq_sim/prof.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "wq_base/numfmt.h"
#include "wq_base/panic.h"

namespace wq::sim {

namespace detail {
std::atomic<bool> ProfileSwitch{false};
}

namespace {

constexpr std::array<std::string_view, TICK_STAGE_COUNT> STAGE_NAMES{
    "tribes' turns",
    "nations' turns",
    "  of it: councils",
    "  of it: building",
    "  of it: bombs",
    "  of it: late game",
    "AI orders applied",
    "construction",
    "economy",
    "attacks",
    "naval",
    "  of it: blockades",
    "  of it: merchants out",
    "  of it: warships",
    "  of it: warship aims",
    "water routes (any)",
    "air (trade planes)",
    "fighters",
    "trains",
    "nukes",
    "space",
    "fortress",
    "reactors",
    "research",
    "fallout",
    "diplomacy",
    "collapses",
    "encirclement",
    "deaths and win",
    "clocks",
    "picks",
    "trenches",
    "intents, compaction",
};

using Stages = std::array<u64, TICK_STAGE_COUNT>;

struct TickProfile {
  Stages current{};
  Stages total{};
  Stages max{};
  Stages dearest_stages{};
  u32 ticks = 0;
  u64 tick_total = 0;
  u64 dearest_ns = 0;
  u32 dearest_tick = 0;
};

// A panic ends the process, so no holder can leave this lock half-way through a
// change: there is no broken state to test for.
std::mutex profile_lock;
TickProfile profile;

u64 nanos_since(std::chrono::steady_clock::time_point start) {
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

// `text` padded with blanks to `width` characters, on the left (right-aligned)
// or on the right (left-aligned).
void append_padded(std::string& out, std::string_view text, usize width, bool right_align) {
  usize pad = text.size() < width ? width - text.size() : 0;
  if (right_align) out.append(pad, ' ');
  out += text;
  if (!right_align) out.append(pad, ' ');
}

void append_number(std::string& out, f64 v, int decimals, usize width) {
  append_padded(out, fmt_fixed(v, decimals), width, true);
}

}  // namespace

std::string_view tick_stage_name(TickStage stage) {
  auto i = static_cast<usize>(stage);
  WQ_ASSERT(i < TICK_STAGE_COUNT, "no such tick stage");
  return STAGE_NAMES[i];
}

void set_tick_profile(bool on) { detail::ProfileSwitch.store(on, std::memory_order_release); }

void detail::prof_stage_add(u8 stage, u64 nanos) {
  std::lock_guard lock(profile_lock);
  if (stage >= TICK_STAGE_COUNT) wq::panic("tick stage id out of range");
  profile.current[stage] += nanos;
}

void prof_scope_end(ProfScope scope) {
  if (!scope.started_) return;
  detail::prof_stage_add(scope.stage_, nanos_since(scope.start_));
}

void end_tick_profile(u32 tick, u64 nanos) {
  if (!tick_profile_on()) return;
  std::lock_guard lock(profile_lock);
  Stages snapshot = profile.current;
  profile.current.fill(0);
  for (usize i = 0; i < TICK_STAGE_COUNT; ++i) {
    profile.total[i] += snapshot[i];
    profile.max[i] = std::max(profile.max[i], snapshot[i]);
  }
  profile.ticks += 1;
  profile.tick_total += nanos;
  // Strictly greater: of two equally slow ticks the earlier one stays.
  if (nanos > profile.dearest_ns) {
    profile.dearest_ns = nanos;
    profile.dearest_tick = tick;
    profile.dearest_stages = snapshot;
  }
}

std::string tick_profile_report() {
  if (!tick_profile_on()) return {};
  std::lock_guard lock(profile_lock);
  const TickProfile& p = profile;
  if (p.ticks == 0) return {};

  const f64 ticks = static_cast<f64>(p.ticks);
  std::string out = "rules by stage, ";
  append_int(out, u64{p.ticks});
  out += " ticks: ";
  append_fixed(out, static_cast<f64>(p.tick_total) / 1e6 / ticks, 3);
  out += " ms a tick, the dearest ";
  append_fixed(out, static_cast<f64>(p.dearest_ns) / 1e6, 1);
  out += " ms (tick ";
  append_int(out, u64{p.dearest_tick});
  out += ")\n";

  append_padded(out, "stage", 22, false);
  out += ' ';
  append_padded(out, "total ms", 10, true);
  out += ' ';
  append_padded(out, "ms/tick", 9, true);
  out += ' ';
  append_padded(out, "max ms", 9, true);
  out += ' ';
  append_padded(out, "%", 6, true);
  out += ' ';
  append_padded(out, "dearest", 10, true);
  out += '\n';

  std::vector<usize> rows;
  for (usize i = 0; i < TICK_STAGE_COUNT; ++i)
    if (p.total[i] != 0) rows.push_back(i);
  std::stable_sort(rows.begin(), rows.end(), [&](usize a, usize b) { return p.total[a] > p.total[b]; });

  const f64 whole = p.tick_total == 0 ? 1.0 : static_cast<f64>(p.tick_total);
  for (usize i : rows) {
    const f64 total = static_cast<f64>(p.total[i]);
    append_padded(out, tick_stage_name(static_cast<TickStage>(i)), 22, false);
    out += ' ';
    append_number(out, total / 1e6, 1, 10);
    out += ' ';
    append_number(out, total / 1e6 / ticks, 3, 9);
    out += ' ';
    append_number(out, static_cast<f64>(p.max[i]) / 1e6, 2, 9);
    out += ' ';
    append_number(out, total * 100.0 / whole, 1, 5);
    out += "% ";
    append_number(out, static_cast<f64>(p.dearest_stages[i]) / 1e6, 2, 10);
    out += '\n';
  }

  profile = TickProfile{};
  return out;
}

}  // namespace wq::sim
