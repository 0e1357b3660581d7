#pragma once
// Waiting for the GPU before the window touches what it is still drawing with.

#include "wq_render/gpu/device.h"

namespace wq::app {

// Polls the device, 100 ms at a time, until all submitted work is done: true then;
// false after 10 s ("the GPU was still busy after 10 s") or when GL cannot wait
// ("waiting for the GPU: {}"), both logged as warnings.
bool wait_gpu_idle(const render::gpu::Device& device);

}  // namespace wq::app
