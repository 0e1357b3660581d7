#pragma once
// The cables between Seilbahn posts: each link of the match sags between its two
// stations in five straight pieces, held up by pylons at its ends and along the
// way, kept clear of the ground, with a gondola at its middle in detailed models.

#include <functional>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"

namespace wq::sim {
struct Match;
struct PostLink;
}

namespace wq::view {

// The stations and the pylons between them: the start, the route tiles nearest 30
// and 60 tiles from it while the end lies farther, then the end; no tile twice in a row.
std::vector<u32> cable_stops(const sim::Match& match, const sim::PostLink& link);

// Every cable link of the match: pylons (`Mesh::Pylon` in detailed models, else
// `Mesh::Mast`) reaching up to the cable, the cable's five pieces and the gondola.
void draw_cable_lines(const sim::Match& match, const std::function<f32(f32, f32)>& ground, f32 unit_scale, bool detailed,
                      std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

}  // namespace wq::view
