#pragma once
// The opening of the match HUD's frame: the per-frame copies into the `Hud`, the
// jam list, the panels' rectangles of the last frame scaled by the HUD zoom, the
// pointer point and the touch layout's shade rectangles.

#include <optional>
#include <string_view>

#include "wq_hud/input.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {

// Step 4: the view footprint copied, the touch chip dropped (this frame's prompts
// set it again), the armed build-bar item taken from the armed tool.
void copy_frame_state(Hud& hud, const HudInput& input);
// The armed build-bar item of the armed tool: 0 a structure (the Build tool), 1
// a weapon of the arsenal (a bomb, a warship, the landing boat, the laser, the
// jam, the airlift), 2 none (no tool, or one armed from elsewhere).
u8 armed_build_bar_item(u8 aim_mode);
// The Wanderburg whose state line the pointer's prompt shows: the selected
// unit when it is a live Wanderburg of another realm (the player's own gets its
// march prompt instead), none otherwise.
void follow_selected_wanderburg(Hud& hud, const HudInput& input);
// Step 5: the tracked satellites purged of slots that lost their unit, and the
// jam lists rebuilt (the own list, then everybody else's without the own targets); emptied when the local realm is unknown or past the realm list.
void rebuild_jam_list(Hud& hud, const sim::Match& match, std::optional<u16> local);
// The local realm's jam timers per target realm, after its own jams that the
// match no longer confirms are dropped (the war board's chips read them).
void build_jam_list(std::vector<JamTimer>& out, const sim::Match& match, u16 local, Hud& hud);
// Step 7: the GUI's pointer (touch layout off) or the touch aim point, times the zoom.
std::optional<ui::Pos2> pointer_point(const Hud& hud, std::optional<ui::Pos2> gui_pointer, f32 zoom);
// The rectangle the open radial ring and its labels take in the touch layout,
// in the viewport's points: around the ring where `ring_place` puts it on the
// zoomed viewport (the tablet's ring off the top-right stack; the phone's
// between its layout's ring edges, the ring shrunk to fit down to half its size).
std::optional<ui::Rect> ring_shade(const Hud& hud, ui::Rect viewport, f32 zoom = 1);
// The target tag's card of the last frame is one of the shades, so that the
// labels keep off it.
inline constexpr std::string_view TARGET_TAG_SHADE = "shade:target_tag";
// Steps 6 to 8: the touch layout's shade rectangles ("shade:ring" first), in
// HUD points before the zoom.
ui::PanelRects shade_rects(const Hud& hud, ui::Rect content, f32 zoom = 1);

}  // namespace wq::hud
