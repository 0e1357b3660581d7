#include "wq_app/window/match_keys.h"

#include "wq_app/frame_helpers/frame_helpers.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <string>
#include <utility>

#include "wq_app/window/hud_actions.h"
#include "wq_app/window/map_orders.h"
#include "wq_app/window/online_match.h"
#include "wq_app/window/replay_watch.h"
#include "wq_app/window/world_input.h"
#include "wq_base/log.h"
#include "wq_base/panic.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/frame/frame.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/orders/tool_click.h"
#include "wq_hud/panels/clock_buttons.h"
#include "wq_hud/panels/card_hand_frame.h"
#include "wq_hud/panels/culture_item.h"
#include "wq_hud/panels/request_box.h"
#include "wq_hud/panels/start_strip.h"
#include "wq_hud/research/window.h"
#include "wq_net/client/online.h"
#include "wq_hud/ring/radial_menu.h"
#include "wq_hud/ring/ring_wedges.h"
#include "wq_hud/screens/pause_vote.h"
#include "wq_sim/air/air.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/space/space.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/dropdown.h"

namespace wq::app {
namespace {

using sim::UnitKind;
namespace act = sim::actions;

constexpr u8 unit(UnitKind k) { return static_cast<u8>(k); }
constexpr u32 code(SDL_Scancode s) { return static_cast<u32>(s); }

}  // namespace

bool rules_card_key(const WindowState& w, u32 c) {
  if (!w.session || !hud::match_rules_card_holds(w.hud, w.session->match.settings.mode)) return false;
  for (const SDL_Scancode key : {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP,
                                 SDL_SCANCODE_HOME, SDL_SCANCODE_END})
    if (c == code(key)) return true;
  return false;
}

namespace {

constexpr std::array<u8, 3> BACK_COLOUR{242, 244, 248};
constexpr std::array<u8, 3> REFUSAL_FEED_COLOUR{255, 205, 82};
constexpr f32 MAX_SPEED = 8.0f, MIN_SPEED = 0.5f;
constexpr u8 KEY_SHEET_PANEL = 4;
constexpr u8 SINGLE_PLAYER_PAGE = 1, CAMPAIGN_PAGE = 4;

bool in_play(const WindowState& w) { return w.session && !w.frame.front_end_shown && !w.hud.menu_flag; }

void change_speed(WindowState& w, bool faster) {
  w.game_speed = faster ? std::min(w.game_speed * 2.0f, MAX_SPEED) : std::max(w.game_speed * 0.5f, MIN_SPEED);
}

// U: the selected structure of the local realm built again on its tile (an
// upgrade), or the Wanderburg refitted.
void upgrade_selected(WindowState& w) {
  if (!w.session || !w.session->local_realm) return;
  const MatchSession& s = *w.session;
  const std::optional<u32> slot = s.controls.selected_unit;
  if (!slot || *slot >= s.match.units.size()) return;
  const sim::Unit& u = s.match.units[*slot];
  if (!u.alive || u.owner != *s.local_realm) return;
  if (sim::is_building_kind(u.kind))
    queue_order(w, act::Build{u.kind, u.tile});
  else if (u.kind == UnitKind::Fortress)
    queue_order(w, act::RefitFortress{*slot});
}

// T over an own building whose realm has fixed no path for its kind opens the
// path choice of that kind with the research panel, as the card's button does.
void choose_path_of_selected(WindowState& w) {
  if (!w.session || !w.session->local_realm) return;
  const MatchSession& s = *w.session;
  const std::optional<u32> slot = s.controls.selected_unit;
  if (!slot || *slot >= s.match.units.size()) return;
  const sim::Unit& u = s.match.units[*slot];
  if (!u.alive || u.owner != *s.local_realm || sim::kind_picks_in_match(s.match, u.kind)[0] == sim::NO_BYTE) return;
  if (sim::realm_pick_choice(s.match, u.owner, u.kind) != sim::NO_BYTE) return;
  path_pick_allowed(w.hud.path_chooser, s.match, u.owner, unit(u.kind));
}

void sound_key(WindowState& w) {
  w.sound.muted = !w.sound.muted;
  const std::string_view text = !w.audio.has_device() ? "No sound this run (started with --mute, or no output device)"
                                : w.sound.muted    ? "Sound off \u00b7 L turns it back on"
                                                   : "Sound on \u00b7 L turns it off";
  hud::push_feed_message(w.hud, std::string(text), KEY_MESSAGE_COLOUR, 2, w.frame.seconds);
}

// F11: only off a handheld, on a PC or laptop, in the desktop or the narrow
// layout. A request the settings panel left is overtaken.
void full_screen_key(WindowState& w) {
  const bool pc = w.tier.tier == game::GpuTier::Pc || w.tier.tier == game::GpuTier::Laptop;
  const LayoutClass l = w.layout.layout_class;
  if (w.hud.handheld || !pc || !(l == LayoutClass::Desktop || l == LayoutClass::PhonePage)) return;
  const bool on = !w.hud.full_screen_applied;
  w.hud.full_screen_chosen = on;
  w.hud.fullscreen_request.reset();
  set_full_screen(w, on);
}

// Home: the camera fits the whole map (and eases towards no other distance).
// F: the realm under the pointer highlighted on the flag map, or the highlight
// taken off when it is that realm already (or when no realm is under it).
void toggle_hover_highlight(WindowState& w) {
  if (!w.session) return;
  MatchSession& s = *w.session;
  const std::optional<u32> tile = w.input.pointer_pos ? tile_under_point(w, *w.input.pointer_pos) : std::nullopt;
  const u16 owner = tile ? s.match.tile_owner[*tile] : 0;
  const bool off = owner == 0 || s.view.highlight == std::optional<u16>(owner);
  view::set_flag_highlight(s.view, s.match, !off, owner);
}

// Shift+F: the local realm's air wings focused on the realm the view highlights
// (else the one under the pointer), or the focus taken off when it is that
// realm already. The match's refusal goes to the feed instead of an order.
void air_focus_key(WindowState& w) {
  if (pause_or_start_hint(w)) return;
  MatchSession& s = *w.session;
  if (!s.local_realm) return;
  const u16 me = *s.local_realm;
  WQ_ASSERT(me < s.match.players.size(), "the local realm is one of the match's");
  const sim::Realm& realm = s.match.players[me];
  if (!realm.seated || !realm.start || realm.surrendered_at) return;
  std::optional<u16> target = s.view.highlight;
  if (!target && w.input.pointer_pos)
    if (const std::optional<u32> tile = tile_under_point(w, *w.input.pointer_pos); tile && s.match.tile_owner[*tile] != 0)
      target = s.match.tile_owner[*tile];
  if (!target) return;
  const bool off = realm.air_focus == target;
  const std::optional<std::string_view> refusal =
      off ? sim::air_focus_refusal(s.match, me, false, *target) : sim::check_air_focus(s.match, me, *target);
  if (refusal) {
    hud::push_feed_message(w.hud, std::string(*refusal), REFUSAL_FEED_COLOUR, 2, w.frame.seconds);
    return;
  }
  queue_order(w, sim::Action::AirFocus{off ? std::nullopt : target});
}

void realm_card_key(WindowState& w) {
  if (w.input.shift_held)
    air_focus_key(w);
  else
    toggle_hover_highlight(w);
}

// I: the culture item armed, or disarmed (a second press plays an untargeted
// ready item at once).
// Only a seated, placed realm that has not surrendered plays, and not while a
// replay is watched; a played item's card flies out of the hand.
void culture_item_key(WindowState& w) {
  MatchSession& s = *w.session;
  if (!s.local_realm || s.replay_playback) return;
  const u16 me = *s.local_realm;
  WQ_ASSERT(me < s.match.players.size(), "the local realm is one of the match's");
  const sim::Realm& realm = s.match.players[me];
  if (!realm.seated || !realm.start || realm.surrendered_at) return;
  const std::optional<hud::HudAction> order = hud::arm_culture_item(w.hud, s.match, me, w.frame.seconds);
  const bool armed = w.hud.aim_mode == static_cast<u8>(hud::AimMode::CultureItem);
  s.controls.tool = armed ? ArmedTool{TOOL_CULTURE_ITEM, 0} : ArmedTool{};
  log::info(LOG_WINDOW, "culture item: aim mode {}", armed ? "CultureItem" : "NoAim");
  const auto* o = order ? std::get_if<hud::hud_action::Order>(&*order) : nullptr;
  if (!o) return;
  queue_order(w, o->action);
  if (const sim::CultureCard* card = sim::culture_by_id(realm.culture)) {
    hud::start_view_tween(w.hud.hand, std::nullopt, std::nullopt, w.frame.seconds, static_cast<u8>(card->item),
                          static_cast<u8>(realm.culture));
    w.hud.tap_mark.reset();
  }
}

// Online the pause key asks the pause check: its order goes out, and of its
// refusals the two a player can wait out show as the hint.
void pause_key(WindowState& w) {
  if (!w.hud.net || !w.hud.net->view) return;
  const MatchSession& s = *w.session;
  hud::PauseButton asked = hud::pause_button_state(w.hud.net->view->pause, s.match, s.local_realm);
  if (asked.order) {
    queue_order(w, std::move(*asked.order));
    return;
  }
  if (asked.text && (*asked.text == "No pauses left" || asked.text->starts_with("Ask again in")))
    hud::show_hud_hint(w.hud, std::move(*asked.text), w.frame.seconds);
}

void run_command(WindowState& w, hud::KeyCommand c) {
  const bool online = w.online != nullptr;  // online, the lockstep's pause holds the match, not the window
  switch (c) {
    case hud::KeyCommand::Pause:
      if (!online) {
        if (in_play(w)) w.paused = !w.paused;
      } else if (in_play(w)) {
        pause_key(w);
      }
      break;
    case hud::KeyCommand::Faster:
    case hud::KeyCommand::Slower:
      if (!online) change_speed(w, c == hud::KeyCommand::Faster);
      break;
    case hud::KeyCommand::FrameWorld:
      frame_whole_world(w);
      break;
    case hud::KeyCommand::Back:
      break;  // handled before the commands
    case hud::KeyCommand::ShareUp:
      step_attack_ratio(w, 0.1f);
      break;
    case hud::KeyCommand::ShareDown:
      step_attack_ratio(w, -0.1f);
      break;
    case hud::KeyCommand::Centre:
      centre_on_realm(w, w.input.shift_held);
      break;
    case hud::KeyCommand::Upgrade:
      upgrade_selected(w);
      break;
    case hud::KeyCommand::Sound:
      sound_key(w);
      break;
    case hud::KeyCommand::CallOff:
      if (in_play(w)) call_off_push(w);
      break;
    case hud::KeyCommand::Retaliate:
      if (in_play(w)) retaliate_nearest(w);
      break;
    case hud::KeyCommand::CultureItem:
      if (in_play(w)) culture_item_key(w);
      break;
    case hud::KeyCommand::RealmCard:
      if (in_play(w)) realm_card_key(w);
      break;
    case hud::KeyCommand::AnswerAlliance:
      if (in_play(w)) answer_alliance_ask(w, !w.input.shift_held);
      break;
    case hud::KeyCommand::FullScreen:
      full_screen_key(w);
      break;
  }
}

u8 tool_of(hud::KeyKind k) {
  switch (k) {
    case hud::KeyKind::Build:
      return TOOL_BUILD;
    case hud::KeyKind::Bomb:
      return TOOL_BOMB;
    case hud::KeyKind::Warship:
      return TOOL_WARSHIP;
    case hud::KeyKind::Jam:
      return TOOL_JAM;
    case hud::KeyKind::Lasers:
      return TOOL_LASERS;
    case hud::KeyKind::LandingBoat:
      return TOOL_LANDING_BOAT;
    default: return TOOL_NONE;
  }
}

// Enter while the realms choose where to begin: the start strip's "Start now".
bool start_now_key(WindowState& w) {
  if (!in_play(w) || !w.session->local_realm || w.session->replay_playback) return false;
  const sim::Match& m = w.session->match;
  if (!m.spawn_phase || m.gate || w.hud.layout_class == 2) return false;
  if (!hud::start_now_allowed(m, w.session->local_realm, w.hud.start_now_pressed_at, w.hud.pause_open, false)) return false;
  w.hud.start_now_pressed_at = m.tick;
  queue_order(w, act::StartNow{});
  return true;
}

}  // namespace

void frame_whole_world(WindowState& w) {
  if (!w.session) return;
  const sim::TileMap& map = *w.session->match.map;
  w.camera = render::fit_camera(static_cast<f32>(map.width), static_cast<f32>(map.height));
  // On the touch layout a running zoom stops where the world is framed.
  if (w.layout.touch_layouts) w.camera_motion.zoom_target.reset();
}

bool key_pressed(WindowState& w, u32 c) {
  // The closing film takes its own keys; the window's shortcuts rest meanwhile.
  if (w.hud.cutscene) return false;
  // The mode's rules card over the match scrolls by its keys, which do nothing else meanwhile.
  if (rules_card_key(w, c)) return false;
  // A story entry that holds the match holds the keys too: it takes Space and
  // Enter to go on and Escape, held, to skip, and no other key acts meanwhile.
  if (hud::story::story_holds_keys(w.hud.story)) return false;
  if ((c == code(SDL_SCANCODE_RETURN) || c == code(SDL_SCANCODE_KP_ENTER)) && start_now_key(w)) return false;
  const hud::KeySheetRow* row = hud::key_sheet_row(c);
  if (!row) {
    // The keypad's plus and minus; online the relay keeps the pace.
    if ((c == code(SDL_SCANCODE_KP_PLUS) || c == code(SDL_SCANCODE_KP_MINUS)) && !w.online)
      change_speed(w, c == code(SDL_SCANCODE_KP_PLUS));
    return false;
  }
  switch (row->kind) {
    case hud::KeyKind::Panel:
      // T is the clock's Research button: the first open path's kind first.
      if (row->argument == hud::CLOCK_RESEARCH && in_play(w))
        hud::press_research(w.hud, w.session->match, w.session->local_realm);
      else if (row->argument == 4 || in_play(w))
        w.hud.open_sheet = w.hud.open_sheet == row->argument ? 0 : row->argument;
      if (row->argument == hud::CLOCK_RESEARCH && w.hud.open_sheet == hud::CLOCK_RESEARCH && in_play(w))
        choose_path_of_selected(w);
      return false;
    case hud::KeyKind::Command: {
      const auto cmd = static_cast<hud::KeyCommand>(row->argument);
      if (cmd == hud::KeyCommand::Back) return on_escape(w, in_play(w));
      run_command(w, cmd);
      return false;
    }
    default:
      if (!in_play(w)) return false;
      // With the right-click menu open the key chooses its entry instead.
      if (w.hud.click_prompt)
        press_bar_hotkey(w, *row);
      else
        on_tool_key(w, tool_of(row->kind), row->argument);
      return false;
  }
}

bool press_bar_hotkey(WindowState& w, const hud::KeySheetRow& row) {
  if (!w.hud.click_prompt || !w.session || !w.session->local_realm) return false;
  const MatchSession& s = *w.session;
  if (*s.local_realm >= s.match.players.size()) return false;
  const std::vector<hud::RingWedge> wedges = hud::ring_wedges(s.match, *s.local_realm, *w.hud.click_prompt);
  // A building key chooses the wedge that builds its kind; the others the
  // wedge that carries the key's label.
  const auto chosen = std::ranges::find_if(wedges, [&](const hud::RingWedge& wedge) {
    if (!wedge.enabled) return false;
    if (row.kind != hud::KeyKind::Build) return wedge.hotkey == row.key;
    const auto* build = wedge.first_order ? std::get_if<act::Build>(&wedge.first_order->value) : nullptr;
    return build != nullptr && build->kind == static_cast<UnitKind>(row.argument);
  });
  if (chosen == wedges.end()) return false;
  hud::HudActions actions;
  hud::ring_choice_actions(*chosen, actions);
  w.hud.click_prompt.reset();
  for (const hud::HudAction& action : actions) {
    if (const auto* order = std::get_if<hud::hud_action::Order>(&action))
      queue_order(w, order->action);
    else if (const auto* light = std::get_if<hud::hud_action::HighlightRealm>(&action))
      view::set_flag_highlight(w.session->view, w.session->match, light->on, light->realm);
    else if (const auto* select = std::get_if<hud::hud_action::Select>(&action))
      w.session->controls.selected_unit = select->unit;
  }
  return true;
}

BackStep hud_back_step(hud::Hud& hud) {
  BackStep step;
  const auto reset_card = [&hud] {
    hud.card_hover = false;
    hud.hover_target.reset();
    hud.ring_focus = 255;
  };
  if (!hud.back_return) {
    if (hud.card_hover) reset_card();
    return step;
  }
  const hud::Hud::BackReturn back = *hud.back_return;
  hud.back_return.reset();
  reset_card();
  step.acted = true;
  if (back.kind == hud::Hud::BACK_TO_UNIT)
    step.select = back.value;
  else if (back.kind == hud::Hud::BACK_TO_REALM)
    step.realm_card = static_cast<u16>(back.value);
  return step;
}

namespace {

// The Escape that the back step answered is kept from the interface's next
// pass: the page under a layer that the step closed reads Escape as its own
// Back, and would go back as well on the same press.
void withhold_escape(WindowState& w) {
  std::erase_if(w.gui_pass.events, [](const ui::Event& e) {
    const auto* key = std::get_if<ui::event::Key>(&e);
    return key != nullptr && key->pressed && key->key == ui::keys::ESCAPE;
  });
}

// The sheets of the home page that close themselves on Escape in the
// interface pass: the Updates sheet and the leaderboard's.
bool front_sheet_open(const hud::Hud& hud) {
  return hud.release_notes.sheet_open || hud.board_open || (hud.board && hud.board->sheet_open);
}

}  // namespace

bool on_escape(WindowState& w, bool match_view) {
  hud::Hud& hud = w.hud;
  // Esc while the farewell plays closes the window at once.
  if (hud.farewell) {
    hud.farewell.reset();
    hud.farewell_mark = false;
    return true;
  }
  // The create page's explanation popup of its mode card.
  if (hud.net && hud.net->mode_rules_open) {
    hud.net->mode_rules_open = false;
    withhold_escape(w);
    return false;
  }
  // A story entry on screen takes Esc: once Esc has been held over it (or it
  // is a line that does not hold the match) the story skips on to its next
  // choice; a line that holds the match waits for Esc to be held.
  if (hud::story::StoryState& story = hud.story; !story.entries.empty()) {
    if (story.esc_held > 0 || !story.entries.front().blocking) hud::story::skip_story_to_choice(story);
    return false;
  }
  if (cancel_fast_forward(w)) {
    hud::push_feed_message(hud, "Fast-forward cancelled", BACK_COLOUR, 2, w.frame.seconds);
    return false;
  }
  // The phone layout's overlay goes with the next frame's dismissal.
  if (hud.open_overlay && hud.layout_class == 2) {
    hud.dismiss_request = true;
    return false;
  }
  if (!match_view) {
    // Every sheet, card or list open over a page takes Esc before the page
    // does; the home page's Quit answers only where none is open. An open
    // choice list goes first (the interface keeps which one is open).
    if (w.gui && ui::open_dropdown(*w.gui)) {
      ui::close_dropdown(*w.gui);
      withhold_escape(w);
      return false;
    }
    // The key sheet over the front page.
    if (hud.open_sheet == KEY_SHEET_PANEL) {
      hud.open_sheet = 0;
      withhold_escape(w);
      return false;
    }
    // An open culture choice screen takes Esc as its corner button: the page under it stays.
    if (hud.culture_screen) return false;
    // The Updates sheet and the leaderboard's sheet close on this Escape in
    // the next interface pass; the home page under them stays.
    if (front_sheet_open(hud)) return false;
    // The set-up page's card of the mode's rules, open over its hero card.
    if (hud.menu_flag && hud.how_open) {
      hud.how_open = false;
      withhold_escape(w);
      return false;
    }
    // Online: the Join by code section closes, then its typed code goes, then
    // a waiting lobby is left, and last the session itself.
    if (w.online) {
      if (hud.net && hud.net->join_code_open) {
        hud.net->join_code_open = false;
        return false;
      }
      if (hud.net && !hud.net->join_code_text.empty()) {
        hud.net->join_code_text.clear();
        return false;
      }
      net::OnlineClient& client = w.online->session.client;
      if (client.lobby && client.lobby->status == net::LobbyStatus::Waiting) {
        net::request_leave_lobby(client);
        return false;
      }
      leave_to_menu(w);
      return false;
    }
    // A page of the front end goes back to the home page, dropping the page's
    // own state as the Home button does; the campaign page goes back to the
    // single-player page it opens from.
    if (hud.menu_flag && hud.menu_page != 0) {
      // The page the campaign goes back to reads Escape as its own Back too.
      if (hud.menu_page == CAMPAIGN_PAGE) withhold_escape(w);
      hud.menu_page = hud.menu_page == CAMPAIGN_PAGE ? SINGLE_PLAYER_PAGE : 0;
      if (hud.menu_page == 0) hud.multiplayer_page_state = 0;
      return false;
    }
    return hud.menu_flag && !w.session;
  }
  MatchSession& s = *w.session;
  const bool tool_armed = s.controls.tool.kind != TOOL_NONE;
  u8 back = hud_back_target(hud, tool_armed);
  // The HUD's own modes end before an open screen or the pause menu closes:
  // Select ships, then an armed tool.
  if (back == 3 || back == 4) {
    if (hud.select_ships_mode)
      back = 5;
    else if (tool_armed)
      back = 6;
  }
  // Bombs still on their silos are called back before the tool or the menu.
  if ((back == 6 || back == BACK_NOTHING) && hud.open_sheet == 0 && !hud.pause_open && s.local_realm &&
      *s.local_realm < s.match.players.size()) {
    const std::vector<u32> bombs = hud::abortable_bomb_ids(s.match, *s.local_realm);
    for (const u32 id : bombs) queue_order(w, sim::Action{sim::actions::AbortNuke{id}});
    if (!bombs.empty()) return false;
  }
  switch (back) {
    case 0:  // the path choice overlay takes Esc itself ("Not now", or nothing while a choice is pending)
      return false;
    case 1:
      w.hud.mode_rules_open = false;
      return false;
    case 2:
      w.hud.click_prompt.reset();
      return false;
    case 3:
      // On the research screen a project's sheet goes first, then the screen.
      if (w.hud.open_sheet == hud::RESEARCH_SHEET && w.hud.research.selected >= 0) {
        w.hud.research.selected = -1;
        return false;
      }
      w.hud.open_sheet = 0;
      return false;
    case 4:
      // Closing the menu resumes the match.
      w.hud.pause_open = false;
      w.hud.surrender_armed = false;
      w.paused = false;
      return false;
    case 5:
      // The touch layout's Select ships goes off: taps on the map no longer pick ships.
      w.hud.select_ships_mode = false;
      return false;
    case 6:
      s.controls.tool = ArmedTool{};
      hud::disarm_culture_item(w.hud);
      return false;
    default:
      break;
  }
  // A card that a card's link opened goes back to the card it came from.
  if (const BackStep step = hud_back_step(w.hud); step.acted) {
    if (step.select) {
      s.controls.selected_unit = step.select;
    } else if (step.realm_card) {
      s.controls.selected_unit.reset();
      view::set_flag_highlight(s.view, s.match, true, *step.realm_card);
    }
    return false;
  }
  if (s.controls.camera_follow)
    s.controls.camera_follow.reset();
  else if (s.view.highlight)
    view::set_flag_highlight(s.view, s.match, false, 0);
  // Then the pause menu; offline, opening it pauses the match.
  w.hud.pause_open = true;
  w.paused = true;
  w.paused_by_window = false;
  return false;
}

void on_tool_key(WindowState& w, u8 tool, u8 argument) {
  if (!in_play(w)) return;
  MatchSession& s = *w.session;
  ArmedTool& armed = s.controls.tool;
  const bool keyed = tool == TOOL_BUILD || tool == TOOL_BOMB;
  const bool blocked = (tool == TOOL_BUILD && sim::structure_disabled(s.match, static_cast<UnitKind>(argument))) ||
                       (tool == TOOL_BOMB && sim::structure_disabled(s.match, UnitKind::MissileSilo)) ||
                       (tool == TOOL_WARSHIP && sim::structure_disabled(s.match, UnitKind::Warship));
  // Launch pads wait for the satellites' research, the Wanderburg for its own.
  bool refused = false;
  std::optional<u32> wanderburg;
  if (s.local_realm) {
    const u16 me = *s.local_realm;
    const auto researched = [&](sim::TechId t) { return sim::has_research(s.match, me, t); };
    if (tool == TOOL_BUILD && argument == unit(UnitKind::LaunchPad)) refused = !researched(sim::TechId::Satellites);
    if (tool == TOOL_BUILD && argument == unit(UnitKind::Fortress)) {
      refused = !researched(sim::TechId::Wanderburg);
      wanderburg = sim::fortress_of(s.match, me);
    }
    if (me >= s.match.players.size() || !s.match.players[me].seated) refused = true;
  }
  if (armed.kind == tool && (armed.argument == argument || !keyed)) {
    armed = ArmedTool{};
    return;
  }
  // The Wanderburg key over a standing Wanderburg: the camera goes to it and
  // stays with it; nothing is armed.
  if (wanderburg) {
    const sim::Unit& burg = s.match.units[*wanderburg];
    s.controls.camera_follow = *wanderburg;
    const u32 mw = s.match.map->width;
    w.camera.target = view::ground_height_at(s.view, static_cast<f32>(burg.tile % mw) + 0.5f,
                                             static_cast<f32>(burg.tile / mw) + 0.5f);
    if (w.camera.distance > 400.0f) w.camera_motion.zoom_target = 200.0f;
    return;
  }
  if (refused) return;
  if (blocked) {
    hud::story::advisor_not_yet(w.hud.story);
    return;
  }
  if (tool == TOOL_JAM && s.local_realm &&
      sim::count_satellites_by_kind(s.match, *s.local_realm, sim::SatKind::Beam) == 0) {
    show_notice(w, "No propaganda satellite in orbit");
    return;
  }
  armed = ArmedTool{tool, argument};
}

void answer_alliance_ask(WindowState& w, bool accept) {
  if (!w.session || !w.session->local_realm) return;
  const sim::Match& m = w.session->match;
  const u16 realm = *w.session->local_realm;
  if (realm >= m.players.size() || !m.players[realm].alive || m.players[realm].surrendered_at) return;
  // The first entry of the request box's list, in the box's order.
  const std::vector<hud::IncomingRequest> list = hud::incoming_requests(m, realm);
  if (!list.empty()) queue_order(w, hud::request_answer(list.front(), accept));
}

}  // namespace wq::app
