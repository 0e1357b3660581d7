#pragma once
// The message demos of a capture: laboratories really built for the research
// counters (`--demo-labs`), and the news of conquered tribes (`--demo-tribes`)
// and finished projects (`--demo-research-done`) handed to the HUD's feed as
// the events such a moment would bring; nothing of the news is played.

#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

struct CaptureWorld;
struct Options;

void demo_labs(Rig& rig, std::optional<u16>& local_realm, std::string_view text, f32 px, f32 pz);
void demo_tribes(Rig& rig, std::optional<u16>& local_realm, u32 n, f32 px, f32 pz);
void demo_research_done(Rig& rig, std::optional<u16>& local_realm, std::string_view list);

// The capture's step: the three demos in this order, each when asked for.
void stage_message_demos(CaptureWorld& world, const Options& options);

}  // namespace wq::app
