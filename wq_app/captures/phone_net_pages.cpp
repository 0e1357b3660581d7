#include "wq_app/captures/phone_net_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/pictures.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_platform/version_texts.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/gui_renderer.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/touch_note.h"

namespace wq::app {
namespace {

namespace gpu = render::gpu;


void print_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

f32 ui_size_of(std::optional<game::UiSize> size) {
  switch (size.value_or(game::UiSize::Normal)) {
    case game::UiSize::Small: return 0.9f;
    case game::UiSize::Normal: return 1.0f;
    case game::UiSize::Large: return 1.15f;
  }
  return 1.0f;
}


// The pressed and released events of a `--keys` key.
std::vector<ui::Event> capture_key_events(const cli::KeyPress& k) {
  const cli::KeyPress one[] = {k};
  const std::vector<FocusKey> keys = focus_keys_of(one);
  return capture_input_steps(keys, {}).back().events;
}

// A typing picture: two taps on "g" into the field, on the game's keyboard.
Result<void> typing_picture(PageView& view, const render::GpuHandles& gpu, hud::Hud& hud, usize page,
                            std::string_view name, std::string_view field, const std::filesystem::path& path,
                            const std::function<void(std::string_view)>& out) {
  stage_net_page(hud, page);
  ui::GameKeyboard kb;
  const bool old_flag = hud.game_keyboard;
  hud.game_keyboard = true;
  const ui::Id field_id = ui::Id::make(field);
  // The focus goes only to a field the last frame drew: the first of the three
  // frames draws the staged page, the request follows it.
  WQ_TRY(front_end_frame(view, gpu, hud, {}, std::nullopt, &kb));
  view.ui->request_focus(field_id);
  for (int i = 0; i < 2; ++i) WQ_TRY(front_end_frame(view, gpu, hud, {}, std::nullopt, &kb));
  const ui::Rect screen{{0, 0}, {static_cast<f32>(view.width) / view.scale, static_cast<f32>(view.height) / view.scale}};
  const ui::Pos2 g = ui::game_key_centre(ui::game_keyboard_rect(screen), U'g');
  std::vector<ui::Event> taps;
  for (int i = 0; i < 2; ++i) {
    taps.push_back(ui::event::PointerButton{g, ui::PointerButton::Primary, true, {}});
    taps.push_back(ui::event::PointerButton{g, ui::PointerButton::Primary, false, {}});
  }
  WQ_TRY(front_end_frame(view, gpu, hud, std::move(taps), std::nullopt, &kb));
  for (int i = 0; i < 2; ++i) WQ_TRY(front_end_frame(view, gpu, hud, {}, std::nullopt, &kb));
  WQ_TRY(front_end_frame(view, gpu, hud, {}, path, &kb));
  const std::string& text = page == NET_PAGE_CHAT ? hud.net->chat_entry : hud.net->form.form.name;
  out(fmt::format("net pages: wrote {}; {} {} focus, lifted {:.0f} points, holds {:?}", path.string(), field,
                  kb.has_focus ? "has" : "lost", kb.lift, text));
  (void)name;
  hud.game_keyboard = old_flag;
  view.ui->surrender_focus(field_id);
  kb.lift = 0;
  WQ_TRY(front_end_frame(view, gpu, hud, {}, std::nullopt, &kb));
  return {};
}

std::filesystem::path page_path(const std::filesystem::path& stem, std::string_view name) {
  std::filesystem::path p = stem;
  p += fmt::format("_{}.png", name);
  return p;
}

}  // namespace

std::vector<std::filesystem::path> net_pages_file_paths(const std::filesystem::path& path) {
  std::filesystem::path stem = path;
  stem.replace_extension();
  std::vector<std::filesystem::path> out;
  for (const std::string_view page : NET_PAGES) out.push_back(page_path(stem, page));
  out.push_back(page_path(stem, "typing_chat"));
  out.push_back(page_path(stem, "typing_name"));
  return out;
}

void net_capture_preset(game::MatchChoices& choices) {
  choices.map = "europe";
  choices.tribes = 100;
  choices.nations = 12;
  choices.resolution = sim::Resolution::Quarter;
  choices.difficulty = sim::Difficulty::Easy;
  choices.starting_protection = true;
  choices.cultures = true;
}

NetPagesForm net_pages_form(const Options& o) {
  NetPagesForm form;
  form.width = o.size.first;
  form.height = o.size.second;
  f32 f = 1;
  if (o.phone) {
    const f32 d = o.phone->density;
    form.width = static_cast<u32>(std::lround(o.phone->width * d));
    form.height = static_cast<u32>(std::lround(o.phone->height * d));
    f = d;
  }
  const f32 u = ui_size_of(o.ui_size);
  const f32 w = static_cast<f32>(form.width), h = static_cast<f32>(form.height);
  form.phone = w / f < 1000.0f;
  if (o.phone && !form.phone)
    form.pixels_per_point = std::min(std::max(std::min(w / 1280.0f, h / 720.0f), 1.0f), std::max(f, 1.0f));
  else if (o.phone)
    form.pixels_per_point = std::max(u * f, 0.75f);
  else if (!form.phone)
    form.pixels_per_point = 1.0f;
  else
    form.pixels_per_point = std::max(u, 0.75f);
  form.phone_scale = f / form.pixels_per_point * u;
  return form;
}


PageView::PageView() = default;
PageView::PageView(PageView&&) noexcept = default;
PageView& PageView::operator=(PageView&&) noexcept = default;
PageView::~PageView() = default;

ui::RawInput page_input_template(u32 width, u32 height, f32 scale) {
  ui::RawInput input;
  input.screen_size_px = {static_cast<f32>(width), static_cast<f32>(height)};
  if (scale != 1.0f) input.native_pixels_per_point = scale;
  return input;
}

PageView new_page_view(const render::GpuHandles& g, u32 width, u32 height, f32 scale) {
  PageView v;
  v.ui = std::make_unique<ui::Context>();
  ui::install_fonts(*v.ui, ui::FontSources::standard(game::assets_dir()));
  v.target = render::capture_target(g.device, width, height);
  v.renderer = std::make_unique<ui::GuiRenderer>(g.device, v.target.color.format());
  v.input = page_input_template(width, height, scale);
  v.width = width;
  v.height = height;
  v.scale = scale;
  return v;
}

Result<hud::HudActions> page_frame(PageView& view, const render::GpuHandles& g, hud::Hud& hud,
                                   std::vector<ui::Event> events, const std::optional<std::filesystem::path>& png_path,
                                   ui::GameKeyboard* kb) {
  view.clock += 0.5;
  ui::RawInput raw = view.input;
  raw.time = view.clock;
  raw.events = std::move(events);
  const ui::Rect screen{{0, 0}, {static_cast<f32>(view.width) / view.scale, static_cast<f32>(view.height) / view.scale}};
  if (kb) {
    ui::apply_game_keyboard(*kb, raw.events, screen);
    ui::lift_interface(*view.ui, kb->applied_lift, kb->lift);
  }
  hud::HudActions actions;
  const hud::MenuPassEnv env{.actions = &actions,
                             .hud = &hud,
                             .seconds = static_cast<f32>(view.clock),
                             .keyboard = kb,
                             .keyboard_screen = screen};
  const ui::FullOutput out =
      view.ui->run(std::move(raw), [&](ui::Context& ctx) { hud::menu_draw_pass(ctx, env); });
  view.renderer->update_textures(g.queue, out);
  if (png_path) {
    encode_capture_frame(view.target, *view.renderer, out, g);
    WQ_CHECK(render::read_capture(view.target, g, *png_path));
  }
  return actions;
}

Result<hud::HudActions> front_end_frame(PageView& view, const render::GpuHandles& gpu, hud::Hud& hud,
                                        std::vector<ui::Event> events,
                                        const std::optional<std::filesystem::path>& png_path,
                                        ui::GameKeyboard* keyboard) {
  return page_frame(view, gpu, hud, std::move(events), png_path, keyboard);
}

void encode_capture_frame(const render::CaptureTarget& target, ui::GuiRenderer& renderer, const ui::FullOutput& out,
                          const render::GpuHandles& g) {
  gpu::CommandEncoder encoder = g.device.create_command_encoder("capture frame");
  renderer.update_buffers(g.queue, ui::plan_gui_frame(out));
  {
    gpu::RenderPass pass = encoder.begin_render_pass(
        {.label = "net page",
         .color_attachments = {gpu::RenderPassColorAttachment{
             target.color_view, std::nullopt, {gpu::LoadOp<gpu::Color>::clear({0.04, 0.05, 0.09, 1.0})}}}});
    renderer.render(pass);
  }
  render::copy_capture_to_readback(encoder, target);
  g.queue.submit(encoder.finish());
}

Result<void> type_page_keys(PageView& view, const render::GpuHandles& g, hud::Hud& hud) {
  if (view.typed_keys.empty()) return {};
  if (const std::optional<ui::Id> id = view.ui->focused_id()) view.ui->surrender_focus(*id);
  WQ_TRY(front_end_frame(view, g, hud, {}, std::nullopt, nullptr));
  for (const cli::KeyPress& k : view.typed_keys) {
    const std::vector<ui::Event> keys = capture_key_events(k);
    WQ_TRY(front_end_frame(view, g, hud, keys, std::nullopt, nullptr));
  }
  WQ_TRY(front_end_frame(view, g, hud, {}, std::nullopt, nullptr));
  return {};
}

Result<void> capture_page(PageView& view, const render::GpuHandles& g, hud::Hud& hud, const std::filesystem::path& path) {
  WQ_TRY(front_end_frame(view, g, hud, {}, std::nullopt, nullptr));
  WQ_CHECK(type_page_keys(view, g, hud));
  WQ_TRY(front_end_frame(view, g, hud, {}, path, nullptr));
  return {};
}

Result<void> phone_net_capture(const Options& o, const std::filesystem::path& path) {
  return phone_net_capture(o, path, print_line);
}

Result<void> phone_net_capture(const Options& o, const std::filesystem::path& path,
                               const std::function<void(std::string_view)>& out) {
  const std::unique_ptr<CaptureGpu> opened = WQ_TRY(CaptureGpu::open());
  const render::GpuHandles& g = opened->gpu();
  WQ_CHECK(check_capture_size(o, g));
  const NetPagesForm form = net_pages_form(o);
  std::filesystem::path stem = path;
  stem.replace_extension();
  PageView view = new_page_view(g, form.width, form.height, form.pixels_per_point);
  view.typed_keys = o.keys;

  game::MatchChoices choices;
  net_capture_preset(choices);
  choices.name = std::string(TEST_HOST_NAME);
  choices.mode = sim::Mode::Classic;
  hud::Hud hud = hud::new_hud(game::list_map_folders(), choices, true);
  static constexpr f32 SCALE[] = {1.0f, 1.0f, 0.7f, 0.5f};
  static constexpr game::GroundDetail DETAIL[] = {game::GroundDetail::Full, game::GroundDetail::Full,
                                                  game::GroundDetail::Medium, game::GroundDetail::Coarse};
  static constexpr game::GroundShading SHADING[] = {game::GroundShading::Full, game::GroundShading::Full,
                                                    game::GroundShading::Mobile, game::GroundShading::Budget};
  const game::GpuTier tier = o.machine.value_or(game::GpuTier::Mobile);
  const usize t = static_cast<usize>(tier);
  hud.tier = tier;
  hud.graphics.render_scale = SCALE[t];
  hud.graphics.ground_detail = DETAIL[t];
  hud.graphics.ground_shading = SHADING[t];
  // The touch layout.
  hud.layout_class = form.phone ? 2 : 1;
  hud.touch_scale = form.phone_scale;
  hud.touch_device = true;
  hud.ui_size = o.ui_size.value_or(game::UiSize::Normal);
  ui::touch_layout_flag() = true;
  ui::set_touch_input_flag(*view.ui, true);
  hud.menu_page = 2;
  hud.net = std::make_shared<hud::LobbyUiState>();
  hud.net->form.form.server = std::string(net::DEFAULT_SERVER);
  hud.net->form.form.name = std::string(TEST_HOST_NAME);
  if (o.mode != sim::Mode::Classic) {
    hud.match_choices.mode = o.mode;
    const u8 mode = static_cast<u8>(o.mode);
    hud.match_choices.map = game::mode_on_map(mode, "blacksea")   ? "blacksea"
                            : o.mode == sim::Mode::Neighbours ? "switzerlandneighbours"
                                                                : "switzerland";
  }
  // The beam notice's face (the HUD's plain disc while the picture is not in the game).
  hud.beam_picture = load_excuse_me_texture(*view.ui);
  out(fmt::format("net pages: {}x{} px at {:.2f} px a point, {}", form.width, form.height, form.pixels_per_point,
                  form.phone ? "Phone" : "Tablet"));
  const std::optional<std::string_view> section =
      o.lobby_section ? std::optional<std::string_view>(*o.lobby_section) : std::nullopt;
  const std::optional<std::string_view> popover =
      o.lobby_popover ? std::optional<std::string_view>(*o.lobby_popover) : std::nullopt;
  for (usize page = 0; page < NET_PAGES.size(); ++page) {
    stage_net_page(hud, page);
    hud::select_match_panel_page(hud, section, popover);
    for (int i = 0; i < 4; ++i) WQ_TRY(front_end_frame(view, g, hud, {}, std::nullopt, nullptr));
    for (const cli::KeyPress& k : o.keys) WQ_TRY(front_end_frame(view, g, hud, capture_key_events(k), std::nullopt, nullptr));
    const std::filesystem::path file = page_path(stem, NET_PAGES[page]);
    WQ_TRY(front_end_frame(view, g, hud, {}, file, nullptr));
    out(fmt::format("net pages: wrote {}", file.string()));
  }
  WQ_CHECK(typing_picture(view, g, hud, NET_PAGE_CHAT, "typing_chat", "lobby_chat", page_path(stem, "typing_chat"), out));
  WQ_CHECK(typing_picture(view, g, hud, NET_PAGE_FORM, "typing_name", "net_form_name", page_path(stem, "typing_name"), out));
  return {};
}

}  // namespace wq::app
