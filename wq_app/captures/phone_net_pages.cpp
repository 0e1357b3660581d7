#include "wq_app/captures/phone_net_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <fmt/format.h>

#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/window/hud_env.h"
#include "wq_app/window/pictures.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/lobby/net_record.h"
#include "wq_hud/menus/mode_choice.h"
#include "wq_hud/menus/setup_page.h"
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

constexpr std::string_view HOST_NAME = "Mira";
constexpr std::string_view LOBBY_CODE = "K7Q2M";
constexpr std::string_view SAMPLE_PASSWORD = "TIDE472";
constexpr std::string_view THIS_VERSION = "1.0.14";
// The kind of the mode strip's notice.
constexpr u8 MODE_STRIP_TOAST = 2;
// The staging codes of the pages.
enum Page : usize {
  FORM, FORM_ADVANCED, FORM_ERROR, BROWSER, BROWSER_CODE, PROMPT, CREATE, CREATE_MODE, DIALLING, STARTING,
  HOST_PLAYERS, HOST_CHAT, HOST_MATCH, MEMBER_PLAYERS, MEMBER_MATCH, HOST_TEAMS, MEMBER_TEAMS, HOST_WARN,
  HOST_TEAMS_LOCKED, MEMBER_TEAMS_LOCKED, BROWSER_EMPTY
};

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

std::vector<net::LobbyInfo> test_lobbies() {
  using net::LobbyStatus;
  const std::string own(THIS_VERSION);
  return {
      with_version_and_mode(test_lobby_entry(3, "A very long lobby name that a phone has to cut somewhere", "Ines", 4,
                                             "britannia", false, LobbyStatus::Waiting, false),
                            "1.0.15", "whiteout", 4, false),
      with_version_and_mode(test_lobby_entry(1, "Evening skirmish", "Tomas", 2, "world", false, LobbyStatus::Waiting, true),
                            own, "classic", 0, false),
      with_version_and_mode(test_lobby_entry(2, "Locked room", "Yara", 3, "europe", true, LobbyStatus::Waiting, true),
                            own, "doomsday", 2, false),
      with_version_and_mode(test_lobby_entry(4, "Busy room", "Olek", 8, "egypt", false, LobbyStatus::Playing, true), own,
                            "flag", 0, false),
      with_version_and_mode(test_lobby_entry(5, "Old crew", "Suvi", 2, "europe", false, LobbyStatus::Waiting, false), "",
                            "classic", 0, true),
  };
}

std::vector<net::ServerChat> test_chat() {
  return {{1, std::string(HOST_NAME), "Hello all, we start in a minute"},
          {2, "Jonas", "Ready when you are"},
          {3, "Lea", "brb"}};
}

net::LobbyState room(u16 you, net::LobbySettings settings, bool four) {
  net::LobbyState s;
  s.id = 7;
  s.code = std::string(LOBBY_CODE);
  s.name = fmt::format("{}'s game", HOST_NAME);
  s.is_public = true;
  s.max_players = 8;
  s.host = 1;
  s.you = you;
  s.members = {{1, std::string(HOST_NAME), false}, {2, "Jonas", false}, {3, "Lea", !four}};
  if (four) s.members.push_back({4, "Ravi", false});
  s.settings = std::move(settings);
  return s;
}

void show_room(hud::LobbyUiState& net, u8 tab) {
  net.room_lobby_id = 7;
  net.room_tab = tab;
}

// The pages of the lobby room with teams: the match panel's copy with two teams.
void stage_team_room(hud::Hud& hud, usize page) {
  hud::LobbyUiState& net = *hud.net;
  static constexpr u8 EVEN[] = {0, 1, 0, 1};
  static constexpr u8 UNEVEN[] = {0, 0, 0, 1};
  const std::span<const u8> teams = page == HOST_WARN ? std::span<const u8>(UNEVEN) : std::span<const u8>(EVEN);
  game::MatchChoices copy = hud.match_choices;
  copy.sides = game::Sides::Teams;
  copy.teams = 2;
  const game::LobbySetup setup = hud::lobby_setup_of(copy);
  const net::LobbySettings settings = net::lobby_settings_from_setup(setup, {}, teams);
  const bool host = page == HOST_TEAMS || page == HOST_WARN || page == HOST_TEAMS_LOCKED;
  net.view = test_page_state(net::session_status::Waiting{}, {}, test_chat(), {0, 1, 2, 3}, std::string(THIS_VERSION));
  net.view->lobby = test_team_lobby(host ? 1 : 2, settings);
  if (host) {
    net.lobby.desired_settings = setup;
    for (const auto& [member, team] : teams_by_member(teams, 1))
      net.lobby.teams.team_table[member] = net::TeamWish{true, team};
    if (page == HOST_WARN) net.lobby.teams.warned_teams = std::vector<u8>(teams.begin(), teams.end());
  }
  net.lobby.teams.lobby_id = 7;
  net.lobby.teams.teams_locked = page == HOST_TEAMS_LOCKED || page == MEMBER_TEAMS_LOCKED;
  show_room(net, 0);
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
  WQ_TRY(page_frame(view, gpu, hud, {}, std::nullopt, &kb));
  view.ui->request_focus(field_id);
  for (int i = 0; i < 2; ++i) WQ_TRY(page_frame(view, gpu, hud, {}, std::nullopt, &kb));
  const ui::Rect screen{{0, 0}, {static_cast<f32>(view.width) / view.scale, static_cast<f32>(view.height) / view.scale}};
  const ui::Pos2 g = ui::game_key_centre(ui::game_keyboard_rect(screen), U'g');
  std::vector<ui::Event> taps;
  for (int i = 0; i < 2; ++i) {
    taps.push_back(ui::event::PointerButton{g, ui::PointerButton::Primary, true, {}});
    taps.push_back(ui::event::PointerButton{g, ui::PointerButton::Primary, false, {}});
  }
  WQ_TRY(page_frame(view, gpu, hud, std::move(taps), std::nullopt, &kb));
  for (int i = 0; i < 2; ++i) WQ_TRY(page_frame(view, gpu, hud, {}, std::nullopt, &kb));
  WQ_TRY(page_frame(view, gpu, hud, {}, path, &kb));
  const std::string& text = page == HOST_CHAT ? hud.net->chat_entry : hud.net->form.form.name;
  out(fmt::format("net pages: wrote {}; {} {} focus, lifted {:.0f} points, holds {:?}", path.string(), field,
                  kb.has_focus ? "has" : "lost", kb.lift, text));
  (void)name;
  hud.game_keyboard = old_flag;
  view.ui->surrender_focus(field_id);
  kb.lift = 0;
  WQ_TRY(page_frame(view, gpu, hud, {}, std::nullopt, &kb));
  return {};
}

