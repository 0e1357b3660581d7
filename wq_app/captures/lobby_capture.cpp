#include "wq_app/captures/lobby_capture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/netcap.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/netrun/netform_flow.h"
#include "wq_app/window/pictures.h"
#include "wq_app/window/start.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/create_page.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/hud.h"
#include "wq_net/client/netform.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/client/testplayers.h"
#include "wq_net/link/relay_link.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/wire/client_key.h"
#include "wq_render/gpu.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/game_keyboard.h"
#include "wq_ui/widgets/touch_note.h"

namespace wq::app {
namespace {
// The run's own pieces (a namespace of their own: the unity batches join sources).
namespace mpcap {

using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view HOST_NAME = "Ada";
constexpr std::string_view MEMBER_NAME = "Ben";
constexpr std::string_view TEST_HOST_NAMES[] = {"Cleo", "Dan", "Eve"};
constexpr std::string_view JOINER_NAME = "Finn";
constexpr std::string_view FIRST_LOBBY = "Friday night";
constexpr auto WAIT_LIMIT = std::chrono::seconds(30);
constexpr auto POLL = std::chrono::milliseconds(5);

void mpcap_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The run's clock: milliseconds since the GPU opened.
struct CaptureClock {
  SteadyClock::time_point start = SteadyClock::now();
  u64 now_ms() const {
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count());
  }
};

// One player's front end: the HUD on the Multiplayer page, its offscreen view,
// its online client once connected and its test players.
struct CaptureFrontEnd {
  std::string name;
  hud::Hud hud;
  PageView view;
  std::optional<net::OnlineSession> client;
  net::TestPlayers test_players;
};

hud::LobbyUiState& net_of(CaptureFrontEnd& fe) { return *fe.hud.net; }
const net::LobbyState* lobby_of(const CaptureFrontEnd& fe) {
  return fe.client && fe.client->client.lobby ? &*fe.client->client.lobby : nullptr;
}

// The record the front ends' HUD is made from: the command line's match and
// the machine's graphics, then the lobby capture's own map, size and rules.
HudSetup capture_front_end_settings(const Options& o, const render::GpuHandles& g) {
  HudSetup setup = hud_setup_from_options(o, render::adapter_name(g.adapter));
  net_capture_preset(setup.choices);
  return setup;
}

CaptureFrontEnd new_capture_front_end(const render::GpuHandles& g, const Options& o, const HudSetup& setup,
                                      std::string_view name) {
  const u32 w = o.size.first, h = o.size.second;
  CaptureFrontEnd fe{.name = std::string(name),
                     .hud = hud::new_hud(game::list_map_folders(), setup.choices, true),
                     .view = new_page_view(g, w, h, front_end_scale(w, h)),
                     .client = std::nullopt,
                     .test_players = {}};
  fe.view.typed_keys = o.keys;
  fe.hud.tier = setup.tier;
  fe.hud.graphics = setup.graphics;
  fe.hud.match_choices.name = std::string(name);
  fe.hud.beam_picture = load_excuse_me_texture(*fe.view.ui);
  fe.hud.menu_page = 2;
  // The switches the online-pages capture sets: both sound rows of the
  // Settings page on, and messages aged by the match's ticks.
  fe.hud.button_clicks = true;
  fe.hud.sam_sounds = true;
  fe.hud.feed_state.match_clock = true;
  fe.hud.net = std::make_shared<hud::LobbyUiState>();
  net::NetForm& form = fe.hud.net->form.form;
  form.server = o.relay.value_or("");
  form.name = std::string(name);
  form.key = net::make_client_key();
  return fe;
}

Result<void> connect_front_end(const Options& o, const CaptureClock& clock, CaptureFrontEnd& fe) {
  net::NetTarget target = WQ_TRY(net_settings_from_options(fe.hud.net->form.form, o));
  fe.client = start_net_client(std::move(target), o, clock.now_ms());
  return {};
}

// The scripted player of the lobby steps is this front end.
using LobbyClient = CaptureFrontEnd;

LobbyClient new_lobby_client(const render::GpuHandles& g, const Options& o, const HudSetup& setup, std::string_view name) {
  return new_capture_front_end(g, o, setup, name);
}

Result<void> connect_lobby_client(const Options& o, const CaptureClock& clock, LobbyClient& client) {
  return connect_front_end(o, clock, client);
}

Result<void> capture_front_end_page(const render::GpuHandles& g, CaptureFrontEnd& fe, const std::filesystem::path& path) {
  WQ_TRY(page_frame(fe.view, g, fe.hud, {}, std::nullopt, nullptr));
  WQ_TRY(page_frame(fe.view, g, fe.hud, {}, path, nullptr));
  return {};
}

// A client whose connection the relay refused or never took: the capture ends
// at once with its reason, what the link said of it, and exit code 3, as the
// online clients do.
[[noreturn]] void end_refused(std::string_view reason, std::string_view cause) {
  mpcap_line(fmt::format("mpcap: {}", reason));
  if (!cause.empty()) mpcap_line(fmt::format("mpcap: the link said: {}", cause));
  std::fflush(nullptr);
  std::_Exit(3);
}

// One round of the network and lobby work of the front ends and the test clients.
void pump_capture_clients(std::span<CaptureFrontEnd* const> fronts, std::vector<net::OnlineClient>& tests, u64 now) {
  for (CaptureFrontEnd* fe : fronts) {
    if (!fe->client) continue;
    hud::LobbyUiState& net = net_of(*fe);
    net::lobby_teams_upkeep(net.lobby, hud::lobby_setup_of(fe->hud.match_choices), *fe->client, fe->test_players, now);
    const SteadyClock::time_point at = SteadyClock::now();
    const net::MsClock ms = [at, now] {
      return now + static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - at).count());
    };
    (void)net::online_client_frame(*fe->client, nullptr, 0.016, now, ms, {});
    net.view = net::session_view(*fe->client, now);
  }
  for (net::OnlineClient& c : tests) {
    for (const net::SessionEvent& event : net::poll_relay_events(c, now))
      if (const auto* failed = std::get_if<net::session_event::SessionFailed>(&event)) end_refused(failed->text, failed->cause);
    net::session_upkeep(c, now);
  }
}

