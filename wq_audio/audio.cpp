#include "wq_audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <sndfile.h>

#include "wq_audio/uisynth.h"
#include "wq_base/log.h"

// The recording, embedded by the assembler (see CMakeLists.txt).
extern "C" const wq::u8 wq_excuse_me_wav[];
extern "C" const wq::u8 wq_excuse_me_wav_end[];

namespace wq::audio {

namespace {


// All generator arithmetic is single precision.
constexpr f32 DT = 1.0f / 44100.0f;
constexpr f32 TWO_PI = 6.28318530717958647692f;
constexpr f32 PI_F = 3.14159265358979323846f;

f32 time_at(usize n) { return static_cast<f32>(n) * DT; }

// A 32-bit xorshift register and its sample in [-1, 1].
struct Noise {
  u32 x;
  f32 step() {
    x = xorshift32(x);
    return static_cast<f32>(x) * 2.3283064365386963e-10f * 2.0f - 1.0f;
  }
};

// A phase that advances by a frequency each sample, kept within one turn.
struct Phase {
  f32 phi = 0;
  f32 advance(f32 f) {
    phi = std::fmod(phi + f * TWO_PI * DT, TWO_PI);
    return phi;
  }
};

f32 decay(f32 t, f32 tau) { return std::exp(-t / tau); }
f32 ramp(f32 t, f32 length) { return std::min(t / length, 1.0f); }
f32 partial(f32 f, f32 t) { return std::sin(TWO_PI * f * t); }

// A note window with linear ramps of `ramp_len` samples at both ends.
f32 note_window(f32 pos, f32 len, f32 ramp_len) { return std::min({pos / ramp_len, 1.0f, (len - pos) / ramp_len}); }

f32 harmonics(f32 f, f32 s) {
  return 0.8f * std::sin(TWO_PI * f * s) + 0.16f * std::sin(TWO_PI * (2 * f) * s) +
         0.04f * std::sin(TWO_PI * (3 * f) * s);
}
f32 pluck_note(f32 f, f32 tau, f32 s) {
  if (s < 0) return 0;
  return std::min(s / 0.008f, 1.0f) * std::exp(-s / tau) * harmonics(f, s);
}
f32 strike_note(f32 f, f32 s) {
  if (s < 0) return 0;
  return std::min(s / 0.003f, 1.0f) * std::exp(-s / 0.07f) * harmonics(f, s) +
         0.3f * std::min(s / 0.002f, 1.0f) * std::exp(-s / 0.03f) * harmonics(2.76f * f, s);
}

// Renders `len` samples of `one`, called with the sample index and its time.
template <class F>
Samples render(usize len, F&& one) {
  Samples y(len);
  for (usize n = 0; n < len; ++n) y[n] = one(n, time_at(n));
  return y;
}

Samples crack() {
  Noise noise{clip_seed(SoundClip::Crack)};
  f32 lp = 0;
  Phase p;
  return render(13'230, [&](usize, f32 t) {
    lp = lp + (noise.step() - lp) * 0.06f;
    const f32 phi = p.advance(90 - 45 * t / 0.3f);
    return decay(t, 0.07f) * 1.6f * lp + decay(t, 0.09f) * std::sin(phi);
  });
}

Samples built() {
  Noise noise{0xB1117001u};
  f32 lp = 0;
  Phase p;
  return render(11'025, [&](usize, f32 t) {
    const f32 phi = p.advance(55 + 55 * decay(t, 0.05f));
    lp = lp + (noise.step() - lp) * 0.04f;
    return decay(t, 0.07f) * std::sin(phi) + decay(t, 0.03f) * 1.2f * lp;
  });
}

Samples thud() {
  Noise noise{clip_seed(SoundClip::Thud)};
  f32 lp = 0;
  Phase p;
  return render(8'820, [&](usize, f32 t) {
    lp = lp + (noise.step() - lp) * 0.1f;
    const f32 phi = p.advance(70);
    return decay(t, 0.05f) * 0.9f * lp + decay(t, 0.07f) * 0.8f * std::sin(phi);
  });
}

