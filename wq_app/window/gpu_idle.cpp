#include "wq_app/window/gpu_idle.h"

#include <chrono>
#include <thread>

#include "wq_base/log.h"

namespace wq::app {

bool wait_gpu_idle(const render::gpu::Device& device) {
  using namespace std::chrono_literals;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (std::chrono::steady_clock::now() - start >= 10s) {
      log::warn("wq_app::window", "the GPU was still busy after 10 s");
      return false;
    }
    const auto t = std::chrono::steady_clock::now();
    auto done = device.poll_with_timeout(std::chrono::nanoseconds(100ms).count());
    if (!done) {
      log::warn("wq_app::window", "waiting for the GPU: {}", done.error().chained());
      return false;
    }
    if (*done) return true;
    // A poll that came back at once is not waited on again at once.
    if (std::chrono::steady_clock::now() - t < 1ms) std::this_thread::sleep_for(2ms);
  }
}

}  // namespace wq::app