void pump_capture_for(CaptureFrontEnd& host, CaptureFrontEnd& member, std::vector<net::OnlineClient>& tests,
                      const CaptureClock& clock, u64 ms) {
  const u64 deadline = clock.now_ms() + ms;
  CaptureFrontEnd* const both[] = {&host, &member};
  while (clock.now_ms() < deadline) {
    pump_capture_clients(both, tests, clock.now_ms());
    std::this_thread::sleep_for(POLL);
  }
}

std::string quoted_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (usize i = 0; i < texts.size(); ++i) out += fmt::format("{}{:?}", i ? ", " : "", texts[i]);
  return out + "]";
}

// The wait of one step: the condition checked, then the front ends pumped
// (the host alone for `host_only`) every 5 ms, for at most 30 s.
Result<void> wait_step(std::string_view what, CaptureFrontEnd& host, CaptureFrontEnd& member,
                       std::vector<net::OnlineClient>& tests, const CaptureClock& clock, bool host_only,
                       const std::function<bool()>& holds) {
  CaptureFrontEnd* const both[] = {&host, &member};
  const std::span<CaptureFrontEnd* const> fronts(both, host_only ? 1 : 2);
  const SteadyClock::time_point deadline = SteadyClock::now() + WAIT_LIMIT;
  while (!holds()) {
    if (SteadyClock::now() > deadline) {
      std::vector<std::optional<net::SessionView>> pages;
      for (const CaptureFrontEnd* fe : fronts) pages.push_back(fe->hud.net->view);
      return fail(fmt::format("mpcap: no {} in 30 s: {}", what, quoted_list(mpcap_client_states(pages))));
    }
    pump_capture_clients(fronts, tests, clock.now_ms());
    std::this_thread::sleep_for(POLL);
  }
  return {};
}

