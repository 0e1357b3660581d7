#pragma once
// Opening the GPU for a run mode that draws, the adapter queries other code asks,
// and the pipeline cache with its file.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_render/gpu/context.h"
#include "wq_render/gpu/device.h"

namespace wq::render {

// The handles a drawing run mode shares with the renderer, the window and the captures.
struct GpuHandles {
  gpu::Adapter adapter;
  gpu::Device device;
  gpu::Queue queue;
};

// The GPU instance over the window's (or the test's) GL context.
gpu::Instance make_gpu_instance(std::shared_ptr<gpu::GlContextProvider> context);

// Asks for the adapter and a device with everything the adapter offers, on the
// calling thread (which keeps the context current). Errors: "no suitable GPU
// adapter: {reason}", or the device's refusal under "requesting GPU device".
Result<GpuHandles> open_gpu(const gpu::Instance& instance);

std::string adapter_name(const gpu::Adapter& adapter);
bool transient_saves_memory(const gpu::Adapter& adapter);
bool has_pipeline_cache(const gpu::Device& device);

// When the device has the pipeline-cache feature: makes the cache "pipelines" from the
// stored bytes (an empty cache when they are missing or do not fit), puts it in `cache`
// and returns true; else leaves `cache` empty and returns false.
bool make_pipeline_cache(std::optional<gpu::PipelineCache>& cache, const gpu::Device& device,
                         std::optional<std::span<const u8>> stored);
std::optional<std::vector<u8>> pipeline_cache_data(const std::optional<gpu::PipelineCache>& cache);
// Writes the cache's bytes to `path` (see `write_pipeline_cache_file`); 0 without a cache.
Result<u64> save_pipeline_cache(const std::optional<gpu::PipelineCache>& cache, const std::filesystem::path& path);
// Leaves a file that already holds exactly `bytes` untouched; otherwise makes the
// missing folders, writes the bytes next to it with the extension "part" and renames
// that over `path`. Returns the byte count.
Result<u64> write_pipeline_cache_file(std::span<const u8> bytes, const std::filesystem::path& path);

}  // namespace wq::render
