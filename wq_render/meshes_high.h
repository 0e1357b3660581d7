#pragma once
// The high-detail meshes: the dispatcher that builds one kind's detailed mesh, and the effect and
// plain builders that live beside it (wake, soot, the plain crate and the plain galley).

#include "wq_render/meshes.h"

namespace wq::render {

// Builds the detailed mesh of `kind` into the builder, prepared by the set build for this kind,
// and answers true; answers false, having appended nothing, for the kinds the set build makes
// itself (the ground marks and effects, the generic blocks, the low pyramid, the wooden horse and
// the pass flag); every other kind has its detailed builder. Before anything else it sets
// `skip_bottoms`: clear for the kinds that are seen from below or painted on the ground, set for
// every other kind.
bool build_high_mesh(MeshBuilder& b, Mesh kind);

// The kinds that the set build makes itself with one builder for both sets; the dispatcher always
// declines them.
bool built_by_set_loop(Mesh kind);

// Whether the dispatcher keeps the downward faces of a kind (leaves `skip_bottoms` clear).
bool high_set_keeps_bottoms(Mesh kind);

// The V-shaped wake that trails a ship, flat just above the water, bow at the origin.
void build_wake_mesh(MeshBuilder& b);
// A cloud of four translucent balls coloured by the instance.
void build_soot_mesh(MeshBuilder& b);
// The plain supply crate of the low set.
void build_crate_low_mesh(MeshBuilder& b);
// The plain galley of the low set.
void build_trireme_low_mesh(MeshBuilder& b);

}  // namespace wq::render