// The wait on the test clients alone (their lobbies), with an empty state list.
Result<void> wait_test_clients(std::string_view what, std::vector<net::OnlineClient>& tests, const CaptureClock& clock,
                               const std::function<bool()>& holds) {
  const SteadyClock::time_point deadline = SteadyClock::now() + WAIT_LIMIT;
  while (!holds()) {
    if (SteadyClock::now() > deadline) return fail(fmt::format("mpcap: no {} in 30 s: []", what));
    pump_capture_clients({}, tests, clock.now_ms());
    std::this_thread::sleep_for(POLL);
  }
  return {};
}

bool seat_teams_are(const CaptureFrontEnd& fe, std::initializer_list<u8> teams) {
  const net::LobbyState* lobby = lobby_of(fe);
  if (!lobby) return false;
  const auto [count, list] = net::lobby_team_split(*lobby);
  return count == 2 && std::ranges::equal(list, teams);
}

usize chat_lines(const CaptureFrontEnd& fe) {
  const std::optional<net::SessionView>& view = fe.hud.net->view;
  return view ? view->chat.size() : 0;
}

// The twelve waits of the script.
namespace mpcap_steps {
struct Waits {
  CaptureFrontEnd& host;
  CaptureFrontEnd& member;
  std::vector<net::OnlineClient>& tests;
  const CaptureClock& clock;

  Result<void> wait(std::string_view what, bool host_only, const std::function<bool()>& holds) {
    return wait_step(what, host, member, tests, clock, host_only, holds);
  }
  Result<void> wait_host_list() {
    return wait(fmt::format("{}'s list", host.name), true, [&] {
      const std::optional<net::SessionView>& v = host.hud.net->view;
      return v && std::holds_alternative<net::session_status::Browsing>(v->status) && v->lobbies.size() > 2 &&
             std::ranges::any_of(v->lobbies, [](const net::LobbyInfo& l) {
               return l.name == FIRST_LOBBY && l.players == 2;
             });
    });
  }
  // The host's lobby stands with the map the create request named, and the
  // host holds its pending settings.
  Result<void> wait_host_lobby(const std::string& map) {
    return wait(fmt::format("{}'s lobby", host.name), true, [&] {
      const net::LobbyState* l = lobby_of(host);
      return l && l->settings.map == map && net_of(host).lobby.desired_settings.has_value();
    });
  }
  Result<void> wait_member_list() {
    return wait(fmt::format("{}'s list", member.name), false, [&] {
      const std::optional<net::SessionView>& v = member.hud.net->view;
      return v && std::holds_alternative<net::session_status::Browsing>(v->status);
    });
  }
  Result<void> wait_member_and_test_player() {
    return wait(fmt::format("{} and the test player in, marked", member.name), false, [&] {
      const net::LobbyState* l = lobby_of(member);
      return l && l->members.size() == 3 && !net::test_player_ids(*l).empty();
    });
  }
  Result<void> wait_member_line() {
    return wait(fmt::format("{}'s line", member.name), false, [&] { return chat_lines(host) >= 1; });
  }
  Result<void> wait_host_line() {
    return wait(fmt::format("{}'s line", host.name), false, [&] { return chat_lines(member) >= 2; });
  }
  Result<void> wait_member_sees_change(const std::string& map) {
    return wait(fmt::format("{} sees the change", member.name), false, [&] {
      const net::LobbyState* l = lobby_of(member);
      if (!l || l->status != net::LobbyStatus::Waiting) return false;
      const Result<game::LobbySetup> s =
          net::setup_from_lobby_settings(l->settings, hud::lobby_setup_of(member.hud.match_choices));
      return s && s->map == map && s->difficulty == 2 && s->deal3;
    });
  }
  Result<void> wait_four_members() {
    return wait("four members", false, [&] {
      const net::LobbyState* a = lobby_of(host);
      const net::LobbyState* b = lobby_of(member);
      return a && b && a->members.size() == 4 && b->members.size() == 4;
    });
  }
  Result<void> wait_deal_reaches_member() {
    return wait(fmt::format("the deal reaches {}", member.name), false,
                [&] { return seat_teams_are(member, {0, 1, 0, 1}); });
  }
  Result<void> wait_member_moved_test_player() {
    return wait(fmt::format("{} moved a test player", member.name), false,
                [&] { return seat_teams_are(host, {0, 1, 1, 1}) && seat_teams_are(member, {0, 1, 1, 1}); });
  }
  Result<void> wait_member_hears_lock() {
    return wait(fmt::format("{} hears the lock", member.name), false,
                [&] { return net_of(member).lobby.teams.teams_locked; });
  }
  Result<void> wait_three_reds_open() {
    return wait("three Reds, open again", false,
                [&] { return !net_of(member).lobby.teams.teams_locked && seat_teams_are(member, {0, 1, 0, 0}); });
  }
};
}  // namespace mpcap_steps

