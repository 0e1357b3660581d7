#include "wq_app/captures/anim_frames.h"

#include <algorithm>

#include <fmt/format.h>

#include "wq_app/captures/air_scenes.h"
#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/hud_pass.h"
#include "wq_app/captures/hull_scenes.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/outputs.h"
#include "wq_app/captures/pickshot/warning.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/staging_queries.h"
#include "wq_app/captures/war_scenes.h"
#include "wq_app/headless/stop_signals.h"
#include "wq_app/window/session.h"
#include "wq_app/window/world.h"
#include "wq_base/text.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/feed_record.h"
#include "wq_hud/hud.h"
#include "wq_render/capture.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/unit.h"
#include "wq_view/fronts/front_trace.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/orbit/orbit.h"
#include "wq_view/view.h"

namespace wq::app {
namespace {

// The drop sheet of `--picks-demo` writes this many frames without `--anim`.
constexpr u32 DROP_SHEET_FRAMES = 60;

std::string optional_tick(const std::optional<u32>& tick) {
  return tick ? fmt::format("Some({})", *tick) : std::string("None");
}

// The frame's world: the fronts at its view time and share of the tick, the
// camera's clock, the world drawn; then the interface over it, when the
// capture drew one.
void draw_anim_frame(CaptureWorld& w, const AnimInterface* ui, u32 number, const AnimFrame& f, f32 step) {
  view::View& v = w.view();
  v.front_focus = {w.camera.target.x, w.camera.target.z};
  view::update_fronts_view(v, w.match(), f.view_time, w.camera.distance, f.fraction);
  w.camera_tick = w.match().tick;
  capture_frame(*w.target, *w.gpu, *w.session, w.camera, f.view_time);
  if (ui == nullptr) return;
  // The screen marks for this frame; the interface's own passes read the
  // culture marks and the culture card off the match.
  layout_realm_labels(*w.session, w.camera, w.size.first, w.size.second, ui->pixels_per_point, f.view_time);
  ui->inputs->camera = w.camera;
  const f64 at = static_cast<f64>(number);
  const f64 passes[] = {at + 2.0, at + 2.5};
  capture_hud_pass(*ui->inputs, *ui->gui, *ui->painter, w.hud, static_cast<f32>(number) * step, passes);
}

}  // namespace

AnimSettings anim_settings(const Options& o) {
  AnimSettings s{.frames = o.anim,
                 .ticks = std::max<u32>(o.anim_ticks, 1),
                 .split = std::max<u32>(o.anim_split, 1),
                 .step = o.anim_step};
  if (s.frames == 0 && option_text_is(o.picks_demo, "drop-sheet")) s.frames = DROP_SHEET_FRAMES;
  return s;
}

AnimFrame anim_frame(const AnimSettings& s, u32 number) {
  const u32 split = std::max<u32>(s.split, 1);
  const u32 sub = (number - 1) % split;
  return AnimFrame{.sub = sub,
                   .view_time = ANIM_VIEW_BASE + static_cast<f32>(number) * s.step,
                   .ticks = sub == 0 ? std::max<u32>(s.ticks, 1) : 0,
                   .fraction = static_cast<f32>(sub + 1) / static_cast<f32>(split)};
}

f32 anim_tick_clock(const AnimSettings& s, u32 number, u32 j) {
  const f32 share = static_cast<f32>(j) / static_cast<f32>(std::max<u32>(s.ticks, 1));
  return (static_cast<f32>(number - 1) + share) * s.step;
}

std::optional<RealWingCheck> real_wing_check_kind(std::string_view state) {
  const std::optional<std::string_view> scene = bomber_scene_name(state);
  if (!scene) return std::nullopt;
  return *scene == "bomber-down" ? RealWingCheck::ShootDown : RealWingCheck::Impact;
}

std::optional<u32> earliest_due(const std::map<u16, sim::AirStrikeState>& strikes) {
  std::optional<u32> first;
  for (const auto& [realm, state] : strikes)
    if (state.strike && (!first || state.strike->at < *first)) first = state.strike->at;
  return first;
}

Result<void> scan_real_wing(RealWingCheck kind, std::span<const sim::Event> events, u32 tick, bool& seen,
                            const std::function<void(std::string_view)>& say) {
  for (const sim::Event& e : events) {
    if (kind == RealWingCheck::ShootDown && e.get_if<sim::events::BomberDown>()) {
      say(fmt::format("real Wing shoot-down t{}: {}", tick, sim::event_debug_text(e)));
      seen = true;
    }
    if (kind != RealWingCheck::Impact) continue;
    const auto* hit = e.get_if<sim::events::BomberHit>();
    if (hit == nullptr) continue;
    say(fmt::format("real Wing impact t{}: {}", tick, sim::event_debug_text(e)));
    seen = true;
    if (!(hit->troops > 0.0) && hit->levelled == 0 && hit->destroyed == 0)
      return fail("capture requires a consequential real hit");
  }
  return {};
}

Result<void> real_wing_outcome(std::optional<u32> arrival, u32 tick, bool seen) {
  if (arrival && tick >= *arrival && !seen) return fail("required real Wing outcome did not occur");
  return {};
}

std::vector<std::string> route_walk_lines(const view::View& v, const sim::Match& m, f32 fraction) {
  const view::OrbitGround ground = [&v](f32 x, f32 z) { return view::ground_height_at(v, x, z).y; };
  return view::wanderburg_walk_lines(v.orbit, m, ground, v.unit_scale, fraction);
}

std::vector<std::string> hull_fate_lines(const sim::Match& m) {
  std::vector<std::string> out;
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    const sim::Unit& u = m.units[slot];
    const auto* f = u.data.get_if<sim::UnitData::Fortress>();
    if (!u.alive || u.kind != sim::UnitKind::Fortress || f == nullptr || f->ready_at > m.tick) continue;
    const f64 full = sim::fortress_full_health(m, slot);
    const std::optional<sim::WanderburgCard> state = sim::wanderburg_state(m, slot);
    out.push_back(fmt::format("hull {} of {}: plating {:.1f}%, {}, cold until t{}, fuse {}", sim::unit_id_of(m, slot),
                              realm_name_or_nobody(m, u.owner), full > 0.0 ? f->health / full * 100.0 : 0.0,
                              state ? plating_state_text(*state) : std::string(), f->stunned_until,
                              optional_tick(f->scuttle_at)));
  }
  return out;
}

