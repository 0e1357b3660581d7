#include "wq_app/window/online_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "wq_app/netrun/netform_flow.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/replay_watch.h"
#include "wq_app/window/world.h"
#include "wq_audio/music_slot.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/screens/culture_host.h"
#include "wq_net/client/teamlobby.h"
#include "wq_net/lobby/mplobby.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/lockstep/hash_log.h"
#include "wq_sim/game/hash.h"

namespace wq::app {

namespace {

namespace st = net::session_status;

constexpr std::array<u8, 3> RED{0xff, 0x5c, 0x5c};

hud::LobbyUiState& net_screens(hud::Hud& hud) {
  if (!hud.net) hud.net = std::make_shared<hud::LobbyUiState>();
  return *hud.net;
}

u32 current_tick(const WindowState& w) { return w.session ? w.session->match.tick : 0; }

// The catching-up decision of the frame, and its log lines.
void catch_up_decision(WindowState& w, OnlineRun& run) {
  const net::OnlineClient& c = run.session.client;
  const u64 ready = c.lockstep ? net::count_ready_turns(*c.lockstep) : 0;
  CatchUpState& cu = run.catch_up;
  const bool was = cu.on;
  cu.on = catching_up_next(cu.on, ready, w.tier.tier, !w.options.no_fast_catch_up);
  cu.ready = ready;
  cu.tick = current_tick(w);
  if (cu.on && !was) cu.start_tick = cu.tick;
  if (cu.on && !cu.logged_at) {
    log::info(LOG_WINDOW, "online: catching up fast, {} turns to run from tick {}", ready, cu.tick);
    cu.logged_at = Clock::now();
    cu.logged_tick = cu.tick;
  } else if (!cu.on && cu.logged_at) {
    const f32 elapsed = std::chrono::duration<f32>(Clock::now() - *cu.logged_at).count();
    const u32 ran = cu.tick >= cu.logged_tick ? cu.tick - cu.logged_tick : 0;
    log::info(LOG_WINDOW, "online: caught up fast to {} turns: {} ticks in {:.1f} s, {:.0f} a second", ready, ran,
              elapsed, static_cast<f32>(ran) / std::max(elapsed, 0.001f));
    cu.logged_at.reset();
  }
  run.slice_ms = online_time_slice(cu.on, w.options.catch_up_slice);
  run.session.catch_up_budget_ms = run.slice_ms;
}

// The falling-behind watch, after the advance.
void behind_watch(WindowState& w, OnlineRun& run) {
  const net::OnlineClient& c = run.session.client;
  const bool watched = c.state == net::ClientState::InMatch || c.state == net::ClientState::Connecting;
  const bool current = net::can_send_orders(c);
  if (watched && !run.behind) {
    if (!current) run.behind = BehindRecord{Clock::now(), current_tick(w), false};
    return;
  }
  if (!run.behind || (watched && !current)) return;
  const f32 elapsed = std::chrono::duration<f32>(Clock::now() - run.behind->at).count();
  if (run.behind->came_back || elapsed >= 1.0f) {
    const u32 tick = current_tick(w);
    log::info(LOG_WINDOW, "online: caught up {:.1f} s after {}, {} ticks run, at tick {}", elapsed,
              run.behind->came_back ? "the window came back" : "falling behind",
              tick >= run.behind->tick ? tick - run.behind->tick : 0, tick);
  }
  run.behind.reset();
}

// A match the relay started: installed with the last set-up's graphics.
void begin_match_from_record(WindowState& w, net::OnlineStart start) {
  if (!start.match) return;
  const std::string map = w.online && w.online->session.client.running ? w.online->session.client.running->map : "";
  close_match(w);
  render::Renderer renderer = w.renderer_slot.take(w.gpu, w.surface_config.format);
  renderer.set_instances({});
  renderer.set_lines({});
  std::unique_ptr<MatchSession> session = new_match_session(std::move(renderer), std::move(*start.match), start.own_realm);
  const game::GraphicsChoices graphics = w.last_setup ? w.last_setup->graphics : w.applied_graphics;
  log::info(LOG_WINDOW, "online: the match on {} begins; you are realm {}", map,
            start.own_realm ? fmt::format("{}", *start.own_realm) : std::string("none"));
  install_match_session(w, std::move(session), map, graphics);
  // The scripted player takes the seat from its first turn.
  if (w.online) {
    w.online->net_script.reset();
    if (w.options.net_script && start.own_realm)
      w.online->net_script = net::new_net_script(*start.own_realm, *start.own_realm - 1u);
  }
  // With cultures on, the start gate deals from the lobby's deal and the seat's
  // seed; the scripted player takes its culture from such a hand at once.
  if (start.settings.cultures) {
    const u64 seed = start.own_realm ? start.settings.seed ^ u64{*start.own_realm} : start.settings.seed;
    w.hud.forced_deal = hud::Hud::ForcedDeal{start.deal_three, seed};
    if (w.options.net_script) {
      const u8 last = w.last_setup ? w.last_setup->choices.culture : hud::NO_CARD;
      w.hud.culture_choice =
          hud::culture_for_seat(hud::deal_cultures(last, start.deal_three, seed, false), hud::culture_clock_seed());
    }
  }
  // A match from its first turn adds all its lines to the hash log; a return to
  // a running one goes on where the log was.
  const net::OnlineClient* c = w.online ? &w.online->session.client : nullptr;
  if (w.hash_log && c && !(c->welcome && c->welcome->turn > 0)) net::start_hash_log_match(*w.hash_log);
}

// The orders still waiting in the client's queue become the HUD's outgoing
// list (its flag raised when the list changed), the queued research keeps only
// the projects whose Research order still waits, and the pending upgrade
// choices are read anew.
void refresh_outgoing_orders(hud::Hud& hud, const net::OnlineClient& client) {
  std::vector<sim::Action> outgoing;
  for (const net::OrderBatch& batch : client.sender.batches)
    outgoing.insert(outgoing.end(), batch.orders.begin(), batch.orders.end());
  hud.outgoing_changed = outgoing != hud.outgoing_orders;
  hud.outgoing_orders = std::move(outgoing);
  std::erase_if(hud.queued_research, [&](u8 project) {
    return std::ranges::none_of(hud.outgoing_orders, [project](const sim::Action& a) {
      const auto* research = a.get_if<sim::Action::Research>();
      return research && static_cast<u8>(research->tech) == project;
    });
  });
  hud.outgoing_refreshed = true;
  hud.pending_upgrades.clear();
  for (const sim::Action& a : hud.outgoing_orders)
    if (const auto* choice = a.get_if<sim::Action::ChooseUpgrade>(); choice && static_cast<u8>(choice->pick) != sim::NO_BYTE)
      hud.pending_upgrades.push_back(static_cast<u8>(choice->pick));
}

}  // namespace

void StepObserver::flush_step() {
  while (session.deferred) run_deferred_tick_work(session, services);
}

void StepObserver::on_tick_stepped(const sim::Match& match, u32, bool backlog) {
  std::vector<sim::Event> events = match.events;
  if (hold && !backlog) {
    // The earlier turn's put-off work is completed first, so that nothing is lost.
    flush_step();
    session.deferred = DeferredTickWork{std::move(events), time, time, false};
    return;
  }
  hud_digest(session, services, events, time);
  turn_view_and_sound(session, events, time, !backlog, light);
}

void StepObserver::on_realm_list(const std::vector<u16>& realms) {
  if (services.hud) services.hud->online_loaded_realms = realms;
}

net::FrameHooks StepObserver::hooks() {
  net::FrameHooks h;
  h.before_turn = [this](const sim::Match&) { flush_step(); };
  h.after_turn = [this](const sim::Match& m, u32 turn, bool backlog) { on_tick_stepped(m, turn, backlog); };
  h.heard_from = [this](const std::vector<u16>& realms) { on_realm_list(realms); };
  return h;
}

std::optional<net::OnlineStart> advance_online_match(const OnlineAdvance& a) {
  MatchSession& s = a.session;
  net::OnlineSession& os = a.online;
  hud::Hud& hud = a.hud;
  const AdvanceServices services{&a.hud, &a.audio};
  // 1. The sliders, only while the client can send orders now.
  if (net::can_send_orders(os.client)) {
    const SliderRequest sliders = std::exchange(s.slider_request, SliderRequest::None);
    if (sliders != SliderRequest::None && s.local_realm && !s.replay_playback)
      for (sim::Action& order : hud::sync_hud_sliders(hud, s.match, *s.local_realm, sliders == SliderRequest::Pull))
        s.slider_orders.push_back({*s.local_realm, std::move(order)});
  }
  // The culture taken at the start gate goes to the relay with the frame's orders.
  resend_culture_choice(hud, s, net::can_send_orders(os.client));
  // 2. The frame's orders: those of the local realm only. A research project
  // ordered here shows as queued while its order waits to go out (step 7).
  std::vector<sim::Action> orders;
  for (std::vector<sim::Intent>* list : {&s.slider_orders, &s.pending})
    for (sim::Intent& i : std::exchange(*list, {}))
      if (s.local_realm && i.player == *s.local_realm) orders.push_back(std::move(i.action));
  for (const sim::Action& order : orders)
    if (const auto* research = order.get_if<sim::Action::Research>()) {
      const u8 project = static_cast<u8>(research->tech);
      if (std::ranges::find(hud.queued_research, project) == hud.queued_research.end())
        hud.queued_research.push_back(project);
    }
  // 3. Half of any deferred tick work.
  run_deferred_tick_work(s, services);
  // 4-5. The client's step; each stepped turn's events reach the HUD, the view
  // and the sounds through the observer. With the spread on (and while the
  // match is held) a turn's follow-up is put off; turns applied in bulk (21 or
  // more ready) run at once and unheard.
  StepObserver observer{.session = s, .services = services, .time = a.time, .hold = s.spread || a.hold, .light = a.light};
  const net::FrameHooks hooks = observer.hooks();
  const u64 now_ms = a.now_ms;
  const Clock::time_point t0 = Clock::now();
  const net::MsClock clock = [t0, now_ms] {
    return now_ms + static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
  };
  net::SessionFrameOutcome out = net::online_client_frame(os, &s.match, a.dt, now_ms, clock, std::move(orders), hooks);
  // 6-8. What still waits in the client's queue, for the HUD.
  refresh_outgoing_orders(hud, os.client);
  // 9. The sounds of the step, dropped when the client ran its turns in bulk.
  for (audio::SoundCommand& c : audio::take_sound_commands(s.sound_mixer)) s.sound_commands.push_back(std::move(c));
  std::vector<audio::SoundCommand> sounds = std::exchange(s.sound_commands, {});
  if (!out.catching_up) apply_sound_commands(a.audio, sounds);
  // 11. Messages in red.
  for (const std::string& text : out.texts) hud::push_feed_message(hud, text, RED, 2, a.time);
  // 12. The world changed outside a turn.
  if (out.guard) {
    log::error(LOG_WINDOW, "net guard: the world at tick {} hashed {:016x} after its turn and {:016x} now",
               out.guard->tick, out.guard->hash_before, out.guard->hash_now);
    hud::push_feed_message(hud, "The game changed its world outside a turn (a bug). Left the match.", RED, 3, a.time);
  }
  // 13-14. The backlog and the tick clock.
  const net::OnlineClient& c = os.client;
  if (c.lockstep) {
    const net::Lockstep& ls = *c.lockstep;
    s.backlog = online_backlog(net::count_ready_turns(ls), ls.turn_interval);
    s.tick_clock = 0;
    if (ls.last_apply_time && ls.turn_interval > 0)
      s.tick_clock = static_cast<f32>(std::clamp((ls.pace_clock - *ls.last_apply_time) / ls.turn_interval, 0.0, 1.0) * 0.1);
  } else {
    s.backlog = 0;
    s.tick_clock = 0;
  }
  hud.catching_up = s.backlog;
  // 10. A new match replaces one not yet taken.
  return std::move(out.start);
}

namespace {

// The window's frame of the online match advance.
void advance_window_online_match(WindowState& w, OnlineRun& run, f32 dt) {
  MatchSession& s = *w.session;
  s.camera_snapshot = CameraSnapshot{w.camera, w.surface_config.width, w.surface_config.height};
  std::optional<net::OnlineStart> start =
      advance_online_match(OnlineAdvance{.session = s,
                                         .online = run.session,
                                         .hud = w.hud,
                                         .audio = w.audio,
                                         .dt = dt,
                                         .now_ms = w.frame.now_ms,
                                         .time = w.frame.seconds,
                                         .hold = match_held(w),
                                         .light = run.catch_up.on});
  if (start) run.handed_start = std::move(start);
}

// A session that ended or failed with no match to show: back to the form with its reason.
void leave_ended_session(WindowState& w) {
  const net::SessionStatus& status = w.online->session.status;
  std::string reason;
  if (const auto* e = std::get_if<st::Ended>(&status)) reason = e->text;
  if (const auto* f = std::get_if<st::Failed>(&status)) reason = f->text;
  leave_match(w, false);
  hud::LobbyUiState& net = net_screens(w.hud);
  net.view.reset();
  w.hud.menu_flag = true;
  w.frame.front_end_shown = true;
  w.hud.menu_page = 2;
  if (!reason.empty()) net.notice = reason;
}

}  // namespace

bool catching_up_next(bool on, u64 ready, game::GpuTier tier, bool fast_catch_up_allowed) {
  const bool light_machine = tier == game::GpuTier::Mobile || tier == game::GpuTier::Budget;
  if (!light_machine || !fast_catch_up_allowed) return false;
  return on ? ready >= CATCH_UP_KEEP_TURNS : ready >= CATCH_UP_START_TURNS;
}

u64 online_time_slice(bool catching_up, std::optional<u64> catch_up_slice) {
  return catching_up ? catch_up_slice.value_or(CATCH_UP_SLICE_MS) : net::DEFAULT_CATCH_UP_BUDGET_MS;
}

f32 catching_up_seconds(u64 turns_left) { return static_cast<f32>(static_cast<f64>(turns_left) / 10.0); }

f32 catching_up_fraction(u64 ran, u64 left) {
  return ran + left == 0 ? 0.0f : static_cast<f32>(static_cast<f64>(ran) / static_cast<f64>(ran + left));
}

f32 online_backlog(u64 ready, f64 turn_interval_seconds) {
  const f64 turn = turn_interval_seconds > 0 ? turn_interval_seconds : 0.1;
  return static_cast<f32>(static_cast<f64>(ready > 2 ? ready - 2 : 0) * turn);
}

std::chrono::nanoseconds leave_grace(const net::OnlineClient& client) {
  if (!client.ever_connected) return std::chrono::nanoseconds{0};
  return std::chrono::milliseconds{500};
}

void go_online(WindowState& w, bool command_line_lobby) {
  if (w.online || w.session) return;
  hud::LobbyUiState& net = net_screens(w.hud);
  // The run's first session makes the hash log; the later ones add to it.
  if (w.options.hash_log && !w.hash_log) {
    Result<net::HashLogWriter> made = net::create_hash_log(*w.options.hash_log);
    if (made)
      w.hash_log = std::move(*made);
    else
      net.notice = made.error().chained();
  }
  std::optional<net::OnlineSession> session =
      connect_from_net_form(net.form, w.options, w.net_form_path, w.frame.now_ms, command_line_lobby);
  if (!session) return;
  net.notice.reset();
  w.online = std::make_shared<OnlineRun>(std::move(*session));
  net.view = net::session_view(w.online->session, w.frame.now_ms);
  log::info(LOG_WINDOW, "online: connecting to {} as {}", w.online->session.client.target.server,
            w.online->session.client.target.name);
}

Result<void> start_online_from_options(WindowState& w) {
  hud::LobbyUiState& net = net_screens(w.hud);
  // Without --relay the saved form serves, its name too unless --name is given.
  if (w.options.relay) net.form.form.server = *w.options.relay;
  if (w.options.relay || w.options.was_named("--name") || trim(net.form.form.name).empty())
    net.form.form.name = w.options.name;
  // The --relay start checks the form as Connect does, and a refusal ends it.
  WQ_CHECK(net_settings_from_options(net.form.form, w.options, true));
  w.hud.menu_page = 2;
  go_online(w, true);
  if (!w.online) return fail(net.form.error.value_or("could not start online play"));
  return {};
}

Result<void> check_relay_start(const Options& options) {
  if (!options.relay) return {};
  const net::NetForm form{*options.relay, options.name, ""};
  WQ_CHECK(net_settings_from_options(form, options, true));
  return {};
}

void apply_lobby_request(WindowState& w, const hud::LobbyAction& action) {
  // Starting the lobby's match is confirmed by its sound, online or not.
  if (std::holds_alternative<hud::lobby_action::StartMatch>(action)) w.ui_cues.push_back(QueuedCue{.kind = CUE_CONFIRM});
  if (!w.online) return;
  hud::LobbyUiState& net = net_screens(w.hud);
  hud::apply_lobby_action(net.lobby, w.online->session, w.online->test_players, action, w.frame.now_ms);
  net.view = net::session_view(w.online->session, w.frame.now_ms);
}

void trace_sent_order(net::LatencyTrace& trace, const sim::Action& order, const sim::Match& match, u64 now) {
  std::vector<sim::Action> wire{order};
  net::unit_refs_to_ids(wire, match);
  net::note_order_input(trace, wire.front(), now);
}

void trace_new_orders(WindowState& w, usize from, u64 now_ms) {
  if (!w.online || !w.session || !w.session->local_realm) return;
  const MatchSession& s = *w.session;
  for (usize i = from; i < s.pending.size(); ++i)
    if (s.pending[i].player == *s.local_realm)
      trace_sent_order(w.online->session.client.sender.trace, s.pending[i].action, s.match, now_ms);
}

void take_script_plays(std::vector<sim::Intent>& pending, u16 realm, std::vector<net::ScriptPlay> plays) {
  for (net::ScriptPlay& play : plays) {
    if (sim::Action* one = std::get_if<sim::Action>(&play)) {
      pending.push_back({realm, std::move(*one)});
      continue;
    }
    for (sim::Action& order : std::get<std::vector<sim::Action>>(play)) pending.push_back({realm, std::move(order)});
  }
}

void net_script_step(WindowState& w) {
  if (!w.online || !w.online->net_script || !w.session || !w.session->local_realm) return;
  if (!net::can_send_orders(w.online->session.client)) return;
  MatchSession& s = *w.session;
  std::vector<net::ScriptPlay> plays = net::run_net_script(*w.online->net_script, s.match);
  // The session's frame sends the window's Loaded nudge itself; the script's
  // would go out beside it, a second one.
  std::erase_if(plays, [](const net::ScriptPlay& play) {
    const sim::Action* one = std::get_if<sim::Action>(&play);
    return one != nullptr && one->is<sim::Action::Loaded>();
  });
  take_script_plays(s.pending, *s.local_realm, std::move(plays));
}

bool light_frame_due(const WindowState& w) { return w.online && w.session && w.online->catch_up.on; }

LightFrameView light_frame_view(const WindowState& w) {
  if (!w.online) return {};
  const CatchUpState& cu = w.online->catch_up;
  const u64 ran = cu.tick >= cu.start_tick ? cu.tick - cu.start_tick : 0;
  return {catching_up_seconds(cu.ready), catching_up_fraction(ran, cu.ready)};
}

void online_frame(WindowState& w, f32 dt) {
  OnlineRun& run = *w.online;
  w.paused = false;
  w.paused_by_window = false;
  w.game_speed = 1.0f;
  hud::LobbyUiState& net = net_screens(w.hud);
  if (!w.session) {
    net::SessionFrameOutcome out =
        net::online_client_frame(run.session, nullptr, dt, w.frame.now_ms, [&w] { return ms_clock(w, Clock::now()); }, {});
    for (const std::string& text : out.texts) log::info(LOG_WINDOW, "online: {}", text);
    // The lobby's teams, the host's settings to publish and a pending start,
    // before the UI pass draws the lobby.
    // A lobby opened from the command line keeps the map it names.
    game::LobbySetup local = hud::lobby_setup_of(w.hud.match_choices);
    if (w.options.lobby_map) local.map = *w.options.lobby_map;
    net::lobby_teams_upkeep(net.lobby, local, run.session, run.test_players, w.frame.now_ms);
    if (out.start) {
      begin_match_from_record(w, std::move(*out.start));
    } else if (net::status_is_final(run.session.status)) {
      leave_ended_session(w);
      return;
    }
  } else {
    catch_up_decision(w, run);
    if (w.session->replay_playback) w.session->replay_playback.reset();
    advance_window_online_match(w, run, dt);
    behind_watch(w, run);
    if (!match_held(w)) net_script_step(w);
    if (run.handed_start) {
      net::OnlineStart start = std::move(*run.handed_start);
      run.handed_start.reset();
      begin_match_from_record(w, std::move(start));
    }
  }
  if (!w.online) return;
  finish_hash_log(w);
  net.view = net::session_view(w.online->session, w.frame.now_ms);
  w.hud.online_status = hud_online_status(*net.view);
}

hud::OnlineStatus hud_online_status(const net::SessionView& view) {
  hud::OnlineStatus status;
  for (const net::LinkRow& row : view.links)
    if (!row.own) status.peers.push_back({row.rtt_ms != 0, row.rtt_ms});
  if (view.round_trip_ms) status.own_ping_ms = static_cast<u32>(std::min<u64>(*view.round_trip_ms, UINT32_MAX));
  status.match_held = view.pause && view.pause->last_turn_paused;
  status.back_to_lobby = view.back_to_lobby;
  return status;
}

void finish_hash_log(WindowState& w) {
  if (!w.online || !w.hash_log) return;
  const net::OnlineClient& c = w.online->session.client;
  if (Result<void> wrote = net::append_hash_log(*w.hash_log, c.lockstep ? &*c.lockstep : nullptr); !wrote) {
    log::error(LOG_WINDOW, "hash log: {}", wrote.error().chained());
    w.hash_log.reset();
    note_lost_output(w, wrote.error().context("writing the hash log " +
                                              (w.options.hash_log ? w.options.hash_log->string() : std::string())));
    hud::push_feed_message(w.hud, fmt::format("Could not write the hash log: {}", wrote.error().chained()), RED, 3,
                           w.frame.seconds);
  }
}

void leave_match(WindowState& w, bool goodbye) {
  w.hud.catching_up = 0;
  w.hud.online_status.reset();
  // Nothing of the session's queue waits any more, with or without a client.
  w.hud.outgoing_orders.clear();
  w.hud.pending_upgrades.clear();
  w.hud.queued_research.clear();
  w.hud.outgoing_changed = false;
  w.hud.outgoing_refreshed = false;
  finish_hash_log(w);
  if (std::shared_ptr<OnlineRun> run = std::exchange(w.online, nullptr)) {
    const std::chrono::nanoseconds grace = leave_grace(run->session.client);
    if (goodbye)
      net::leave_online_match(run->session, grace);
    else
      net::close_online_session(run->session, grace);
    net::remove_all_test_players(run->test_players);
  }
  hud::LobbyUiState& net = net_screens(w.hud);
  net.lobby = net::LobbyRecord{};
  net.lobby.password_prompt.reset();
}

void leave_to_menu(WindowState& w) {
  const bool had_session = w.session != nullptr;
  leave_match(w, true);
  close_match(w);
  leave_match_music(w.audio);
  cancel_fast_forward(w);
  net_screens(w.hud).view.reset();
  w.hud.menu_flag = true;
  w.frame.front_end_shown = true;
  w.paused = false;
  w.paused_by_window = false;
  w.hud.multiplayer_page_state = 0;
  w.hud.menu_page = had_session ? 0 : 2;
  if (!had_session) net_screens(w.hud).notice.reset();
}

bool back_to_lobby(WindowState& w) {
  // The client lets go of its match and stays connected; it can only after a
  // match the relay ended, staying in its lobby (the relay has no word for
  // leaving a running match while staying).
  if (!w.online) return false;
  const net::OnlineClient& c = w.online->session.client;
  const u64 now = ms_clock(w, Clock::now());
  if (!c.link || !c.connected || !net::back_to_lobby(w.online->session, now)) return false;
  net_screens(w.hud).view = net::session_view(w.online->session, now);
  finish_hash_log(w);
  w.online->net_script.reset();
  close_match(w);
  leave_match_music(w.audio);
  cancel_fast_forward(w);
  w.hud.menu_flag = true;
  w.frame.front_end_shown = true;
  w.hud.multiplayer_page_state = 0;
  return true;
}

}  // namespace wq::app
