#pragma once
// The settlements: hamlet, city, town, large town, metropolis and megacity, with the block filler
// and the pieces they share (a flat-roofed block of flats, the village well).

#include "wq_render/meshes.h"

namespace wq::render {

void build_hamlet_mesh(MeshBuilder& b);
void build_city_mesh(MeshBuilder& b);
void build_town_mesh(MeshBuilder& b);
void build_town_large_mesh(MeshBuilder& b);
void build_metropolis_mesh(MeshBuilder& b);
void build_megacity_mesh(MeshBuilder& b);

// Fills the ground rectangle (x0, z0)–(x1, z1) with a grid of cells of about `cell`, each a tree, a
// house or (with the chance `flat_share`) a small block of flats, every choice drawn from the state;
// a cell whose jittered point lies farther than `radius` from the origin stays empty.
void fill_block(MeshBuilder& b, u32& state, f32 x0, f32 z0, f32 x1, f32 z1, f32 cell, f32 flat_share, f32 radius);

// A flat-roofed block of flats of `storeys` floors and height `height` on the footprint sx × sz
// centred at (x, z): three draws give its wall and roof colours, then its window rows, then one draw
// decides a roof unit.
void add_flats(MeshBuilder& b, u32& state, f32 x, f32 z, f32 sx, f32 sz, u32 storeys, f32 height);

// A roofed well at (cx, cz) on ground at height g.
void add_well(MeshBuilder& b, f32 g, f32 cx, f32 cz);

}  // namespace wq::render
