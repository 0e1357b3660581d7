#include "wq_audio/music_render.h"

#include <pthread.h>

#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

#include "wq_audio/engine.h"
#include "wq_audio/music_pieces.h"
#include "wq_audio/music_player.h"
#include "wq_base/log.h"

namespace wq::audio {

namespace {
}  // namespace

bool RenderSlot::fill(SharedPcm pcm) {
  if (claimed_.exchange(true, std::memory_order_acq_rel)) return false;
  pcm_ = std::move(pcm);
  filled_.store(true, std::memory_order_release);
  return true;
}

SharedPcm RenderSlot::get() const {
  if (!filled_.load(std::memory_order_acquire)) return nullptr;
  return pcm_;
}

SharedPcm samples_to_pcm16(std::span<const f32> samples) {
  auto out = std::make_shared<std::vector<i16>>(samples.size());
  for (usize i = 0; i < samples.size(); ++i) {
    const f32 x = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
    const f32 v = std::clamp(std::round(x * 32767.0f), -32768.0f, 32767.0f);
    (*out)[i] = static_cast<i16>(v);
  }
  return out;
}

void music_render_thread(Score score, std::shared_ptr<RenderSlot> slot) {
  const auto began = std::chrono::steady_clock::now();
  SharedPcm pcm;
  {
    const std::vector<f32> samples = play_score(score);
    pcm = samples_to_pcm16(samples);
  }
  if (log::enabled(log::Level::Info, LOG_AUDIO)) {
    const f64 ms = std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - began).count();
    log::info(LOG_AUDIO, "music: {} rendered, {:.1f} s in {:.0f} ms", score.name,
              static_cast<f64>(pcm->size()) / 2 / 44100, ms);
  }
  slot->fill(std::move(pcm));
}

bool start_music_render(AudioEngine& engine, std::string_view name) {
  std::optional<Score> score = score_by_name(name);
  if (!score) {
    log::warn(LOG_AUDIO, "music: no piece called {}", name);
    return false;
  }
  if (engine.hard_muted) return true;
  const auto renders = engine.music_renders.write();
  if (renders->find(name) != renders->end()) return true;
  auto slot = std::make_shared<RenderSlot>();
  const auto entry = renders->emplace(std::string(name), slot).first;
  // Detached on purpose: nobody waits for a render, and one that outlives the
  // engine fills a slot nobody reads any more.
  try {
    std::thread([score = std::move(*score), slot = std::move(slot)]() mutable {
      pthread_setname_np(pthread_self(), "music");
      music_render_thread(std::move(score), std::move(slot));
    }).detach();
  } catch (const std::system_error& e) {
    log::warn(LOG_AUDIO, "music: no thread to render {} on ({})", name, e.code().message());
    renders->erase(entry);
  }
  return true;
}

}  // namespace wq::audio
