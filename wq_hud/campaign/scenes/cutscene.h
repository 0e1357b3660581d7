#pragma once
// The closing film as the HUD plays it: its record built from what the finale
// starts with, and one frame of it drawn over the whole screen with the
// player's going on and skipping.

#include <array>
#include <string_view>
#include <vector>

#include "wq_hud/campaign/pages/epilogue.h"
#include "wq_hud/campaign/scenes/cutscene_player.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
class Painter;
}  // namespace wq::ui

namespace wq::hud::campaign {

// The film's seven segments: the title over the map (6 s), the bunker (122 s),
// black (3 s), the epitaph (its reading time), the credits (4 s), the election
// (18 s) and the closing line (1.5 s).
Cutscene build_end_scene(FinaleFacts inputs);

// The stage: the largest 16:9 rectangle centred in the available one (raised
// to at least 1 x 1), and its scale max(height / 900, 0.3).
ui::Rect cutscene_stage(ui::Rect available);
f32 cutscene_scale(ui::Rect stage);

// The place label of the opening, the closing line, and the credits' rows.
std::string_view cutscene_place_label();
std::string_view cutscene_closing_line();
struct CreditsRow {
  std::string_view role;
  std::string_view text;
};
const std::array<CreditsRow, 17>& credits_rows();

// Each epitaph line's visible characters at t seconds into the card.
std::array<usize, 6> epitaph_typewriter(const EpilogueTexts& lines, f32 t);

// The 41 points of the headstone's top: a half ellipse of half-axes r (half
// the stone's width) and min(0.3 r, 0.3 height), from the left end over the
// top to the right end.
std::vector<ui::Pos2> headstone_arch(ui::Rect stone);

// One frame of the film. `dt` the frame time; `phone` the phone layout.
void draw_cutscene(ui::Context& ctx, Cutscene& scene, f32 dt, bool phone);
void draw_cutscene_button(ui::Painter& p, ui::Rect rect, std::string_view label, f32 scale, bool phone);
void draw_scene_caption(ui::Painter& p, ui::Rect stage, ui::Rect available, const CutsceneView& view);
void draw_epitaph_card(ui::Painter& p, ui::Rect screen, ui::Rect stage, f32 t, const EpilogueTexts& lines);
void draw_credits_card(ui::Painter& p, ui::Rect screen, ui::Rect stage, f32 t);

}  // namespace wq::hud::campaign
