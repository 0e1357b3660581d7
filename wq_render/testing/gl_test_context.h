#pragma once
// GL contexts for the GPU tests: SDL's offscreen driver (no display needed), an
// OpenGL 4.5 core debug context on a hidden window, and a fixture that opens the GPU.

#include <memory>

#include <gtest/gtest.h>

#include "wq_render/gpu.h"
#include "wq_render/gpu/context.h"

namespace wq::render::test {

// A new context on its own hidden window (SDL is started on first use).
std::shared_ptr<gpu::GlContextProvider> make_test_context();

class GpuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::shared_ptr<gpu::GlContextProvider> context_;
  GpuHandles gpu_;
  const gpu::Device& device() const { return gpu_.device; }
  const gpu::Queue& queue() const { return gpu_.queue; }
};

}  // namespace wq::render::test
