#include "wq_audio/uisound.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>

#include "wq_audio/uisynth.h"

namespace wq::audio {

namespace {

constexpr f64 CLICK_GAP = 0.045;
constexpr f64 LIGHT_AFTER_CLICK = 0.1;
constexpr f64 LIGHT_AFTER_OPEN = 0.2;
constexpr usize LIGHT_BUDGET = 13;  // more light sounds than this in a second: quiet
constexpr usize CLICK_VOICES = 5;
constexpr usize LIGHT_VOICES = 3;
constexpr f64 STREAK_SPAN = 0.35;
constexpr f64 NOTCH_SPAN = 0.6;
constexpr f32 NARROW_CENTS = 15;
constexpr f32 DETUNE_APART = 12;
constexpr int DETUNE_DRAWS = 5;
constexpr std::array<i32, 4> RUN = {0, 2, 4, 7};

u64 step(u64& x) {
  x ^= x << 13;
  x ^= x >> 7;
  x ^= x << 17;
  return x;
}

f32 detune_draw(u64& x, f32 range) {
  step(x);
  const f64 unit = static_cast<f64>(x >> 11) * 0x1p-53 * 2.0 - 1.0;
  return static_cast<f32>(unit * range);
}

bool older_than(const std::optional<f64>& at, f64 now, f64 span) { return !at || now - *at >= span; }

UiSoundRecipe recipe(SoundClip clip, f32 semitones, f32 gain, f32 cents, u8 priority, UiSoundClass c,
                     std::string_view family, f64 interval) {
  return UiSoundRecipe{.min_interval = interval, .semitones = semitones, .gain = gain, .detune_cents = cents,
                       .priority = priority, .clip = clip, .sound_class = c, .family = family};
}

}  // namespace

u64 clock_seed() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return 1;
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count()) | 1;
}

std::string ui_sound_kind_name(UiSoundKind kind) {
  static constexpr std::array<std::string_view, 5> TARGETS = {"culture", "item", "tech", "map", "tile"};
  const bool on = (kind.payload & 1) != 0;
  switch (kind.kind) {
    case UiSound::Hover: return "hover " + std::string(TARGETS[std::min<u8>(kind.payload, 4)]);
    case UiSound::Tap: return "tap";
    case UiSound::Back: return "back";
    case UiSound::Tab: return "tab";
    case UiSound::Toggle: return on ? "toggle on" : "toggle off";
    case UiSound::Notch: return on ? "notch up" : "notch down";
    case UiSound::Select: return "select";
    case UiSound::Confirm: return "confirm";
    case UiSound::Refuse: return "refuse";
    case UiSound::Open: return on ? "open small" : "open";
    case UiSound::Close: return on ? "close small" : "close";
    case UiSound::Deal: return "deal";
    case UiSound::Lift: return "lift";
    case UiSound::PutBack: return "put back";
    case UiSound::Pass: return "pass";
    case UiSound::Rest: return "rest";
    case UiSound::Dealt: return "deal " + std::to_string(kind.payload);
    case UiSound::HoldRamp: return "hold ramp";
    case UiSound::HoldStop: return "hold stop";
    case UiSound::Stamp: return "stamp";
  }
  return {};
}

std::string_view ui_sound_source_word(UiSoundSource source) {
  switch (source) {
    case UiSoundSource::Site: return "site";
    case UiSoundSource::Watch: return "watch";
    case UiSoundSource::Generic: return "generic";
  }
  return {};
}

