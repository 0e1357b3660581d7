#include "wq_app/captures/front_staging.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <span>

#include <fmt/format.h>

#include "wq_app/captures/backdrop_capture.h"
#include "wq_app/captures/capture_picks.h"
#include "wq_app/captures/capture_run.h"
#include "wq_app/captures/interface_staging.h"
#include "wq_app/captures/option_words.h"
#include "wq_app/captures/scene_support.h"
#include "wq_app/captures/touch_states.h"
#include "wq_app/window/online_test_pages.h"
#include "wq_app/window/start.h"
#include "wq_base/text.h"
#include "wq_game/maps/catalogue.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_game/setup/match_setup.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_hud/cultures/cards.h"
#include "wq_hud/cultures/deal.h"
#include "wq_hud/front/home/news.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/front/lobby/lobbyrows.h"
#include "wq_hud/front/lobby/net_record.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_hud/front/polls/poll_state.h"
#include "wq_hud/help/topics.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/screens/culture_pager.h"
#include "wq_hud/screens/pause_vote.h"
#include "wq_net/client/board_cache.h"
#include "wq_net/client/netform.h"
#include "wq_net/client/online_session.h"
#include "wq_platform/update/apk.h"
#include "wq_platform/update/check.h"
#include "wq_platform/update/handover.h"
#include "wq_sim/game/gate.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/map.h"
#include "wq_view/tile_searches.h"

