// SDL2's audio output behind the engine's output service.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "wq_audio/engine.h"
#include "wq_base/log.h"

namespace wq::audio {

namespace {

std::string_view format_word(SDL_AudioFormat f) {
  switch (f) {
    case AUDIO_F32SYS: return "f32";
    case AUDIO_S16SYS: return "s16";
    case AUDIO_S32SYS: return "s32";
    case AUDIO_U16SYS: return "u16";
    case AUDIO_S8: return "s8";
    case AUDIO_U8: return "u8";
    default: return "other";
  }
}

class SdlStream final : public OutputStream {
 public:
  SdlStream() = default;
  SdlStream(const SdlStream&) = delete;
  SdlStream& operator=(const SdlStream&) = delete;
  ~SdlStream() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
  }
  // Opens the default device with `want`; `changes` as SDL takes them.
  Result<void> open(SDL_AudioSpec want, int changes) {
    want.callback = &SdlStream::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
    if (device_ == 0) return fail(SDL_GetError());
    format_ = have.format;
    grant_ = OutputGrant{.rate = static_cast<u32>(have.freq), .channels = static_cast<u16>(std::max<int>(have.channels, 1)),
                         .format = std::string(format_word(have.format)), .buffer = fmt::format("{} frames", have.samples)};
    // The float frames of one pull, made before the device runs.
    floats_.assign(static_cast<usize>(std::max<int>(have.samples, 256)) * grant_.channels, 0.0f);
    return {};
  }
  const OutputGrant& grant() const override { return grant_; }
  u32 device_id() const override { return device_; }
  bool wired() const override { return wired_; }
  void wire() { wired_ = true; }
  void start(std::function<void(std::span<f32>)> pull) override {
    SDL_LockAudioDevice(device_);
    pull_ = std::move(pull);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
  }

 private:
  static void callback(void* user, Uint8* stream, int len) { static_cast<SdlStream*>(user)->fill(stream, len); }

  template <class T>
  static void write_as(Uint8* at, std::span<const f32> from, f32 scale, f32 offset) {
    auto* out = reinterpret_cast<T*>(at);
    for (usize i = 0; i < from.size(); ++i)
      out[i] = static_cast<T>(std::clamp(from[i], -1.0f, 1.0f) * scale + offset);
  }

  void fill(Uint8* stream, int len) {
    const usize bytes_per_sample = SDL_AUDIO_BITSIZE(format_) / 8;
    usize samples = static_cast<usize>(len) / bytes_per_sample;
    while (samples > 0) {
      const usize chunk = std::min(samples, floats_.size() - floats_.size() % grant_.channels);
      const std::span<f32> part(floats_.data(), chunk);
      if (pull_) pull_(part);
      else std::fill(part.begin(), part.end(), 0.0f);
      switch (format_) {
        case AUDIO_F32SYS: std::memcpy(stream, part.data(), chunk * sizeof(f32)); break;
        case AUDIO_S16SYS: write_as<i16>(stream, part, 32767.0f, 0); break;
        case AUDIO_S32SYS: write_as<i32>(stream, part, 2147483520.0f, 0); break;
        case AUDIO_U16SYS: write_as<u16>(stream, part, 32767.0f, 32768.0f); break;
        case AUDIO_S8: write_as<i8>(stream, part, 127.0f, 0); break;
        case AUDIO_U8: write_as<u8>(stream, part, 127.0f, 128.0f); break;
        default: std::memset(stream, 0, chunk * bytes_per_sample); break;
      }
      stream += chunk * bytes_per_sample;
      samples -= chunk;
    }
  }

  SDL_AudioDeviceID device_ = 0;
  bool wired_ = false;
  SDL_AudioFormat format_ = AUDIO_F32SYS;
  OutputGrant grant_;
  std::vector<f32> floats_;
  std::function<void(std::span<f32>)> pull_;
};

class SdlService final : public OutputService {
 public:
  ~SdlService() override {
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  Result<std::unique_ptr<OutputStream>> open_default(std::shared_ptr<std::atomic<u8>> /*failed*/) override {
    WQ_CHECK(start());
    SDL_AudioSpec spec{};
    char* name = nullptr;
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) != 0) return fail(SDL_GetError());
    SDL_free(name);
    spec.format = AUDIO_F32SYS;
    auto stream = std::make_unique<SdlStream>();
    WQ_CHECK(stream->open(spec, SDL_AUDIO_ALLOW_ANY_CHANGE));
    // SDL has no error callback: the window hands the device's removal to
    // `device_removed`, which reads this mark.
    stream->wire();
    return std::unique_ptr<OutputStream>(std::move(stream));
  }
  Result<std::unique_ptr<OutputStream>> open_fallback() override {
    WQ_CHECK(start());
    SDL_AudioSpec spec{};
    spec.freq = static_cast<int>(SAMPLE_RATE);
    spec.format = AUDIO_F32SYS;
    spec.channels = 2;
    spec.samples = 1024;
    auto stream = std::make_unique<SdlStream>();
    WQ_CHECK(stream->open(spec, 0));
    return std::unique_ptr<OutputStream>(std::move(stream));
  }

 private:
  Result<void> start() {
    if (started_) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    started_ = true;
    return {};
  }
  bool started_ = false;
};

}  // namespace

std::unique_ptr<OutputService> sdl_output_service() { return std::make_unique<SdlService>(); }

}  // namespace wq::audio