UiSoundRecipe ui_sound_recipe(UiSoundKind kind) {
  using C = UiSoundClass;
  using S = SoundClip;
  const bool one = (kind.payload & 1) != 0;
  switch (kind.kind) {
    case UiSound::Hover: {
      static constexpr std::array<f32, 5> SEMIS = {0, 2, -1, -3, 0};
      static constexpr std::array<f32, 5> GAINS = {1.0f, 0.9f, 0.9f, 1.0f, 1.0f};
      const u8 t = std::min<u8>(kind.payload, 4);
      return recipe(t == 4 ? S::Tick : S::Slide, SEMIS[t], GAINS[t], t == 4 ? 40 : 30, 0, C::Light, "hover", 0.055);
    }
    case UiSound::Tap: {
      static constexpr std::array<f32, 3> SEMIS = {2, 0, -2};
      return recipe(S::Tap, SEMIS[std::min<u8>(kind.payload, 2)], 1.0f, 25, 2, C::Click, "tap", 0.06);
    }
    case UiSound::Back: return recipe(S::Tap, -3, 0.85f, 20, 3, C::Click, "back", 0.06);
    case UiSound::Tab: return recipe(S::Slide, 4, 0.8f, 25, 3, C::Click, "tab", 0.06);
    case UiSound::Toggle: return recipe(one ? S::ToggleOn : S::ToggleOff, 0, 1.0f, 15, 5, C::Click, "toggle", 0.08);
    case UiSound::Notch: return recipe(S::Tick, 0, 0.8f, 10, 0, C::Light, "notch", 0.045);
    case UiSound::Select: return recipe(S::Select, 0, 1.0f, 20, 8, C::Click, "select", 0.12);
    case UiSound::Confirm: return recipe(S::Confirm, 0, 1.0f, 8, 10, C::Click, "confirm", 0.5);
    case UiSound::Refuse: return recipe(S::Refuse, 0, 1.0f, 10, 9, C::Click, "refuse", 0.4);
    case UiSound::Open: return recipe(S::SheetOpen, one ? 1.5f : 0, one ? 0.8f : 1.0f, 20, 7, C::Click, "open", 0.2);
    case UiSound::Close:
      return recipe(S::SheetClose, one ? 1.5f : 0, one ? 0.8f : 1.0f, 20, 6, C::Click, "close", 0.2);
    case UiSound::Deal: return recipe(S::Deal, 0, 1.0f, 30, 0, C::Paced, "deal", 0.12);
    case UiSound::Lift: return recipe(S::Slide, 2.5f, 1.0f, 20, 4, C::Click, "lift", 0.1);
    case UiSound::PutBack: return recipe(S::Slide, -3, 0.85f, 20, 4, C::Click, "put back", 0.1);
    case UiSound::Pass: return recipe(S::Tick, 0, 0.9f, 30, 0, C::Light, "pass", 0.055);
    case UiSound::Rest: return recipe(S::Tick, -2, 0.6f, 20, 0, C::Light, "rest", 0.055);
    case UiSound::Dealt: return recipe(S::Deal, 0, 1.0f, 15, 0, C::Paced, "dealt", 0.06);
    case UiSound::HoldRamp: return recipe(S::HoldRamp, 0, 1.0f, 0, 0, C::Paced, "hold ramp", 0.15);
    case UiSound::HoldStop: return recipe(S::HoldRamp, 0, 1.0f, 0, 0, C::Paced, "hold stop", 0.15);
    case UiSound::Stamp: return recipe(S::Stamp, 0, 1.0f, 20, 0, C::Paced, "stamp", 0.3);
  }
  return {};
}

namespace {

std::string note_of(const UiSoundRequest& request) {
  return "ui " + ui_sound_kind_name(request.kind) + " " + std::string(ui_sound_source_word(request.source));
}

bool family_ready(const UiSoundState& state, std::string_view family, f64 interval, f64 now) {
  const auto it = state.family_last.find(family);
  return it == state.family_last.end() || now - it->second >= interval;
}

// The pitch of the light sound: the run of hovers and passes, the notch ladder.
std::pair<f32, bool> light_pitch(UiSoundState& state, const UiSoundRequest& request, f64 now) {
  const UiSound kind = request.kind.kind;
  if (kind == UiSound::Hover || kind == UiSound::Pass) {
    const bool going = state.streak_time && now - *state.streak_time <= STREAK_SPAN;
    const u64 run_step = going ? state.streak_step + 1 : 0;
    i32 semis = 0;
    if (run_step < RUN.size()) {
      semis = RUN[run_step];
    } else {
      std::vector<i32> choice;
      for (const i32 v : {4, 5, 7})
        if (v != state.streak_semitones) choice.push_back(v);
      step(state.rng);
      semis = choice[state.rng % choice.size()];
    }
    state.streak_time = now;
    state.streak_step = run_step;
    state.streak_semitones = semis;
    return {static_cast<f32>(semis), run_step >= 1};
  }
  if (kind == UiSound::Notch) {
    const bool going = state.notch_time && now - *state.notch_time <= NOTCH_SPAN;
    i32 level = going ? state.notch_level : 0;
    level += (request.kind.payload & 1) != 0 ? 1 : -1;
    level = std::clamp(level, -4, 4);
    state.notch_time = now;
    state.notch_level = level;
    return {static_cast<f32>(level), false};
  }
  return {0.0f, false};
}

}  // namespace

SoundCommand start_ui_voice(UiSoundState& state, const UiSoundRequest& request, const UiSoundRecipe& recipe,
                            f32 semitone_offset, bool narrow_detune, f64 now) {
  const f32 range = narrow_detune ? std::min(recipe.detune_cents, NARROW_CENTS) : recipe.detune_cents;
  const std::optional<UiSynthRecipe> synth = ui_synth_recipe(recipe.clip);
  const u64 takes = synth ? std::max<u64>(synth->takes, 1) : 1;
  const f64 seconds = synth ? synth->seconds : 0.0;
  u64 x = state.rng;
  u8 take = 0;
  f32 detune = 0;
  if (const auto last = state.clip_last.find(recipe.clip); last != state.clip_last.end()) {
    const auto [last_take, last_detune] = last->second;
    step(x);
    if (takes >= 2) {
      u64 t = x % (takes - 1);
      if (t >= last_take) ++t;
      take = static_cast<u8>(t);
    }
    detune = detune_draw(x, range);
    for (int draws = 1; draws < DETUNE_DRAWS && std::abs(detune - last_detune) < DETUNE_APART; ++draws)
      detune = detune_draw(x, range);
  } else {
    step(x);
    take = static_cast<u8>(x % takes);
    detune = detune_draw(x, range);
  }
  state.rng = x;
  state.clip_last[recipe.clip] = {take, detune};
  const f32 rate = std::exp2((detune / 100.0f + semitone_offset + recipe.semitones) / 12.0f);
  state.busy_until.push_back(now + seconds / rate);
  return SoundCommand{.note = note_of(request),
                      .verb = sound::Play{.take = take, .clip = recipe.clip, .muffled = false, .gain = recipe.gain,
                                          .pan = request.pan, .from = 0, .rate = rate, .key = std::nullopt},
                      .tick = 0};
}

