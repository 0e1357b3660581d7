#include "wq_app/window/pictures.h"

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/culture_art.h"

// The picture's bytes, embedded by the assembler (excuse_me.cmake).
extern "C" const unsigned char wq_excuse_me_png[], wq_excuse_me_png_end[];

namespace wq::app {

namespace {
constexpr u32 EXCUSE_ME_WIDTH = 153;
constexpr u32 EXCUSE_ME_HEIGHT = 202;
}  // namespace

std::span<const u8> excuse_me_png() { return {wq_excuse_me_png, wq_excuse_me_png_end}; }

std::optional<ui::TextureId> load_excuse_me_texture(ui::Context& ctx, std::span<const u8> png) {
  const std::optional<ui::TexturePicture> picture = ui::decode_art_image(png, EXCUSE_ME_WIDTH, EXCUSE_ME_HEIGHT);
  if (!picture) return std::nullopt;
  Result<ui::TextureId> loaded = ctx.textures().load("excuse_me", picture->width, picture->height, picture->rgba, 1);
  if (!loaded) return std::nullopt;
  return *loaded;
}

}  // namespace wq::app
