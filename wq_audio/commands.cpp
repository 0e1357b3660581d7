#include "wq_audio/commands.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "wq_base/files.h"

namespace wq::audio {

namespace {

constexpr usize TRACE_BUFFER = 8192;

// A value with a fixed count of decimals; NaN and the infinities by name.
std::string fixed(f32 v, int decimals) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return fmt::format("{:.{}f}", v, decimals);
}

std::string voice_text(const VoiceKey& key) {
  switch (key.kind) {
    case VoiceKey::Kind::Charge:
    case VoiceKey::Kind::Tracks: return fmt::format("hull#{}", key.id);
    case VoiceKey::Kind::NukeWhine: return fmt::format("nuke#{}", key.id);
    case VoiceKey::Kind::Clip: return "";
  }
  return "";
}

std::string_view key_name(const VoiceKey& key) {
  switch (key.kind) {
    case VoiceKey::Kind::Charge: return "charge";
    case VoiceKey::Kind::Tracks: return "tracks";
    case VoiceKey::Kind::NukeWhine: return "nuke_whine";
    case VoiceKey::Kind::Clip: return clip_file_name(key.clip);
  }
  return "";
}

// Takes the key's control out of the map and raises its flag.
void release_key(AudioEngine& engine, const VoiceKey& key, bool power_down) {
  const auto voices = engine.keyed_voices.write();
  const auto it = voices->find(key);
  if (it == voices->end()) return;
  (power_down ? it->second->power_down : it->second->stop).store(1, RELAXED);
  voices->erase(it);
}

std::unique_ptr<Source> make_voice(AudioEngine& engine, const sound::Play& play, const SharedControl& control) {
  if (play.clip == SoundClip::Charge) return std::make_unique<ChargeVoice>(engine.buses, control, play.from);
  Take take;
  f64 step = play_rate(play.rate);
  if (play.clip == SoundClip::Tracks && play.key && play.key->kind == VoiceKey::Kind::Tracks) {
    const auto cache = engine.tracks_cache.write();
    Take& cached = (*cache)[play.key->id];
    if (!cached) cached = std::make_shared<const std::vector<f32>>(build_tracks_loop(hull_detune(play.key->id)));
    take = cached;
    step = 1.0;
  } else {
    const std::vector<Take>& takes = engine.clip_banks[static_cast<usize>(play.clip)];
    if (takes.empty()) return nullptr;
    take = takes[play.take % takes.size()];
  }
  const f64 position = start_position(play.from, take->size());
  return std::make_unique<Voice>(std::move(take), play.clip, engine.buses, control, position, step);
}

void apply_play(AudioEngine& engine, const sound::Play& play) {
  if (play.key) release_key(engine, *play.key, false);
  if (!engine.mixer) return;
  if (engine.plays_started != UINT32_MAX) ++engine.plays_started;
  auto control = std::make_shared<VoiceControl>();
  control->gain.store(play.gain, RELAXED);
  control->pan.store(play.pan, RELAXED);
  control->muffled.store(play.muffled ? 1 : 0, RELAXED);
  std::unique_ptr<Source> voice = make_voice(engine, play, control);
  if (!voice) return;
  // A mixer that is full loses the sound.
  (void)engine.mixer->add(std::move(voice));
  if (play.key) (*engine.keyed_voices.write())[*play.key] = std::move(control);
}

}  // namespace

AudioTrace::~AudioTrace() {
  if (file_ == nullptr) return;
  flush();
  std::fclose(file_);
}

void AudioTrace::line(std::string_view text) {
  if (error_ != 0) return;
  buffer_.append(text);
  buffer_.push_back('\n');
  if (buffer_.size() >= TRACE_BUFFER) flush();
}

void AudioTrace::flush() {
  if (buffer_.empty() || file_ == nullptr) return;
  if (error_ == 0 &&
      (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0))
    error_ = errno != 0 ? errno : EIO;
  buffer_.clear();
}

