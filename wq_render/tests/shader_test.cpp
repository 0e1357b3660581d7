// Every variant of the world programs, as the GPU layer compiles it, passes Khronos'
// reference compiler (glslangValidator); the GPU tests compile the same texts on Mesa.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wq_render/gpu/device.h"
#include "wq_render/shaders.h"

namespace wq::render {
namespace {

struct Variant {
  std::string module;
  std::string_view source;
  std::string entry;
  bool fragment;
  std::vector<gpu::ConstantEntry> constants;
};

// What the renderer builds: each program's vertex entries without constants, its
// fragment entries with every value of its overrides.
std::vector<Variant> variants() {
  std::vector<Variant> out;
  auto world = [&](std::string module, std::string_view source, std::string vs, std::string fs) {
    out.push_back({module, source, vs, false, {}});
    for (double srgb : {0.0, 1.0}) out.push_back({module, source, fs, true, {{"TARGET_SRGB", srgb}}});
  };
  world("sky", sky_program(), "vs_main", "fs_main");
  world("instances", instances_program(), "vs_main", "fs_main");
  world("lines", lines_program(), "vs_main", "fs_main");
  auto ground = [&](std::string fs, std::vector<double> grounds) {
    for (double srgb : {0.0, 1.0})
      for (double level : grounds)
        out.push_back({"terrain", terrain_program(), fs, true, {{"TARGET_SRGB", srgb}, {"GROUND", level}}});
  };
  out.push_back({"terrain", terrain_program(), "vs_main", false, {}});
  ground("fs_main", {0.0, 1.0});
  out.push_back({"terrain", terrain_program(), "vs_budget", false, {}});
  ground("fs_budget", {0.0});
  out.push_back({"blit", blit_program(), "vs_main", false, {}});
  out.push_back({"blit", blit_program(), "fs_main", true, {}});
  out.push_back({"blit", blit_program(), "fs_one_tap", true, {}});
  return out;
}

TEST(WorldPrograms, EveryVariantPassesTheReferenceCompiler) {
  if (std::system("glslangValidator --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "glslangValidator is not installed";
  const std::filesystem::path dir = std::filesystem::path(WQ_BUILD_DIR) / "test-output" / "wq_render" / "shaders";
  std::filesystem::create_directories(dir);
  // One run over every file (the stage follows the extension); the log names each file.
  std::string files;
  for (const Variant& v : variants()) {
    std::string name = v.module + "_" + v.entry;
    for (const gpu::ConstantEntry& c : v.constants) name += "_" + c.name + (c.value != 0.0 ? "1" : "0");
    const std::filesystem::path file = dir / (name + (v.fragment ? ".frag" : ".vert"));
    std::ofstream(file) << gpu::shader_variant_source(v.source, v.entry, v.constants);
    files += " " + file.string();
  }
  const std::filesystem::path log = dir / "glslangValidator.log";
  const std::string cmd = "glslangValidator" + files + " > " + log.string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "see " << log.string();
}

}  // namespace
}  // namespace wq::render