namespace wq::app {
namespace {

// The feed's sample: light green, at time 0, of the player's own priority.
void feed_sample(CaptureWorld& w, const Options& o) {
  if (o.demo_tribes || o.demo_research_done || o.demo_diplo || o.demo_item || o.picks_demo) return;
  hud::push_feed_message(w.hud, "Capture: this is what the feed looks like", hud::feed_rgba(144, 238, 144, 255), 0.0f,
                         hud::FeedPriority::Yours);
}

// With `--capture-bar`, the message bar filled for the HUD player.
void message_bar(CaptureWorld& w, const Options& o) {
  if (o.capture_bar && w.hud_player) hud::msgbar_stage_capture(w.hud, w.match(), w.hud_player);
}

void culture_screen(CaptureWorld& w, const Options& o) {
  if (!o.culture_screen) return;
  w.hud.map_folders = game::list_map_folders();
  const u8 choice = o.culture ? static_cast<u8>(*o.culture) : hud::NO_CARD;
  hud::CultureChoiceState hand = hud::deal_cultures(choice, o.deal3, o.seed, false);
  if (o.hover_card && *o.hover_card < hand.deal.size()) {
    const usize card = static_cast<usize>(*o.hover_card);
    hand.hovered = card;
    if (card < hand.lift.size()) hand.lift[card] = 0.22f;
  }
  // The touch layouts' pager turns to the card too (the last past the end).
  if (o.hover_card && (w.hud.layout_class == 1 || w.hud.layout_class == 2))
    hud::pager_jump_to_card(hand, static_cast<usize>(*o.hover_card));
  w.hud.culture_screen = std::move(hand);
  // The window deals the hand after START on the Singleplayer page: the front
  // end draws it.
  w.hud.menu_flag = true;
  w.hud.menu_page = 1;
}

// The front end's page; whether one is drawn.
bool front_page(CaptureWorld& w, const Options& o) {
  const std::optional<u8> page = capture_front_page(o);
  if (!page) return false;
  w.hud.menu_flag = true;
  w.hud.menu_page = *page;
  w.hud.map_folders = game::list_map_folders();
  return true;
}

// The Multiplayer form of the online page: read from --net-config, named by
// --name, its Advanced fold (the server) open with --net-advanced.
void multiplayer_form(CaptureWorld& w, const Options& o) {
  if (w.hud.menu_page != 2 || !(o.net_config || o.name_given || o.net_advanced)) return;
  if (!w.hud.net) w.hud.net = std::make_shared<hud::LobbyUiState>();
  hud::NetFormPage& page = w.hud.net->form;
  if (o.net_config) page = net_form_state(net::read_net_form(*o.net_config));
  if (o.name_given) page.form.name = o.name;
  // Open only when asked for, whatever the file's server.
  page.advanced_open = o.net_advanced;
}

// `--mode`'s banner joins the match panel's mode strip, as in the window.
void mode_banner(CaptureWorld& w, const Options& o) {
  const std::optional<u8> banner = game::mode_banner(o.mode);
  if (banner && std::ranges::find(w.hud.mode_banners, *banner) == w.hud.mode_banners.end())
    w.hud.mode_banners.push_back(*banner);
}

// The lobby script's words (the online page's in its online form), shown as
// the panel shows them.
void panel_lobby_words(hud::Hud& hud, std::span<const std::string> words, std::optional<std::string_view> tap,
                       bool online) {
  game::LobbySetup setup = hud::lobby_setup_of(hud.match_choices);
  hud::RowNote note;
  hud::apply_lobby_script(setup, note, words, tap, online);
  game::MatchChoices& c = hud.match_choices;
  hud::take_mode_fields(c, setup);
  c.ai_on_own = setup.ai_own;
  c.strength = static_cast<sim::Strength>(setup.strength);
  c.difficulty = static_cast<sim::Difficulty>(setup.difficulty);
  c.cultures = setup.cultures;
  c.deal = setup.deal3;
  hud::stage_row_note(hud, note);
}

// The Quit farewell S seconds in: the interface's clock reads 0 when the
// capture is drawn. No backdrop draws a farewell of its own, so the HUD draws
// its figure.
void farewell(CaptureWorld& w, const Options& o) {
  if (!o.farewell) return;
  w.hud.farewell = -*o.farewell;
  w.hud.farewell_mark = true;
}

// The leaderboard in the state the board options name; a file that does not
// read leaves the status as it was.
void leaderboard(CaptureWorld& w, const Options& o) {
  std::string said;
  std::optional<BoardView> state = capture_board_view(o, said);
  if (!said.empty()) w.say(said);
  if (!state) return;
  board_upkeep_of(w.hud).state = std::move(*state);
}

// The update check behind the banner, made at once on this thread: only with
// an address of --update-url or WQ_UPDATE_URL. The phone's own update of
// --update-state or --update-as-android is a sample that downloads nothing; with
// it the check asks for the phone's package.
void stage_update_check(CaptureWorld& w, const Options& o) {
  hud::UpdateSection& section = w.hud.update_section;
  const std::optional<std::string> address = platform::update_address(o.update_url, env_text("WQ_UPDATE_URL"));
  section.launcher = platform::find_launcher();
  section.phone = platform::sample_apk_handle(o.update_state, o.update_as_android);
  if (!address) return;
  section.checker = platform::new_update_checker(address);
  section.base_address = address;
  w.hud.update_url_locked = true;  // Settings says where the address came from, as in the window
  if (section.phone) section.checker.platform = platform::android_platform();
  platform::run_update_check(section.checker);
  w.say(fmt::format("update check: {}", platform::update_status_debug(platform::shared_status_snapshot(section.checker))));
}

// The first live unit of the realm's, else the map's middle tile.
u32 pending_spot(const sim::Match& m, u16 realm) {
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == realm) return u.tile;
  return m.map->width * m.map->height / 2;
}

// The placeholder client becomes the HUD's online client.
void take_online_client(hud::Hud& hud) {
  hud.net = std::make_shared<hud::LobbyUiState>(offline_client_stub({}));
  hud.online_status = hud::OnlineStatus{};
}

void screens(CaptureWorld& w, const Options& o) {
  if (!o.capture_screen) return;
  const std::string& word = *o.capture_screen;
  const std::string lower = ascii_lower(word);
  hud::Hud& hud = w.hud;
  // 1. The match menu, its mode rules; help on the modes.
  hud.pause_open = lower == "menu" || lower == "mode";
  hud.mode_rules_open = lower == "mode";
  if (lower == "modes") hud.help_topic = hud::help_topic::MODES;
  // 2. A help topic, named only by "help:" as written.
  const bool touch = o.touch || o.phone.has_value();
  if (word.starts_with("help:")) hud.help_topic = hud::topic_for_name(std::string_view(word).substr(5), touch);
  // 3. Help reads the map list for its mode pages.
  if (is_modes_or_help(lower) && hud.map_folders.empty())
    hud.map_folders = game::list_map_folders();
  // 4. The open screen.
  if (lower == "realms") hud.open_sheet = 1;
  if (lower == "research") hud.open_sheet = 2;
  if (lower == "orbit") hud.open_sheet = 3;
  if (lower == "help" || lower == "modes" || lower.starts_with("help:")) hud.open_sheet = 4;
  if (lower == "settings") hud.open_sheet = 5;
  // 5. The match menu as an online player sees it.
  if (lower == "menu-online") {
    take_online_client(hud);
    hud.pause_open = true;
  }
  // 6. The online culture hand, in a match with cultures.
  if (lower == "culture-online" && w.match().settings.cultures) {
    const u16 player = w.hud_player.value_or(1);
    hud.culture_screen = hud::deal_cultures(hud::NO_CARD, o.deal3, o.seed ^ u64{player}, true);
  }
  // 7. The pending orders, shown over the map (and on the research screen).
  if (lower == "pending-orders" || lower == "pending-research") {
    const u16 realm = w.hud_player.value_or(1);
    w.session->pending = staged_pending_orders(w.match(), realm, lower == "pending-research");
    if (lower == "pending-research") hud.open_sheet = 2;
  }
}

// The previews of the Updates sheet (its confetti with "updates-confetti") and
// of the vote card ("poll" and the words that begin so), with no network.
void previews(CaptureWorld& w, const Options& o) {
  if (!o.capture_screen) return;
  const std::string lower = ascii_lower(*o.capture_screen);
  if (lower == "updates" || lower == "updates-confetti")
    hud::show_builtin_release_notes(w.hud.release_notes, lower == "updates-confetti");
  if (lower.starts_with("poll")) hud::stage_poll_scene(w.hud.poll, lower);
  if (lower == "board") {
    w.hud.board_open = true;
    board_upkeep_of(w.hud).sheet_open = true;
  }
}

}  // namespace

