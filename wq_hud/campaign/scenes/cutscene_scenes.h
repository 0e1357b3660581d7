#pragma once
// The painted scenes of the closing film: the Marshal's bunker and the
// election in daylight, both flat side-on pictures on a stage 16/9 units wide
// and 1 unit high.

#include "wq_hud/campaign/scenes/cutscene_player.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::campaign {

// Maps stage points to the screen: stage centre + (p - camera) x S, with
// S = stage height x zoom points per stage unit.
struct StageView {
  ui::Painter* painter = nullptr;
  ui::Pos2 centre;
  ui::Pos2 camera{0.8888889f, 0.5f};
  f32 height = 1;
  f32 zoom = 1;
  f32 scale() const { return height * zoom; }
  ui::Pos2 at(ui::Pos2 p) const { return centre + (p - camera) * scale(); }
};

// The camera of the bunker at a zoom and the Marshal's x (a fraction of the
// stage width): it slides from the stage middle towards the point halfway
// between the war table's hat and the Marshal as the zoom grows to 1.45.
ui::Pos2 cutscene_camera(f32 zoom, f32 marshal_x);
// The set's fixed scatter: an integer hash of i into [0, 1].
f32 hash01(u32 i, u32 m, u32 a);
// The darkness discs' alphas around the bulb at a light level, six entries.
std::array<u8, 6> bunker_darkness_alphas(f32 light);
// The dust's alpha at seconds since a shake (0 from 3 s on).
u8 bunker_dust_alpha(f32 since_shake);
// The election board's two bars' lengths in stage units at t seconds.
std::array<f32, 2> election_bar_lengths(f32 t);
// The election paper's bottom edge at t seconds.
f32 election_paper_bottom(f32 t);

// A small person with its feet's midpoint at (x, y), `height` tall, of one of
// six kinds (0..5); the time moves kind 2's held bar while standing, and a
// seated figure has no legs and carries nothing.
void paint_bunker_figure(const StageView& view, f32 x, f32 y, f32 height, u8 kind, f32 time, bool seated);
// A wooden chair seen from the front, its feet standing on (x, y).
void paint_bunker_chair(const StageView& view, f32 x, f32 y);
// The Marshal's tall hat, its lower edge's middle at (x, y): the height factor
// sets the crown's height and flare, a non-zero medal flag adds the cockade.
void paint_marshal_hat(const StageView& view, f32 x, f32 y, f32 size, f32 height_factor, u8 medal);

// The Marshal's skeleton for a moment: his centre line, the line of his feet,
// his shoulders, his head's centre, where each hand aims (after the sheet,
// the handset and the reach for the cord's knob) and where each hand ends.
struct MarshalPose {
  f32 x = 0, feet = 0, shoulders = 0;
  ui::Pos2 head, left_target, right_target, left_hand, right_hand;
};
MarshalPose marshal_pose(const CutsceneView& view, ui::Pos2 knob);

void paint_bunker_set(ui::Painter& p, ui::Rect screen, ui::Rect stage, const CutsceneView& view,
                      const FinaleFacts& facts);
void draw_election_scene(ui::Painter& p, ui::Rect screen, ui::Rect stage, const CutsceneView& view);

}  // namespace wq::hud::campaign