void lobby_command_when_online(CaptureFrontEnd& fe, const hud::LobbyAction& action, u64 now) {
  if (!fe.client) return;
  hud::LobbyUiState& net = net_of(fe);
  hud::apply_lobby_action(net.lobby, *fe.client, fe.test_players, action, now);
  net.view = net::session_view(*fe.client, now);
}

hud::LobbyAction move_to_team(u16 member, u8 team) {
  return hud::lobby_action::MovePlayer{net::TeamWish{true, team}, member};
}

// The section page of `--lobby-section` (none: the page the lobby screen shows).
void open_section(const Options& o, CaptureFrontEnd& fe) {
  if (!o.lobby_section) return;
  hud::select_match_panel_page(fe.hud, std::string_view(*o.lobby_section), std::nullopt);
}

// Two taps on the game keyboard's "g" into the lobby's chat field; the picture
// is the eighth frame.
Result<void> capture_typing(const render::GpuHandles& g, CaptureFrontEnd& host, const std::filesystem::path& path) {
  PageView& view = host.view;
  const bool touch = ui::touch_input_flag(*view.ui);
  const bool keyboard = host.hud.game_keyboard;
  ui::set_touch_input_flag(*view.ui, true);
  host.hud.game_keyboard = true;
  const ui::Id chat = ui::Id::make("lobby_chat");
  view.ui->request_focus(chat);
  ui::GameKeyboard kb;
  for (int i = 0; i < 3; ++i) WQ_TRY(page_frame(view, g, host.hud, {}, std::nullopt, &kb));
  const ui::Rect screen{{0, 0}, {static_cast<f32>(view.width) / view.scale, static_cast<f32>(view.height) / view.scale}};
  const ui::Pos2 key = ui::game_key_centre(ui::game_keyboard_rect(screen), U'g');
  std::vector<ui::Event> taps;
  for (int i = 0; i < 2; ++i) {
    taps.push_back(ui::event::PointerButton{key, ui::PointerButton::Primary, true, {}});
    taps.push_back(ui::event::PointerButton{key, ui::PointerButton::Primary, false, {}});
  }
  WQ_TRY(page_frame(view, g, host.hud, std::move(taps), std::nullopt, &kb));
  for (int i = 0; i < 2; ++i) WQ_TRY(page_frame(view, g, host.hud, {}, std::nullopt, &kb));
  WQ_TRY(page_frame(view, g, host.hud, {}, path, &kb));
  const bool focused = kb.has_focus && view.ui->focused_id() == chat;
  std::string& text = host.hud.net->chat_entry;
  mpcap_line(fmt::format("mpcap: typing: the field {} focus, lifted {} points, the chat holds {}",
                         focused ? "has" : "lost", kb.lift, text));
  if (!focused || text != "gg" || !(kb.lift > 0)) return fail("mpcap: the keys did not type into a lifted chat field");
  text.clear();
  if (view.ui->focused_id() == chat) view.ui->surrender_focus(chat);
  kb.lift = 0;
  WQ_TRY(page_frame(view, g, host.hud, {}, std::nullopt, &kb));
  ui::set_touch_input_flag(*view.ui, touch);
  host.hud.game_keyboard = keyboard;
  return {};
}

}  // namespace mpcap
}  // namespace