hud::BoardUpkeep& board_upkeep_of(hud::Hud& hud) {
  // As the window's: nothing fetches it in a capture.
  if (!hud.board) hud.board = std::make_shared<hud::BoardUpkeep>();
  return *hud.board;
}

std::optional<BoardView> capture_board_view(const Options& o, std::string& said) {
  const auto read = [&]() -> std::optional<net::Cached> {
    if (!o.board_file) return std::nullopt;
    Result<net::Cached> board = net::read_board_cache(*o.board_file);
    if (board) return std::move(*board);
    said = fmt::format("board: --board-file {} does not read: {}", o.board_file->string(), board.error().message());
    return std::nullopt;
  };
  if (!o.board_state) {
    if (std::optional<net::Cached> board = read()) return hud::board_state::Fresh{std::move(*board)};
    return std::nullopt;
  }
  const std::string& word = *o.board_state;
  if (word == "old") {
    if (std::optional<net::Cached> board = read()) return hud::board_state::Old{std::move(*board)};
    return std::nullopt;
  }
  if (word == "empty") return hud::board_state::Empty{};
  if (word == "loading") return hud::board_state::Loading{};
  if (word == "offline") return hud::board_state::Offline{};
  if (word == "not-on-server") return hud::board_state::NotOnServer{};
  return std::nullopt;
}

void stage_match_panel(hud::Hud& hud, const Options& o) {
  const auto is_banner = [](const std::string& word) { return game::mode_from_name(word) != 255; };
  const auto first_word = o.lobby_tap.begin() + static_cast<std::ptrdiff_t>(count_known_modes(o.lobby_tap));
  hud::sync_match_panel_page(hud);
  hud::stage_mode_banners(hud, o.lobby_live, std::nullopt);
  for (auto it = o.lobby_tap.begin(); it != first_word; ++it) hud::stage_mode_banners(hud, {}, *it);
  const bool online = hud.menu_page == 2;
  panel_lobby_words(hud, o.lobby_set, std::nullopt, online);
  for (auto it = first_word; it != o.lobby_tap.end(); ++it) {
    if (is_banner(*it))
      hud::stage_mode_banners(hud, {}, *it);
    else
      panel_lobby_words(hud, {}, *it, online);
  }
  if (list_has_cantons(o.lobby_tap))
    hud.cantons_toast_until = std::numeric_limits<f64>::max();
  if (o.lobby_section || o.lobby_popover) {
    const auto name = [](const std::optional<std::string>& n) {
      return n ? std::optional<std::string_view>(*n) : std::nullopt;
    };
    hud::select_match_panel_page(hud, name(o.lobby_section), name(o.lobby_popover));
  }
  if (o.real_look) game::set_flag_key(hud.real_look, hud.match_choices.map, *o.real_look);
}

