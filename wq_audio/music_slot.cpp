#include "wq_audio/music_slot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "wq_audio/engine.h"
#include "wq_audio/music_file.h"
#include "wq_audio/music_pieces.h"
#include "wq_audio/music_render.h"
#include "wq_base/log.h"

namespace wq::audio {

namespace {

namespace fs = std::filesystem;
constexpr u32 SWITCH_FADE_FRAMES = 22050;

SharedPcm finished_render(const AudioEngine& engine, std::string_view name) {
  const auto renders = engine.music_renders.read();
  const auto found = renders->find(name);
  return found == renders->end() ? nullptr : found->second->get();
}

u64 frames_of(f64 seconds) {
  const f64 f = std::round(std::max(0.0, seconds) * 44100);
  if (!(f > 0)) return 0;
  return f >= 1.8e19 ? std::numeric_limits<u64>::max() : static_cast<u64>(f);
}

// The player's own file from the cursor's place: seeked there when the file
// can seek, else read up to it.
void start_file_voice(AudioEngine& engine, MusicSlot& slot, u32 fade_frames) {
  const std::string& path = *slot.path;
  const auto stopped = [&](std::string_view why) {
    log::warn(LOG_AUDIO, "music: {} stopped ({})", path, why);
    slot.cursor->finished.store(1, std::memory_order_relaxed);
  };
  auto probed = probe_music_file(path);
  if (!probed) return stopped(probed.error().message());
  auto decoder = open_music_decoder(path);
  if (!decoder) return stopped(decoder.error().message());
  if ((*decoder)->channels() > 2) return stopped(fmt::format("{} channels", (*decoder)->channels()));
  const u64 p = slot.cursor->position.load(std::memory_order_relaxed);
  const u64 rate = (*decoder)->rate();
  u64 played = 0;
  if (p > 0) {
    const u64 frame = static_cast<u64>(std::llround(static_cast<f64>(p) / 44100 * static_cast<f64>(rate)));
    if ((*decoder)->seek(frame)) {
      played = frame;
    } else {
      played = rate * p / 44100;
      if (rate * p >= 44100) {
        f32 dropped = 0;
        for (u64 n = played * (*decoder)->channels(); n > 0 && (*decoder)->read(dropped); --n) {
        }
      }
    }
  }
  slot.cursor->generation.fetch_add(1, std::memory_order_relaxed);
  slot.cursor->position.store(p, std::memory_order_relaxed);
  slot.paused_at.reset();
  engine.mixer->add(std::make_unique<StreamVoice>(std::move(*decoder), slot.cursor, engine.buses, fade_frames, played));
}

}  // namespace

bool play_music(AudioEngine& engine, const MusicRequest& request, f32 fade_in_seconds,
                std::chrono::steady_clock::time_point now) {
  auto slot = std::make_shared<MusicSlot>();
  if (request.kind == MusicRequest::Kind::Piece) {
    const std::string_view name = request.text;
    SharedPcm pcm = finished_render(engine, name);
    const std::optional<Score> score = score_by_name(name);
    if (!score) {
      log::warn(LOG_AUDIO, "music: no piece called {}", name);
      return false;
    }
    slot->length = pcm ? pcm->size() / 2 : frames_of(score_length(*score));
    if (engine.mixer && !pcm) {
      log::info(LOG_AUDIO, "music: {} is not rendered yet; nothing plays", name);
      return false;
    }
    slot->name = request.text;
    slot->pcm = std::move(pcm);
  } else {
    auto probed = probe_music_file(request.text);
    if (!probed) {
      log::warn(LOG_AUDIO, "music: {} cannot be played ({})", request.text, probed.error().message());
      return false;
    }
    slot->length = probed->has_length ? frames_of(probed->length) : std::numeric_limits<u64>::max();
    slot->name = fs::path(request.text).string();
    slot->path = request.text;
  }
  const bool replaced = engine.music != nullptr;
  if (replaced) engine.music->cursor->fade_out_frames.store(SWITCH_FADE_FRAMES, std::memory_order_relaxed);
  engine.music.reset();
  if (engine.plays_started < std::numeric_limits<u32>::max()) ++engine.plays_started;
  engine.music = std::move(slot);
  start_music_voice(engine, replaced ? std::max(fade_in_seconds, 0.5f) : fade_in_seconds, now);
  return true;
}

void stop_music(AudioEngine& engine, f32 fade_out_seconds) {
  if (!engine.music) return;
  const f64 frames = std::round(static_cast<f64>(std::max(fade_out_seconds, 0.0f)) * 44100);
  const u32 fade = static_cast<u32>(std::clamp(frames, 1.0, 4294967295.0));
  engine.music->cursor->fade_out_frames.store(fade, std::memory_order_relaxed);
  engine.music.reset();
}

void start_music_voice(AudioEngine& engine, f32 fade_in_seconds, std::chrono::steady_clock::time_point now) {
  MusicSlot* slot = engine.music.get();
  if (slot == nullptr || slot->cursor->finished.load(std::memory_order_relaxed) != 0) return;
  const f64 frames = static_cast<f64>(fade_in_seconds) * 44100;
  const u32 fade_frames = fade_in_seconds > 0 ? static_cast<u32>(std::clamp(std::round(frames), 1.0, 4294967295.0)) : 0;
  if (slot->path && engine.mixer) {
    start_file_voice(engine, *slot, fade_frames);
    return;
  }
  SharedPcm pcm = slot->pcm ? slot->pcm : finished_render(engine, slot->name);
  if (engine.mixer && pcm) {
    slot->cursor->generation.fetch_add(1, std::memory_order_relaxed);
    const u64 position = slot->cursor->position.load(std::memory_order_relaxed);
    slot->paused_at.reset();
    engine.mixer->add(std::make_unique<MusicVoice>(std::move(pcm), slot->cursor, engine.buses, position, fade_frames));
    return;
  }
  if (engine.let_go || slot->paused_at) return;
  slot->paused_at = now;
  slot->paused_position = slot->cursor->position.load(std::memory_order_relaxed);
}

void settle_music(AudioEngine& engine, std::chrono::steady_clock::time_point now) {
  MusicSlot* slot = engine.music.get();
  if (slot == nullptr) return;
  u64 settled = 0;
  if (slot->paused_at) {
    const f64 seconds = std::chrono::duration<f64>(now - *slot->paused_at).count();
    const u64 kept = static_cast<u64>(std::floor(std::max(0.0, seconds) * 44100));
    settled = std::min(slot->paused_position + kept, slot->length);
  } else {
    settled = std::min(slot->cursor->position.load(std::memory_order_relaxed), slot->length);
  }
  slot->paused_at.reset();
  slot->cursor->position.store(settled, std::memory_order_relaxed);
  slot->cursor->generation.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace wq::audio
