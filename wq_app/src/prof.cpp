#include "wq_app/prof.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "wq_sim/prof.h"

namespace wq::app {
namespace {

std::atomic<bool> g_decided{false};
std::atomic<bool> g_on{false};
std::mutex g_deciding;

}  // namespace

bool profiling_enabled() {
  if (g_decided.load(std::memory_order_acquire)) return g_on.load(std::memory_order_relaxed);
  std::lock_guard lock(g_deciding);
  if (!g_decided.load(std::memory_order_relaxed)) {
    const char* v = std::getenv("JX_PROF");
    bool on = v != nullptr && std::string_view(v) != "0";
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

}  // namespace wq::app
