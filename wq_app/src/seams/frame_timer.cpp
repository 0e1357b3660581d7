#include "wq_app/seams/frame_timer.h"

namespace wq::app {

std::optional<FrameTimer> new_frame_timer(const render::gpu::Device& /*device*/) { return std::nullopt; }

}  // namespace wq::app
