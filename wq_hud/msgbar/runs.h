#pragma once
// Coloured runs as one text job: a single row in one font, cut with "…" at a
// width, every colour faded by one factor; and the runs fitted to a row at
// whole words, as the bar's lines and chips show them.

#include <memory>
#include <span>

#include "wq_hud/msgbar/texts.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// `alpha` from 0 to 1 fades colour and opacity together (1: no fade).
ui::LayoutJob coloured_runs_job(std::span<const ColouredRun> runs, const ui::FontId& font, f32 width, f32 alpha);
// The runs on one row of `width`, fitted at whole words: words dropped from the
// end and "…" after the rest when they are too long (a first word that does not
// fit even alone: the whole text wrapped at the width, never cut), every
// character kept in its run's colour and all faded by `alpha` (0 to 1).
std::shared_ptr<const ui::Galley> fitted_runs(ui::Context& ctx, std::span<const ColouredRun> runs, const ui::FontId& font,
                                              f32 width, f32 alpha);
// A colour with its four bytes times the factor, rounded and clamped.
Color32 fade_colour(Color32 colour, f32 factor);

}  // namespace wq::hud
