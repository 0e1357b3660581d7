#pragma once
// The world's GPU programs, GLSL 450 texts with every entry point of a module under
// `#ifdef WQ_ENTRY_<name>` (see gpu::ShaderModuleDescriptor):
// - sky: `vs_main`, `fs_main`; override TARGET_SRGB;
// - terrain: `vs_main`, `fs_main`, `vs_budget`, `fs_budget`; overrides TARGET_SRGB, GROUND;
// - instances: `vs_main`, `fs_main`; override TARGET_SRGB;
// - lines: `vs_main`, `fs_main`; override TARGET_SRGB;
// - blit: `vs_main`, `fs_main` (Catmull-Rom), `fs_one_tap`; no overrides.
// Overrides are fragment-stage defines (TARGET_SRGB 1 by default, GROUND 0).
//
// Bindings follow the layer's binding plan: `Globals` is uniform block 0 of the world
// programs; the terrain group's textures take units 0-6 (terrain bytes, heights,
// owners, flags, shore distance, climate, colour) and its palette uniform block 1; the
// blit's scene texture is unit 0.

#include <string_view>

namespace wq::render {

std::string_view sky_program();
std::string_view terrain_program();
std::string_view instances_program();
std::string_view lines_program();
std::string_view blit_program();

}  // namespace wq::render
