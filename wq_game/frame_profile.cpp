#include "wq_game/frame_profile.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "wq_base/numfmt.h"
#include "wq_base/panic.h"
#include "wq_base/text.h"
#include "wq_sim/prof.h"

namespace wq::game {
namespace {

std::atomic<bool> g_decided{false};
std::atomic<bool> g_on{false};
std::mutex g_deciding;

constexpr std::array<std::string_view, FRAME_STAGE_COUNT> STAGE_NAMES{
    "sim tick",   "fronts, ground", "flag blocks", "posts, breaches", "events",       "record_poses",
    "attack centroids", "front animation", "front draw", "front roads", "wings",     "orbit",
    "centroids",  "minimap",        "instances",   "hud digest",      "sound",        "hud draw",
    "flag upload", "hud threats",   "hud overhead", "hud hulls",      "render",       "hud frame",
    "gpu wait",   "state hash",     "frame cpu",   "surface wait",    "labels",       "encode",
    "submit",     "present"};

std::array<std::atomic<u64>, FRAME_STAGE_COUNT> g_nanos{};
std::array<std::atomic<u32>, FRAME_STAGE_COUNT> g_hits{};

}  // namespace

bool profiling_enabled() {
  if (g_decided.load(std::memory_order_acquire)) return g_on.load(std::memory_order_relaxed);
  std::lock_guard lock(g_deciding);
  if (!g_decided.load(std::memory_order_relaxed)) {
    const char* v = std::getenv("JX_PROF");
    // Set, readable as text and not the single "0": an empty value counts as on.
    bool on = v != nullptr && is_utf8(v) && std::string_view(v) != "0";
    g_on.store(on, std::memory_order_relaxed);
    sim::set_tick_profile(on);
    g_decided.store(true, std::memory_order_release);
  }
  return g_on.load(std::memory_order_relaxed);
}

void switch_profiling_on() {
  std::lock_guard lock(g_deciding);
  g_on.store(true, std::memory_order_relaxed);
  sim::set_tick_profile(true);
  g_decided.store(true, std::memory_order_release);
}

std::string_view frame_stage_name(FrameStage stage) { return STAGE_NAMES[static_cast<usize>(stage)]; }

ScopeTimer::ScopeTimer(FrameStage stage) : stage_(static_cast<u8>(stage)) {
  if (profiling_enabled()) start_ = std::chrono::steady_clock::now();
}

ScopeTimer::~ScopeTimer() { app_scope_timer_end(*this); }

void app_scope_timer_end(const ScopeTimer& timer) {
  if (!timer.start_) return;
  const auto elapsed = std::chrono::steady_clock::now() - *timer.start_;
  frame_profile_add(timer.stage_,
                    static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
}

void frame_profile_add(u8 stage, u64 nanos) {
  WQ_ASSERT(stage < FRAME_STAGE_COUNT, "a frame profile stage beyond the 32");
  g_nanos[stage].fetch_add(nanos, std::memory_order_relaxed);
  g_hits[stage].fetch_add(1, std::memory_order_relaxed);
}

std::vector<FrameProfileRow> frame_profile_rows() {
  std::vector<FrameProfileRow> rows;
  for (u8 i = 0; i < FRAME_STAGE_COUNT; ++i) {
    const u32 hits = g_hits[i].load(std::memory_order_relaxed);
    if (hits != 0) rows.push_back({i, g_nanos[i].load(std::memory_order_relaxed), hits});
  }
  return rows;
}

void reset_frame_profile() {
  for (auto& n : g_nanos) n.store(0, std::memory_order_relaxed);
  for (auto& h : g_hits) h.store(0, std::memory_order_relaxed);
}

std::weak_ordering stage_time_compare(const FrameProfileRow& a, const FrameProfileRow& b) { return b.nanos <=> a.nanos; }

void stage_time_order(std::vector<FrameProfileRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const FrameProfileRow& a, const FrameProfileRow& b) { return stage_time_compare(a, b) < 0; });
}

std::string frame_profile_text(std::string_view label) {
  if (!profiling_enabled()) return {};
  u64 sum = 0;
  for (const auto& n : g_nanos) sum += n.load(std::memory_order_relaxed);
  std::string out = fmt::format("\n--- {} ---\n", label);
  out += fmt::format("{:<20} {:>10} {:>8} {:>10} {:>6}\n", "lane", "total ms", "hits", "ms/hit", "%");
  std::vector<FrameProfileRow> rows = frame_profile_rows();
  stage_time_order(rows);
  const f64 sum_ms = static_cast<f64>(sum) / 1e6;
  for (const FrameProfileRow& r : rows) {
    const f64 ms = static_cast<f64>(r.nanos) / 1e6;
    const f64 share = sum == 0 ? 0.0 : 100.0 * static_cast<f64>(r.nanos) / static_cast<f64>(sum);
    out += fmt::format("{:<20} {:>10} {:>8} {:>10} {:>5}%\n", frame_stage_name(static_cast<FrameStage>(r.stage)),
                       fmt_fixed(ms, 1), r.hits, fmt_fixed(ms / static_cast<f64>(r.hits), 3), fmt_fixed(share, 1));
  }
  out += fmt::format("{:<20} {:>10}\n", "sum", fmt_fixed(sum_ms, 1));
  out += sim::tick_profile_report();
  reset_frame_profile();
  return out;
}

void print_frame_profile(std::string_view label) {
  const std::string text = frame_profile_text(label);
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace wq::game