Samples boom() {
  Noise noise{clip_seed(SoundClip::Boom)};
  Phase p;
  f32 a = 0, b = 0;
  return render(30'870, [&](usize, f32 t) {
    const f32 phi = p.advance(75 - 30 * std::min(4 * t, 1.0f));
    a = a + (std::sin(phi) - a) * 0.02253824f;
    b = b + (noise.step() - b) * 0.03085852f;
    return ramp(t, 0.03f) * (1.8f * a * decay(t, 0.18f) + 0.9f * b * decay(t, 0.3f));
  });
}

Samples nuke_thump() {
  Noise noise{clip_seed(SoundClip::NukeThump)};
  Phase p;
  f32 a1 = 0, a2 = 0, b = 0;
  return render(66'150, [&](usize, f32 t) {
    const f32 phi = p.advance(60 - 25 * std::min(t / 0.4f, 1.0f));
    a1 = a1 + (std::sin(phi) - a1) * 0.0169518f;
    a2 = a2 + (a1 - a2) * 0.0169518f;
    b = b + (noise.step() - b) * 0.01274097f;
    return 2.2f * a2 * decay(t, 0.35f) + 0.7f * b * decay(t, 0.9f);
  });
}

Samples post_shell() {
  Noise noise{0x51E11A11u};
  f32 lp = 0;
  Phase p;
  return render(13'230, [&](usize, f32 t) {
    const f32 k = 0.05f + 0.55f * decay(t, 0.02f);
    lp = lp + (noise.step() - lp) * k;
    const f32 phi = p.advance(140 - 60 * std::min(t / 0.06f, 1.0f));
    return ramp(t, 0.002f) * (1.1f * lp * decay(t, 0.04f) + 0.9f * decay(t, 0.06f) * std::sin(phi));
  });
}

Samples sam_burst() {
  Noise first{clip_seed(SoundClip::SamBurst)}, second{0x5A4DB125u};
  Phase p;
  f32 lp = 0, c = 0;
  return render(26'460, [&](usize, f32 t) {
    const f32 phi = p.advance(150 - 65 * std::min(t / 0.08f, 1.0f));
    lp = lp + (first.step() - lp) * 0.22f;
    const f32 q = t >= 0.03f ? 0.004f * decay(t, 0.18f) : 0.0f;
    const f32 u = 0.5f * second.step() + 0.5f;
    f32 k = 0;
    if (q > u) k = second.step() >= 0 ? 1.0f : -1.0f;
    c = c + (k - c) * 0.35f;
    return ramp(t, 0.004f) * (decay(t, 0.07f) * std::sin(phi) + 0.9f * decay(t, 0.05f) * lp + 0.5f * c);
  });
}

Samples splash() {
  Noise noise{clip_seed(SoundClip::Splash)};
  f32 lp = 0;
  return render(35'280, [&](usize, f32 t) {
    lp = lp + (noise.step() - lp) * 0.05f;
    return ramp(t, 0.2f) * decay(t, 0.45f) * lp;
  });
}

Samples nuke_whoosh() {
  Noise noise{clip_seed(SoundClip::NukeWhoosh)};
  f32 lp = 0;
  Phase p;
  return render(48'510, [&](usize, f32 t) {
    const f32 r = std::min(t / 1.1f, 1.0f);
    lp = lp + (noise.step() - lp) * (0.04f + 0.3f * r);
    const f32 phi = p.advance(70 + 90 * t / 1.1f);
    return ramp(t, 0.15f) * decay(t, 0.6f) * (0.35f * std::sin(phi) + 0.8f * lp);
  });
}

Samples sam_launch() {
  Noise noise{clip_seed(SoundClip::SamLaunch)};
  f32 lp = 0;
  Phase p;
  return render(19'845, [&](usize, f32 t) {
    lp = lp + (noise.step() - lp) * (0.1f + 0.3f * std::min(t / 0.12f, 1.0f));
    const f32 phi = p.advance(320 + 440 * std::min(t / 0.2f, 1.0f));
    return ramp(t, 0.006f) * (decay(t, 0.14f) * lp + 0.18f * decay(t, 0.1f) * std::sin(phi));
  });
}