std::vector<SoundCommand> ui_sound_frame(UiSoundState& state, const std::vector<UiSoundRequest>& requests, f64 now) {
  std::erase_if(state.busy_until, [now](f64 end) { return end <= now; });
  std::vector<UiSoundRequest> kept;
  for (const UiSoundRequest& r : requests) {
    if (r.kind.kind == UiSound::Hover && state.no_hover) continue;
    if (r.source == UiSoundSource::Generic && !state.button_clicks) continue;
    kept.push_back(r);
  }
  std::vector<SoundCommand> out;

  // The click: the highest rank wins, ties keep the earlier; generic clicks only
  // count when every click of the frame is generic.
  const bool site_click = std::ranges::any_of(kept, [](const UiSoundRequest& r) {
    return ui_sound_recipe(r.kind).sound_class == UiSoundClass::Click && r.source != UiSoundSource::Generic;
  });
  const UiSoundRequest* click = nullptr;
  u8 best = 0;
  for (const UiSoundRequest& r : kept) {
    const UiSoundRecipe rec = ui_sound_recipe(r.kind);
    if (rec.sound_class != UiSoundClass::Click) continue;
    if (site_click && r.source == UiSoundSource::Generic) continue;
    const u8 rank = r.kind.kind == UiSound::Tap && r.source == UiSoundSource::Generic ? 1 : rec.priority;
    if (!click || rank > best) {
      click = &r;
      best = rank;
    }
  }
  bool clicked = false;
  if (click) {
    const UiSoundRecipe rec = ui_sound_recipe(click->kind);
    if (older_than(state.last_click, now, CLICK_GAP) && family_ready(state, rec.family, rec.min_interval, now) &&
        state.busy_until.size() < CLICK_VOICES) {
      out.push_back(start_ui_voice(state, *click, rec, 0, false, now));
      state.last_click = now;
      state.family_last[std::string(rec.family)] = now;
      if (click->kind.kind == UiSound::Open) state.last_open = now;
      clicked = true;
    }
  }

  // One light sound, when no click played.
  if (!clicked && older_than(state.last_click, now, LIGHT_AFTER_CLICK) &&
      older_than(state.last_open, now, LIGHT_AFTER_OPEN)) {
    const auto light = std::ranges::find_if(
        kept, [](const UiSoundRequest& r) { return ui_sound_recipe(r.kind).sound_class == UiSoundClass::Light; });
    if (light != kept.end()) {
      const UiSoundRecipe rec = ui_sound_recipe(light->kind);
      while (!state.light_times.empty() && now - state.light_times.front() >= 1.0) state.light_times.pop_front();
      if (state.light_times.size() <= LIGHT_BUDGET && older_than(state.last_light, now, rec.min_interval) &&
          state.busy_until.size() < LIGHT_VOICES) {
        const auto [offset, narrow] = light_pitch(state, *light, now);
        out.push_back(start_ui_voice(state, *light, rec, offset, narrow, now));
        state.last_light = now;
        state.light_times.push_back(now);
      }
    }
  }

  // The paced sounds, each against its own family.
  for (const UiSoundRequest& r : kept) {
    const UiSound kind = r.kind.kind;
    if (kind != UiSound::Deal && kind != UiSound::Dealt && kind != UiSound::HoldRamp && kind != UiSound::Stamp)
      continue;
    const UiSoundRecipe rec = ui_sound_recipe(r.kind);
    if (!family_ready(state, rec.family, rec.min_interval, now) || state.busy_until.size() >= CLICK_VOICES) continue;
    f32 offset = 0;
    bool narrow = false;
    if (kind == UiSound::Dealt) {
      offset = static_cast<f32>(RUN[std::min<usize>(r.kind.payload, RUN.size() - 1)]);
      narrow = r.kind.payload != 0;
    }
    SoundCommand command = start_ui_voice(state, r, rec, offset, narrow, now);
    if (kind == UiSound::HoldRamp) {
      auto& play = std::get<sound::Play>(command.verb);
      play.from = static_cast<f32>(std::min<u8>(r.kind.payload, 99)) / 100.0f * 0.5f;
      play.key = VoiceKey::of_clip(SoundClip::HoldRamp, 0);
    }
    out.push_back(std::move(command));
    state.family_last[std::string(rec.family)] = now;
  }

  // Hold stops, never paced.
  for (const UiSoundRequest& r : kept)
    if (r.kind.kind == UiSound::HoldStop)
      out.push_back(SoundCommand{.note = note_of(r),
                                 .verb = sound::Stop{.style = 0, .key = VoiceKey::of_clip(SoundClip::HoldRamp, 0)},
                                 .tick = 0});
  return out;
}

}  // namespace wq::audio
