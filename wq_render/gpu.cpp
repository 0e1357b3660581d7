#include "wq_render/gpu.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/log.h"

namespace wq::render {

gpu::Instance make_gpu_instance(std::shared_ptr<gpu::GlContextProvider> context) {
  return gpu::Instance(std::move(context));
}

Result<GpuHandles> open_gpu(const gpu::Instance& instance) {
  auto adapter = instance.request_adapter();
  if (!adapter) return fail(fmt::format("no suitable GPU adapter: {}", adapter.error().chained()));
  gpu::DeviceDescriptor desc;
  desc.label = "device";
  desc.required_features.pipeline_cache = adapter->features().pipeline_cache;
  desc.required_limits = adapter->limits();
  auto device = adapter->request_device(desc);
  if (!device) return tl::unexpected(std::move(device).error().context("requesting GPU device"));
  log::info("wq_render::gpu", "GPU adapter: {}", adapter_name(*adapter));
  return GpuHandles{*adapter, device->first, device->second};
}

std::string adapter_name(const gpu::Adapter& adapter) { return adapter.info().name; }

bool transient_saves_memory(const gpu::Adapter& adapter) { return adapter.transient_saves_memory(); }

bool has_pipeline_cache(const gpu::Device& device) { return device.features().pipeline_cache; }

bool make_pipeline_cache(std::optional<gpu::PipelineCache>& cache, const gpu::Device& device,
                         std::optional<std::span<const u8>> stored) {
  if (!has_pipeline_cache(device)) {
    cache.reset();
    return false;
  }
  cache = device.create_pipeline_cache("pipelines", stored);
  return true;
}

std::optional<std::vector<u8>> pipeline_cache_data(const std::optional<gpu::PipelineCache>& cache) {
  if (!cache) return std::nullopt;
  return cache->data();
}

Result<u64> save_pipeline_cache(const std::optional<gpu::PipelineCache>& cache, const std::filesystem::path& path) {
  std::optional<std::vector<u8>> bytes = pipeline_cache_data(cache);
  if (!bytes) return 0;
  return write_pipeline_cache_file(*bytes, path);
}

namespace {

std::optional<std::vector<u8>> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

Result<u64> write_pipeline_cache_file(std::span<const u8> bytes, const std::filesystem::path& path) {
  if (auto old = read_file(path); old && std::equal(old->begin(), old->end(), bytes.begin(), bytes.end()))
    return bytes.size();
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return tl::unexpected(Error(ec.message()).context(fmt::format("creating folder {}", path.parent_path().string())));
  }
  std::filesystem::path part = path;
  part.replace_extension("part");
  // The ".part" file is made afresh beside the cache (never written through a
  // link or a pipe left there), then renamed over it.
  const std::string writing = fmt::format("writing {}", part.string());
  ReplacementFile file = WQ_TRY(with_context(open_replacement_file(path, part), writing));
  WQ_CHECK(with_context(file.write(bytes), writing));
  WQ_CHECK(with_context(file.commit(), fmt::format("renaming {} to {}", part.string(), path.string())));
  return bytes.size();
}

}  // namespace wq::render
