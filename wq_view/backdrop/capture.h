#pragma once
// The menu backdrop in a capture: built at once on the calling thread, a beat
// or a shot staged to peak at a second, the scene advanced there in slices of
// 1/30 s, the framing settled for a single picture, and one line per picture.
// The same options give the same line and the same picture.

#include <filesystem>
#include <optional>
#include <string>

#include "wq_base/error.h"
#include "wq_view/backdrop/driver.h"

namespace wq::view::backdrop {

// A capture's staged beat: kind, variant and its peak second.
struct StagedBeatAt {
  u8 kind = 0;
  u8 variant = 0;
  f32 peak = 24;
};

// The capture's backdrop (seed always chosen); the build error is returned.
Result<Backdrop> backdrop_for_capture(const std::filesystem::path& maps, game::BackdropMode mode, u64 scene, u32 seed,
                                      u8 layout_class, u8 machine, const std::optional<StagedBeatAt>& staged);
// Stages a shot of kind 0 to 3 so that it is fully in at `at`.
void stage_shot(Backdrop& b, u8 kind, f32 at);
// Advances the scene to second t (nothing for an earlier second).
void backdrop_advance_to(Backdrop& b, f32 t);
// Brings the framing and the camera together for one picture.
void settle_framing(Backdrop& b);
// "backdrop: THE GULF OF CORINTH seed 7 at 24.0 s (Live), camera at (…); …", or "backdrop: Off".
std::string backdrop_capture_line(const Backdrop& b);
// The shot kinds' names: "establishing", "push", "column", "wide", "event".
std::string_view shot_kind_name(u8 kind);

}  // namespace wq::view::backdrop
