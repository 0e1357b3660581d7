#include "wq_hud/front/pages/mode_art.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_hud/front/pages/mode_scenes.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/culture_art.h"

// The pictures' bytes, embedded by the assembler (mode_pictures.cmake).
#define WQ_MODE_PICTURE(n) extern "C" const unsigned char wq_mode_picture_##n[], wq_mode_picture_##n##_end[];
WQ_MODE_PICTURE(0)
WQ_MODE_PICTURE(1)
WQ_MODE_PICTURE(2)
WQ_MODE_PICTURE(3)
WQ_MODE_PICTURE(4)
WQ_MODE_PICTURE(5)
WQ_MODE_PICTURE(6)
WQ_MODE_PICTURE(7)
WQ_MODE_PICTURE(8)
WQ_MODE_PICTURE(9)
WQ_MODE_PICTURE(10)
WQ_MODE_PICTURE(11)
WQ_MODE_PICTURE(12)
WQ_MODE_PICTURE(13)
#undef WQ_MODE_PICTURE

namespace wq::hud {

#define WQ_MODE_BYTES(n) std::span<const u8>(wq_mode_picture_##n, wq_mode_picture_##n##_end)

const std::array<ModePicture, 14> MODE_PICTURES{{
    {"assets/modes/classic_480.png", WQ_MODE_BYTES(0), 480, 400, 0},
    {"assets/modes/classic_240.png", WQ_MODE_BYTES(1), 240, 200, 0},
    {"assets/modes/doomsday_480.png", WQ_MODE_BYTES(2), 480, 400, 1},
    {"assets/modes/doomsday_240.png", WQ_MODE_BYTES(3), 240, 200, 1},
    {"assets/modes/whiteout_480.png", WQ_MODE_BYTES(4), 480, 400, 2},
    {"assets/modes/whiteout_240.png", WQ_MODE_BYTES(5), 240, 200, 2},
    {"assets/modes/flag_480.png", WQ_MODE_BYTES(6), 480, 400, 3},
    {"assets/modes/flag_240.png", WQ_MODE_BYTES(7), 240, 200, 3},
    {"assets/modes/tour_480.png", WQ_MODE_BYTES(8), 480, 400, 4},
    {"assets/modes/tour_240.png", WQ_MODE_BYTES(9), 240, 200, 4},
    {"assets/modes/neighbours_480.png", WQ_MODE_BYTES(10), 480, 400, 6},
    {"assets/modes/neighbours_240.png", WQ_MODE_BYTES(11), 240, 200, 6},
    {"assets/modes/natural_disasters_480.png", WQ_MODE_BYTES(12), 480, 400, 5},
    {"assets/modes/natural_disasters_240.png", WQ_MODE_BYTES(13), 240, 200, 5},
}};

#undef WQ_MODE_BYTES

namespace {

constexpr std::string_view ART_LOG = "wq_app::modeart";
constexpr u32 TIERS[] = {60, 90, 120, 180, 240, 360};

// A texture slot: the loaded picture, or none after a failure.
struct ModeArtSlot {
  std::optional<ui::TextureId> texture;
};

}  // namespace

std::vector<ModePicture> mode_pictures_of(u8 mode, std::span<const ModePicture> table) {
  std::vector<ModePicture> out;
  for (const ModePicture& p : table)
    if (p.mode == mode) out.push_back(p);
  return out;
}

std::optional<ModeArtPlan> mode_art_plan(u8 mode, f32 w, f32 h, f32 ppp, bool grey,
                                         std::span<const ModePicture> table) {
  if (!(w >= 1) || !(h >= 1)) return std::nullopt;
  ModeArtPlan plan;
  const f32 a = w / std::max(h, 0.001f);
  if (a >= 1.2f) {
    const f32 share = 1.2f / a;
    const f32 anchor = mode == 4 ? 0.85f : mode == 6 ? 1.0f : 0.5f;
    plan.v0 = (1 - share) * anchor;
    plan.v1 = plan.v0 + share;
  } else {
    plan.u0 = 0.5f - a / 2.4f;
    plan.u1 = 0.5f + a / 2.4f;
  }
  const f64 need = std::max(static_cast<f64>(w) * ppp / (plan.u1 - plan.u0),
                            static_cast<f64>(h) * ppp / (plan.v1 - plan.v0) * 480.0 / 400.0) -
                   0.01;
  plan.need = static_cast<u32>(std::clamp(std::ceil(need), 1.0, static_cast<f64>(std::numeric_limits<u32>::max())));
  plan.tier = 480;
  for (u32 t : TIERS)
    if (t >= plan.need) {
      plan.tier = t;
      break;
    }
  std::vector<ModePicture> rows = mode_pictures_of(mode, table);
  if (rows.empty()) return std::nullopt;
  std::ranges::stable_sort(rows, {}, &ModePicture::width);
  const auto it = std::ranges::find_if(rows, [&](const ModePicture& p) { return p.width >= plan.tier; });
  plan.picture = it != rows.end() ? *it : rows.back();
  plan.texture_width = std::min(plan.picture.width, plan.tier);
  plan.texture_height = std::max<u32>(
      1, static_cast<u32>(std::round(static_cast<f64>(plan.texture_width) * plan.picture.height / plan.picture.width)));
  plan.tint = grey && mode != 5;
  plan.texture_name = fmt::format("mode_art {} {}{}", plan.picture.path, plan.texture_width, plan.tint ? " grey" : "");
  return plan;
}

std::vector<ui::Pos2> art_outline(ui::Rect rect, f32 corner_radius) {
  const f32 r = std::max(0.0f, std::min({corner_radius, rect.width() / 2, rect.height() / 2}));
  constexpr f32 PI = std::numbers::pi_v<f32>;
  const std::pair<ui::Pos2, f32> arcs[] = {{{rect.min.x + r, rect.min.y + r}, PI},
                                           {{rect.max.x - r, rect.min.y + r}, 1.5f * PI},
                                           {{rect.max.x - r, rect.max.y - r}, 0.0f},
                                           {{rect.min.x + r, rect.max.y - r}, 0.5f * PI}};
  std::vector<ui::Pos2> out;
  for (const auto& [centre, start] : arcs)
    for (int k = 0; k <= 6; ++k) {
      const f32 angle = start + static_cast<f32>(k) / 6 * PI / 2;
      out.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
  return out;
}

void slate_duotone_pixels(std::span<u8> rgba) {
  for (usize i = 0; i + 3 < rgba.size(); i += 4) {
    const u32 a = rgba[i + 3];
    if (a == 0) {
      rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
      continue;
    }
    u32 c[3] = {rgba[i], rgba[i + 1], rgba[i + 2]};
    if (a < 255)
      for (u32& ch : c) ch = static_cast<u32>(std::min(255.0, std::max(0.0, ch * 255.0 / a + 0.5)));
    const ui::Color32 d = slate_duotone(ui::Color32::from_rgb(static_cast<u8>(c[0]), static_cast<u8>(c[1]),
                                                              static_cast<u8>(c[2])));
    const u8 out[3] = {d.r, d.g, d.b};
    for (usize k = 0; k < 3; ++k) {
      if (a == 255) {
        rgba[i + k] = out[k];
      } else {
        const u32 x = out[k] * a;
        rgba[i + k] = static_cast<u8>((x + 128 + ((x + 128) >> 8)) >> 8);
      }
    }
  }
}

ui::Id mode_picture_id(std::string_view path, u32 texture_width, bool tint) {
  return ui::Id::make("mode_art").with(path).with(u64{texture_width}).with(u64{tint ? 1u : 0u});
}

bool mode_art(ui::Painter& painter, u8 mode, ui::Rect rect, bool grey, f32 corner_radius,
              std::span<const ModePicture> table) {
  ui::Context& ctx = painter.ctx();
  const std::optional<ModeArtPlan> plan =
      mode_art_plan(mode, rect.width(), rect.height(), ctx.pixels_per_point(), grey, table);
  if (!plan) return false;
  const ui::Id key = mode_picture_id(plan->picture.path, plan->texture_width, plan->tint);
  std::optional<ui::TextureId> texture;
  if (const ModeArtSlot* slot = ctx.data().find<ModeArtSlot>(key)) {
    texture = slot->texture;
  } else {
    if (std::optional<ui::TexturePicture> image =
            ui::decode_art_image(plan->picture.bytes, plan->texture_width, plan->texture_height)) {
      if (plan->tint) slate_duotone_pixels(image->rgba);
      if (Result<ui::TextureId> loaded =
              ctx.textures().load(plan->texture_name, image->width, image->height, image->rgba, 1))
        texture = *loaded;
    }
    if (!texture) log::warn(ART_LOG, "{} could not be read; the drawn scene stands in", plan->picture.path);
    ctx.data().insert_temp(key, ModeArtSlot{texture});
  }
  if (!texture) return false;
  painter.add(ui::textured_fan_mesh(*texture, rect, art_outline(rect, corner_radius),
                                    ui::Rect{{plan->u0, plan->v0}, {plan->u1, plan->v1}}, ui::WHITE));
  return true;
}

void mode_art_or_scene(ui::Painter& painter, u8 mode, ui::Rect rect, bool grey, f32 corner_radius,
                       std::span<const ModePicture> table) {
  if (!mode_art(painter, mode, rect, grey, corner_radius, table)) draw_mode_scene(painter, mode, rect, grey);
}

}  // namespace wq::hud
