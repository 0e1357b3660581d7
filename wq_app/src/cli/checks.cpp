// Options that only make sense together, and options that must never meet.
#include <functional>
#include <string>

#include "wq_app/cli/parser.h"

namespace wq::app {
namespace {

// An option by its name, with whether it is given.
struct OptionGiven {
  std::string_view name;
  bool (*given)(const Options&);
};

// The options that change the world directly, in the order they are named.
constexpr OptionGiven WORLD_CHANGERS[] = {
    {"--nuke-trace", [](const Options& o) { return o.nuke_trace.has_value(); }},
    {"--demo-nuked", [](const Options& o) { return o.demo_nuked.has_value(); }},
    {"--demo-labs", [](const Options& o) { return o.demo_labs.has_value(); }},
    {"--demo-tribes", [](const Options& o) { return o.demo_tribes.has_value(); }},
    {"--demo-research-done", [](const Options& o) { return o.demo_research_done.has_value(); }},
    {"--picks-demo", [](const Options& o) { return o.picks_demo.has_value(); }},
    {"--demo-diplo", [](const Options& o) { return o.demo_diplo.has_value(); }},
    {"--demo-aim", [](const Options& o) { return o.demo_aim; }},
    {"--perf-nukes", [](const Options& o) { return o.perf_nukes; }},
    {"--demo-crash", [](const Options& o) { return o.demo_crash; }},
    {"--demo-sam-plane", [](const Options& o) { return o.demo_sam_plane; }},
    {"--demo-dogfight", [](const Options& o) { return o.demo_dogfight; }},
    {"--demo-strafe", [](const Options& o) { return o.demo_strafe; }},
    {"--demo-nuke", [](const Options& o) { return o.demo_nuke; }},
    {"--demo-nuke-hold", [](const Options& o) { return o.demo_nuke_hold; }},
    {"--demo-mirv", [](const Options& o) { return o.demo_mirv; }},
    {"--demo-convoy", [](const Options& o) { return o.demo_convoy; }},
    {"--demo-launch", [](const Options& o) { return o.demo_launch; }},
    {"--demo-laser", [](const Options& o) { return o.demo_laser; }},
    {"--demo-warn", [](const Options& o) { return o.demo_warn; }},
    {"--demo-beam", [](const Options& o) { return o.demo_beam; }},
    {"--demo-beam-warm", [](const Options& o) { return o.demo_beam_warm; }},
    {"--demo-fortress", [](const Options& o) { return o.demo_fortress; }},
    {"--demo-standing-orders", [](const Options& o) { return o.demo_standing_orders; }},
    {"--demo-air-focus", [](const Options& o) { return o.demo_air_focus; }},
    {"--first-shot", [](const Options& o) { return o.first_shot; }},
    {"--route", [](const Options& o) { return o.route.has_value(); }},
    {"--bombs", [](const Options& o) { return o.bombs != 0; }},
    {"--demo-siege", [](const Options& o) { return o.demo_siege; }},
    {"--demo-mend", [](const Options& o) { return o.demo_mend; }},
    {"--demo-limp", [](const Options& o) { return o.demo_limp; }},
    {"--demo-sink", [](const Options& o) { return o.demo_sink; }},
    {"--demo-yard", [](const Options& o) { return o.demo_yard; }},
    {"--demo-approach", [](const Options& o) { return o.demo_approach; }},
    {"--demo-spearhead", [](const Options& o) { return o.demo_spearhead; }},
    {"--demo-wb-tags", [](const Options& o) { return o.demo_wb_tags; }},
    {"--demo-breach", [](const Options& o) { return o.demo_breach; }},
    {"--demo-landing", [](const Options& o) { return o.demo_landing; }},
    {"--demo-capture", [](const Options& o) { return o.demo_capture; }},
    {"--demo-duel", [](const Options& o) { return o.demo_duel; }},
    {"--scuttle", [](const Options& o) { return o.scuttle; }},
    {"--aim", [](const Options& o) { return o.aim.has_value(); }},
    {"--stance", [](const Options& o) { return o.stance.has_value(); }},
    {"--order", [](const Options& o) { return o.order.has_value(); }},
    {"--airport-off", [](const Options& o) { return o.airport_off; }},
    {"--airport-at-peace", [](const Options& o) { return o.airport_at_peace; }},
    {"--capture-mode", [](const Options& o) { return o.capture_mode.has_value(); }},
    {"--hud-as-player", [](const Options& o) { return o.hud_as_player; }},
    {"--demo-item", [](const Options& o) { return o.demo_item.has_value(); }},
    {"--demo-unique", [](const Options& o) { return o.demo_unique.has_value(); }},
    {"--demo-last-stand", [](const Options& o) { return o.demo_last_stand.has_value(); }},
    {"--demo-beam-sender", [](const Options& o) { return o.demo_beam_sender.has_value(); }},
    {"--demo-orbit-front", [](const Options& o) { return o.demo_orbit_front.has_value(); }},
    {"--research-choice", [](const Options& o) { return o.research_choice.has_value(); }},
    {"--research-state", [](const Options& o) { return o.research_state.has_value(); }},
};

// The options the parser reads but whose runs are not built yet, in the order
// they are named, with whether each is given. An option with a default value
// counts as given when it differs from that default.
constexpr OptionGiven UNBUILT[] = {
    {"--no-fast-catch-up", [](const Options& o) { return o.no_fast_catch_up; }},
    {"--catch-up-slice", [](const Options& o) { return o.catch_up_slice.has_value(); }},
    {"--net-advanced", [](const Options& o) { return o.net_advanced; }},
    {"--net-script", [](const Options& o) { return o.net_script; }},
    {"--perf-play", [](const Options& o) { return o.perf_play; }},
    {"--cautious", [](const Options& o) { return o.cautious; }},
    {"--gpu-burst", [](const Options& o) { return o.gpu_burst != 0; }},
    {"--leave-out", [](const Options& o) { return o.leave_out != LeaveOut{}; }},
    {"--hud-seat", [](const Options& o) { return o.hud_seat.has_value(); }},
    {"--hud-at or --hud-script", [](const Options& o) { return !o.hud_at.empty(); }},
    {"--playtest-policy", [](const Options& o) { return o.playtest_policy.has_value(); }},
    {"--lobby-advanced", [](const Options& o) { return o.lobby_advanced; }},
    {"--lobby-section", [](const Options& o) { return o.lobby_section.has_value(); }},
    {"--lobby-popover", [](const Options& o) { return o.lobby_popover.has_value(); }},
    {"--lobby-set", [](const Options& o) { return !o.lobby_set.empty(); }},
    {"--lobby-tap", [](const Options& o) { return !o.lobby_tap.empty(); }},
    {"--lobby-live", [](const Options& o) { return !o.lobby_live.empty(); }},
    {"--sound-live", [](const Options& o) { return o.sound_live; }},
    {"--capture-bar", [](const Options& o) { return o.capture_bar; }},
    {"--hover-tile", [](const Options& o) { return o.hover_tile.has_value(); }},
    {"--touch-state", [](const Options& o) { return !o.touch_state.empty(); }},
    {"--picks-demo", [](const Options& o) { return o.picks_demo.has_value(); }},
    {"--demo-item", [](const Options& o) { return o.demo_item.has_value(); }},
    {"--demo-research-done", [](const Options& o) { return o.demo_research_done.has_value(); }},
    {"--demo-unique", [](const Options& o) { return o.demo_unique.has_value(); }},
    {"--demo-hand", [](const Options& o) { return o.demo_hand.has_value(); }},
    {"--demo-last-stand", [](const Options& o) { return o.demo_last_stand.has_value(); }},
    {"--demo-beam-sender", [](const Options& o) { return o.demo_beam_sender.has_value(); }},
    {"--demo-orbit-front", [](const Options& o) { return o.demo_orbit_front.has_value(); }},
    {"--nuke-trace", [](const Options& o) { return o.nuke_trace.has_value(); }},
    {"--demo-nuked", [](const Options& o) { return o.demo_nuked.has_value(); }},
    {"--demo-labs", [](const Options& o) { return o.demo_labs.has_value(); }},
    {"--demo-diplo", [](const Options& o) { return o.demo_diplo.has_value(); }},
    {"--demo-tribes", [](const Options& o) { return o.demo_tribes.has_value(); }},
    {"--route-lead", [](const Options& o) { return o.route_lead.has_value(); }},
    {"--hull-level", [](const Options& o) { return o.hull_level != 1; }},
    {"--scuttle-mid-shot", [](const Options& o) { return o.scuttle_mid_shot.has_value(); }},
    {"--scuttle", [](const Options& o) { return o.scuttle; }},
    {"--ask-scuttle", [](const Options& o) { return o.ask_scuttle; }},
    {"--demo-crash", [](const Options& o) { return o.demo_crash; }},
    {"--demo-sam-plane", [](const Options& o) { return o.demo_sam_plane; }},
    {"--demo-dogfight", [](const Options& o) { return o.demo_dogfight; }},
    {"--demo-strafe", [](const Options& o) { return o.demo_strafe; }},
    {"--demo-duel", [](const Options& o) { return o.demo_duel; }},
    {"--demo-nuke", [](const Options& o) { return o.demo_nuke; }},
    {"--demo-nuke-hold", [](const Options& o) { return o.demo_nuke_hold; }},
    {"--demo-aim", [](const Options& o) { return o.demo_aim; }},
    {"--perf-nukes", [](const Options& o) { return o.perf_nukes; }},
    {"--demo-mirv", [](const Options& o) { return o.demo_mirv; }},
    {"--demo-convoy", [](const Options& o) { return o.demo_convoy; }},
    {"--demo-launch", [](const Options& o) { return o.demo_launch; }},
    {"--demo-laser", [](const Options& o) { return o.demo_laser; }},
    {"--demo-laser-far", [](const Options& o) { return o.demo_laser_far; }},
    {"--demo-warn", [](const Options& o) { return o.demo_warn; }},
    {"--demo-beam", [](const Options& o) { return o.demo_beam; }},
    {"--demo-beam-warm", [](const Options& o) { return o.demo_beam_warm; }},
    {"--demo-fortress", [](const Options& o) { return o.demo_fortress; }},
    {"--demo-standing-orders", [](const Options& o) { return o.demo_standing_orders; }},
    {"--demo-air-focus", [](const Options& o) { return o.demo_air_focus; }},
    {"--air-focus-far", [](const Options& o) { return o.air_focus_far; }},
    {"--demo-research", [](const Options& o) { return o.demo_research; }},
    {"--as-victim", [](const Options& o) { return o.as_victim; }},
    {"--frame-run", [](const Options& o) { return o.frame_run; }},
    {"--first-shot", [](const Options& o) { return o.first_shot; }},
    {"--until-siege", [](const Options& o) { return o.until_siege; }},
    {"--from-charge", [](const Options& o) { return o.from_charge; }},
    {"--demo-siege", [](const Options& o) { return o.demo_siege; }},
    {"--as-besieger", [](const Options& o) { return o.as_besieger; }},
    {"--until-taken", [](const Options& o) { return o.until_taken; }},
    {"--demo-mend", [](const Options& o) { return o.demo_mend; }},
    {"--demo-limp", [](const Options& o) { return o.demo_limp; }},
    {"--demo-sink", [](const Options& o) { return o.demo_sink; }},
    {"--demo-yard", [](const Options& o) { return o.demo_yard; }},
    {"--demo-approach", [](const Options& o) { return o.demo_approach; }},
    {"--guns-cold", [](const Options& o) { return o.guns_cold; }},
    {"--demo-spearhead", [](const Options& o) { return o.demo_spearhead; }},
    {"--demo-wb-tags", [](const Options& o) { return o.demo_wb_tags; }},
    {"--demo-breach", [](const Options& o) { return o.demo_breach; }},
    {"--unaided", [](const Options& o) { return o.unaided; }},
    {"--demo-landing", [](const Options& o) { return o.demo_landing; }},
    {"--demo-capture", [](const Options& o) { return o.demo_capture; }},
    {"--backdrop-at", [](const Options& o) { return o.backdrop_at != 24.0f; }},
    {"--backdrop-stage", [](const Options& o) { return o.backdrop_stage.has_value(); }},
    {"--backdrop-strip", [](const Options& o) { return o.backdrop_strip != 0; }},
    {"--backdrop-span", [](const Options& o) { return o.backdrop_span != 120.0f; }},
    {"--backdrop-shot", [](const Options& o) { return o.backdrop_shot.has_value(); }},
    {"--update-state", [](const Options& o) { return o.update_state.has_value(); }},
    {"--press-update-now", [](const Options& o) { return o.press_update_now; }},
    {"--update-as-android", [](const Options& o) { return o.update_as_android; }},
    {"--focus with a pitch or a yaw", [](const Options& o) { return o.focus_pitch || o.focus_yaw; }},
    {"--focus-city", [](const Options& o) { return o.focus_city.has_value(); }},
    {"--focus-kind", [](const Options& o) { return o.focus_kind.has_value(); }},
    {"--gauges", [](const Options& o) { return o.gauges.has_value(); }},
    {"--research-open", [](const Options& o) { return o.research_open.has_value(); }},
    {"--research-double", [](const Options& o) { return o.research_double.has_value(); }},
    {"--research-choice", [](const Options& o) { return o.research_choice.has_value(); }},
    {"--research-state", [](const Options& o) { return o.research_state.has_value(); }},
    {"--select-kind", [](const Options& o) { return o.select_kind.has_value(); }},
    {"--anim", [](const Options& o) { return o.anim != 0; }},
    {"--anim-step", [](const Options& o) { return o.anim_step != 0.15f; }},
    {"--anim-ticks", [](const Options& o) { return o.anim_ticks != 1; }},
    {"--anim-split", [](const Options& o) { return o.anim_split != 1; }},
    {"--hud-as-player", [](const Options& o) { return o.hud_as_player; }},
    {"--airport-off", [](const Options& o) { return o.airport_off; }},
    {"--airport-at-peace", [](const Options& o) { return o.airport_at_peace; }},
    {"--culture-screen", [](const Options& o) { return o.culture_screen; }},
    {"--hover-card", [](const Options& o) { return o.hover_card.has_value(); }},
};

}  // namespace

Result<void> check_board_options(const Options& o) {
  if ((o.board_file || o.board_state) && (!o.capture || o.headless))
    return fail(
        "--board-file and --board-state are for offscreen captures (--capture): they show a board and never ask a "
        "server");
  if (o.board_state) {
    const std::string& s = *o.board_state;
    if (s != "loading" && s != "offline" && s != "old" && s != "empty" && s != "not-on-server")
      return fail("--board-state: loading, offline, old, empty or not-on-server");
    if (s == "old" && !o.board_file)
      return fail("--board-state old shows the board of --board-file as an old one: give --board-file");
  }
  if ((o.board_lie || o.board_quick) && !(o.headless && o.relay && o.relay->starts_with("ws://127.0.0.1:")))
    return fail(
        "--board-lie and --board-quick are for proofs against a relay on this PC (--headless --relay "
        "ws://127.0.0.1:PORT/)");
  return {};
}

Result<void> check_online_options(const Options& o) {
  const bool online = o.relay || o.net_form;
  if (o.net_form) {
    if (!o.capture || o.headless) return fail("--net-form goes with --capture: the window's own title page has Multiplayer");
    if (!o.net_config) return fail("--net-form needs --net-config FILE, so that a capture never touches your own net.json");
    if (o.net_probe) return fail("--net-form and --net-probe are two different things; give one");
    if (o.token || o.token_file)
      return fail("--token and --token-file do not go with --net-form: the Multiplayer page sends the player's key");
  } else if (!o.relay && !o.net_probe) {
    if (o.token || o.token_file || o.test_desync_at)
      return fail("--token, --token-file and --test-desync-at go with --relay or --net-probe");
    if (o.net_script || o.net_guard) return fail("--net-script and --net-guard go with --relay");
    if (o.test_protocol) return fail("--test-protocol goes with --relay, --net-form or --net-probe");
    return {};
  } else {
    if (o.relay && o.net_probe) return fail("--relay and --net-probe are two different things; give one");
    if (o.token && o.token_file) return fail("give the pass with --token or with --token-file, not both");
  }

  if (!o.relay && (o.join_lobby || o.create_lobby || o.start_at))
    return fail("--join-lobby, --create-lobby and --start-at go with --relay");
  if (o.join_lobby && o.create_lobby)
    return fail("--join-lobby and --create-lobby are two different things; give one");
  if (o.test_protocol && !online && !o.net_probe)
    return fail("--test-protocol goes with --relay, --net-form or --net-probe");

  if (!online) {
    if (o.test_desync_at) return fail("--test-desync-at goes with --headless --relay");
    return {};
  }
  if (o.showcase || o.playtest || o.spectate)
    return fail("--relay cannot go with --showcase, --playtest or --spectate: they make a match of their own");
  if (o.lobby || o.capture_lobby || o.capture_front)
    return fail(
        "--relay draws its own page before the start; --lobby, --capture-lobby and --capture-front do not go with "
        "it");
  if (o.headless && o.capture) return fail("--relay with --capture is the window's play offscreen; drop --headless");
  for (const auto& changer : WORLD_CHANGERS)
    if (changer.given(o))
      return fail(std::string(changer.name) +
                  " changes the world directly; online the world is ticked by the relay's turns alone");
  if (o.test_desync_at && (!o.relay || !o.headless)) return fail("--test-desync-at goes with --headless --relay");
  return {};
}

Result<void> check_available_options(const Options& o) {
  for (const auto& option : UNBUILT)
    if (option.given(o)) return fail(std::string(option.name) + " is not available yet");
  return {};
}

}  // namespace wq::app
