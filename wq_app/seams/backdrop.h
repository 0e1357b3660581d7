#pragma once
// The menu backdrop as the window sees it, until the live world plays behind the
// menus: it keeps its mode and never builds a frame, so the menus clear to the
// menu colour.

#include <chrono>
#include <filesystem>
#include <optional>

#include "wq_app/settings/graphics.h"

namespace wq::app {

struct Backdrop {
  game::BackdropMode mode = game::BackdropMode::Live;
  // The least time between two menu frames that the backdrop asks for; none.
  std::optional<std::chrono::nanoseconds> interval;
};

Backdrop new_backdrop(const std::filesystem::path& maps, game::BackdropMode mode, std::optional<u8> scene,
                      std::optional<u32> seed);
void set_backdrop_mode(Backdrop& backdrop, game::BackdropMode mode);
// Advances the backdrop by a frame; whether it built a frame to draw (never).
bool backdrop_step(Backdrop& backdrop, f32 dt);

}  // namespace wq::app
