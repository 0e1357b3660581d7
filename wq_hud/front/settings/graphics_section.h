#pragma once
// The GRAPHICS section of the settings panel: the phone's tier row, the detail
// switches, the quality, the menu backdrop, the front line, the frame cap, the
// phone's map sharpness and ground, and the interface size. A change of the
// tier or of the quality rewrites a group of graphics values from the presets.

#include <string_view>

#include "wq_game/setup/graphics_choices.h"
#include "wq_hud/front/settings/rows.h"

namespace wq::hud {

struct Hud;

// The tier's name in the tier note: "PC", "PC (shared graphics)", "Mobile", "Budget".
std::string_view tier_name(game::GpuTier tier);

// The preset of the Hud's tier and quality put over its graphics: the tier's
// scale, ground and blit; the detail switches and the front line by the
// quality (under Auto: rich on a PC only). The realistic look and the frame
// cap stay.
void apply_quality_preset(Hud& hud);

// The option of "Map sharpness" a render scale selects: the scale x 100
// rounded, as an unsigned 32-bit number (negatives 0, beyond the range the largest).
u32 sharpness_percent(f32 render_scale);

// The section's rows after its heading.
void graphics_section(ui::Ui& ui, Hud& hud, const RowLayout& layout);

}  // namespace wq::hud
