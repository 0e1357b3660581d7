#include "wq_app/window/hud_actions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include <fmt/format.h>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/window/cutscene_step.h"
#include "wq_app/window/fleet.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/match_keys.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/replay_watch.h"
#include "wq_app/window/touch_aim.h"
#include "wq_app/window/world.h"
#include "wq_app/window/world_input.h"
#include "wq_audio/music_slot.h"
#include "wq_base/log.h"
#include "wq_game/campaign/progress.h"
#include "wq_hud/campaign/pages/chapters.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_render/camera.h"
#include "wq_sim/picks/picks.h"
#include "wq_view/view.h"

namespace wq::app {

namespace {

namespace ha = hud::hud_action;

// The camera distance above which a look at a point also zooms in.
constexpr f32 LOOK_AT_FAR = 400.0f;
constexpr f32 LOOK_AT_ZOOM = 200.0f;

// Offline leave: the match closed and the front end shown.
void leave_to_front_end(WindowState& w) {
  close_match(w);
  leave_match_music(w.audio);
  cancel_fast_forward(w);
  w.hud.menu_flag = true;
  w.frame.front_end_shown = true;
  w.paused = false;
  w.paused_by_window = false;
}

// Every warship of the local realm becomes the selection, announced in the feed.
void select_all_warships(WindowState& w) {
  MatchSession& s = *w.session;
  std::vector<u32> ships;
  for (u32 slot = 0; slot < s.match.units.size(); ++slot)
    if (own_warship_slot(s.match, s.local_realm, slot)) ships.push_back(slot);
  if (ships.empty()) {
    hud::show_hud_hint(w.hud, "You have no warships", w.frame.seconds);
    return;
  }
  select_fleet(s.fleet, s.controls.selected_unit, s.match, s.local_realm, ships, FleetMode::Replace);
  const bool one = ships.size() == 1;
  hud::push_feed_message(
      w.hud,
      fmt::format("{} warship{} selected; tap the sea to send {}", ships.size(), one ? "" : "s", one ? "it" : "them"),
      {0xff, 0xb3, 0x47}, 2, w.frame.seconds);
  // The ships wait for a tap on the sea: no tool stays armed for it.
  w.hud.tool_locked = false;
}

// The culture of the last set-up kept in the lobby file for the next match.
void save_culture_pick(WindowState& w) {
  w.ui_cues.push_back(QueuedCue{.kind = CUE_CONFIRM});
  const std::optional<std::filesystem::path>& path = w.saved_settings.lobby_path;
  // The HUD's pick comes before the match that it starts; without one, the last set-up's.
  u8 culture = w.hud.match_choices.culture;
  if (culture == game::LOBBY_CULTURE_NONE && w.last_setup) culture = w.last_setup->culture;
  if (culture == game::LOBBY_CULTURE_NONE || !path) return;
  if (auto saved = save_lobby_culture(*path, culture); !saved)
    log::warn(LOG_WINDOW, "could not save the culture pick to {}: {}", path->string(), saved.error().chained());
}

// A chapter opened from the campaign page: checked again against the progress
// file; this build holds no campaign missions, so a playable one ends the run.
Result<void> open_chapter(WindowState& w, const std::string& chapter) {
  hud::campaign::CampaignPageState& page = w.hud.campaign_page_state;
  if (page.persist)
    page.progress = game::load_campaign_progress();
  else if (!page.progress)
    page.progress = game::CampaignProgress{};
  if (!hud::campaign::chapter_open(page.progress->missions, chapter)) {
    log::warn(LOG_WINDOW, "campaign chapter {} is locked", chapter);
    return {};
  }
  w.ui_cues.push_back(QueuedCue{.kind = CUE_CONFIRM});
  return fail(hud::campaign::no_campaign_mission(chapter));
}

// The campaign scene's requests: a chapter (none is known), the scene's close
// (back to the campaign page) and the end scene.
Result<void> campaign_scene(WindowState& w, const ha::CampaignScene& a) {
  switch (a.step) {
    case 0:
    case 1:
      log::warn(LOG_WINDOW, "campaign chapter {} is locked or unknown", a.chapter);
      return {};
    case 2: {
      const bool had_scene = w.hud.cutscene.has_value();
      w.hud.cutscene.reset();
      if (had_scene) {
        if (w.hud.mission_run) hud::campaign::mark_finale_seen(*w.hud.mission_run);
        leave_match_music(w.audio);
      }
      close_match(w);
      cancel_fast_forward(w);
      w.hud.menu_flag = true;
      w.frame.front_end_shown = true;
      w.paused = false;
      w.paused_by_window = false;
      w.hud.menu_page = 4;
      return {};
    }
    default:
      show_end_scene(w);
      return {};
  }
}

}  // namespace

bool path_pick_allowed(std::optional<hud::Hud::PathChooser>& chooser, const sim::Match& match, u16 realm, u8 kind) {
  const auto building = static_cast<sim::UnitKind>(kind);
  const std::array<u8, 3> paths = sim::kind_picks_in_match(match, building);
  if (paths[0] == sim::NO_BYTE) return false;
  const bool fixed = sim::realm_pick_choice(match, realm, building) != sim::NO_BYTE;
  if (!fixed && std::ranges::all_of(paths, [&](u8 p) {
        return p == sim::NO_BYTE || sim::pick_open_for(match, realm, static_cast<sim::PickKind>(p)).has_value();
      }))
    return false;
  if (chooser && chooser->kind == kind) return true;
  chooser = hud::Hud::PathChooser{kind, fixed};
  return true;
}

void set_full_screen(WindowState& w, bool on) {
  w.hud.full_screen_chosen = on;
  w.hud.full_screen_applied = on;
  if (w.options.phone) return;
  log::info(LOG_WINDOW, "window: {}", on ? "full screen" : "in a window");
  if (auto done = w.window->set_full_screen(on); !done)
    log::warn(LOG_WINDOW, "window: the window system kept its state: {}", done.error().chained());
}

Result<bool> apply_hud_action(WindowState& w, const hud::HudAction& action) {
  MatchSession* const session = w.session.get();
  return std::visit(
      [&](const auto& a) -> Result<bool> {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, ha::Order>) {
          if (session && session->local_realm) {
            // The dock's attack share is the one the next click on the map sends.
            if (const auto* share = a.action.template get_if<sim::actions::SetAttackRatio>())
              session->controls.attack_share = static_cast<f32>(share->ratio);
            session->pending.push_back(sim::Intent{.player = *session->local_realm, .action = a.action});
          }
        } else if constexpr (std::is_same_v<A, ha::FlushOrders>) {
          // Only an online session keeps a queue of sent orders.
          if (w.online) w.online->session.seal_sliders = true;
        } else if constexpr (std::is_same_v<A, ha::HighlightRealm>) {
          if (session) view::set_flag_highlight(session->view, session->match, a.on, a.realm);
        } else if constexpr (std::is_same_v<A, ha::SetSpeed>) {
          // An online match runs at the relay's pace.
          if (!w.online) {
            w.game_speed = a.speed;
            w.paused = false;
            w.paused_by_window = false;
          }
        } else if constexpr (std::is_same_v<A, ha::TogglePause>) {
          if (!w.online) {
            w.paused = !w.paused;
            w.paused_by_window = false;
          }
        } else if constexpr (std::is_same_v<A, ha::Quit>) {
          return true;
        } else if constexpr (std::is_same_v<A, ha::LeaveMatch>) {
          // The front end shows the page the match was started from.
          if (w.online) {
            if (!back_to_lobby(w)) leave_to_menu(w);
          } else
            leave_to_front_end(w);
        } else if constexpr (std::is_same_v<A, ha::QuitToHome>) {
          if (w.online) {
            leave_to_menu(w);
          } else {
            leave_to_front_end(w);
            w.hud.menu_page = 0;
            w.hud.multiplayer_page_state = 0;
          }
        } else if constexpr (std::is_same_v<A, ha::LookAt>) {
          if (session && w.camera.distance > LOOK_AT_FAR)
            focus_camera_on(w, a.x, a.z, LOOK_AT_ZOOM);
          else if (session)
            w.camera.target = view::ground_height_at(session->view, a.x, a.z);
        } else if constexpr (std::is_same_v<A, ha::PingMark>) {
          if (session) view::push_silo_ring_for(session->view, session->match, a.x, a.z, a.realm);
        } else if constexpr (std::is_same_v<A, ha::StartMatch>) {
          w.ui_cues.push_back(QueuedCue{.kind = CUE_CONFIRM});
          w.last_setup = a.setup;
          WQ_CHECK(start_match(w, a.setup));
        } else if constexpr (std::is_same_v<A, ha::OpenChapter>) {
          WQ_CHECK(open_chapter(w, a.chapter));
        } else if constexpr (std::is_same_v<A, ha::CampaignScene>) {
          WQ_CHECK(campaign_scene(w, a));
        } else if constexpr (std::is_same_v<A, ha::Sound>) {
          w.ui_cues.push_back(
              QueuedCue{.pan = std::bit_cast<f32>(a.value), .kind = a.kind, .argument = a.argument, .origin = 0});
        } else if constexpr (std::is_same_v<A, ha::WatchReplay>) {
          if (session) {
            finish_replay_recording(*session);
            if (session->replay_path) {
              const std::filesystem::path path = *session->replay_path;
              WQ_CHECK(watch_replay_from(w, path, a.from, a.tick));
            }
          }
        } else if constexpr (std::is_same_v<A, ha::WatchRealm>) {
          if (session && session->replay_playback) {
            session->local_realm = a.present ? std::optional<u16>(a.realm) : std::nullopt;
            session->view.viewer = session->local_realm;
          }
        } else if constexpr (std::is_same_v<A, ha::CentreCamera>) {
          centre_on_realm(w, a.face_north);
        } else if constexpr (std::is_same_v<A, ha::SetFullScreen>) {
          set_full_screen(w, a.full_screen);
        } else if constexpr (std::is_same_v<A, ha::Select>) {
          if (session) session->controls.selected_unit = a.unit;
          if (!a.unit) w.hud.back_return.reset();  // a card put away leaves nothing to go back to
        } else if constexpr (std::is_same_v<A, ha::Back>) {
          // Back skips the closing film at once, without the hold.
          if (w.hud.cutscene) {
            hud::campaign::cutscene_skip(w.hud.cutscene->player);
            return false;
          }
          return on_escape(w, session != nullptr && !w.hud.menu_flag);
        } else if constexpr (std::is_same_v<A, ha::SelectWarships>) {
          if (session && session->local_realm) select_all_warships(w);
        } else if constexpr (std::is_same_v<A, ha::Lobby>) {
          // Offline the lobby's requests have no session to go to (the start's
          // sound is made all the same).
          if (a.request) apply_lobby_request(w, a.request->action);
        } else if constexpr (std::is_same_v<A, ha::GoOnline>) {
          go_online(w);
        } else if constexpr (std::is_same_v<A, ha::OpenGlossary>) {
          w.hud.open_sheet = 4;
          w.hud.help_target = a.entry;
        } else if constexpr (std::is_same_v<A, ha::SaveCulturePick>) {
          save_culture_pick(w);
        } else if constexpr (std::is_same_v<A, ha::ChoosePath>) {
          if (session && session->local_realm)
            path_pick_allowed(w.hud.path_chooser, session->match, *session->local_realm, a.kind);
        } else if constexpr (std::is_same_v<A, ha::TouchFire>) {
          touch_send_at_aim(w, a.share_mode);
        } else if constexpr (std::is_same_v<A, ha::TouchAimReleased>) {
          release_touch_aim(w);
        } else if constexpr (std::is_same_v<A, ha::TapAt>) {
          world_tap(w, ui::Pos2{a.x, a.y});
        } else if constexpr (std::is_same_v<A, ha::FitCamera>) {
          frame_whole_world(w);
        } else {
          static_assert(sizeof(A) == 0, "every kind of HUD action has its effect here");
        }
        return false;
      },
      action);
}

Result<bool> apply_hud_actions(WindowState& w, hud::HudActions& actions) {
  for (const hud::HudAction& action : std::exchange(actions, {})) {
    const bool close = WQ_TRY(apply_hud_action(w, action));
    if (close) return true;
  }
  return false;
}

}  // namespace wq::app
