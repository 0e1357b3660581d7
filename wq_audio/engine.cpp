#include "wq_audio/engine.h"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

#include "wq_audio/music_slot.h"
#include "wq_base/log.h"
#include "wq_sim/prof.h"

namespace wq::audio {

namespace {

// The muted timing makes the clips from Crack on (the recorded apology and the
// charge are left out).
constexpr usize FIRST_MADE_CLIP = static_cast<usize>(SoundClip::Crack);

f64 seconds_between(Instant from, Instant to) { return std::chrono::duration<f64>(to - from).count(); }

bool catalogue_empty(const ClipCatalogue& c) {
  return std::ranges::all_of(c, [](const std::vector<Take>& list) { return list.empty(); });
}

// Drops the stream (its thread stops pulling) and then the mixer it pulled.
void close_output(AudioEngine& engine) {
  engine.output.reset();
  engine.mixer.reset();
}

}  // namespace

AudioEngine::~AudioEngine() { close_output(*this); }

void output_failed(std::atomic<u8>& failed, std::string_view error) {
  log::warn(LOG_AUDIO, "audio: the output device failed ({})", error);
  failed.store(1, RELAXED);
}

void device_removed(AudioEngine& engine, u32 device_id) {
  if (engine.output && engine.output->wired() && engine.output->device_id() == device_id)
    output_failed(*engine.device_failed, "the device was removed");
}

std::unique_ptr<OutputStream> open_output_device(OutputService& service, std::shared_ptr<std::atomic<u8>> failed,
                                                 bool quiet) {
  Result<std::unique_ptr<OutputStream>> stream = service.open_default(std::move(failed));
  if (!stream) {
    log::info(LOG_AUDIO,
              "audio: the default device would not open as asked ({}); trying the output service's own default way",
              stream.error().message());
    stream = service.open_fallback();
  }
  if (!stream) {
    if (quiet) log::debug(LOG_AUDIO, "audio: still no output device ({})", stream.error().message());
    else log::warn(LOG_AUDIO, "audio: no output device, sounds will be dropped ({})", stream.error().message());
    return nullptr;
  }
  const OutputGrant& g = (*stream)->grant();
  log::info(LOG_AUDIO, "audio: opened default output device, {} Hz, {} channels, {} samples, buffer {}", g.rate,
            g.channels, g.format, g.buffer);
  return std::move(*stream);
}

std::unique_ptr<Mixer> build_mixer_chain(OutputStream& output, std::shared_ptr<MeterShared> meter) {
  const OutputGrant& g = output.grant();
  auto mixer = std::make_unique<Mixer>(g.rate, g.channels, std::move(meter));
  Mixer* pulled = mixer.get();
  output.start([pulled](std::span<f32> out) { pulled->pull(out); });
  return mixer;
}

ClipCatalogue build_interface_takes(bool device_open) {
  const Instant started = std::chrono::steady_clock::now();
  ClipCatalogue catalogue = build_catalogue(device_open);
  if (device_open) {
    usize sounds = 0, takes = 0;
    for (const std::vector<Take>& list : catalogue) {
      sounds += list.empty() ? 0 : 1;
      takes += list.size();
    }
    log::info(LOG_AUDIO, "audio: {} sounds in {} takes made in {:.0f} ms", sounds, takes,
              seconds_between(started, std::chrono::steady_clock::now()) * 1000);
  } else if (sim::tick_profile_on()) {
    // Muted under the profiler (whose switch the tick profile follows): what
    // the takes of the interface clips would cost is timed once, and thrown away.
    const Instant timing = std::chrono::steady_clock::now();
    usize samples = 0;
    for (usize i = FIRST_MADE_CLIP; i < CLIP_COUNT; ++i)
      for (const Samples& take : build_clip_takes(static_cast<SoundClip>(i))) samples += take.size();
    log::info(LOG_AUDIO, "audio: {} sounds ({} samples) would take {:.0f} ms to make (muted, not kept)",
              CLIP_COUNT - FIRST_MADE_CLIP, samples, seconds_between(timing, std::chrono::steady_clock::now()) * 1000);
  }
  return catalogue;
}

AudioEngine start_audio(OutputService& service, bool hard_muted, Instant now) {
  AudioEngine engine;
  engine.service = &service;
  engine.hard_muted = hard_muted;
  if (!hard_muted) engine.output = open_output_device(service, engine.device_failed, false);
  if (engine.output) engine.mixer = build_mixer_chain(*engine.output, engine.meter);
  engine.clip_banks = build_interface_takes(engine.output != nullptr);
  engine.buses = std::make_shared<BusRecord>(hard_muted);
  engine.last_open_attempt = now;
  return engine;
}

void stop_keyed_voices(AudioEngine& engine) {
  std::map<VoiceKey, SharedControl> voices;
  std::swap(voices, *engine.keyed_voices.write());
  for (auto& [key, control] : voices) control->stop.store(1, RELAXED);
}

void reopen_output_device(AudioEngine& engine, Instant now) {
  stop_keyed_voices(engine);
  settle_music(engine, now);
  close_output(engine);
  engine.device_failed->store(0, RELAXED);
  engine.last_open_attempt = now;
  if (engine.service != nullptr)
    engine.output = open_output_device(*engine.service, engine.device_failed, engine.open_failed);
  if (engine.output) engine.mixer = build_mixer_chain(*engine.output, engine.meter);
  engine.report_since.reset();
  engine.open_failed = engine.output == nullptr;
  if (!engine.output) {
    engine.device_failed->store(1, RELAXED);
  } else if (catalogue_empty(engine.clip_banks)) {
    engine.clip_banks = build_interface_takes(true);
  }
  start_music_voice(engine, 0.03f, now);
}

void release_device(AudioEngine& engine) {
  if (engine.hard_muted || engine.let_go) return;
  stop_keyed_voices(engine);
  settle_music(engine);
  close_output(engine);
  engine.let_go = true;
  log::info(LOG_AUDIO, "audio: device let go of (in the background)");
}

void resume_audio(AudioEngine& engine, Instant now) {
  if (!engine.let_go) return;
  engine.let_go = false;
  reopen_output_device(engine, now);
}

bool check_output_device(AudioEngine& engine, Instant now) {
  if (engine.device_failed->load(RELAXED) != 0 && !engine.hard_muted && !engine.let_go) {
    const bool too_soon = engine.last_open_attempt && seconds_between(*engine.last_open_attempt, now) < 1.0;
    if (!too_soon) {
      if (!engine.open_failed) log::info(LOG_AUDIO, "audio: the output device failed; opening it again");
      reopen_output_device(engine, now);
    }
  }
  if (!engine.output) {
    engine.report_since.reset();
    return false;
  }
  if (!engine.report_since) {
    engine.report_since = now;
    engine.meter->samples.store(0, RELAXED);
    engine.meter->peak.store(0, RELAXED);
    engine.reports = 0;
    return true;
  }
  const f64 window = engine.reports == 0 ? 2.0 : 60.0;
  const f64 elapsed = seconds_between(*engine.report_since, now);
  if (elapsed < window) return true;
  const u64 samples = engine.meter->samples.exchange(0, RELAXED);
  const f32 peak = std::bit_cast<f32>(engine.meter->peak.exchange(0, RELAXED));
  const u32 plays = std::exchange(engine.plays_started, 0);
  const OutputGrant& g = engine.output->grant();
  if (samples == 0) {
    log::warn(LOG_AUDIO, "audio: the device took nothing in {:.1f} s: its callback is not running", elapsed);
  } else {
    const f64 frames_a_second = static_cast<f64>(samples) / std::max<f64>(g.channels, 1) / elapsed;
    log::debug(LOG_AUDIO,
               "audio: the device took {} samples in {:.1f} s ({:.0f} frames a second of its {} Hz, the callback "
               "running), loudest {:.3f}{}; {} sounds started, volume {:.2f}{}",
               samples, elapsed, frames_a_second, g.rate, peak, peak == 0 ? " (silence)" : "", plays,
               engine.buses->master.load(RELAXED), engine.buses->mute.load(RELAXED) != 0 ? ", muted in Settings" : "");
  }
  ++engine.reports;
  engine.report_since = now;
  return true;
}

}  // namespace wq::audio
