#include "wq_app/captures/showcase.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/settings/config.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/window/session.h"
#include "wq_app/window/worldrenderer.h"
#include "wq_base/panic.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_game/texts/unit_names.h"
#include "wq_render/instances.h"
#include "wq_render/meshes.h"
#include "wq_render/renderer.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/orders/orders.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"
#include "wq_view/lists.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

constexpr std::string_view LOG_SHOWCASE = "wq_app::showcase";

constexpr u16 SHOWCASE_REALM = 1;
constexpr f32 SHOT_SECONDS = 6.0f;
constexpr u32 CLAIM_RADIUS = 8;
constexpr ui::Color32 CAPTION_GOLD = ui::Color32::from_rgb(255, 179, 71);
constexpr ui::Color32 LABEL_TEXT = ui::Color32::from_rgb(242, 244, 248);

struct BuildEntry {
  i32 x = 0;
  i32 y = 0;
  sim::UnitKind kind = sim::UnitKind::City;
  u32 level = 1;
};

// The drop plane's four sides.
struct Viewpoint {
  std::string_view name;
  f32 yaw, pitch, distance;  // degrees, degrees, tiles
};
constexpr Viewpoint VIEWPOINTS[] = {{"side", 0, 4, 30}, {"front", 55, 20, 30}, {"below", 235, -24, 30},
                                    {"above", 25, 55, 36}};

// The five scenes, in shooting order.
constexpr std::string_view SCENE_NAMES[] = {"crater", "cities", "city_closeup", "structures", "structures_closeup"};

struct ShowcaseScene {
  std::string_view name;
  std::vector<ShowcaseLabel> labels;
  render::Vec3 target;
  f32 distance = 0;
  f32 pitch = 0;
};

std::vector<BuildEntry> city_entries() {
  static constexpr u32 LEVELS[] = {1, 2, 4, 6, 8, 10};
  std::vector<BuildEntry> list;
  for (i32 i = 0; i < 6; ++i) list.push_back({52 + 24 * i, 24, sim::UnitKind::City, LEVELS[i]});
  return list;
}

std::vector<BuildEntry> structure_entries() {
  using K = sim::UnitKind;
  static constexpr K KINDS[] = {K::Factory, K::Airport, K::DefensePost, K::SamLauncher, K::MissileSilo};
  std::vector<BuildEntry> list;
  for (i32 i = 0; i < 5; ++i) {
    list.push_back({26 + 44 * i, 50, KINDS[i], 1});
    list.push_back({26 + 44 * i, 70, KINDS[i], 3});
    list.push_back({26 + 44 * i, 90, KINDS[i], 6});
  }
  for (const i32 x : {40, 112, 184}) list.push_back({x, 103, K::Port, x == 40 ? 1u : x == 112 ? 3u : 6u});
  return list;
}

std::optional<u32> entry_tile(const sim::TileMap& map, i32 x, i32 y) {
  if (x < 0 || y < 0 || static_cast<u32>(x) >= map.width || static_cast<u32>(y) >= map.height) return std::nullopt;
  return static_cast<u32>(x) + static_cast<u32>(y) * map.width;
}

// The camera of a shot: the whole map's, then the scene's target on the
// ground, distance and pitch.
render::Camera shot_camera(const view::View& v, f32 x, f32 z, f32 distance, f32 pitch) {
  render::Camera c = render::fit_camera(static_cast<f32>(SHOWCASE_WIDTH), static_cast<f32>(SHOWCASE_HEIGHT));
  c.target = {x, view::ground_height_at(v, x, z).y, z};
  c.distance = distance;
  c.pitch = pitch;
  c.yaw = 0.0f;
  return c;
}

// The view brought up to date with the match: owners and flags uploaded, the
// Atlantis rise and the flag map stepped.
void refresh_showcase_view(MatchSession& s, const render::GpuHandles& gpu) {
  const std::vector<sim::RowSpan> owners = sim::take_owner_row_spans(s.match);
  const std::vector<sim::RowSpan> features = sim::take_dirty_row_spans(s.match);
  view::advance_view(s.view, s.match, 0.0f, {}, false, owners, features);
  if (view::refresh_atlantis_and_flags(s.view, s.match)) (void)gpu.device.poll(gpu::Maintain::Wait);
}

