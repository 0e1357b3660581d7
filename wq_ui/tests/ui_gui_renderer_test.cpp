#include "wq_ui/gui/gui_renderer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"

namespace wq::ui {
namespace {

TEST(GuiRenderer, FlattensLayersIntoOneBufferWithScissors) {
  HeadlessRunner r({100, 80}, 2);
  const LayerId top{Order::Foreground, Id::make("top")};
  FullOutput out = r.run([&](Context& ctx) {
    ctx.layer_painter(LayerId::background()).rect_filled(Rect{{0, 0}, {50, 40}}, {}, WHITE);
    Painter p = ctx.layer_painter(top).with_clip_rect(Rect{{10.25f, 5}, {30, 200}});
    p.circle_filled({20, 20}, 8, Color32::from_rgb(255, 0, 0));
    p.with_clip_rect(Rect{{60, 60}, {60, 70}}).circle_filled({60, 60}, 5, BLACK);  // empty clip: dropped
  });
  const GuiFrame f = plan_gui_frame(out);
  EXPECT_EQ(f.width, 200u);
  EXPECT_EQ(f.height, 160u);
  EXPECT_EQ(f.vertices.size(), out.tessellated->vertex_count());
  EXPECT_EQ(f.indices.size(), out.tessellated->index_count());
  ASSERT_EQ(f.draws.size(), 2u);
  // Background first; its indices reach its own vertices only.
  EXPECT_EQ(f.draws[0].base_vertex, 0);
  EXPECT_EQ(f.draws[0].scissor_w, 200u);
  const GuiDraw& d = f.draws[1];
  EXPECT_EQ(d.texture, TextureId::font());
  EXPECT_EQ(d.scissor_x, 20u);  // 10.25 points x 2, widened to whole pixels
  EXPECT_EQ(d.scissor_y, 10u);
  EXPECT_EQ(d.scissor_w, 40u);
  EXPECT_EQ(d.scissor_h, 150u);  // clamped to the target
  EXPECT_EQ(d.first_index, f.draws[0].index_count);
  for (u32 i = d.first_index; i < d.first_index + d.index_count; ++i) {
    const GuiVertex& v = f.vertices[static_cast<std::size_t>(d.base_vertex) + f.indices[i]];
    EXPECT_NEAR(v.x, 40, 17);
    EXPECT_NEAR(v.y, 40, 17);
  }
}

TEST(GuiRenderer, ProgramCompilesForBothStages) {
  if (std::system("glslangValidator --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "glslangValidator is not installed";
  const std::filesystem::path dir = std::filesystem::path(WQ_BUILD_DIR) / "ui_shaders";
  std::filesystem::create_directories(dir);
  for (const char* stage : {"vert", "frag"}) {
    const std::string entry = std::string(stage) == "vert" ? "vs_main" : "fs_main";
    const std::filesystem::path file = dir / ("gui_" + entry + "." + stage);
    // The entry point's define goes right after the version line, as the GPU layer puts it.
    std::string text(gui_shader_source());
    text.insert(text.find('\n') + 1, "#define WQ_ENTRY_" + entry + "\n");
    std::ofstream(file) << text;
    const std::string cmd = "glslangValidator -S " + std::string(stage) + " " + file.string() + " > " +
                            (dir / (entry + ".log")).string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << entry << ": see " << (dir / (entry + ".log")).string();
  }
}

}  // namespace
}  // namespace wq::ui
