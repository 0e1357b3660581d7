#pragma once
// The kind of machine the graphics presets are for: its names, the reading of a
// phone's GPU from the adapter's name, and the choice made once per window (and
// per capture) from `--machine` or the adapter. Also the notice the quality
// governor shows when it changes the map's scale or the frame cap.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/settings/graphics.h"
#include "wq_base/types.h"

namespace wq::app {

// "PC", "PC (shared graphics)", "Mobile", "Budget".
std::string_view tier_name(game::GpuTier tier);

// The number written after the first occurrence of `word` in `text`: non-digits
// skipped, then the run of ASCII digits; none without the word, without digits,
// or when the number does not fit 32 bits.
std::optional<u32> number_after(std::string_view text, std::string_view word);

// A phone GPU's tier (Mobile or Budget) and the reasons: the GPU's first, the
// memory's second.
struct PhoneGpuClass {
  game::GpuTier tier = game::GpuTier::Mobile;
  std::vector<std::string> reasons;
};
PhoneGpuClass classify_phone_gpu(std::string_view adapter_name, std::optional<u64> memory_mib);

// "tier: NAME (REASON; REASON)".
std::string tier_text(game::GpuTier tier, const std::vector<std::string>& reasons);

// The tier and why (empty when there is nothing to say).
struct TierChoice {
  game::GpuTier tier = game::GpuTier::Pc;
  std::string reason;
  friend bool operator==(const TierChoice&, const TierChoice&) = default;
};

// The window's tier chooser: `--machine` wins ("set with --machine", logged);
// a phone GPU is classified (its reasons logged); else shared graphics by the
// name's words, or a PC.
TierChoice machine_tier(std::string_view adapter_name, std::optional<game::GpuTier> machine);

// Why the quality governor changed the picture.
enum class GovernorCause : u8 { FrameRate, Heat };

// The governor's notice for a step from (old scale, old cap) to (new scale, new cap):
// the cap change when the cap changed, else the scale change; then the cause.
// A cap of 0 is no cap at all, above every other: a step to it lifts the cap.
std::string governor_notice_text(f32 old_scale, u32 old_cap, f32 new_scale, u32 new_cap,
                                 std::optional<GovernorCause> cause);

}  // namespace wq::app