Result<void> write_shot(const render::GpuHandles& gpu, const render::CaptureTarget& target,
                        const std::filesystem::path& path) {
  return render::read_capture(target, gpu, path);
}

std::string_view showcase_quality_word(bool high) { return high ? "high" : "low"; }

void draw_overlay_to_capture(const render::CaptureTarget& target, const render::GpuHandles& gpu,
                             ui::GuiRenderer& painter, const ui::FullOutput& out) {
  painter.update_buffers(gpu.queue, ui::plan_gui_frame(out));
  gpu::CommandEncoder encoder = gpu.device.create_command_encoder("showcase labels");
  {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "labels",
         .color_attachments = {gpu::RenderPassColorAttachment{target.color_view, std::nullopt,
                                                              {gpu::LoadOp<gpu::Color>::load()}}}});
    painter.render(pass);
  }
  render::copy_capture_to_readback(encoder, target);
  gpu.queue.submit(encoder.finish());
}

}  // namespace

sim::Settings showcase_settings() {
  sim::Settings settings = sim::default_settings();
  settings.humans = {"Showcase"};
  settings.seed = 1;
  settings.win_percent = 1000.0;
  settings.bots = 0;
  settings.nations = 0;
  settings.spawn_phase_ticks = 0;
  settings.infinite_gold = true;
  settings.instant_build = true;
  return settings;
}

std::vector<u8> showcase_terrain() {
  const u32 w = SHOWCASE_WIDTH, h = SHOWCASE_HEIGHT;
  std::vector<u8> bytes(static_cast<usize>(w) * h, 0x2A);
  for (u32 y = 4; y <= 103; ++y)
    for (u32 x = 4; x <= 225; ++x) bytes[x + y * w] = static_cast<u8>(0x80 + 3 + (x / 23 + y / 29) % 3);
  // The shore: found first, marked afterwards.
  std::vector<u32> shore;
  const auto land = [&](u32 x, u32 y) { return (bytes[x + y * w] & 0x80) != 0; };
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      if (!land(x, y)) continue;
      const bool edge = (x > 0 && !land(x - 1, y)) || (x + 1 < w && !land(x + 1, y)) || (y > 0 && !land(x, y - 1)) ||
                        (y + 1 < h && !land(x, y + 1));
      if (edge) shore.push_back(x + y * w);
    }
  for (const u32 t : shore) bytes[t] |= 0x40;
  return bytes;
}

void claim_disc(const sim::TileMap& map, u32 centre, u32 radius, sim::Match& match) {
  view::for_each_tile_in_disc(map, centre, radius, [&](u32 t) {
    if (map.is_land(t)) sim::tile_owner_change(match, t, SHOWCASE_REALM);
  });
}

void place_showcase_structure(sim::Match& match, sim::UnitKind kind, i32 x, i32 y, u32 wanted,
                              std::vector<ShowcaseLabel>& labels, const std::function<void(std::string_view)>& out) {
  const std::optional<u32> tile = entry_tile(*match.map, x, y);
  if (!tile) return;
  std::vector<std::string> refusals;
  const std::vector<sim::Intent> order{{SHOWCASE_REALM, sim::Action::Build{kind, *tile}}};
  for (u32 i = 0; i < wanted; ++i) {
    end_run_if_stop_asked(LOG_SHOWCASE);
    match.players[SHOWCASE_REALM].gold = 1e12;
    for (const sim::Event& e : sim::step_match(match, order))
      if (const auto* r = e.get_if<sim::events::Refused>()) refusals.emplace_back(r->reason);
  }
  sim::step_match(match, {});
  const std::string_view name = game::unit_kind_display_name(kind);
  if (!refusals.empty())
    out(fmt::format("  {} at ({},{}) level {}: refused {}", name, x, y, wanted, refusals));
  const sim::Unit* unit = sim::unit_on_tile(match, *tile);
  if (!unit) return;
  u32 level = 1;
  if (const auto* s = unit->data.get_if<sim::UnitData::Structure>()) level = s->level;
  out(fmt::format("  placed {} at ({},{}): wanted {}, got {}", name, x, y, wanted, level));
  labels.push_back({level, static_cast<f32>(x) + 0.5f, static_cast<f32>(y) + 0.5f, kind});
}

