#pragma once
// The GPU frame timer, until the GPU layer reads timestamps: none, as on a device
// without timestamp queries.

#include <optional>

#include "wq_render/gpu/device.h"

namespace wq::app {

struct FrameTimer {};

std::optional<FrameTimer> new_frame_timer(const render::gpu::Device& device);

}  // namespace wq::app