Result<void> check_mp_pages_relay(const std::optional<std::string>& relay) {
  if (!relay) return fail("--mp-pages needs --relay ws://127.0.0.1:PORT/");
  const std::string& a = *relay;
  if (a.size() < 15 || !(a.starts_with("ws://127.0.0.1:") || a.starts_with("ws://localhost:")))
    return fail(fmt::format("--mp-pages takes a relay on this PC only (ws://127.0.0.1:PORT/), not {}", a));
  return {};
}

std::string lobby_client_state(const std::optional<net::SessionView>& view) {
  namespace st = net::session_status;
  if (!view) return "None None";
  const std::string phase = std::visit(
      [](const auto& s) -> std::string {
        using T = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<T, st::Connecting>) return "Connecting";
        else if constexpr (std::is_same_v<T, st::Browsing>) return "Browsing";
        else if constexpr (std::is_same_v<T, st::Waiting>) {
          std::vector<std::string> players;
          for (const net::SessionPlayer& p : s.players)
            players.push_back(fmt::format("SessionPlayer {{ id: {}, name: {:?} }}", p.id, p.name));
          return fmt::format("Waiting {{ seat: {}, players: [{}], since_ms: {} }}", s.seat, fmt::join(players, ", "),
                             s.since_ms);
        } else if constexpr (std::is_same_v<T, st::Starting>) return "Starting";
        else if constexpr (std::is_same_v<T, st::Playing>) return "Playing";
        else if constexpr (std::is_same_v<T, st::CatchingUp>) return fmt::format("CatchingUp {{ turns: {} }}", s.turns);
        else if constexpr (std::is_same_v<T, st::Reconnecting>)
          return fmt::format("Reconnecting {{ attempt: {}, until_ms: {}, in_match: {} }}", s.attempt, s.until_ms,
                             s.in_match);
        else if constexpr (std::is_same_v<T, st::Desync>)
          return fmt::format("Desync {{ turn: {}, agreeing: {}, voters: {} }}", s.turn, s.agreeing, s.voters);
        else if constexpr (std::is_same_v<T, st::Ended>) return fmt::format("Ended {{ text: {:?} }}", s.text);
        else return fmt::format("Failed {{ text: {:?} }}", s.text);
      },
      view->status);
  const std::string notice =
      view->notice ? fmt::format("Some(Notice {{ text: {:?}, code: {}, at_ms: {} }})", view->notice->text,
                                 view->notice->code ? fmt::format("Some({:?})", *view->notice->code) : std::string("None"),
                                 view->notice->at_ms)
                   : std::string("None");
  return fmt::format("Some({}) {}", phase, notice);
}

std::vector<std::string> mpcap_client_states(std::span<const std::optional<net::SessionView>> pages) {
  std::vector<std::string> out;
  for (const std::optional<net::SessionView>& page : pages) out.push_back(lobby_client_state(page));
  return out;
}

std::filesystem::path capture_step_path(const std::filesystem::path& stem, std::string_view step) {
  std::filesystem::path p = stem;
  p += fmt::format("_{}.png", step);
  return p;
}

std::filesystem::path lobby_shot_name(const std::filesystem::path& stem, std::string_view label) {
  return capture_step_path(stem, label);
}

f32 front_end_scale(u32 width, u32 height) {
  if (width == 0 || height == 0) return 1.0f;
  const f32 s = std::min(static_cast<f32>(width) / 1600.0f, static_cast<f32>(height) / 900.0f);
  return s > 1.0f ? std::min(s, 3.0f) : 1.0f;
}

