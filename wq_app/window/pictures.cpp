#include "wq_app/window/pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

TitleIntro title_intro_curve(f32 t) {
  TitleIntro c;
  c.revealing = t >= 0.2f && t < 1.6f;
  c.reveal = c.revealing ? std::clamp((t - 0.2f) / 1.4f, 0.0f, 1.0f) : t >= 1.6f ? 1.0f : 0.0f;
  c.reveal_cubed = c.reveal * c.reveal * c.reveal;
  c.fade = 1.0f - std::clamp(t / 0.3f, 0.0f, 1.0f);
  if (t < 1.6f) return c;
  c.ramp_a = std::clamp((t - 1.6f) / 0.08f, 0.0f, 1.0f);
  c.ramp_b = std::clamp((t - 1.9f) / 0.35f, 0.0f, 1.0f);
  const f32 u = t - 1.6f;
  if (u < 0.8f) {
    const f32 left = 1.0f - u / 0.8f;
    c.shake = std::sin(u * 5.0f * 2.0f * std::numbers::pi_v<f32>) * 0.7f * left * left * left;
  }
  return c;
}

}  // namespace wq::app
