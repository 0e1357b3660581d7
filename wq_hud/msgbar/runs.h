#pragma once
// Coloured runs as one text job: a single row in one font, cut with "…" at a
// width, every colour faded by one factor.

#include <span>

#include "wq_hud/msgbar/texts.h"
#include "wq_ui/gui/text.h"

namespace wq::hud {

// `alpha` from 0 to 1 fades colour and opacity together (1: no fade).
ui::LayoutJob coloured_runs_job(std::span<const ColouredRun> runs, const ui::FontId& font, f32 width, f32 alpha);
// A colour with its four bytes times the factor, rounded and clamped.
Color32 fade_colour(Color32 colour, f32 factor);

}  // namespace wq::hud