std::vector<ShowcaseLabel> labels_within(const std::vector<ShowcaseLabel>& labels, f32 lo, f32 hi) {
  std::vector<ShowcaseLabel> kept;
  for (const ShowcaseLabel& l : labels)
    if (l.x >= lo && l.x <= hi) kept.push_back(l);
  return kept;
}

void showcase_labels(ui::Context& ctx, bool high, std::span<const ShowcaseLabel> labels, const MatchSession& session,
                     const render::Camera& camera, u32 width, u32 height) {
  if (!session.view.renderer) panic("the renderer is only taken from a view that is going");
  ui::Painter p = ctx.layer_painter(ui::LayerId{ui::Order::Foreground, ui::Id::make("showcase labels")});
  p.galley({20, 18}, p.layout_no_wrap(high ? "GRAPHICS: HIGH" : "GRAPHICS: LOW", ui::display_font(26), CAPTION_GOLD),
           CAPTION_GOLD);
  for (const ShowcaseLabel& l : labels) {
    const render::Vec3 ground = view::ground_height_at(session.view, l.x, l.z);
    const std::optional<render::ScreenPoint> at = render::project_to_screen(camera, width, height, ground);
    if (!at) continue;
    const auto text = p.layout_no_wrap(fmt::format("{} · level {}", game::unit_kind_display_name(l.kind), l.level),
                                       ui::body_font(13), LABEL_TEXT);
    const ui::Vec2 size = text->size();
    const ui::Rect plate = ui::Rect::from_center_size({at->x, at->y + 34}, {size.x + 12, size.y + 5});
    p.rect_filled(plate, ui::CornerRadius::same(4), ui::Color32::from_rgba_unmultiplied(15, 16, 23, 210));
    p.rect_stroke(plate, ui::CornerRadius::same(4), ui::Stroke{1.0f, CAPTION_GOLD});
    p.galley(plate.min + ui::Vec2{6, 2.5f}, text, LABEL_TEXT);
  }
}

void showcase_overlay(const render::GpuHandles& gpu, const render::CaptureTarget& target, const MatchSession& session,
                      const render::Camera& camera, std::span<const ShowcaseLabel> labels, u32 width, u32 height,
                      bool high) {
  ui::Context ctx;
  ui::install_fonts(ctx, ui::FontSources::standard(game::assets_dir()));
  ui::GuiRenderer painter(gpu.device, target.color.format());
  ui::FullOutput out;
  // The first run settles the layout; the second is drawn.
  for (int run = 0; run < 2; ++run) {
    ui::RawInput raw;
    raw.screen_size_px = {static_cast<f32>(width), static_cast<f32>(height)};
    raw.native_pixels_per_point = 1.0f;
    out = ctx.run(std::move(raw), [&](ui::Context& c) { showcase_labels(c, high, labels, session, camera, width, height); });
    painter.update_textures(gpu.queue, out);
  }
  draw_overlay_to_capture(target, gpu, painter, out);
}

std::filesystem::path showcase_picture_path(const Options& o, std::string_view name) {
  if (o.capture) return sibling_path(*o.capture, fmt::format("{}_{}.png", capture_stem(*o.capture), name));
  return std::filesystem::path(SHOWCASE_FOLDER) / fmt::format("showcase_{}.png", name);
}

std::vector<std::filesystem::path> showcase_picture_paths(const Options& o) {
  std::vector<std::filesystem::path> out;
  for (const std::string_view scene : SCENE_NAMES)
    for (const bool high : {true, false})
      out.push_back(showcase_picture_path(o, fmt::format("{}_{}", scene, showcase_quality_word(high))));
  for (const bool high : {true, false})
    for (const Viewpoint& vp : VIEWPOINTS)
      out.push_back(showcase_picture_path(o, fmt::format("airlifter_{}_{}", vp.name, showcase_quality_word(high))));
  return out;
}