Result<void> AudioTrace::finish() {
  if (file_ == nullptr) return {};
  flush();
  std::FILE* f = std::exchange(file_, nullptr);
  if (std::fclose(f) != 0 && error_ == 0) error_ = errno != 0 ? errno : EIO;
  if (error_ != 0)
    return tl::unexpected(Error(system_sentence(error_)).context(fmt::format("writing the sound log {}", path_.string())));
  return {};
}

std::string sound_command_line(const SoundCommand& c) {
  std::string s = fmt::format("t{}", c.tick);
  if (const auto* p = std::get_if<sound::Play>(&c.verb)) {
    s += fmt::format(" play {} {} pan{}", clip_file_name(p->clip), fixed(p->gain, 2), fixed(p->pan, 2));
    if (!(p->rate == 1.0f) || p->take != 0) s += fmt::format(" x{} v{}", fixed(p->rate, 2), p->take);
    if (p->muffled) s += " muffled";
    if (p->key) s += " " + voice_text(*p->key);
    if (p->from > 0) s += fmt::format(" from {}s", fixed(p->from, 1));
  } else if (const auto* g = std::get_if<sound::Gain>(&c.verb)) {
    s += fmt::format(" gain {} {} pan{}", key_name(g->key), fixed(g->gain, 2), fixed(g->pan, 2));
    if (g->muffled) s += " muffled";
    s += " " + voice_text(g->key);
    return s;
  } else if (const auto* st = std::get_if<sound::Stop>(&c.verb)) {
    s += fmt::format(" stop {} - {}", key_name(st->key), voice_text(st->key));
    if (st->style == 1) s += " power-down";
    return s;
  } else if (const auto* d = std::get_if<sound::Drop>(&c.verb)) {
    s += fmt::format(" drop {} {} ({})", clip_file_name(d->clip), fixed(d->gain, 2), d->reason);
  }
  if (!c.note.empty()) s += " " + c.note;
  return s;
}

f32 hull_detune(u32 hull) {
  const u32 x = xorshift32((hull * 0x9E3779B9u) ^ 0xC2B2AE35u);
  return static_cast<f32>(x) * 2.3283064365386963e-10f * 0.06f - 0.03f;
}

Result<void> write_audio_trace_header(AudioEngine& engine, const std::filesystem::path& path) {
  engine.trace.reset();
  std::FILE* file = WQ_TRY(with_context(open_output_file(path), fmt::format("creating the sound log {}", path.string())));
  engine.trace = std::make_unique<AudioTrace>(file, path);
  engine.trace->line("# tick verb clip gain [voice] [note]");
  return {};
}

Result<void> finish_audio_trace(AudioEngine& engine) {
  if (!engine.trace) return {};
  Result<void> done = engine.trace->finish();
  engine.trace.reset();
  return done;
}

void apply_sound_commands(AudioEngine& engine, const std::vector<SoundCommand>& commands) {
  if (commands.empty()) return;
  if (engine.trace) {
    for (const SoundCommand& c : commands) engine.trace->line(sound_command_line(c));
    engine.trace->flush();
  }
  if (engine.mixer) engine.mixer->collect();
  for (const SoundCommand& c : commands) {
    if (const auto* play = std::get_if<sound::Play>(&c.verb)) {
      apply_play(engine, *play);
    } else if (const auto* g = std::get_if<sound::Gain>(&c.verb)) {
      const auto voices = engine.keyed_voices.read();
      if (const auto it = voices->find(g->key); it != voices->end()) {
        it->second->gain.store(g->gain, RELAXED);
        it->second->pan.store(g->pan, RELAXED);
        it->second->muffled.store(g->muffled ? 1 : 0, RELAXED);
      }
    } else if (const auto* st = std::get_if<sound::Stop>(&c.verb)) {
      release_key(engine, st->key, st->style == 1);
    }
  }
}

}  // namespace wq::audio