Samples crackling_static() {
  Noise noise{0x57A71C00u};
  constexpr f32 D = 1.2f;
  f32 a1 = 0, a2 = 0, b = 0;
  return render(52'920, [&](usize, f32 t) {
    const f32 p = 0.0016f * (1 - t / D);
    const f32 u = std::abs(noise.step());
    const f32 impulse = p > u ? 6 * noise.step() : 0.0f;
    a1 = a1 + (impulse - a1) * 0.2996602f;
    a2 = a2 + (a1 - a2) * 0.2996602f;
    b = b + (noise.step() - b) * 0.05f;
    const f32 fade = std::min(std::max(2 * (D - t), 0.0f), 1.0f);
    return ramp(t, 0.05f) * (1.5f * a2 + (1 - t / D) * 0.35f * b) * fade;
  });
}

Samples klaxon(bool rising) {
  constexpr usize P = 11'025;
  Phase p;
  return render(33'075, [&](usize n, f32) {
    const usize k = n / P;
    const f32 m = static_cast<f32>(rising ? k : 2 - k);
    const f32 phi = p.advance(m * 114 * 0.5f + 440);
    return note_window(static_cast<f32>(n % P), P, 882) * (std::sin(phi) + 0.25f * std::sin(3 * phi));
  });
}

Samples nuke_klaxon() {
  constexpr usize P = 22'050;
  Phase p;
  return render(88'200, [&](usize n, f32) {
    const f32 phi = p.advance((n / P) % 2 == 0 ? 261.6f : 329.6f);
    return note_window(static_cast<f32>(n % P), P, 1'323) * (std::sin(phi) + 0.25f * std::sin(3 * phi));
  });
}

Samples chime() {
  return render(13'230, [](usize, f32 t) {
    constexpr f32 A = 0.02f, D = 0.2f;
    const f32 env = t < A ? t / A : std::exp(-(t - A) / D);
    return env * (0.6f * partial(660, t) + 0.4f * partial(990, t));
  });
}

Samples horn() {
  f32 phi1 = 0, phi2 = 0;
  return render(48'510, [&](usize, f32 t) {
    const f32 v = 1 + 0.003f * std::sin(TWO_PI * 5 * t);
    phi1 = std::fmod(phi1 + v * 146.83f * TWO_PI * DT, TWO_PI);
    phi2 = std::fmod(phi2 + v * 185.0f * TWO_PI * DT, TWO_PI);
    return (std::sin(phi1) + std::sin(phi2)) + 0.25f * (std::sin(2 * phi1) + std::sin(2 * phi2)) +
           (std::sin(3 * phi1) + std::sin(3 * phi2)) / 9;
  });
}

Samples groan() {
  Phase p;
  return render(35'280, [&](usize, f32 t) {
    const f32 phi = p.advance(90 - 40 * t / 0.8f + 3 * std::sin(TWO_PI * 4 * t));
    return std::sin(phi) + 0.3f * std::sin(2 * phi);
  });
}

Samples nuke_whine() {
  Phase p;
  return render(48'510, [&](usize n, f32) {
    const f32 tm = static_cast<f32>(n % 44'100) * DT;
    const f32 phi = p.advance(640 + 60 * std::sin(TWO_PI * 2 * tm));
    return std::sin(phi) + 0.12f * std::sin(2 * phi);
  });
}

Samples alarm(usize beeps) {
  constexpr usize PERIOD = 7'938, BEEP = 4'851;
  return render(PERIOD * beeps, [](usize n, f32 t) {
    const usize pos = n % PERIOD;
    if (pos >= BEEP) return 0.0f;
    return note_window(static_cast<f32>(pos), BEEP, 441) * (0.92f * partial(988, t) + 0.08f * partial(1976, t));
  });
}

Samples fuse_beep() {
  constexpr usize BEEP = 5'292;
  f32 lp = 0;
  return render(6'615, [&](usize n, f32 t) {
    if (n >= BEEP) return 0.0f;
    const f32 s = 0.9f * partial(1320, t) + 0.1f * partial(2640, t);
    lp = lp + (s - lp) * 0.5746552f;
    return note_window(static_cast<f32>(n), BEEP, 353) * lp;
  });
}