Result<void> showcase_airlifter_shots(const render::GpuHandles& gpu, MatchSession& session,
                                      const render::CaptureTarget& target, u32 width, u32 height,
                                      const std::function<void(std::string_view)>& out,
                                      const std::function<std::filesystem::path(std::string_view)>& picture) {
  static constexpr std::array<f32, 4> RED{0.875f, 0.125f, 0.125f, 1.0f};
  static constexpr std::array<f32, 4> BLUE{0.25f, 0.55f, 1.0f, 1.0f};
  constexpr f32 DEGREES = std::numbers::pi_v<f32> / 180.0f;
  const u32 lifter = static_cast<u32>(render::Mesh::Airlifter), canopy = static_cast<u32>(render::Mesh::Canopy);
  render::Renderer& r = session.view.gpu();
  for (const bool high : {true, false}) {
    r.load_meshes(high);
    for (const Viewpoint& vp : VIEWPOINTS) {
      end_run_if_stop_asked(LOG_SHOWCASE);
      const f32 a = vp.yaw * DEGREES, c = std::cos(a), s = std::sin(a);
      const render::Instance instances[] = {
          {.position = {115 - 6.5f * c, 16, 119 + 6.5f * s}, .yaw = 0, .colour = RED, .scale = 3.2f, .mesh = lifter},
          {.position = {115 - 1.8f * c + 4 * s, 11.5f, 119 + 1.8f * s + 4 * c}, .yaw = -a, .colour = RED,
           .scale = 2.56f, .mesh = canopy},
          {.position = {115 + 6.5f * c, 16, 119 - 6.5f * s}, .yaw = 0, .colour = BLUE, .scale = 3.2f, .mesh = lifter},
          {.position = {115 + 1.8f * c + 4 * s, 11.5f, 119 - 1.8f * s + 4 * c}, .yaw = -a, .colour = BLUE,
           .scale = 2.56f, .mesh = canopy}};
      r.set_instances(instances);
      render::Camera camera;
      camera.target = {115, 16, 119};
      camera.distance = vp.distance;
      camera.yaw = a;
      camera.pitch = vp.pitch * DEGREES;
      capture_frame(target, gpu, session, camera, SHOT_SECONDS);
      showcase_overlay(gpu, target, session, camera, {}, width, height, high);
      const std::string name = fmt::format("airlifter_{}_{}", vp.name, showcase_quality_word(high));
      const std::filesystem::path path =
          picture ? picture(name) : std::filesystem::path(SHOWCASE_FOLDER) / fmt::format("showcase_{}.png", name);
      WQ_CHECK(write_shot(gpu, target, path));
      out(fmt::format("wrote {}", path.string()));
    }
  }
  return {};
}

Result<void> run_showcase(const Options& o) {
  // SIGINT and SIGTERM stop the run between two shots.
  const StopSignals signals;
  return run_showcase(o, [](std::string_view line) { std::fputs(fmt::format("{}\n", line).c_str(), stdout); });
}

