#pragma once
// The industrial sites: the large factory and the large reactor, and the halls, cooling towers and
// containments they share with the small factory and reactor.

#include "wq_render/meshes.h"

namespace wq::render {

// A hall from x0 east to x 0.75, centred on the line z with half depth d and wall height h, its roof
// n saw teeth with glazed faces towards +x, and a door on its west wall. n is at least 1 and x0 lies
// west of 0.75.
void add_sawtooth_hall(MeshBuilder& b, Rgb wall, f32 x0, f32 z, f32 d, f32 h, u32 n);

// A cooling tower on the axis (x, z): a hyperboloid shell of base radius r and height h, in three
// bands of twelve facets, waisted at 0.62 of its height, and a dark disc in its mouth.
void add_cooling_tower(MeshBuilder& b, f32 x, f32 z, f32 h, f32 r);

// A domed containment building on the circle (x, z) of radius r: a ten-sided wall of height h, a
// ring round its top, a dome and a door facing +z.
void add_containment(MeshBuilder& b, f32 x, f32 z, f32 r, f32 h);

// A long hall from x0 to x1 (x1 above x0) centred on the line z, half depth d, wall height h, with n
// ridged roof lanterns across it, window bands along both long faces, a door on its east end and
// eaves.
void add_ridged_hall(MeshBuilder& b, f32 x0, f32 x1, f32 z, f32 d, f32 h, u32 n);

// An industrial works: three sawtooth halls, five banded chimneys, a cooling tower, two tanks, a rail
// siding with a tank wagon, an office, a water tower and a fence.
void build_factory_large_mesh(MeshBuilder& b);
// A nuclear power station: four cooling towers, two containments, a turbine hall, a power line,
// transformers, a vent stack and a security fence.
void build_reactor_large_mesh(MeshBuilder& b);

}  // namespace wq::render