std::vector<std::string> wanderburg_status_lines(const view::View& v, const sim::Match& m, f32 fraction) {
  return view::wanderburg_aim_lines(v.orbit, m, fraction);
}

std::vector<std::string> anim_frame_lines(const CaptureWorld& w, const Options& o, f32 fraction,
                                          std::set<std::string>& printed) {
  const sim::Match& m = w.match();
  const view::View& v = w.view();
  std::vector<std::string> out;
  if (o.route)
    for (const std::string& line : route_walk_lines(v, m, fraction))
      out.push_back(fmt::format("  t{} +{:.2f}: {}", m.tick, fraction, line));
  const usize routed = out.size();
  if (o.demo_fortress && !o.route) {
    const auto [fallen, burned] = view::front_burn_counts(v.fronts);
    out.push_back(fmt::format("{} squads fallen to the laser, {} back on burned ground;{}", fallen, burned,
                              beam_progress_text(m.space->orbital_strikes)));
  }
  if (o.demo_fortress || o.first_shot || o.demo_capture || o.scuttle)
    for (std::string& line : wanderburg_status_lines(v, m, 1.0f)) out.push_back(std::move(line));
  for (const hud::FeedMessage& message : w.hud.messages) {
    const std::string& text = message.text;
    if (text.find(" flattened ") == std::string::npos && text.find("down a level") == std::string::npos) continue;
    if (!printed.insert(text).second) continue;
    out.push_back("the feed: " + text);
  }
  if (w.spearhead_tally) out.push_back(disc_report(*w.spearhead_tally, m.tile_owner));
  if (w.breach_tally) out.push_back(breach_report(*w.breach_tally, m));
  if (o.demo_capture || o.scuttle)
    for (std::string& line : hull_fate_lines(m)) out.push_back(std::move(line));
  for (usize i = routed; i < out.size(); ++i) out[i] = fmt::format("  t{}: {}", m.tick, out[i]);
  return out;
}

