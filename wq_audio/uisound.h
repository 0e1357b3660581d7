#pragma once
// The interface's sounds: the clicks, taps, notches, hovers and deals that the
// menus and the HUD ask for while they draw a frame, decided once a frame. At
// most one click a frame (by priority), a gap between clicks, an interval per
// family, a budget of light pointer sounds a second, a cap on interface voices
// sounding at once, and small pitch patterns (a rising run of hovers, a ladder
// of notches, ascending dealt cards) with a random take and detune per play.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_audio/clip.h"
#include "wq_audio/commands.h"
#include "wq_base/types.h"

namespace wq::audio {

enum class UiSound : u8 {
  Hover, Tap, Back, Tab, Toggle, Notch, Select, Confirm, Refuse, Open, Close, Deal, Lift, PutBack, Pass,
  Rest, Dealt, HoldRamp, HoldStop, Stamp,
};
inline constexpr u8 UI_SOUND_KIND_COUNT = 20;

// A kind and its payload byte: the hover's target (0 culture, 1 item, 2 tech,
// 3 map, 4 tile), the tap's tone (0 high, 1 middle, 2 low), on/up/small for a
// toggle, notch, open and close, the dealt card's place, the hold's level.
struct UiSoundKind {
  UiSound kind = UiSound::Tap;
  u8 payload = 0;
  friend bool operator==(const UiSoundKind&, const UiSoundKind&) = default;
};

enum class UiSoundSource : u8 { Site, Watch, Generic };

struct UiSoundRequest {
  f32 pan = 0;
  UiSoundKind kind;
  UiSoundSource source = UiSoundSource::Site;
};
// The sound board's name for one interface happening of a staged scene.
using UiEvent = UiSoundRequest;

enum class UiSoundClass : u8 { Click, Light, Paced };

struct UiSoundRecipe {
  f64 min_interval = 0;
  f32 semitones = 0;
  f32 gain = 1;
  f32 detune_cents = 0;
  u8 priority = 0;
  SoundClip clip = SoundClip::Tap;
  UiSoundClass sound_class = UiSoundClass::Click;
  std::string_view family;
};

// The pacing of the interface's sounds, kept by its owner across frames (not
// the interface snapshot the window compares its cues with).
struct UiSoundState {
  std::optional<f64> last_click;
  std::optional<f64> last_open;
  std::optional<f64> last_light;
  std::optional<f64> streak_time;
  u64 streak_step = 0;
  i32 streak_semitones = 0;
  std::optional<f64> notch_time;
  i32 notch_level = 0;
  std::deque<f64> light_times;
  std::vector<f64> busy_until;
  u64 rng = 1;
  std::map<std::string, f64, std::less<>> family_last;
  std::map<SoundClip, std::pair<u8, f32>> clip_last;
  bool no_hover = false;
  bool button_clicks = true;

  explicit UiSoundState(u64 seed = 1) : rng(seed == 0 ? 1 : seed) {}
};

// The sound board's seed, so that its renderings repeat.
inline constexpr u64 SOUND_BOARD_SEED = 0x5EEDB0A2D;
// A seed from the system clock: the nanoseconds since 1970 with the lowest bit set.
u64 clock_seed();

std::string ui_sound_kind_name(UiSoundKind kind);
std::string_view ui_sound_source_word(UiSoundSource source);
UiSoundRecipe ui_sound_recipe(UiSoundKind kind);

// Decides the frame's interface sounds: the click's Play, the light sound's,
// the paced Plays in request order, then one Stop per hold stop.
std::vector<SoundCommand> ui_sound_frame(UiSoundState& state, const std::vector<UiSoundRequest>& requests, f64 now);
// Chooses the take and detune, books the voice and builds its Play.
SoundCommand start_ui_voice(UiSoundState& state, const UiSoundRequest& request, const UiSoundRecipe& recipe,
                            f32 semitone_offset, bool narrow_detune, f64 now);

}  // namespace wq::audio