std::optional<u8> capture_front_page(const Options& o) {
  if (!o.capture_front) return o.capture_lobby ? std::optional<u8>(1) : std::nullopt;
  const std::string& f = *o.capture_front;
  if (ascii_iequals(f, "title")) return 0;
  if (ascii_iequals(f, "online")) return 2;
  if (ascii_iequals(f, "settings")) return 3;
  return 1;
}

std::vector<sim::Intent> staged_pending_orders(const sim::Match& m, u16 realm, bool research) {
  const sim::TileMap& map = *m.map;
  const u32 spot = pending_spot(m, realm);
  std::vector<sim::Intent> orders;
  orders.push_back(sim::Intent{realm, sim::Action::Build{sim::UnitKind::City, spot}});
  // The warship goes to the water fewest steps away (the first in tile order of equals).
  if (const std::optional<u32> water =
          view::closest_water_tile(m, view::TileRange::whole(m), map.x_of(spot), map.y_of(spot)))
    orders.push_back(sim::Intent{realm, sim::Action::MoveWarship{0, *water}});
  if (research) orders.push_back(sim::Intent{realm, sim::Action::Research{sim::TechId::Rocketry}});
  return orders;
}

void stage_match_clocks(sim::Match& m, std::string_view word) {
  if (const u8 clocks = clocks_choice(word); clocks != 2) {
    const std::vector<u16> standings = sim::standings_realm_ids(m);
    if (standings.empty()) return;
    const bool bell = clocks == 1;
    m.hegemony_held = true;
    m.hegemony_holder = standings.front();
    m.settings.match_ticks = m.tick + (bell ? 400 : 1200);
    const u32 held = bell ? 1800 : 2600;
    m.hegemony_since = m.tick > held ? m.tick - held : 0;
  } else if (is_flag_late_word(word)) {
    if (m.settings.mode != sim::Mode::CaptureTheFlag || m.settings.match_ticks <= 2990) return;
    m.tick = std::max(m.tick, m.settings.match_ticks - 2990);
  } else if (is_end_word(word)) {
    if (m.winner) return;
    const std::vector<u16> standings = sim::standings_realm_ids(m);
    m.winner = standings.empty() ? u16{1} : standings.front();
    m.end_reason = 0;
  }
}

std::vector<std::vector<sim::Intent>> start_gate_capture_script(u8 screen, const std::vector<u16>& humans,
                                                                const sim::GateRules& rules) {
  using sim::Culture;
  // The first three humans; a missing one sends nothing.
  const auto realm = [&](usize i) { return i < humans.size() ? std::optional<u16>(humans[i]) : std::nullopt; };
  const auto push = [](std::vector<sim::Intent>& tick, std::optional<u16> who, sim::Action action) {
    if (who) tick.push_back(sim::Intent{*who, std::move(action)});
  };
  std::vector<std::vector<sim::Intent>> plan;
  std::vector<sim::Intent> first;
  if (screen == 0) {
    // Two of them load; the third is still loading when the scene stops, 140 ticks before the gather ends.
    push(first, realm(0), sim::Action::Loaded{});
    push(first, realm(1), sim::Action::Loaded{});
    plan.push_back(std::move(first));
    const usize length = (rules.gather > 140 ? rules.gather - 140 : 0) + (rules.gather <= 140 ? 1 : 0);
    plan.resize(std::max<usize>(length, plan.size()));
    return plan;
  }
  for (const u16 h : humans) push(first, h, sim::Action::Loaded{});
  plan.push_back(std::move(first));
  std::vector<sim::Intent> second;
  if (screen == 1) {
    // Two of them choose; the scene stops with the others still choosing.
    push(second, realm(1), sim::Action::ChooseCulture{Culture::Egypt});
    push(second, realm(2), sim::Action::ChooseCulture{Culture::Poland});
    plan.push_back(std::move(second));
    const u32 k = rules.culture < 600 ? 80 : rules.culture - 520;
    const u32 h = rules.culture > k ? rules.culture - k : 0;
    plan.resize(std::max<usize>(usize{h} + 1 + (h == 0 ? 1 : 0), plan.size()));
    return plan;
  }
  // Every one chooses; the scene runs into the reveal.
  push(second, realm(0), sim::Action::ChooseCulture{Culture::Greece});
  push(second, realm(1), sim::Action::ChooseCulture{Culture::Egypt});
  push(second, realm(2), sim::Action::ChooseCulture{Culture::Poland});
  plan.push_back(std::move(second));
  plan.resize(std::max<usize>(usize{rules.culture} + 11, plan.size()));
  return plan;
}