std::string lobby_map_change(u8 mode, std::string_view current) {
  static constexpr std::string_view DOOMSDAY[] = {"switzerland", "greece", "yugoslavia", "egypt",
                                                  "blacksea",    "britannia", "usa"};
  static constexpr std::string_view WHITEOUT[] = {"switzerland", "greece", "yugoslavia"};
  static constexpr std::string_view SWISS[] = {"switzerland"};
  static constexpr std::string_view NEIGHBOURS[] = {"switzerlandneighbours", "world"};
  std::span<const std::string_view> list;
  switch (mode) {
    case game::MODE_DOOMSDAY: list = DOOMSDAY; break;
    case game::MODE_WHITEOUT: list = WHITEOUT; break;
    case game::MODE_FLAG:
    case game::MODE_TOUR: list = SWISS; break;
    case game::MODE_OUTSIDE_THREAT: list = NEIGHBOURS; break;
    default: return "britannia";
  }
  const auto other = std::ranges::find_if(list, [&](std::string_view m) { return m != current; });
  return std::string(other != list.end() ? *other : list.front());
}

net::NetTarget test_host_target(std::string relay, std::string name, std::string lobby,
                                std::optional<std::string> password, u16 max_players, std::string map) {
  json::Value extra = json::Value::object();
  extra.set("res", "4x");
  net::NewLobby plan{.name = std::move(lobby),
                     .password = std::move(password),
                     .settings = net::LobbyPreset{std::move(map), std::move(extra)},
                     .max_players = max_players,
                     .is_public = true};
  return net::net_target(std::move(relay), net::make_client_key(), std::move(name), net::plan::Create{std::move(plan)});
}

