#pragma once
// The message demos of a capture: laboratories really built for the research
// counters (`--demo-labs`), and the news of conquered tribes (`--demo-tribes`)
// and finished projects (`--demo-research-done`) handed to the HUD's feed as
// the events such a moment would bring; nothing of the news is played. And the
// message bar's research chip of `--capture-bar`.

#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

struct CaptureWorld;
struct Options;

void demo_labs(Rig& rig, std::optional<u16>& local_realm, std::string_view text, f32 px, f32 pz);
void demo_tribes(Rig& rig, std::optional<u16>& local_realm, u32 n, f32 px, f32 pz);
void demo_research_done(Rig& rig, std::optional<u16>& local_realm, std::string_view list);

// The message bar's research chip: the seat learning a project with two more
// queued, a Laboratory built first when it has none (its gold kept).
void stage_bar_research(Rig& rig, std::optional<u16>& local_realm);

// The capture's step: the three demos in this order, each when asked for.
void stage_message_demos(CaptureWorld& world, const Options& options);
// The capture's step of `--capture-bar` unless a research scene is asked for.
void stage_capture_bar(CaptureWorld& world, const Options& options);

}  // namespace wq::app
