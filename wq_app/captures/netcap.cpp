#include "wq_app/captures/netcap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "wq_app/captures/capture_gpu.h"
#include "wq_app/captures/capture_world.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/lobby_capture.h"
#include "wq_app/captures/phone_net_pages.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/netrun/netform_flow.h"
#include "wq_app/netrun/netfront.h"
#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/pictures.h"
#include "wq_app/window/quality/tier.h"
#include "wq_app/window/session.h"
#include "wq_app/window/sound.h"
#include "wq_app/window/start.h"
#include "wq_app/window/world.h"
#include "wq_app/window/worldrenderer.h"
#include "wq_base/number_items.h"
#include "wq_hud/front/lobby/lobby_screen.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/hud.h"
#include "wq_net/client/netform.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_net/lockstep/lockstep.h"
#include "wq_net/players/netscript.h"
#include "wq_render/capture.h"
#include "wq_render/gpu.h"
#include "wq_sim/game/hash.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/input.h"
#include "wq_view/view.h"

namespace wq::app {

namespace st = net::session_status;

HudSetup hud_setup_from_options(const Options& o, std::string_view adapter_name) {
  HudSetup setup;
  setup.choices = match_choices(o, std::nullopt, LobbyPrefs{});
  setup.tier = machine_tier(adapter_name, o.machine).tier;
  static constexpr f32 SCALE[] = {1.0f, 1.0f, 0.7f, 0.5f};
  static constexpr game::GroundDetail DETAIL[] = {game::GroundDetail::Full, game::GroundDetail::Full,
                                                  game::GroundDetail::Medium, game::GroundDetail::Coarse};
  static constexpr game::GroundShading SHADING[] = {game::GroundShading::Full, game::GroundShading::Full,
                                                    game::GroundShading::Mobile, game::GroundShading::Budget};
  const usize t = static_cast<usize>(setup.tier);
  const bool budget = setup.tier == game::GpuTier::Budget;
  bool high = setup.tier == game::GpuTier::Pc;
  if (o.quality == game::QualityChoice::Low) high = false;
  if (o.quality == game::QualityChoice::High) high = true;
  game::GraphicsChoices& g = setup.graphics;
  g.render_scale = SCALE[t];
  g.ground_detail = DETAIL[t];
  g.ground_shading = SHADING[t];
  g.models = high;
  g.shadows = high;
  g.trails = high;
  g.antialias = high;
  g.blit = budget ? game::BlitFilter::OneTap : game::BlitFilter::CatmullRom;
  g.reduced_surface = budget;
  g.frame_cap = o.fps;
  return setup;
}

std::string pass_statistics(std::span<const f64> pass_ms) {
  if (pass_ms.empty()) return "none";
  std::vector<f64> v(pass_ms.begin(), pass_ms.end());
  std::ranges::sort(v, [](f64 a, f64 b) { return std::strong_order(a, b) < 0; });
  const usize n = v.size();
  f64 sum = 0;
  for (const f64 x : v) sum += x;
  const f64 mean = sum / static_cast<f64>(n);
  const usize over = static_cast<usize>(std::ranges::count_if(v, [](f64 x) { return x > 16.666666666666668; }));
  const auto at = [&](f64 q) { return v[static_cast<usize>(std::round(q * static_cast<f64>(n - 1)))]; };
  const f64 share = static_cast<f64>(over) * 100.0 / static_cast<f64>(n);
  return fmt::format("{} passes, mean {:.2f} ms, p50 {:.2f}, p95 {:.2f}, max {:.2f}, past 16.7 ms {} ({:.1f}%)", n, mean,
                     at(0.5), at(0.95), v.back(), over, share);
}

std::optional<std::pair<f32, f32>> realm_frame_point(std::span<const view::RealmCentroid> labels, u16 realm,
                                                     u32 map_width, std::optional<u32> start) {
  for (const view::RealmCentroid& c : labels)
    if (c.realm == realm) return std::pair{c.x, c.z};
  if (!start || map_width == 0) return std::nullopt;
  return std::pair{static_cast<f32>(*start % map_width) + 0.5f, static_cast<f32>(*start / map_width) + 0.5f};
}

void camera_on_realm(const MatchSession& live, render::Camera& camera, std::optional<u16> realm) {
  if (!realm) realm = live.local_realm;
  if (!realm) return;
  const sim::Match& m = live.match;
  const sim::TileMap& map = *m.map;
  const std::optional<u32> start = *realm < m.players.size() ? m.players[*realm].start : std::nullopt;
  const std::optional<std::pair<f32, f32>> point = realm_frame_point(live.view.realm_centroids, *realm, map.width, start);
  if (!point) {
    camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
    return;
  }
  if (!live.view.renderer) panic("the renderer is only taken from a view that is going");
  const f32 y = view::ground_height_at(live.view, point->first, point->second).y;
  camera.target = render::Vec3{point->first, y, point->second};
  camera.distance = 200.0f;
}

std::optional<std::string> netcap_page_label(NetcapFlags& f, const net::SessionStatus& status, bool page_error) {
  if (page_error) return "error";
  const auto once = [](bool& flag, std::string_view label) -> std::optional<std::string> {
    if (flag) return std::nullopt;
    flag = true;
    return std::string(label);
  };
  if (std::holds_alternative<st::Connecting>(status)) return once(f.connect, "connect");
  if (std::holds_alternative<st::Waiting>(status)) {
    if (!f.wait) return once(f.wait, "wait");
    if (f.dropped) return once(f.rewait, "rewait");
    return std::nullopt;
  }
  if (std::holds_alternative<st::Reconnecting>(status)) return once(f.dropped, "dropped");
  return std::nullopt;
}

std::optional<std::string> netcap_phase_label(NetcapFlags& f, const net::SessionStatus& status, u32 tick, bool done) {
  const auto once = [](bool& flag, std::string label) -> std::optional<std::string> {
    if (flag) return std::nullopt;
    flag = true;
    return label;
  };
  if (std::holds_alternative<st::CatchingUp>(status))
    return tick > 0 ? once(f.catchup, fmt::format("catchup_{}", tick)) : std::nullopt;
  if (std::holds_alternative<st::Reconnecting>(status)) return once(f.reconnect, fmt::format("reconnect_{}", tick));
  if (const auto* d = std::get_if<st::Desync>(&status)) return once(f.desync, fmt::format("desync_{}", d->turn));
  if (std::holds_alternative<st::Ended>(status)) return done ? once(f.end, "end") : std::nullopt;
  if (std::holds_alternative<st::Failed>(status)) return once(f.end, "end");
  return std::nullopt;
}

namespace {
// The run's own pieces (a namespace of their own: the unity batches join sources).
namespace netcap {

using SteadyClock = std::chrono::steady_clock;
constexpr std::array<u8, 3> NEAR_WHITE{242, 244, 248};

void netcap_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void end_process(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

struct NetcapShot {
  std::string label;
  std::filesystem::path path;
  u64 hash = 0;
  u32 tick = 0;
};

struct CatchUpMark {
  u32 tick = 0;
  u64 ms = 0;
  f64 writing_ms = 0;
};

struct Run {
  const Options& o;
  const render::GpuHandles& gpu;
  PageView view;
  WindowAudio audio;
  hud::Hud hud;
  game::GraphicsChoices graphics;
  std::filesystem::path stem;
  SteadyClock::time_point start = SteadyClock::now();
  std::vector<NetcapShot> shots;
  std::optional<net::OnlineSession> client;
  std::unique_ptr<MatchSession> live;
  std::string map_name;
  render::Camera camera;
  std::optional<std::string> page_error;
  std::optional<net::NetScript> script;
  std::optional<u32> script_ran_at;
  std::optional<net::HashLogWriter> hash_log;
  std::vector<f64> landed, put_off;
  std::optional<CatchUpMark> catch_up;
  NetcapFlags flags;
  std::map<u16, u64> last_counts;

  u64 now_ms() const {
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count());
  }
  hud::LobbyUiState& net() { return *hud.net; }
};

std::filesystem::path shot_path(const Run& r, std::string_view label) { return capture_step_path(r.stem, label); }

std::string status_line_text(const Run& r) {
  if (r.page_error) return fmt::format("the Multiplayer page says: {}", *r.page_error);
  const std::optional<net::StatusText> text =
      r.client ? hud::session_status_text(r.client->status, r.client->server, r.now_ms()) : std::nullopt;
  return text ? fmt::format("{}: {}", text->heading, text->detail) : std::string(": ");
}

// A page shot: the HUD's current page to the label's file.
Result<void> page_shot(Run& r, std::string_view label, std::optional<std::string> text) {
  const std::filesystem::path path = shot_path(r, label);
  WQ_CHECK(capture_page(r.view, r.gpu, r.hud, path));
  if (text)
    netcap_line(fmt::format("netcap: {}: {} -> {}", label, *text, path.string()));
  else
    netcap_line(fmt::format("netcap: {}: -> {}", label, path.string()));
  r.shots.push_back({std::string(label), path, 0, 0});
  return {};
}

// The world view's upkeep after a step: the Atlantis rise and the flag map,
// their tile rectangles submitted and the device polled without waiting.
void world_view_upkeep(Run& r, MatchSession& live) {
  if (view::refresh_atlantis_and_flags(live.view, live.match)) (void)r.gpu.device.poll(render::gpu::Maintain::Poll);
}

// The match with the HUD over it, drawn offscreen from the camera at `t`: the
// view's upkeep and front step, the world, its labels, then three HUD passes
// half a second apart.
Result<void> capture_match_page(Run& r, const std::filesystem::path& path, f32 t) {
  MatchSession& live = *r.live;
  const f32 ppp = r.view.scale;
  const u32 pw = std::max<u32>(static_cast<u32>(static_cast<f32>(r.view.width) / ppp), 1);
  const u32 ph = std::max<u32>(static_cast<u32>(static_cast<f32>(r.view.height) / ppp), 1);
  live.camera_snapshot = CameraSnapshot{r.camera, r.view.width, r.view.height};
  world_view_upkeep(r, live);
  live.view.front_focus = {r.camera.target.x, r.camera.target.z};
  view::update_fronts_view(live.view, live.match, t, r.camera.distance, 1.0f);
  capture_frame(r.view.target, r.gpu, live, r.camera, t);
  layout_realm_labels(live, r.camera, r.view.width, r.view.height, ppp, t);
  const f64 steps[] = {t, t + 0.5, t + 1.0};
  // The page clock only grows: a later page frame comes after these passes.
  r.view.clock = std::max(r.view.clock, steps[2]);
  const CaptureFrameInputs inputs{.gpu = &r.gpu,
                                  .target = &r.view.target,
                                  .base = r.view.input,
                                  .session = &live,
                                  .camera = r.camera,
                                  .width = pw,
                                  .height = ph};
  capture_hud_pass(inputs, *r.view.ui, *r.view.renderer, r.hud, t, steps);
  WQ_CHECK(render::read_capture(r.view.target, r.gpu, path));
  return {};
}

Result<void> match_shot(Run& r, const std::string& label, std::optional<u16> realm, f32 t) {
  const std::filesystem::path path = shot_path(r, label);
  camera_on_realm(*r.live, r.camera, realm);
  const SteadyClock::time_point at = SteadyClock::now();
  WQ_CHECK(capture_match_page(r, path, t));
  if (r.catch_up) r.catch_up->writing_ms += std::chrono::duration<f64, std::milli>(SteadyClock::now() - at).count();
  if (label == "culture") r.hud.culture_screen.reset();
  const u32 tick = r.live->match.tick;
  const u64 hash = sim::match_state_hash(r.live->match);
  netcap_line(fmt::format("netcap: {}: tick {} hash {:016x} -> {}", label, tick, hash, path.string()));
  r.shots.push_back({label, path, hash, tick});
  return {};
}

// The match the relay started: its view, its look, the camera over the whole map.
Result<void> start_match(Run& r, net::OnlineStart start, f32 t) {
  if (!start.match) return {};
  const net::OnlineClient& c = r.client->client;
  r.map_name = c.running ? c.running->map : std::string();
  const std::optional<u16> seat = c.welcome ? std::optional<u16>(c.welcome->player) : std::nullopt;
  const RendererThreadInput input{.gpu = r.gpu,
                                  .surface_format = render::gpu::TextureFormat::Rgba8UnormSrgb,
                                  .pipeline_cache = std::nullopt,
                                  .settings = render_settings(r.graphics)};
  std::unique_ptr<MatchSession> live =
      new_match_session(renderer_thread_main(input), std::move(*start.match), start.own_realm);
  const auto look = r.hud.real_look.find(r.map_name);
  const std::optional<bool> real = look == r.hud.real_look.end() ? std::nullopt : std::optional<bool>(look->second);
  view::load_climate(live->view, live->match, r.map_name, real ? (*real ? 1 : 0) : 2);
  game::GraphicsChoices graphics = r.hud.graphics;
  if (real) graphics.real_colours = *real;
  view::ViewGraphics applied = view_graphics(graphics);
  view::apply_graphics(live->view, r.gpu, applied);
  const sim::TileMap& map = *live->match.map;
  r.camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  r.hud.menu_flag = false;
  r.hud.messages.clear();
  hud::push_feed_message(r.hud, "Choose your start", NEAR_WHITE, 2, t);
  r.script.reset();
  r.script_ran_at.reset();
  if (start.own_realm) r.script = net::new_net_script(*start.own_realm, static_cast<u64>((*start.own_realm + 3) % 4));
  std::vector<std::string> names;
  for (const std::string& n : start.seats.names) names.push_back(n);
  netcap_line(fmt::format("netcap: the match has started: {}; realm {}; map {} ({}x{}); seat {}", fmt::join(names, ", "),
                  start.own_realm ? fmt::format("{}", *start.own_realm) : std::string("none"), r.map_name, map.width,
                  map.height, seat ? fmt::format("{}", *seat) : std::string("none")));
  live->spread = !r.o.no_spread;
  r.live = std::move(live);
  if (r.hash_log && !(c.welcome && c.welcome->turn > 0)) net::start_hash_log_match(*r.hash_log);
  if (std::holds_alternative<st::Starting>(r.client->status)) WQ_CHECK(match_shot(r, "start", std::nullopt, t));
  return {};
}

std::map<u16, u64> applied_counts(const net::OnlineClient& c) {
  std::map<u16, u64> out;
  if (c.lockstep)
    for (const auto& [who, count] : c.lockstep->realm_order_counts) out[static_cast<u16>(who)] = count;
  return out;
}

}  // namespace netcap
}  // namespace

const net::Lockstep* hash_log_source(const net::OnlineClient& c) {
  return c.state == net::ClientState::Closed || !c.lockstep ? nullptr : &*c.lockstep;
}

namespace {
namespace netcap {

bool client_done(const net::OnlineClient& c) {
  return c.state == net::ClientState::Closed || !c.lockstep || net::count_ready_turns(*c.lockstep) == 0;
}

// The in-match labels of a pass, in their order; `other` takes the other player.
std::vector<std::string> collect_match_labels(Run& r, std::optional<u16>& other) {
  std::vector<std::string> labels;
  NetcapFlags& f = r.flags;
  const sim::Match& m = r.live->match;
  const std::optional<u16> own = r.live->local_realm;
  const net::OnlineClient& c = r.client->client;
  const u32 tick = m.tick;
  if (m.gate) {
    const u8 stage = m.gate->phase;
    if (stage == 0 && !f.gate_wait) {
      f.gate_wait = true;
      labels.emplace_back("gate_wait");
    }
    if (stage == 1 && !f.culture && own && sim::realm_culture(m, *own) == sim::Culture::None) {
      f.culture = true;
      labels.emplace_back("culture");
    }
    if (stage == 2 && !f.gate_reveal) {
      f.gate_reveal = true;
      labels.emplace_back("gate_reveal");
    }
  }
  if (own && *own < m.players.size() && m.players[*own].start && !f.spawn && !m.gate) {
    f.spawn = true;
    labels.emplace_back("spawn");
  }
  const std::map<u16, u64> counts = applied_counts(c);
  if (!m.spawn_phase && !m.gate) {
    const std::optional<u16> seat = c.welcome ? std::optional<u16>(c.welcome->player) : std::nullopt;
    const auto count_of = [](const std::map<u16, u64>& cs, u16 who) {
      const auto it = cs.find(who);
      return it == cs.end() ? u64{0} : it->second;
    };
    const auto others = [&](const std::map<u16, u64>& cs) {
      u64 sum = 0;
      for (const auto& [who, n] : cs)
        if (!seat || who != *seat) sum += n;
      return sum;
    };
    if (seat && !f.mine && count_of(counts, *seat) > count_of(r.last_counts, *seat)) {
      f.mine = true;
      labels.push_back(fmt::format("mine_{}", tick));
    }
    if (!f.theirs && others(counts) > others(r.last_counts)) {
      f.theirs = true;
      labels.push_back(fmt::format("theirs_{}", tick));
    }
  }
  r.last_counts = counts;
  if (own) {
    for (u16 id = 0; id < m.players.size(); ++id) {
      const sim::Realm& p = m.players[id];
      if (p.kind != sim::RealmKind::Player || id == *own || !p.seated) continue;
      other = id;
      const std::string chat = fmt::format("{}: ", p.name), allied = fmt::format("Allied with {}", p.name);
      if (!f.chat && std::ranges::any_of(r.hud.messages, [&](const hud::FeedMessage& msg) { return msg.text.starts_with(chat); })) {
        f.chat = true;
        labels.push_back(fmt::format("chat_{}", tick));
      }
      if (!f.allied && std::ranges::any_of(r.hud.messages, [&](const hud::FeedMessage& msg) { return msg.text == allied; })) {
        f.allied = true;
        labels.push_back(fmt::format("allied_{}", tick));
      }
      break;
    }
  }
  if (std::optional<std::string> phase = netcap_phase_label(f, r.client->status, tick, client_done(c)))
    labels.push_back(std::move(*phase));
  return labels;
}

// The caught-up line (no shot).
void caught_up_line(Run& r) {
  const net::SessionStatus& status = r.client->status;
  const u32 tick = r.live->match.tick;
  if (std::holds_alternative<st::CatchingUp>(status) && !r.catch_up) r.catch_up = CatchUpMark{tick, r.now_ms(), 0};
  if (std::holds_alternative<st::Playing>(status) && r.catch_up) {
    netcap_line(fmt::format("netcap: caught up at tick {} after {} ms, {} of them writing frames ({} ticks run)", tick,
                    r.now_ms() - r.catch_up->ms, static_cast<u64>(r.catch_up->writing_ms),
                    tick >= r.catch_up->tick ? tick - r.catch_up->tick : 0));
    r.catch_up.reset();
  }
}

// One pass with the match: the step, its statistics, the script, the shots.
Result<void> match_pass(Run& r, f32 dt, u64 now, f32 t) {
  MatchSession& live = *r.live;
  net::OnlineSession& os = *r.client;
  live.camera_snapshot = CameraSnapshot{r.camera, r.view.width, r.view.height};
  const u32 before = tick_number(live.match);
  const bool had_put_off = live.deferred.has_value();
  const SteadyClock::time_point at = SteadyClock::now();
  std::optional<net::OnlineStart> handed = advance_online_match(OnlineAdvance{
      .session = live, .online = os, .hud = r.hud, .audio = r.audio, .dt = dt, .now_ms = now, .time = t});
  world_view_upkeep(r, live);
  const f64 pass_ms = std::chrono::duration<f64, std::milli>(SteadyClock::now() - at).count();
  const u32 after = tick_number(live.match);
  if (!std::holds_alternative<st::CatchingUp>(os.status)) {
    if (after == before + 1) r.landed.push_back(pass_ms);
    else if (after == before && had_put_off) r.put_off.push_back(pass_ms);
  }
  r.net().view = net::session_view(os, now);
  // Scripted play for our seat.
  const net::OnlineClient& c = os.client;
  if (r.script && live.local_realm && c.state == net::ClientState::InMatch && c.lockstep &&
      !net::has_turn_gap(*c.lockstep) && net::count_ready_turns(*c.lockstep) < 11 && r.script_ran_at != after) {
    r.script_ran_at = after;
    take_script_plays(live.pending, *live.local_realm, net::run_net_script(*r.script, live.match));
  }
  std::optional<u16> other;
  const std::vector<std::string> labels = collect_match_labels(r, other);
  caught_up_line(r);
  if (!labels.empty()) {
    while (live.deferred) run_deferred_tick_work(live, AdvanceServices{&r.hud, &r.audio});
    for (const std::string& label : labels)
      WQ_CHECK(match_shot(r, label, label.starts_with("theirs_") ? other : std::nullopt, t));
  }
  // A later start (a new match of the lobby) replaces this one.
  if (handed) WQ_CHECK(start_match(r, std::move(*handed), t));
  return {};
}

// One pass without the match: the client's frame, the page and its shot.
Result<bool> page_pass(Run& r, f32 dt, u64 now, f32 t) {
  net::OnlineSession& os = *r.client;
  const SteadyClock::time_point at = SteadyClock::now();
  const net::MsClock clock = [&r] { return r.now_ms(); };
  net::SessionFrameOutcome out = net::online_client_frame(os, nullptr, dt, now, clock, {});
  (void)at;
  r.net().view = net::session_view(os, now);
  if (!out.start) {
    std::string reason;
    if (const auto* e = std::get_if<st::Ended>(&os.status)) reason = e->text;
    if (const auto* f = std::get_if<st::Failed>(&os.status)) reason = f->text;
    if (net::status_is_final(os.status)) {
      r.net().view.reset();
      r.hud.menu_flag = true;
      r.hud.menu_page = 2;
      r.net().form.error = reason;
      r.page_error = reason;
    }
  }
  if (std::optional<std::string> label = netcap_page_label(r.flags, os.status, r.page_error.has_value()))
    WQ_CHECK(page_shot(r, *label, status_line_text(r)));
  if (r.page_error) return false;
  if (out.start) WQ_CHECK(start_match(r, std::move(*out.start), t));
  return true;
}

std::string joined_or_none(const std::vector<std::string>& parts) {
  return parts.empty() ? std::string("none") : fmt::format("{}", fmt::join(parts, " "));
}

// The summary, the statistics and the written files; the exit status.
int netcap_summary(Run& r, const net::SessionStatus& status) {
  const net::OnlineClient& c = r.client->client;
  std::vector<std::string> shots, applied, pieces;
  for (const NetcapShot& s : r.shots) shots.push_back(fmt::format("{}@{}={:016x}", s.label, s.tick, s.hash));
  applied = map_value_items(applied_counts(c));
  for (const auto& [first, last] : c.turn_ranges) pieces.push_back(fmt::format("{}-{}", first, last));
  std::string desync = "none", end = "none", failed = "none";
  if (const auto* d = std::get_if<st::Desync>(&status))
    desync = fmt::format("turn {} ({} of {} agree)", d->turn, d->agreeing, d->voters);
  // A desync the run went on past still ends the run with its status.
  if (r.flags.desync && desync == "none" && c.lockstep && c.lockstep->last_desync)
    desync = fmt::format("turn {} ({} of {} agree)", c.lockstep->last_desync->turn, c.lockstep->last_desync->agreeing,
                         c.lockstep->last_desync->voters);
  if (const auto* e = std::get_if<st::Ended>(&status)) (r.page_error ? failed : end) = e->text;
  if (const auto* f = std::get_if<st::Failed>(&status)) failed = f->text;
  const std::optional<u16> realm = r.live ? r.live->local_realm : r.client->own_realm;
  netcap_line(fmt::format("netcap: done at tick {}; seat {} realm {}; shots {}; applied {{{}}}; turns run {}; reconnects {}; "
                  "resumes {} pieces {}; desync {}; end {}; failed {}; hash {}",
                  r.live ? r.live->match.tick : 0,
                  c.welcome ? fmt::format("{}", c.welcome->player) : std::string("none"),
                  realm ? fmt::format("{}", *realm) : std::string("none"), joined_or_none(shots),
                  fmt::join(applied, " "), r.client->turns_applied, c.reconnects, c.resumes_sent, joined_or_none(pieces),
                  desync, end, failed,
                  r.live ? match_hash_text(r.live->match) : std::string("none")));
  netcap_line(fmt::format("netcap: passes a tick landed in ({}): {}", r.o.no_spread ? "--no-spread" : "spread",
                  pass_statistics(r.landed)));
  netcap_line(fmt::format("netcap: passes after them with put-off work: {}", pass_statistics(r.put_off)));
  for (const NetcapShot& s : r.shots) netcap_line(fmt::format("netcap: wrote {}", s.path.string()));
  if (r.hash_log) netcap_line(fmt::format("netcap: wrote {} tick hashes to {}", r.hash_log->written(), r.o.hash_log->string()));
  if (failed != "none") return 3;
  if (desync != "none") return 2;
  return 0;
}

// The way in through the title page and the Multiplayer form; false when the
// form was refused on Connect (the run then ends with exit status 3).
Result<bool> front_end_way_in(Run& r) {
  const Options& o = r.o;
  if (!o.net_config) return fail("--net-form needs --net-config FILE");
  net::NetForm form = net::read_net_form(*o.net_config);
  std::error_code ec;
  const bool there = std::filesystem::is_regular_file(*o.net_config, ec);
  netcap_line(fmt::format("netcap: {} {}: server {}, name {}", o.net_config->string(),
                  there ? "holds" : "is not there yet; the defaults", form.server, form.name));
  if (o.relay) form.server = *o.relay;
  if (o.name_given) form.name = o.name;
  netcap_line(fmt::format("netcap: the form as typed: server {}, name {}", form.server, form.name));
  r.net().form.form = form;
  r.hud.menu_flag = true;
  r.hud.menu_page = 0;
  WQ_CHECK(page_shot(r, "title", std::nullopt));
  r.hud.menu_page = 2;
  WQ_CHECK(page_shot(r, "form", std::nullopt));
  const std::vector<ui::Event> press{ui::event::Key{ui::keys::ENTER, true, false, {}}};
  const std::vector<ui::Event> release{ui::event::Key{ui::keys::ENTER, false, false, {}}};
  const hud::HudActions actions = WQ_TRY(page_frame(r.view, r.gpu, r.hud, press, std::nullopt, nullptr));
  WQ_TRY(page_frame(r.view, r.gpu, r.hud, release, std::nullopt, nullptr));
  const bool connect = std::ranges::any_of(
      actions, [](const hud::HudAction& a) { return std::holds_alternative<hud::hud_action::GoOnline>(a); });
  if (!connect) return fail("Enter on the Multiplayer page did not ask to connect");
  netcap_line("netcap: Enter on the Multiplayer page: Connect");
  r.client = connect_from_net_form(r.net().form, o, o.net_config, r.now_ms(), true);
  if (!r.client) {
    const std::filesystem::path path = shot_path(r, "error");
    WQ_CHECK(capture_page(r.view, r.gpu, r.hud, path));
    netcap_line(fmt::format("netcap: error: {} -> {}", r.net().form.error.value_or(""), path.string()));
    r.shots.push_back({"error", path, 0, 0});
    netcap_line("netcap: done at tick 0; refused by the form; nothing dialled");
    return false;
  }
  netcap_line(fmt::format("netcap: connecting to {}", r.client->client.target.server));
  return true;
}

}  // namespace netcap
}  // namespace

Result<void> netcap_run(const Options& o, const std::filesystem::path& path) {
  using namespace netcap;
  // 1-2. The way in; the relay's settings checked before anything is drawn.
  const bool front_end = !o.relay || o.net_form;
  std::optional<net::NetTarget> target;
  if (!front_end) {
    const std::string pass = WQ_TRY(net_harness_pass(o));
    const net::NetForm form{*o.relay, o.name, pass};
    Result<net::NetTarget> checked = net_settings_from_options(form, o, true);
    if (!checked) {
      netcap_line(fmt::format("netcap: {}", checked.error().message()));
      end_process(3);
    }
    target = std::move(*checked);
    netcap_line(fmt::format("netcap: {} as {}: opening the GPU", target->server, target->name));
  } else {
    netcap_line("netcap: the front end: opening the GPU");
  }
  // 3-8. The GPU, the page view, the silent sound, the HUD.
  const std::unique_ptr<CaptureGpu> opened = WQ_TRY(CaptureGpu::open());
  const render::GpuHandles& g = opened->gpu();
  WQ_CHECK(check_capture_size(o, g));
  const HudSetup setup = hud_setup_from_options(o, render::adapter_name(g.adapter));
  Run r{.o = o, .gpu = g, .view = new_page_view(g, o.size.first, o.size.second, 1.0f), .audio = start_audio(true),
        .hud = hud::new_hud({}, setup.choices, true), .graphics = setup.graphics};
  r.view.typed_keys = o.keys;
  r.hud.tier = setup.tier;
  r.hud.graphics = setup.graphics;
  r.hud.beam_picture = load_excuse_me_texture(*r.view.ui);
  // Both switches of the Settings page's sound rows on, and messages aged by
  // the match's ticks rather than the wall clock.
  r.hud.button_clicks = true;
  r.hud.sam_sounds = true;
  r.hud.feed_state.match_clock = true;
  r.hud.net = std::make_shared<hud::LobbyUiState>();
  // 9. The stem and the clock.
  r.stem = path;
  r.stem.replace_extension();
  r.start = SteadyClock::now();

  if (!front_end) {
    netcap_line(fmt::format("netcap: connecting to {} as {}", target->server, target->name));
    r.net().form.form = net::NetForm{target->server, target->name, ""};
    r.hud.menu_page = 2;
    r.client = start_net_client(std::move(*target), o, r.now_ms());
    r.net().form.error.reset();
  } else if (!WQ_TRY(front_end_way_in(r))) {
    end_process(3);
  }

  // The pass loop.
  if (o.hash_log) r.hash_log = WQ_TRY(net::create_hash_log(*o.hash_log));
  u64 previous = r.now_ms();
  while (true) {
    const u64 now = r.now_ms();
    const f32 dt = std::min(static_cast<f32>(now >= previous ? now - previous : 0) / 1000.0f, 0.1f);
    previous = now;
    const f32 t = static_cast<f32>(now) / 1000.0f;
    bool stop = false;
    if (!r.live) {
      stop = !WQ_TRY(page_pass(r, dt, now, t));
    } else {
      WQ_CHECK(match_pass(r, dt, now, t));
      stop = r.live->match.tick >= o.ticks;
    }
    net::OnlineClient& c = r.client->client;
    if (r.hash_log) WQ_CHECK(net::append_hash_log(*r.hash_log, hash_log_source(c)));
    if (stop) break;
    if (std::holds_alternative<st::Failed>(r.client->status)) break;
    if (std::holds_alternative<st::Ended>(r.client->status) && client_done(c)) break;
    if (c.link)
      c.link->wait_for_events(std::chrono::milliseconds(5));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The end of the run.
  {
    net::OnlineClient& c = r.client->client;
    if (r.hash_log) WQ_CHECK(net::append_hash_log(*r.hash_log, hash_log_source(c)));
  }
  // The summary tells the phase the loop ended in, not the leaving's own.
  const net::SessionStatus last = r.client->status;
  net::leave_online_match(*r.client, leave_grace(r.client->client));
  const int code = netcap_summary(r, last);
  if (code != 0) end_process(code);
  return {};
}

}  // namespace wq::app