Result<void> mp_lobby_capture(const Options& o, const std::filesystem::path& path) {
  using namespace mpcap;
  // 1-2. A relay of this PC, then the GPU.
  WQ_CHECK(check_mp_pages_relay(o.relay));
  const std::string& relay = *o.relay;
  mpcap_line(fmt::format("mpcap: {}: opening the GPU", relay));
  const std::unique_ptr<CaptureGpu> opened = WQ_TRY(CaptureGpu::open());
  const render::GpuHandles& g = opened->gpu();
  WQ_CHECK(check_capture_size(o, g));
  // 3-4. The stem, the clock, the set-up and the two front ends.
  std::filesystem::path stem = path;
  stem.replace_extension();
  const CaptureClock clock;
  const HudSetup setup = capture_front_end_settings(o, g);
  LobbyClient host = new_lobby_client(g, o, setup, HOST_NAME);
  LobbyClient member = new_lobby_client(g, o, setup, MEMBER_NAME);
  const u8 mode = static_cast<u8>(setup.choices.mode);
  auto capture = [&](CaptureFrontEnd& fe, std::string_view step) -> Result<void> {
    const std::filesystem::path file = lobby_shot_name(stem, step);
    WQ_CHECK(capture_front_end_page(g, fe, file));
    mpcap_line(fmt::format("mpcap: wrote {}", file.string()));
    return {};
  };
  // The host's page, then the member's, each at the asked lobby section.
  auto capture_both = [&](std::string_view host_step, std::string_view member_step) -> Result<void> {
    open_section(o, host);
    WQ_CHECK(capture(host, host_step));
    open_section(o, member);
    return capture(member, member_step);
  };
  // 5. The page before any connection.
  WQ_CHECK(capture(host, "page"));
  // 6-7. The three test hosts and their lobbies.
  std::vector<net::OnlineClient> tests;
  {
    net::NetTarget first = test_host_target(relay, std::string(TEST_HOST_NAMES[0]), std::string(FIRST_LOBBY),
                                            std::nullopt, 8, "world");
    net::NetTarget locked = test_host_target(relay, std::string(TEST_HOST_NAMES[1]), "Locked room", "ok", 6, "europe");
    net::NetTarget old = test_host_target(relay, std::string(TEST_HOST_NAMES[2]), "Old version", std::nullopt, 4,
                                          "britannia");
    old.build = "0000000-old";
    for (net::NetTarget* t : {&first, &locked, &old})
      tests.push_back(net::start_online_client(std::move(*t), net::relay_link_maker(), clock.now_ms()));
  }
  WQ_CHECK(wait_test_clients("the three lobbies", tests, clock, [&] {
    return std::ranges::all_of(tests, [](const net::OnlineClient& c) { return c.lobby.has_value(); });
  }));
  // 8-9. A client joins the first test host's lobby.
  const std::string first_code = tests[0].lobby ? tests[0].lobby->code : std::string();
  tests.push_back(net::start_online_client(
      net::net_target(relay, net::make_client_key(), std::string(JOINER_NAME),
                      net::plan::Join{net::LobbyRef{net::LobbyCode{first_code}}, std::nullopt}),
      net::relay_link_maker(), clock.now_ms()));
  WQ_CHECK(wait_test_clients(fmt::format("{} in {}'s lobby", JOINER_NAME, TEST_HOST_NAMES[0]), tests, clock,
                             [&] { return tests[0].lobby && tests[0].lobby->members.size() == 2; }));
  // 10-11. The host connects and browses.
  mpcap_steps::Waits steps{host, member, tests, clock};
  WQ_CHECK(connect_lobby_client(o, clock, host));
  WQ_CHECK(steps.wait_host_list());
  WQ_CHECK(capture(host, "browser"));
  // 12. The list emptied for one picture.
  hud::LobbyUiState& host_net = net_of(host);
  if (host_net.view) {
    const net::SessionView kept = *host_net.view;
    host_net.view->lobbies.clear();
    const Result<void> shot = capture(host, "browser_empty");
    host_net.view = kept;
    WQ_CHECK(shot);
  } else {
    WQ_CHECK(capture(host, "browser_empty"));
  }
  // 13. The create form with the mode's toast.
  host_net.lobby.create_form.name = hud::default_lobby_name(host.name);
  host_net.lobby.create_form.mode = mode;
  host_net.lobby.create_form.create_open = true;
  host.hud.panel_toast = hud::PanelToast{"Coming soon", std::numeric_limits<f64>::max(), std::nullopt, false, 2};
  WQ_CHECK(capture(host, "create"));
  host.hud.panel_toast.reset();
  host_net.lobby.create_form.create_open = false;
  // 14. The lobby opened.
  host_net.lobby.create_form.name = fmt::format("{}'s game", host.name);
  host_net.lobby.create_form.password.clear();
  host_net.lobby.create_form.max_players = 8;
  host_net.lobby.create_form.is_public = true;
  hud::HudActions created;
  const net::SessionView* hv = host_net.view ? &*host_net.view : nullptr;
  hud::request_create_lobby(host.hud, hv && hv->has_hello, hv ? hv->limits.max_members : 16, created);
  const hud::lobby_action::Create* create = nullptr;
  for (const hud::HudAction& a : created)
    if (const auto* l = std::get_if<hud::hud_action::Lobby>(&a))
      create = std::get_if<hud::lobby_action::Create>(&l->request->action);
  if (!create) return fail("mpcap: the create page made no request");
  const std::string lobby_map = create->lobby.settings ? create->lobby.settings->map : std::string();
  mpcap_line(fmt::format("mpcap: opening \"{}\" for {} players", create->lobby.name, create->lobby.max_players));
  lobby_command_when_online(host, *create, clock.now_ms());
  // 15. The host's lobby.
  WQ_CHECK(steps.wait_host_lobby(lobby_map));
  mpcap_line(fmt::format("mpcap: {}'s lobby is {}", host.name, lobby_of(host) ? lobby_of(host)->code : ""));
  const std::string code = lobby_of(host) ? lobby_of(host)->code : std::string();
  // 16. The member connects and browses.
  WQ_CHECK(connect_lobby_client(o, clock, member));
  WQ_CHECK(steps.wait_member_list());
  // 17. The member joins, the host adds a test player from Egypt.
  lobby_command_when_online(member, hud::lobby_action::Join{hud::lobby_action::ByCode{code}, std::nullopt}, clock.now_ms());
  lobby_command_when_online(host, hud::lobby_action::AddTestPlayer{2}, clock.now_ms());
  WQ_CHECK(steps.wait_member_and_test_player());
  // 18. A line each way.
  lobby_command_when_online(member, hud::lobby_action::Chat{"Europe again? Fine by me."}, clock.now_ms());
  WQ_CHECK(steps.wait_member_line());
  lobby_command_when_online(host, hud::lobby_action::Chat{"Starting once the bot has a place."}, clock.now_ms());
  WQ_CHECK(steps.wait_host_line());
  // 19. Both rooms.
  pump_capture_for(host, member, tests, clock, 600);
  WQ_CHECK(capture_both("host", "member"));
  // 20. Typing into the chat on the game's keyboard.
  const std::filesystem::path typing = lobby_shot_name(stem, "typing");
  WQ_CHECK(capture_typing(g, host, typing));
  mpcap_line(fmt::format("mpcap: wrote {}", typing.string()));
  // 21. The host changes the map, the difficulty, the deal, the length and the grace.
  const std::string new_map = lobby_map_change(mode, lobby_map);
  if (host_net.lobby.desired_settings) {
    game::LobbySetup& s = *host_net.lobby.desired_settings;
    s.map = new_map;
    s.difficulty = 2;
    s.deal3 = true;
    s.match_minutes = 20;
    s.early_grace_on = false;
  }
  WQ_CHECK(steps.wait_member_sees_change(new_map));
  pump_capture_for(host, member, tests, clock, 300);
  open_section(o, member);
  WQ_CHECK(capture(member, "member_updated"));
  // 22. Two teams, and a second test player from Germany.
  if (host_net.lobby.desired_settings) {
    host_net.lobby.desired_settings->sides = 1;
    host_net.lobby.desired_settings->team_count = 2;
  }
  lobby_command_when_online(host, hud::lobby_action::AddTestPlayer{0}, clock.now_ms());
  WQ_CHECK(steps.wait_four_members());
  // 23. The teams dealt by hand.
  std::vector<u16> ids;
  if (const net::LobbyState* l = lobby_of(host))
    for (const net::LobbyMember& m : l->members) ids.push_back(m.id);
  if (ids.size() < 4) return fail("mpcap: no four members in the host's lobby");
  lobby_command_when_online(host, move_to_team(ids[0], 0), clock.now_ms());
  lobby_command_when_online(member, move_to_team(ids[1], 1), clock.now_ms());
  lobby_command_when_online(host, move_to_team(ids[2], 0), clock.now_ms());
  lobby_command_when_online(host, move_to_team(ids[3], 1), clock.now_ms());
  WQ_CHECK(steps.wait_deal_reaches_member());
  // 24. The member moves a test player.
  lobby_command_when_online(member, move_to_team(ids[2], 1), clock.now_ms());
  WQ_CHECK(steps.wait_member_moved_test_player());
  pump_capture_for(host, member, tests, clock, 600);
  WQ_CHECK(capture_both("host_teams", "member_teams"));
  // 25. The teams locked.
  lobby_command_when_online(host, hud::lobby_action::SetLock{true}, clock.now_ms());
  WQ_CHECK(steps.wait_member_hears_lock());
  pump_capture_for(host, member, tests, clock, 600);
  WQ_CHECK(capture_both("host_teams_locked", "member_teams_locked"));
  // 26. Open again, three on the first team.
  lobby_command_when_online(host, hud::lobby_action::SetLock{false}, clock.now_ms());
  lobby_command_when_online(host, move_to_team(ids[2], 0), clock.now_ms());
  lobby_command_when_online(host, move_to_team(ids[3], 0), clock.now_ms());
  WQ_CHECK(steps.wait_three_reds_open());
  // 27. The start asked with uneven teams.
  lobby_command_when_online(host, hud::lobby_action::StartMatch{}, clock.now_ms());
  pump_capture_for(host, member, tests, clock, 600);
  open_section(o, host);
  WQ_CHECK(capture(host, "host_warn"));
  // 28. Everyone leaves.
  net::remove_all_test_players(host.test_players);
  constexpr auto grace = std::chrono::milliseconds(300);
  for (CaptureFrontEnd* fe : {&host, &member})
    if (fe->client) net::leave_online_match(*fe->client, grace);
  for (net::OnlineClient& c : tests) net::leave_and_close(c, grace);
  mpcap_line("mpcap: done");
  return {};
}

}  // namespace wq::app