void stage_touch_states(const std::vector<std::string>& names, CaptureWorld& w, const render::Camera& camera,
                        ui::RawInput& input, u32 width, u32 height, std::optional<ui::Pos2> reticle) {
  apply_touch_states(names, w, camera, input, width, height, reticle);
}

void stage_front_and_screens(CaptureWorld& w, const Options& o, const CaptureInterfaceScale& scale, ui::RawInput& input,
                             std::optional<ui::Pos2> reticle) {
  // 1. The touch layout's states; the phone's air chip over the tile its
  // staging hovers.
  if (o.touch || o.phone) {
    if (o.picks_demo == std::optional<std::string>("air-phone-chip") && w.hud.hovered_tile)
      if (const std::optional<ui::Pos2> anchor = focus_tile_pixel(std::nullopt, capture_focus(o, w), w, scale.points))
        reticle = anchor;
    stage_touch_states(o.touch_state, w, w.camera, input, scale.points.first, scale.points.second, reticle);
  }
  feed_sample(w, o);
  message_bar(w, o);
  if (o.capture_screen) stage_match_clocks(w.match(), ascii_lower(*o.capture_screen));
  culture_screen(w, o);
  if (front_page(w, o)) {
    multiplayer_form(w, o);
    mode_banner(w, o);
    stage_match_panel(w.hud, o);
    stage_update_check(w, o);
    open_capture_backdrop(w, o);
  }
  screens(w, o);
  farewell(w, o);
  leaderboard(w, o);
  previews(w, o);
  stage_pause_states(w, o);
}

hud::LobbyUiState offline_client_stub(net::LobbyRecord lobby) {
  hud::LobbyUiState client;
  client.lobby = std::move(lobby);
  client.view = test_page_state(net::session_status::Playing{}, {}, {}, {}, "");
  return client;
}

void stage_pause_states(CaptureWorld& w, const Options& o) {
  if (!o.capture_screen || !w.hud_player) return;
  const std::string lower = ascii_lower(*o.capture_screen);
  const std::optional<std::string_view> state = pause_scene_name(lower);
  if (!state) return;
  sim::Match& m = w.match();
  const u16 player = *w.hud_player;
  if (player < m.players.size()) m.players[player].kind = sim::RealmKind::Player;
  if (*state == "menu-online") return;
  take_online_client(w.hud);
  w.hud.net->view->pause = hud::staged_pause_view(*state, m, player);
}

void stage_start_gate(CaptureWorld& w, const Options& o) {
  if (!o.capture_screen) return;
  const std::optional<u8> screen = gate_screen_code(*o.capture_screen);
  if (!screen) return;
  static constexpr std::string_view NAMES[] = {"Wait", "Culture", "Reveal"};
  sim::Match& m = w.match();
  // Without rules the gather counts 200 ticks.
  const sim::GateRules rules = m.settings.start_gate.value_or(sim::GateRules{.gather = 200});
  for (std::vector<sim::Intent>& step : start_gate_capture_script(*screen, sim::human_realms(m), rules)) {
    for (sim::Intent& i : step) w.session->pending.push_back(std::move(i));
    capture_tick(w);
  }
  const u16 player = w.hud_player.value_or(1);
  w.hud.culture_screen = hud::deal_cultures(hud::NO_CARD, o.deal3, o.seed ^ u64{player}, true);
  w.hud.culture_screen_gate = true;
  const std::string phase =
      m.gate ? fmt::format("Some({})", m.gate->phase) : std::string("None");
  w.say(fmt::format("start gate staged ({}): {}, {} turns left, {} held in all", NAMES[*screen], phase,
                    sim::start_gate_remaining(m), m.gate_turns));
}

}  // namespace wq::app
