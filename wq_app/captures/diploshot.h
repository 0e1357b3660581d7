#pragma once
// `--demo-diplo WORD`: one seat's diplomacy staged for a capture. The seat's
// old alliances are broken, and the nations nearest it are cast as an ally, a
// realm under its embargo, a neighbour at war, a traitor, a refusal, pending
// requests both ways and a neutral one, all through the orders players give
// and real ticks, so that the diplomacy panels, labels and feed show a state
// the match reached itself. Check lines go to the capture's printer.

#include <functional>
#include <optional>
#include <string_view>

#include "wq_app/captures/pickshot/kit.h"

namespace wq::app {

struct CaptureWorld;
struct Options;

// The realm the flag map is to highlight, when the state has one. `digest`
// digests every tick whose HUD digest was held back.
std::optional<u16> stage_diplomacy(std::string_view word, Rig& rig, std::optional<u16>& local_realm,
                                   const std::function<void()>& digest);

// The capture's step of `--demo-diplo`.
void stage_diplo_demo(CaptureWorld& world, const Options& options);

}  // namespace wq::app