std::filesystem::path page_path(const std::filesystem::path& stem, std::string_view name) {
  std::filesystem::path p = stem;
  p += fmt::format("_{}.png", name);
  return p;
}

}  // namespace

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

std::map<u16, u8> teams_by_member(std::span<const u8> teams, u16 first) {
  std::map<u16, u8> out;
  for (usize i = 0; i < teams.size(); ++i) out[static_cast<u16>(first + i)] = teams[i];
  return out;
}

net::LobbyInfo test_lobby_entry(u64 id, std::string name, std::string host, u16 players, std::string map, bool locked,
                                net::LobbyStatus status, bool same_build) {
  net::LobbyInfo e;
  e.id = id;
  e.name = std::move(name);
  e.host = std::move(host);
  e.players = players;
  e.max_players = 8;
  e.map = std::move(map);
  e.status = status;
  e.locked = locked;
  e.same_build = same_build;
  return e;
}

net::LobbyInfo with_version_and_mode(net::LobbyInfo entry, std::string version, std::string mode, u8 teams, bool vs_ai) {
  entry.version = std::move(version);
  entry.mode = std::move(mode);
  entry.teams = teams;
  entry.vs_ai = vs_ai;
  return entry;
}

net::LobbyState test_lobby(u16 you, net::LobbySettings settings) { return room(you, std::move(settings), false); }
net::LobbyState test_team_lobby(u16 you, net::LobbySettings settings) { return room(you, std::move(settings), true); }

net::SessionView test_page_state(net::SessionStatus phase, std::vector<net::LobbyInfo> lobbies,
                                 std::vector<net::ServerChat> chat, std::vector<u8> features, std::string relay) {
  net::SessionView v;
  v.round_trip_ms = 42;
  v.server = std::string(TEST_RELAY);
  v.lobbies = std::move(lobbies);
  v.chat = std::move(chat);
  v.features = std::move(features);
  v.relay = std::move(relay);
  v.status = std::move(phase);
  return v;
}

