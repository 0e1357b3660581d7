#pragma once
// What the world programs share: the version line, the `Globals` block, the
// TARGET_SRGB override with its default, a smoothstep defined for reversed edges and
// `to_target`.

#include <string>
#include <string_view>

namespace wq::render::shaders {

// "#version 450" and the shared part, then `body`.
std::string world_program(std::string_view body);

}  // namespace wq::render::shaders
