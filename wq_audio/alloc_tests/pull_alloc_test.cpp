// The device's pull makes no allocation: this binary's operator new counts the
// allocations made on the counting thread while the mixer pulls its voices.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "wq_audio/audio.h"
#include "wq_audio/mixer.h"
#include "wq_audio/voices.h"

namespace {
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
namespace {
// Freed out of line, where g++ does not pair it with the inlined new.
[[gnu::noinline]] void release(void* p) { std::free(p); }
}  // namespace
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using namespace wq::audio;

TEST(PullAllocations, EightVoicesThroughTheLimiterAndTheMeterAllocateNothing) {
  Mixer mixer(48'000, 2, std::make_shared<MeterShared>());
  auto buses = std::make_shared<BusRecord>();
  const Take loop = std::make_shared<const std::vector<float>>(build_tracks_loop(0));
  const Take once = std::make_shared<const std::vector<float>>(500, 0.25f);
  for (int i = 0; i < 8; ++i) {
    auto control = std::make_shared<VoiceControl>();
    control->gain.store(0.5f);
    // Half of them end during the pull and go back to the main thread's ring.
    mixer.add(std::make_unique<Voice>(i % 2 == 0 ? loop : once, i % 2 == 0 ? SoundClip::Tracks : SoundClip::Boom,
                                      buses, control, 0.0, 1.0));
  }
  std::vector<float> out(2 * 1024);
  counting = true;
  mixer.pull(out);
  mixer.pull(out);
  counting = false;
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(mixer.playing(), 4u);
  mixer.collect();
}

}  // namespace