void stage_net_page(hud::Hud& hud, usize page) {
  if (!hud.net) hud.net = std::make_shared<hud::LobbyUiState>();
  hud::LobbyUiState& net = *hud.net;
  // Every page starts from its own reset.
  hud.front_end_shown = true;
  hud.menu_page = 2;
  net.view.reset();
  const std::string name = net.form.form.name;
  net.lobby = net::LobbyRecord{};
  net.join_code_text.clear();
  net.join_code_password.clear();
  net.password_prompt.reset();
  net.join_code_open = false;
  net.room_lobby_id.reset();
  net.room_tab = 0;
  net.form.error.reset();
  net.form.form.server = std::string(net::DEFAULT_SERVER);
  net.form.advanced_open = false;
  net.capture = true;
  hud.panel_toast.reset();
  const game::LobbySetup panel = hud::lobby_setup_of(hud.match_choices);
  const net::LobbySettings settings = net::lobby_settings_from_setup(panel, {}, {});
  const std::string own(THIS_VERSION);
  switch (page) {
    case FORM: break;
    case FORM_ADVANCED:
      net.form.form.server = std::string(TEST_RELAY);
      net.form.advanced_open = true;
      break;
    case FORM_ERROR:
      net.form.error = "Could not reach the Velmora server. Check your internet, or try again later.";
      break;
    case BROWSER:
    case BROWSER_CODE:
    case PROMPT:
    case CREATE:
    case CREATE_MODE:
    case BROWSER_EMPTY:
      net.view = test_page_state(net::session_status::Browsing{}, page == BROWSER_EMPTY ? std::vector<net::LobbyInfo>{}
                                                                                        : test_lobbies(),
                                 {}, {0, 1, 2, 3}, own);
      if (page == BROWSER_CODE) {
        net.join_code_open = true;
        net.join_code_text = std::string(LOBBY_CODE);
        net.join_code_password = std::string(SAMPLE_PASSWORD);
      }
      if (page == PROMPT) net.password_prompt = std::pair<u64, std::string>{2, ""};
      if (page == CREATE || page == CREATE_MODE) {
        net.lobby.create_form.page_open = true;
        net.lobby.create_form.name = fmt::format("{}'s game", name);
      }
      if (page == CREATE_MODE) {
        const u8 mode = static_cast<u8>(hud.match_choices.mode);
        net.lobby.create_form.mode = mode == 0 ? u8{1} : mode;
        hud.panel_toast = hud::PanelToast{};
        hud.panel_toast->text = "Coming soon";
        hud.panel_toast->kind = MODE_STRIP_TOAST;
        hud.panel_toast->anchor = ui::Rect{{120, 180}, {240, 240}};
        hud.panel_toast->until = std::numeric_limits<f64>::infinity();
      }
      break;
    case DIALLING:
      net.view = test_page_state(net::session_status::Connecting{}, {}, {}, {}, "");
      break;
    case STARTING:
      net.view = test_page_state(net::session_status::Starting{}, {}, {}, {}, "");
      break;
    case HOST_PLAYERS:
    case HOST_CHAT:
    case HOST_MATCH:
      net.view = test_page_state(net::session_status::Waiting{}, {}, test_chat(), {0, 1, 2, 3}, own);
      net.view->lobby = test_lobby(1, settings);
      net.lobby.desired_settings = panel;
      show_room(net, static_cast<u8>(page - HOST_PLAYERS));
      break;
    case MEMBER_PLAYERS:
    case MEMBER_MATCH:
      net.view = test_page_state(net::session_status::Waiting{}, {}, test_chat(), {0, 1, 2, 3}, own);
      net.view->lobby = test_lobby(2, settings);
      show_room(net, page == MEMBER_PLAYERS ? 0 : 2);
      break;
    default: stage_team_room(hud, page); break;
  }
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
  WQ_TRY(page_frame(view, g, hud, {}, std::nullopt, nullptr));
  for (const cli::KeyPress& k : view.typed_keys) {
    const std::vector<ui::Event> keys = capture_key_events(k);
    WQ_TRY(page_frame(view, g, hud, keys, std::nullopt, nullptr));
  }
  WQ_TRY(page_frame(view, g, hud, {}, std::nullopt, nullptr));
  return {};
}

Result<void> capture_page(PageView& view, const render::GpuHandles& g, hud::Hud& hud, const std::filesystem::path& path) {
  WQ_TRY(page_frame(view, g, hud, {}, std::nullopt, nullptr));
  WQ_CHECK(type_page_keys(view, g, hud));
  WQ_TRY(page_frame(view, g, hud, {}, path, nullptr));
  return {};
}

Result<void> phone_net_capture(const Options& o, const std::filesystem::path& path) {
  return phone_net_capture(o, path, print_line);
}

Result<void> phone_net_capture(const Options& o, const std::filesystem::path& path,
                               const std::function<void(std::string_view)>& out) {
  const std::unique_ptr<CaptureGpu> opened = WQ_TRY(CaptureGpu::open());
  const render::GpuHandles& g = opened->gpu();
  const NetPagesForm form = net_pages_form(o);
  std::filesystem::path stem = path;
  stem.replace_extension();
  PageView view = new_page_view(g, form.width, form.height, form.pixels_per_point);
  view.typed_keys = o.keys;

  game::MatchChoices choices;
  choices.map = "europe";
  choices.player_name = std::string(HOST_NAME);
  choices.bots = 100;
  choices.nations = 12;
  choices.res = sim::Resolution::Quarter;
  choices.difficulty = sim::Difficulty::Easy;
  choices.early_grace = true;
  choices.cultures = true;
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
  hud.net->form.form.name = std::string(HOST_NAME);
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
    for (int i = 0; i < 4; ++i) WQ_TRY(page_frame(view, g, hud, {}, std::nullopt, nullptr));
    for (const cli::KeyPress& k : o.keys) WQ_TRY(page_frame(view, g, hud, capture_key_events(k), std::nullopt, nullptr));
    const std::filesystem::path file = page_path(stem, NET_PAGES[page]);
    WQ_TRY(page_frame(view, g, hud, {}, file, nullptr));
    out(fmt::format("net pages: wrote {}", file.string()));
  }
  WQ_CHECK(typing_picture(view, g, hud, HOST_CHAT, "typing_chat", "lobby_chat", page_path(stem, "typing_chat"), out));
  WQ_CHECK(typing_picture(view, g, hud, FORM, "typing_name", "net_form_name", page_path(stem, "typing_name"), out));
  return {};
}

}  // namespace wq::app