Result<void> run_showcase(const Options& o, const std::function<void(std::string_view)>& out) {
  // Every picture is looked at before anything is drawn. Without --capture
  // the showcase's own folder in the current folder takes them: made when it
  // is missing (a folder of the game's, not one the player named), never
  // followed when a link or anything but a folder stands there.
  if (!o.capture) {
    if (auto why = showcase_folder_refusal()) return fail(*why);
    std::error_code ec;
    std::filesystem::create_directory(SHOWCASE_FOLDER, ec);
    if (ec) return fail(fmt::format("could not make the folder captures for the showcase's pictures: {}", ec.message()));
  }
  for (const std::filesystem::path& path : showcase_picture_paths(o)) WQ_CHECK(check_picture_path("--showcase", path));
  // 1. The GPU.
  const std::unique_ptr<CaptureGpu> opened = WQ_TRY(CaptureGpu::open());
  const render::GpuHandles& gpu = opened->gpu();
  WQ_CHECK(check_capture_size(o, gpu));
  // 2. The map.
  Result<sim::TileMap> map = sim::build_tile_map("showcase", SHOWCASE_WIDTH, SHOWCASE_HEIGHT, showcase_terrain(), {});
  if (!map) panic(fmt::format("showcase map: {}", map.error().chained()));
  // 3. The match and the world, in the capture target's colour format.
  std::unique_ptr<MatchSession> session =
      WQ_TRY(build_capture_world(gpu, gpu::TextureFormat::Rgba8UnormSrgb, std::move(*map), showcase_settings()));
  sim::Match& m = session->match;
  // 4. Smooth shading, the latitudes and the two realms' colours.
  render::Renderer& r = session->view.gpu();
  r.art_pixel_size = 0.0f;
  r.set_latitudes(55.0f, 35.0f);
  static constexpr std::array<std::array<f32, 4>, 2> COLOURS{{{0, 0, 0, 0}, {0.9f, 0.58f, 0.24f, 1.0f}}};
  r.set_palette(COLOURS);

  // 5. The land under every entry; 6. the buildings.
  const std::vector<BuildEntry> cities = city_entries(), structures = structure_entries();
  for (const std::vector<BuildEntry>* list : {&cities, &structures})
    for (const BuildEntry& e : *list)
      if (const std::optional<u32> t = entry_tile(*m.map, e.x, e.y)) claim_disc(*m.map, *t, CLAIM_RADIUS, m);
  std::vector<ShowcaseLabel> city_labels, structure_labels;
  for (const BuildEntry& e : cities) place_showcase_structure(m, e.kind, e.x, e.y, e.level, city_labels, out);
  for (const BuildEntry& e : structures) place_showcase_structure(m, e.kind, e.x, e.y, e.level, structure_labels, out);

  // 7. The blast.
  if (m.map->width >= 213 && m.map->height >= 15) {
    sim::detonate_kind(m, SHOWCASE_REALM, sim::NukeKind::Atom, 212 + 14 * m.map->width);
    for (int i = 0; i < 60; ++i) {
      end_run_if_stop_asked(LOG_SHOWCASE);
      sim::step_match(m, {});
    }
    u64 craters = 0;
    for (const u8 c : m.scorched) craters += c;
    out(fmt::format("  blast at {}: {} fallout tiles, {} crater tiles", "(212, 14)", m.fallout_tiles, craters));
  }

  // 8. The target; 9. the scenes.
  const auto [width, height] = o.size;
  const render::CaptureTarget target = render::capture_target(gpu.device, width, height);
  const std::vector<ShowcaseScene> scenes{
      {SCENE_NAMES[0], {}, {212, 0, 20}, 58, 1.15f},
      {SCENE_NAMES[1], city_labels, {112, 0, 26}, 84, 1.28f},
      {SCENE_NAMES[2], labels_within(city_labels, 140, 180), {160, 0, 24}, 44, 1.15f},
      {SCENE_NAMES[3], structure_labels, {114, 0, 74}, 132, 1.22f},
      {SCENE_NAMES[4], labels_within(structure_labels, 100, 175), {136, 0, 82}, 52, 1.10f}};

  // 10. The view up to date, before and after one more empty tick.
  refresh_showcase_view(*session, gpu);
  sim::step_match(m, {});
  refresh_showcase_view(*session, gpu);

  // 11. The shots, High then Low.
  for (const ShowcaseScene& scene : scenes)
    for (const bool high : {true, false}) {
      end_run_if_stop_asked(LOG_SHOWCASE);
      r.load_meshes(high);
      view::update_fronts_view(session->view, m, SHOT_SECONDS, scene.distance, 1.0f);
      const render::Camera camera = shot_camera(session->view, scene.target.x, scene.target.z, scene.distance, scene.pitch);
      capture_frame(target, gpu, *session, camera, SHOT_SECONDS);
      showcase_overlay(gpu, target, *session, camera, scene.labels, width, height, high);
      const std::filesystem::path path =
          showcase_picture_path(o, fmt::format("{}_{}", scene.name, showcase_quality_word(high)));
      WQ_CHECK(write_shot(gpu, target, path));
      out(fmt::format("wrote {} ({} labels)", path.string(), scene.labels.size()));
    }
  // 12. The drop plane.
  return showcase_airlifter_shots(gpu, *session, target, width, height, out,
                                  [&o](std::string_view name) { return showcase_picture_path(o, name); });
}

}  // namespace wq::app