Result<void> write_anim_strip(CaptureWorld& w, const Options& o, const std::filesystem::path& path,
                              const AnimInterface* ui) {
  const AnimSettings s = anim_settings(o);
  if (s.frames == 0) return {};
  game::reset_frame_profile();
  const std::string state = o.picks_demo.value_or(std::string());
  std::optional<WarningWatch> watch = start_warning_watch(state, w.match(), w.seat);
  if (watch) watch->frames = std::max<u32>(s.frames, 3);
  const std::optional<RealWingCheck> wing = real_wing_check_kind(state);
  const std::optional<u32> arrival = wing ? earliest_due(w.match().air->air_strikes) : std::nullopt;
  bool outcome_seen = false;
  const bool proof = is_bomber_scene(state);
  std::set<std::string> printed;
  const auto say = say_of(w);

  for (u32 i = 1; i <= s.frames; ++i) {
    // A stop asked for ends the strip between two frames: the frames written are whole.
    end_run_if_stop_asked("wq_app::window");
    const AnimFrame f = anim_frame(s, i);
    if (f.sub == 0) {
      if (watch) {
        // The warning shot's moments: single ticks until the frame's moment has
        // come, at most 400.
        u32 played = 0;
        while (played < WARNING_FRAME_TICKS && !warning_frame_ready(*watch, i, w.match())) {
          capture_tick(w, f.view_time, static_cast<f32>(i) * s.step, {});
          restore_unit_states(w.match(), w.staged_flights);
          ++played;
        }
        w.say(fmt::format("warning-shot frame{} after {} ticks, {}", i, played, warning_watch_line(*watch, w.match())));
      } else {
        for (u32 j = 1; j <= f.ticks; ++j) {
          end_run_if_stop_asked("wq_app::window");
          const f32 x = anim_tick_clock(s, i, j);
          std::vector<sim::Event> events;
          capture_tick(w, ANIM_VIEW_BASE + x, x, [&events, &w](MatchSession&, std::span<const sim::Event> e) {
            events.assign(e.begin(), e.end());
            if (w.route_plan) watch_hull(*w.route_plan, w.hull_watch, w.match(), say_of(w));
          });
          restore_unit_states(w.match(), w.staged_flights);
          if (wing) WQ_CHECK(scan_real_wing(*wing, events, w.match().tick, outcome_seen, say));
          if (w.hull_pin) snap_fortress_to_tile(w.match(), *w.hull_pin);
        }
      }
      view::advance_view(w.view(), w.match(), f.view_time, {}, false, {}, {});
    }
    if (proof)
      w.say(fmt::format("visual proof frame{} tick={} hash={:016x} alpha={}", i, w.match().tick,
                        sim::match_state_hash(w.match()), f.fraction));
    draw_anim_frame(w, ui, i, f, s.step);
    const std::filesystem::path file = frame_file_path(path, i);
    WQ_CHECK(render::read_capture(*w.target, *w.gpu, file));
    w.say(fmt::format("wrote {}", one_line_text(file.string())));
    for (const std::string& line : anim_frame_lines(w, o, f.fraction, printed)) w.say(line);
  }

  WQ_CHECK(real_wing_outcome(arrival, w.match().tick, outcome_seen));
  const view::FrontLayer& fronts = w.view().fronts;
  if (fronts.trace)
    if (const std::string trace = view::front_trace_summary(*fronts.trace); !trace.empty())
      w.say(fmt::format("front trace: {}", trace));
  w.say(fmt::format("front: {}", view::front_report(fronts)));
  game::print_frame_profile(fmt::format("strip of {} frames", s.frames));
  return {};
}

}  // namespace wq::app