Samples research_start() {
  return render(13'230, [](usize, f32 t) {
    return pluck_note(523.25f, 0.07f, t) + 0.9f * pluck_note(783.99f, 0.09f, t - 0.09f);
  });
}

Samples research_done() {
  return render(30'870, [](usize, f32 t) {
    return pluck_note(523.25f, 0.16f, t) + 0.9f * pluck_note(659.25f, 0.16f, t - 0.1f) +
           0.8f * pluck_note(783.99f, 0.18f, t - 0.2f) + 0.7f * pluck_note(1046.5f, 0.22f, t - 0.3f);
  });
}

Samples coins() {
  return render(22'050, [](usize, f32 t) { return strike_note(1318.5f, t) + 0.85f * strike_note(1975.5f, t - 0.07f); });
}

// The catalogue's finishing of a generated clip whose fades are counted in
// samples: peak, fade-in and fade-out.
struct Finish {
  SoundClip clip;
  f32 peak;
  usize fade_in, fade_out;
};
constexpr Finish FINISHES[] = {
    {SoundClip::Chime, 0.15f, 0, 2'205},         {SoundClip::CardPlay, 0.14f, 0, 1'323},
    {SoundClip::ResearchStart, 0.15f, 0, 2'205}, {SoundClip::ResearchDone, 0.18f, 0, 6'615},
    {SoundClip::Built, 0.16f, 176, 2'646},       {SoundClip::Static, 0.14f, 0, 0},
    {SoundClip::Coins, 0.16f, 0, 4'410},         {SoundClip::PostShell, 0.2f, 88, 2'205},
    {SoundClip::FuseBeep, 0.16f, 0, 0},
};

// The finishing of a clip whose fades its recipe gives in seconds (shape_take):
// peak, attack and release.
struct ClipShape {
  SoundClip clip;
  f32 peak;
  f32 attack, release;
};
constexpr ClipShape CLIP_SHAPES[] = {
    {SoundClip::Crack, 0.32f, 0.004f, 0.06f},     {SoundClip::KlaxonTaken, 0.4f, 0, 0},
    {SoundClip::KlaxonLost, 0.4f, 0, 0},          {SoundClip::Horn, 0.22f, 0.06f, 0.35f},
    {SoundClip::Alarm75, 0.35f, 0, 0},            {SoundClip::Alarm50, 0.35f, 0, 0},
    {SoundClip::Alarm25, 0.35f, 0, 0},            {SoundClip::Thud, 0.25f, 0.004f, 0.06f},
    {SoundClip::Groan, 0.28f, 0.08f, 0.4f},       {SoundClip::Splash, 0.22f, 0.03f, 0.3f},
    {SoundClip::NukeWhoosh, 0.35f, 0.03f, 0.2f},  {SoundClip::NukeWhine, 0.08f, 0, 0},
    {SoundClip::NukeThump, 0.55f, 0.003f, 0.3f},  {SoundClip::NukeKlaxon, 0.4f, 0, 0},
    {SoundClip::Boom, 0.2f, 0.005f, 0.2f},        {SoundClip::SamLaunch, 0.18f, 0.006f, 0.12f},
    {SoundClip::SamBurst, 0.24f, 0.004f, 0.2f},
};

// The variant names and file stems, in clip order.
struct Names {
  std::string_view variant, file;
};
constexpr Names NAMES[CLIP_COUNT] = {
    {"ExcuseMe", "excuse_me"},         {"Charge", "charge"},
    {"Crack", "crack"},                {"KlaxonTaken", "klaxon_taken"},
    {"KlaxonLost", "klaxon_lost"},     {"Tracks", "tracks"},
    {"Chime", "chime"},                {"Horn", "horn"},
    {"Alarm75", "alarm75"},            {"Alarm50", "alarm50"},
    {"Alarm25", "alarm25"},            {"Thud", "thud"},
    {"Groan", "groan"},                {"Splash", "splash"},
    {"NukeWhoosh", "nuke_whoosh"},     {"NukeWhine", "nuke_whine"},
    {"NukeThump", "nuke_thump"},       {"NukeKlaxon", "nuke_klaxon"},
    {"Slide", "slide"},                {"Tick", "tick"},
    {"Tap", "tap"},                    {"ToggleOn", "toggle_on"},
    {"ToggleOff", "toggle_off"},       {"Select", "select"},
    {"Confirm", "confirm"},            {"Refuse", "refuse"},
    {"Deal", "deal"},                  {"CardPlay", "card_play"},
    {"SheetOpen", "sheet_open"},       {"SheetClose", "sheet_close"},
    {"ResearchStart", "research_start"}, {"ResearchDone", "research_done"},
    {"Built", "built"},                {"Static", "static"},
    {"Boom", "boom"},                  {"SamLaunch", "sam_launch"},
    {"SamBurst", "sam_burst"},         {"Coins", "coins"},
    {"PostShell", "post_shell"},       {"FuseBeep", "fuse_beep"},
    {"HoldRamp", "hold_ramp"},         {"Stamp", "stamp"},
};

// libsndfile's virtual I/O over a block of memory.
struct MemoryFile {
  std::span<const u8> bytes;
  sf_count_t at = 0;
};
sf_count_t mem_length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(f->bytes.size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->at + offset : size + offset;
  f->at = std::clamp<sf_count_t>(to, 0, size);
  return f->at;
}
sf_count_t mem_read(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::clamp<sf_count_t>(count, 0, static_cast<sf_count_t>(f->bytes.size()) - f->at);
  std::memcpy(out, f->bytes.data() + f->at, static_cast<usize>(n));
  f->at += n;
  return n;
}
sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t mem_tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

Take shared(Samples&& s) { return std::make_shared<const std::vector<f32>>(std::move(s)); }

}  // namespace

std::string_view clip_name(SoundClip clip) {
  const auto i = static_cast<usize>(clip);
  return i < CLIP_COUNT ? NAMES[i].variant : std::string_view{};
}
std::string_view clip_file_name(SoundClip clip) {
  const auto i = static_cast<usize>(clip);
  return i < CLIP_COUNT ? NAMES[i].file : std::string_view{};
}

u32 clip_seed(SoundClip clip) { return (static_cast<u32>(static_cast<u8>(clip)) + 1u) * 0x85EBCA6Bu ^ 0x9E3779B9u; }

// ---------------------------------------------------------------- finishing

void normalise_take(Samples& x, f32 peak, usize fade_in, usize fade_out) {
  f32 m = 0;
  for (f32 v : x)
    if (!std::isnan(v)) m = std::max(m, std::abs(v));
  const f32 g = peak / std::max(m, 0.000001f);
  const usize n = x.size();
  for (usize i = 0; i < n; ++i) {
    const usize r = n - i;
    const f32 a = i < fade_in ? static_cast<f32>(i) / static_cast<f32>(fade_in) : 1.0f;
    const f32 d = r <= fade_out ? static_cast<f32>(r) / static_cast<f32>(fade_out) : 1.0f;
    x[i] = x[i] * g * a * d;
  }
}

void shape_take(Samples& x, f32 peak, f32 attack, f32 release) {
  auto count = [](f32 seconds) {
    const f32 v = std::round(seconds * 44100.0f);
    return v > 0 ? static_cast<usize>(v) : usize{0};
  };
  normalise_take(x, peak, count(attack), count(release));
}

void loop_crossfade(Samples& x, usize overlap) {
  const usize n = x.size();
  for (usize i = 0; i < overlap; ++i) {
    const f32 a = static_cast<f32>(i) / static_cast<f32>(overlap);
    x[i] = (1 - a) * x[n - overlap + i] + a * x[i];
  }
  x.resize(n - overlap);
}

// ---------------------------------------------------------------- generators

Samples build_tracks_loop(f32 detune) {
  const f32 e = 1 + detune;
  const f32 rate = 13 * e;
  const f32 a = 1 - std::exp(120 * e * (-TWO_PI) / 44100.0f);
  const f32 b = 1 - std::exp(300 * e * (-TWO_PI) / 44100.0f);
  f32 u = 0, p1 = 0, p2 = 0, z1 = 0, z2 = 0, z3 = 0;
  Noise noise{0x5EED7A31u};
  auto step = [&] {
    const f32 next = u + rate * DT;
    const f32 pulse = next >= 1 ? 1.0f : 0.0f;
    u = next >= 1 ? next - 1 : next;
    p1 = p1 + (pulse - p1) * a;
    p2 = p2 + (p1 - p2) * a;
    const f32 w = noise.step();
    z1 = z1 + (w - z1) * b;
    z2 = z2 + (z1 - z2) * b;
    z3 = z3 + (z2 - z3) * b;
  };
  for (usize i = 0; i < 11'025; ++i) step();
  Samples y(50'715);
  for (usize n = 0; n < y.size(); ++n) {
    step();
    const f32 tm = static_cast<f32>(n % 44'100) * DT;
    y[n] = (2.6f * p2 + 0.6f * z3) * (1 + 0.15f * std::sin(TWO_PI * 0.5f * e * tm));
  }
  loop_crossfade(y, 6'615);
  normalise_take(y, 0.1f, 0, 0);
  return y;
}

Samples build_card_play_take() {
  Noise noise{0xF11BC0DEu};
  f32 a = 0, b = 0;
  Samples knock = render(4'410, [&](usize, f32 t) {
    const f32 w = noise.step();
    a = a + (w - a) * 0.3926594f;
    b = b + (a - b) * 0.1077248f;
    const f32 h1 = std::min(t / 0.006f, 1.0f) * std::exp(-t / 0.03f);
    const f32 s = t - 0.045f;
    const f32 h2 = s >= 0 ? 0.5f * std::min(s / 0.006f, 1.0f) * std::exp(-s / 0.03f) : 0.0f;
    return (a - b) * (h1 + h2);
  });
  normalise_take(knock, 0.6f, 88, 882);
  return render(14'112, [&](usize n, f32 t) {
    const f32 c = n < knock.size() ? knock[n] : 0.0f;
    const f32 s = std::sin(PI_F * std::clamp((t - 0.05f) / 0.27f, 0.0f, 1.0f));
    const f32 h = s * s;
    return 0.9f * h * (0.6f * partial(392, t) + 0.4f * partial(587.33f, t)) + c;
  });
}

Samples generate_clip(SoundClip clip) {
  switch (clip) {
    case SoundClip::Crack: return crack();
    case SoundClip::KlaxonTaken: return klaxon(true);
    case SoundClip::KlaxonLost: return klaxon(false);
    case SoundClip::Tracks: return build_tracks_loop(0);
    case SoundClip::Chime: return chime();
    case SoundClip::Horn: return horn();
    case SoundClip::Alarm75: return alarm(1);
    case SoundClip::Alarm50: return alarm(2);
    case SoundClip::Alarm25: return alarm(3);
    case SoundClip::Thud: return thud();
    case SoundClip::Groan: return groan();
    case SoundClip::Splash: return splash();
    case SoundClip::NukeWhoosh: return nuke_whoosh();
    case SoundClip::NukeWhine: return nuke_whine();
    case SoundClip::NukeThump: return nuke_thump();
    case SoundClip::NukeKlaxon: return nuke_klaxon();
    case SoundClip::CardPlay: return build_card_play_take();
    case SoundClip::ResearchStart: return research_start();
    case SoundClip::ResearchDone: return research_done();
    case SoundClip::Built: return built();
    case SoundClip::Static: return crackling_static();
    case SoundClip::Boom: return boom();
    case SoundClip::SamLaunch: return sam_launch();
    case SoundClip::SamBurst: return sam_burst();
    case SoundClip::Coins: return coins();
    case SoundClip::PostShell: return post_shell();
    case SoundClip::FuseBeep: return fuse_beep();
    default: return {};
  }
}

// ---------------------------------------------------------------- the catalogue

std::vector<Samples> render_clip_variants(SoundClip clip, u64 count) {
  std::vector<Samples> out;
  out.reserve(count);
  for (u64 v = 0; v < count; ++v) out.push_back(render_ui_sound(clip, v));
  return out;
}

std::vector<Samples> build_clip_takes(SoundClip clip) {
  if (const std::optional<UiSynthRecipe> recipe = ui_synth_recipe(clip))
    return render_clip_variants(clip, recipe->takes);
  if (clip == SoundClip::ExcuseMe || clip == SoundClip::Charge) return {};
  Samples take = generate_clip(clip);
  if (take.empty()) return {};
  // The tracks loop comes looped and normalised from its builder.
  if (clip == SoundClip::NukeWhine) loop_crossfade(take, 4'410);
  for (const Finish& f : FINISHES)
    if (f.clip == clip) normalise_take(take, f.peak, f.fade_in, f.fade_out);
  for (const ClipShape& f : CLIP_SHAPES)
    if (f.clip == clip) shape_take(take, f.peak, f.attack, f.release);
  std::vector<Samples> out;
  out.push_back(std::move(take));
  return out;
}

std::span<const u8> embedded_recording() {
  return {wq_excuse_me_wav, static_cast<usize>(wq_excuse_me_wav_end - wq_excuse_me_wav)};
}

Result<Samples> decode_clip_bytes(std::span<const u8> bytes) {
  MemoryFile file{bytes};
  SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sf == nullptr) return fail(sf_strerror(nullptr));
  const auto channels = static_cast<usize>(std::max(info.channels, 1));
  std::vector<f32> raw(static_cast<usize>(std::max<sf_count_t>(info.frames, 0)) * channels);
  const sf_count_t read = raw.empty() ? 0 : sf_read_float(sf, raw.data(), static_cast<sf_count_t>(raw.size()));
  std::string error = sf_error(sf) != SF_ERR_NO_ERROR ? sf_strerror(sf) : std::string();
  sf_close(sf);
  if (!error.empty()) return fail(std::move(error));
  raw.resize(static_cast<usize>(std::max<sf_count_t>(read, 0)));
  if (raw.empty()) return fail("asset decoded to zero samples");
  // The channels mixed down to mono; a last short frame over what it has.
  Samples mono;
  mono.reserve(raw.size() / channels + 1);
  for (usize i = 0; i < raw.size(); i += channels) {
    const usize c = std::min(channels, raw.size() - i);
    f32 sum = 0;
    for (usize k = 0; k < c; ++k) sum += raw[i + k];
    mono.push_back(sum / static_cast<f32>(c));
  }
  if (info.samplerate == static_cast<int>(SAMPLE_RATE)) return mono;
  const f64 ratio = static_cast<f64>(info.samplerate) / SAMPLE_RATE;
  const auto len = static_cast<usize>(std::round(static_cast<f64>(mono.size()) / ratio));
  const usize last = mono.size() - 1;
  Samples out(len);
  for (usize i = 0; i < len; ++i) {
    const f64 p = static_cast<f64>(i) * ratio;
    const usize i0 = std::min(static_cast<usize>(std::floor(p)), last);
    const usize i1 = std::min(i0 + 1, last);
    const auto frac = static_cast<f32>(p - std::floor(p));
    out[i] = frac * mono[i1] + (1 - frac) * mono[i0];
  }
  return out;
}

Result<Samples> decode_embedded_clip() { return decode_clip_bytes(embedded_recording()); }

ClipCatalogue build_catalogue(bool make, std::span<const u8> recording) {
  ClipCatalogue catalogue;
  if (!make) return catalogue;
  for (usize i = 0; i < CLIP_COUNT; ++i) {
    const auto clip = static_cast<SoundClip>(i);
    if (clip == SoundClip::ExcuseMe) {
      Result<Samples> decoded = decode_clip_bytes(recording);
      if (decoded) catalogue[i].push_back(shared(std::move(*decoded)));
      else
        log::warn(LOG_AUDIO, "audio: failed to decode {}, it will be silent ({})", clip_name(clip),
                  decoded.error().message());
      continue;
    }
    for (Samples& take : build_clip_takes(clip)) catalogue[i].push_back(shared(std::move(take)));
  }
  return catalogue;
}

ClipCatalogue build_catalogue(bool make) {
  if (!make) return {};
  // The carried clips are the same every time they are made, and their takes
  // are shared and never written: made once for the process (a window that
  // opens its sound again, a test program that opens many windows).
  static const ClipCatalogue carried = build_catalogue(true, embedded_recording());
  return carried;
}

}  // namespace wq::audio
