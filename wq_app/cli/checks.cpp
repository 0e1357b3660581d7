// Options that only make sense together, and options that must never meet.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "wq_app/cli/parser.h"
#include "wq_app/cli/values.h"
#include "wq_base/text.h"
#include "wq_hud/help/topics.h"
#include "wq_platform/update/check.h"

namespace wq::app {

namespace {

// The `--capture-screen` words of the sheets that a capture draws without a
// match (any ASCII case).
bool capture_sheet_word(std::string_view word) {
  return ascii_iequals(word, "catching-up") || ascii_iequals(word, "catchup") || ascii_iequals(word, "emblems") ||
         ascii_iequals(word, "portraits");
}

// The `--capture-screen` words a capture stages: the sheets, the start gate's
// screens, the match menu (online too), help, the HUD's screens, the pending
// orders, the online pause's states and the previews of the Updates sheet and
// of the vote card ("poll" and the words that begin so).
bool capture_screen_word(std::string_view word) {
  static constexpr std::string_view WORDS[] = {"gate-wait", "gate-culture", "gate-reveal", "menu",     "mode",
                                               "modes",     "help",         "realms",      "research", "orbit",
                                               "settings",  "pending-orders", "pending-research", "clocks",  "clocks-bell",
                                               "flag-late", "end", "board", "updates", "updates-confetti", "culture-online",
                                               "menu-online", "paused", "resuming", "pause-vote", "pause-asked",
                                               // no sheet: the match is captured as without the word
                                               "catch-up"};
  const std::string lower = ascii_lower(word);
  if (capture_sheet_word(word) || lower.starts_with("help:") || lower.starts_with("poll")) return true;
  return std::ranges::any_of(WORDS, [&](std::string_view w) { return ascii_iequals(word, w); });
}

// What the program must not do with an option online.
constexpr u8 CHANGES_WORLD = 2;  // changes the world directly, outside the relay's turns

// An option with its marks. It is given when the command line named it or,
// for a row that reads its field, when the field is set (--bombs 0 is not
// given; --scuttle-mid-shot turns --scuttle on).
struct OptionRow {
  std::string_view name;
  u8 marks;
  bool (*set)(const Options&) = nullptr;  // whether the field is set; the name decides when null

  bool given(const Options& o) const { return set != nullptr ? set(o) : o.was_named(name); }
};

// In the order their refusals are looked for.
// In the order their refusals are looked for. The last two stage the HUD's
// own match too (a bomb launched at the player, a hand of cards dropped).
constexpr OptionRow OPTION_ROWS[] = {
    {"--nuke-trace", CHANGES_WORLD},
    {"--demo-nuked", CHANGES_WORLD},
    {"--demo-labs", CHANGES_WORLD},
    {"--demo-tribes", CHANGES_WORLD},
    {"--demo-research-done", CHANGES_WORLD},
    {"--picks-demo", CHANGES_WORLD},
    {"--demo-diplo", CHANGES_WORLD},
    {"--demo-aim", CHANGES_WORLD},
    {"--perf-nukes", CHANGES_WORLD},
    {"--demo-crash", CHANGES_WORLD},
    {"--demo-sam-plane", CHANGES_WORLD},
    {"--demo-dogfight", CHANGES_WORLD},
    {"--demo-strafe", CHANGES_WORLD},
    {"--demo-nuke", CHANGES_WORLD},
    {"--demo-nuke-hold", CHANGES_WORLD},
    {"--demo-mirv", CHANGES_WORLD},
    {"--demo-convoy", CHANGES_WORLD},
    {"--demo-launch", CHANGES_WORLD},
    {"--demo-laser", CHANGES_WORLD},
    {"--demo-warn", CHANGES_WORLD},
    {"--demo-beam", CHANGES_WORLD},
    {"--demo-beam-warm", CHANGES_WORLD},
    {"--demo-fortress", CHANGES_WORLD},
    {"--demo-standing-orders", CHANGES_WORLD},
    {"--demo-air-focus", CHANGES_WORLD},
    {"--first-shot", CHANGES_WORLD},
    {"--route", CHANGES_WORLD},
    {"--bombs", CHANGES_WORLD, [](const Options& o) { return o.bombs != 0; }},
    {"--demo-siege", CHANGES_WORLD},
    {"--demo-mend", CHANGES_WORLD},
    {"--demo-limp", CHANGES_WORLD},
    {"--demo-sink", CHANGES_WORLD},
    {"--demo-yard", CHANGES_WORLD},
    {"--demo-approach", CHANGES_WORLD},
    {"--demo-spearhead", CHANGES_WORLD},
    {"--demo-wb-tags", CHANGES_WORLD},
    {"--demo-breach", CHANGES_WORLD},
    {"--demo-landing", CHANGES_WORLD},
    {"--demo-capture", CHANGES_WORLD},
    {"--demo-duel", CHANGES_WORLD},
    {"--scuttle", CHANGES_WORLD, [](const Options& o) { return o.scuttle; }},
    {"--aim", CHANGES_WORLD},
    {"--stance", CHANGES_WORLD},
    {"--order", CHANGES_WORLD},
    {"--airport-off", CHANGES_WORLD},
    {"--airport-at-peace", CHANGES_WORLD},
    {"--capture-mode", CHANGES_WORLD},
    {"--hud-as-player", CHANGES_WORLD},
    {"--demo-item", CHANGES_WORLD},
    {"--demo-unique", CHANGES_WORLD},
    {"--demo-last-stand", CHANGES_WORLD},
    {"--demo-beam-sender", CHANGES_WORLD},
    {"--demo-orbit-front", CHANGES_WORLD},
    {"--research-choice", CHANGES_WORLD},
    {"--research-state", CHANGES_WORLD},
    {"--capture-bar", CHANGES_WORLD},
    {"--demo-hand", CHANGES_WORLD},
};

// The options of the capture run that no other run reads.
constexpr std::string_view CAPTURE_ONLY[] = {"--hud",   "--hud-as-player", "--focus", "--focus-city", "--focus-kind",
                                             "--seat",  "--gauges",        "--ghost", "--aa",         "--real-colours",
                                             "--real-look", "--capture-screen", "--hover", "--hover-tile",
                                             "--capture-mode", "--aim", "--stance", "--order", "--menu",
                                             "--research", "--research-open", "--research-double", "--orbit",
                                             "--demo-research", "--demo-last-stand", "--demo-beam-sender",
                                             "--demo-orbit-front", "--demo-aim", "--touch-state",
                                             "--capture-front", "--capture-lobby", "--culture-screen",
                                             "--hover-card", "--deal3", "--lobby", "--lobby-set", "--lobby-tap", "--lobby-live",
                                             "--net-advanced", "--demo-crash", "--demo-sam-plane",
                                             "--demo-nuke", "--demo-mirv", "--demo-nuke-hold", "--demo-convoy",
                                             "--demo-launch", "--demo-dogfight", "--demo-strafe", "--select-kind", "--airport-off",
                                             "--airport-at-peace", "--demo-laser", "--demo-laser-far", "--demo-warn",
                                             "--demo-beam-warm", "--demo-beam", "--demo-fortress", "--frame-run",
                                             "--from-charge", "--demo-duel", "--picks-demo", "--demo-labs", "--demo-tribes",
                                             "--demo-research-done", "--research-choice", "--research-state", "--capture-bar",
                                             "--demo-diplo", "--demo-item", "--demo-unique", "--demo-hand", "--demo-nuked", "--nuke-trace", "--update-state", "--update-as-android",
                                             "--press-update-now", "--backdrop-at", "--backdrop-stage",
                                             "--backdrop-strip", "--backdrop-span",
                                             "--demo-limp", "--demo-sink", "--demo-approach", "--demo-yard", "--demo-spearhead",
                                             "--demo-wb-tags", "--demo-standing-orders", "--demo-air-focus",
                                             "--air-focus-far", "--until-siege", "--first-shot",
                                             "--demo-landing", "--demo-breach", "--unaided", "--route", "--route-lead", "--bombs",
                                             "--demo-siege", "--demo-mend", "--demo-capture", "--hull-level",
                                             "--as-besieger", "--until-taken", "--wreck", "--scuttle", "--scuttle-mid-shot",
                                             "--ask-scuttle", "--anim", "--anim-step", "--anim-ticks",
                                             "--anim-split", "--perf-play", "--sound-live"};
// The measured play run's own options.
constexpr std::string_view PERF_PLAY_ONLY[] = {"--leave-out", "--gpu-burst", "--perf-nukes"};

// The options of the playtest's scripted human, read by no other run.
constexpr std::string_view PLAYTEST_ONLY[] = {"--fronts", "--cautious", "--playtest-policy"};
// The headless match's own options, which the playtest's runs do not read.
constexpr std::string_view HEADLESS_ONLY[] = {"--report-every", "--dev-report",  "--sweep-log",     "--replay",
                                              "--record-replay", "--strategy",   "--advised-human", "--prof",
                                              "--perf-every",    "--perf-limit-ms", "--perf-limit-mb",
                                              "--perf-limit-growth-mb"};

// The front page a capture draws, as the capture reads `--capture-front` (any
// case): title 0, online 2, settings 3, single (or singleplayer) 1;
// Singleplayer with `--capture-lobby` alone; none without either.
std::optional<u8> capture_front_code(const Options& o) {
  if (!o.capture_front) return o.capture_lobby ? std::optional<u8>(1) : std::nullopt;
  if (ascii_iequals(*o.capture_front, "title")) return 0;
  if (ascii_iequals(*o.capture_front, "online")) return 2;
  if (ascii_iequals(*o.capture_front, "settings")) return 3;
  return 1;
}

// A front-end option given with a page it does nothing on, and why.
std::optional<std::string> off_page_option(const Options& o) {
  const std::optional<u8> page = capture_front_code(o);
  if (!page) return std::nullopt;
  if (*page != 2 && o.was_named("--net-advanced"))
    return "--net-advanced goes with --capture-front online: it opens the Multiplayer page's Advanced fold";
  if (*page != 2 && o.was_named("--net-config") && !o.net_form)
    return "--net-config goes with --capture-front online in a capture: it fills the Multiplayer page's form";
  if (*page != 0 && o.was_named("--farewell"))
    return "--farewell goes with --capture-front title: it plays the title page's Quit farewell";
  if (*page == 0 || *page == 3)
    for (const std::string_view name :
         {"--lobby-set", "--lobby-tap", "--lobby-live", "--lobby-section", "--lobby-popover", "--lobby-advanced"})
      if (o.was_named(name))
        return fmt::format("{} goes with --capture-front single or online: it stages the match panel", name);
  return std::nullopt;
}

// The first row with `mark` that the command line gives.
const OptionRow* first_given(const Options& o, u8 mark) {
  for (const auto& row : OPTION_ROWS)
    if ((row.marks & mark) != 0 && row.given(o)) return &row;
  return nullptr;
}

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

Result<void> check_update_options(const Options& o, const std::optional<std::string>& env_address) {
  if (!o.capture || o.headless) return {};
  // The previews of the Updates sheet and the vote card are the front end's.
  if (o.capture_screen) {
    const std::string word = ascii_lower(*o.capture_screen);
    if ((word == "updates" || word == "updates-confetti") && !o.capture_front && !o.capture_lobby)
      return fail(fmt::format("--capture-screen {} goes with --capture-front: the Updates sheet opens over the front "
                              "end's pages",
                              *o.capture_screen));
    if (word.starts_with("poll") && !(o.capture_front && ascii_iequals(*o.capture_front, "title")))
      return fail(fmt::format("--capture-screen {} goes with --capture-front title: the vote card is on the title page",
                              *o.capture_screen));
    if (word == "board" && !(o.capture_front && ascii_iequals(*o.capture_front, "title")))
      return fail(fmt::format("--capture-screen {} goes with --capture-front title: the leaderboard is on the title page",
                              *o.capture_screen));
  }
  // The aids draw what the check found; a blank address makes no check.
  static constexpr std::string_view AIDS[] = {"--update-state", "--update-as-android", "--press-update-now"};
  const auto aid = std::ranges::find_if(AIDS, [&](std::string_view name) { return o.was_named(name); });
  if ((o.was_named("--update-url") || aid != std::end(AIDS)) && !o.capture_front && !o.capture_lobby)
    return fail(fmt::format("{} goes with --capture-front in a capture: the update check is made for the front end's "
                            "pages",
                            o.was_named("--update-url") ? std::string_view("--update-url") : *aid));
  if (aid != std::end(AIDS) && !platform::update_address(o.update_url, env_address))
    return fail(fmt::format("{} goes with --update-url (or WQ_UPDATE_URL): it stages the update check's banner", *aid));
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
    if (o.test_protocol) return fail("--test-protocol goes with --relay or --net-form");
    // --join-lobby, --create-lobby and --start-at pass: the window goes online
    // with the Multiplayer page's saved address.
    return {};
  } else {
    if (o.relay && o.net_probe) return fail("--relay and --net-probe are two different things; give one");
    if (o.token && o.token_file) return fail("give the pass with --token or with --token-file, not both");
  }

  if (!o.relay && (o.join_lobby || o.create_lobby || o.start_at))
    return fail("--join-lobby, --create-lobby and --start-at go with --relay");
  if (o.join_lobby && o.create_lobby)
    return fail("--join-lobby and --create-lobby are two different things; give one");
  // The probe says its hello with the protocol of --test-protocol too.
  if (o.test_protocol && !online && !o.net_probe) return fail("--test-protocol goes with --relay or --net-form");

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
  if (const OptionRow* changer = first_given(o, CHANGES_WORLD))
    return fail(std::string(changer->name) + " changes the world directly; online the world is ticked by the relay's turns alone");
  if (o.test_desync_at && (!o.relay || !o.headless)) return fail("--test-desync-at goes with --headless --relay");
  return {};
}

namespace {

// The run modes of the table below: a row is refused by the runs it names.
constexpr u8 NO_WINDOW = 1;       // --headless or --netbot, offline or online
constexpr u8 HEADLESS_MATCH = 2;  // the headless match offline (online a seat has a player's name)

// The options of the window that a run without one would take and leave
// unread, each with why; in the order their refusals are looked for.
struct WindowOption {
  std::string_view option;
  u8 refused_by;
  std::string_view why;
};
constexpr WindowOption WINDOW_OPTIONS[] = {
    {"--spawn-seconds", NO_WINDOW,
     "--spawn-seconds is for a match in the window: a headless run's spawn phase is its own (3 ticks offline, the "
     "lobby's online)"},
    {"--window-shot", NO_WINDOW, "--window-shot saves a frame of the window; a headless run has none"},
    {"--size", NO_WINDOW, "--size is the size of the window or a capture; a headless run draws nothing"},
    {"--name", HEADLESS_MATCH,
     "--name names the player of the window's match (or online, with --relay); a headless match has no player of "
     "that name"},
    {"--windowed", NO_WINDOW, "--windowed is for the window; a headless run opens none"},
    {"--quick", NO_WINDOW, "--quick skips the window's lobby; a headless run has none"},
    {"--spectate", NO_WINDOW,
     "--spectate watches the window's match without a seat; a headless match seats nobody unless --advised-human, "
     "--vs-ai or --team-of asks for it"},
    {"--touch", NO_WINDOW, "--touch is for the window's interface; a headless run has none"},
    {"--phone", NO_WINDOW, "--phone is for the window's interface; a headless run has none"},
    {"--ui-size", NO_WINDOW, "--ui-size is for the window's interface; a headless run has none"},
    {"--game-keyboard", NO_WINDOW, "--game-keyboard is for the window's interface; a headless run has none"},
    {"--touch-demo", NO_WINDOW, "--touch-demo drives the window's interface; a headless run has none"},
    {"--touch-match", NO_WINDOW, "--touch-match drives the window's interface; a headless run has none"},
    {"--type-demo", NO_WINDOW, "--type-demo drives the window's interface; a headless run has none"},
    {"--pages-demo", NO_WINDOW, "--pages-demo drives the window's interface; a headless run has none"},
    {"--chat-demo", NO_WINDOW, "--chat-demo drives the window's interface; a headless run has none"},
    {"--screens-demo", NO_WINDOW, "--screens-demo drives the window's interface; a headless run has none"},
    {"--away-demo", NO_WINDOW, "--away-demo drives the window's interface; a headless run has none"},
    {"--machine", NO_WINDOW, "--machine chooses the window's graphics; a headless run draws nothing"},
    {"--quality", NO_WINDOW, "--quality chooses the window's graphics; a headless run draws nothing"},
    {"--fps", NO_WINDOW, "--fps caps the window's frames; a headless run draws nothing"},
    {"--thermal-script", NO_WINDOW, "--thermal-script heats the window's graphics; a headless run draws nothing"},
    {"--backdrop", NO_WINDOW, "--backdrop is the window's menu backdrop; a headless run shows no menu"},
    {"--mute", NO_WINDOW, "--mute is for the window's sound; a headless run plays none"},
    {"--sound-log", NO_WINDOW, "--sound-log traces the window's sound; a headless run plays none"},
    {"--update-url", NO_WINDOW, "--update-url is where the window looks for updates; a headless run looks for none"},
    {"--net-script", NO_WINDOW,
     "--net-script is for the window: a headless online player always plays its seat by its own script or the "
     "nation AI"},
    {"--net-guard", NO_WINDOW,
     "--net-guard guards the window's online session; the headless online player steps its match by turns alone"},
    {"--no-fast-catch-up", NO_WINDOW,
     "--no-fast-catch-up is for the window's online match; a headless run draws nothing while it catches up"},
    {"--catch-up-slice", NO_WINDOW,
     "--catch-up-slice is for the window's online match; a headless run draws nothing while it catches up"},
    {"--music-file", NO_WINDOW, "--music-file is the window's own music; a headless run plays none"},
    {"--backdrop-scene", NO_WINDOW, "--backdrop-scene is the window's menu backdrop; a headless run shows no menu"},
    {"--backdrop-seed", NO_WINDOW, "--backdrop-seed is the window's menu backdrop; a headless run shows no menu"},
    {"--render-scale", NO_WINDOW, "--render-scale chooses the window's graphics; a headless run draws nothing"},
    {"--exit-after-frames", NO_WINDOW,
     "--exit-after-frames closes the window after its frames; a headless run ends with --ticks"},
    {"--ground-detail", NO_WINDOW, "--ground-detail chooses the window's graphics; a headless run draws nothing"},
    {"--blit", NO_WINDOW, "--blit chooses the window's graphics; a headless run draws nothing"},
    {"--window-shot-frame", NO_WINDOW, "--window-shot-frame saves a frame of the window; a headless run has none"},
    {"--hud-every-frame", NO_WINDOW, "--hud-every-frame is for the window's interface; a headless run has none"},
    {"--net-config", NO_WINDOW,
     "--net-config keeps the window's Multiplayer page in a file; a headless run shows no page"},
};

// The window's own options that a capture (offline or online) would take and
// leave unread, each with why.
constexpr std::pair<std::string_view, std::string_view> CAPTURE_UNREAD[] = {
    {"--quick", "--quick skips the window's lobby; a capture has none"},
    {"--windowed", "--windowed is for the window; a capture opens none"},
    {"--mute", "--mute is for the window's sound; a capture plays none"},
    {"--hud-every-frame", "--hud-every-frame is for the window's frames; a capture draws its interface once"},
    {"--no-fast-catch-up", "--no-fast-catch-up is for the window's online match; a capture draws its own frames"},
    {"--catch-up-slice", "--catch-up-slice is for the window's online match; a capture draws its own frames"},
    {"--exit-after-frames", "--exit-after-frames closes the window after its frames; a capture ends with its picture"},
    {"--window-shot", "--window-shot saves a frame of the window; a capture writes its own picture (--capture)"},
    {"--window-shot-frame", "--window-shot-frame saves a frame of the window; a capture writes its own picture"},
};

}  // namespace

Result<void> check_unread_options(const Options& o) {
  // The headless match offline; online, --headless (or --netbot) plays a seat of a relay's match.
  const bool headless_match = o.headless && !o.relay;
  const bool no_window = o.headless || o.netbot;
  const u8 run = static_cast<u8>((no_window ? NO_WINDOW : 0) | (headless_match ? HEADLESS_MATCH : 0));
  if (headless_match && o.capture) return fail("--capture draws the window's game offscreen; drop --headless");
  for (const WindowOption& row : WINDOW_OPTIONS) {
    // --size counts when given by itself, not as the size --phone sets.
    const bool given = row.option == "--size" ? o.size_given : o.was_named(row.option);
    if (given && (row.refused_by & run) != 0) return fail(std::string(row.why));
  }
  // The window's demos drive its live interface frame after frame; a capture
  // draws one frame and would leave them unread.
  if (o.capture)
    for (const std::string_view name : {"--touch-demo", "--touch-match", "--type-demo", "--pages-demo", "--chat-demo",
                                        "--screens-demo", "--away-demo"})
      if (o.was_named(name))
        return fail(fmt::format("{} drives the window's interface frame after frame; a capture draws one frame (open "
                                "a screen with --capture-screen)",
                                name));
  if (o.capture)
    for (const auto& [name, why] : CAPTURE_UNREAD)
      if (o.was_named(name)) return fail(std::string(why));
  if (o.was_named("--window-shot-frame") && !o.window_shot)
    return fail("--window-shot-frame goes with --window-shot: it says which presented frame the shot saves");
  if (o.cutscene && o.sound_log)
    return fail("--sound-log traces the sounds of a match; the --cutscene capture draws moments of the film and plays "
                "none");
  // Only the window keeps a Multiplayer address to go online with.
  if ((o.join_lobby || o.create_lobby || o.start_at) && !o.relay && !o.net_form && !o.net_probe &&
      (o.headless || o.capture || o.playtest))
    return fail("--join-lobby, --create-lobby and --start-at go with --relay here: only the window goes online with "
                "its saved address");
  if ((o.lobby_map || o.lobby_extra) && !o.create_lobby)
    return fail("--lobby-map and --lobby-extra go with --create-lobby: they set the match of the lobby it opens");
  return {};
}

Result<void> check_available_options(const Options& o) {
  if (!o.capture)
    for (const std::string_view name : CAPTURE_ONLY)
      if (o.was_named(name)) return fail(fmt::format("{} goes with --capture: it stages the offscreen capture", name));
  if (o.capture_front) {
    static constexpr std::string_view PAGES[] = {"title", "single", "singleplayer", "online", "settings", "campaign"};
    if (std::ranges::none_of(PAGES, [&](std::string_view p) { return ascii_iequals(*o.capture_front, p); }))
      return fail(fmt::format("--capture-front: no page \"{}\" (title, single, online or settings)", *o.capture_front));
  }
  if (o.capture_screen && !capture_screen_word(*o.capture_screen))
    return fail(fmt::format("--capture-screen: no screen \"{}\" (the words are listed in --help)", *o.capture_screen));
  // A help page is named by one of its topics, in either layout.
  if (o.capture_screen && ascii_lower(*o.capture_screen).starts_with("help:")) {
    const std::string_view topic = std::string_view(*o.capture_screen).substr(5);
    if (hud::topic_for_name(topic, false) == hud::HELP_INDEX && hud::topic_for_name(topic, true) == hud::HELP_INDEX)
      return fail(fmt::format("--capture-screen {}: How to play has no topic \"{}\" (help alone opens its index)",
                              *o.capture_screen, topic));
  }
  // The pictures are PNG files, named so.
  const auto png = [](const fs::path& p) { return ascii_iequals(p.extension().string(), ".png"); };
  if (o.capture && !png(*o.capture))
    return fail(fmt::format("{} writes a PNG picture: give it a name that ends in .png, not {}",
                            o.capture_screen == "portraits" ? "--portrait-sheet" : "--capture",
                            cli::shown_value(o.capture->string())));
  if (o.window_shot && !png(*o.window_shot))
    return fail(fmt::format("--window-shot writes a PNG picture: give it a name that ends in .png, not {}",
                            cli::shown_value(o.window_shot->string())));
  if (o.was_named("--keys") && !o.capture)
    return fail("--keys goes with --capture: it presses its keys on a menu page first");
  if (o.mp_pages && !o.capture)
    return fail("--mp-pages goes with --capture and --relay: it draws the Multiplayer pages offscreen");
  // The match panel's script, the Multiplayer form's fold and the farewell are
  // staged on a front-end page.
  if (o.capture && !o.capture_front && !o.capture_lobby)
    for (const std::string_view name : {"--lobby-set", "--lobby-tap", "--lobby-live", "--net-advanced", "--farewell"})
      if (o.was_named(name))
        return fail(fmt::format("{} goes with --capture-front or --capture-lobby: it stages a front-end page", name));
  if (o.capture)
    if (const std::optional<std::string> off_page = off_page_option(o)) return fail(*off_page);
  if (o.capture && !o.capture_front && !o.capture_lobby && !o.net_pages && !o.mp_pages)
    for (const std::string_view name : {"--lobby-section", "--lobby-popover", "--lobby-advanced"})
      if (o.was_named(name))
        return fail(fmt::format("{} goes with --capture-front, --capture-lobby, --mp-pages or --net-pages: it opens "
                                "the match panel's page",
                                name));
  if (!o.perf_play)
    for (const std::string_view name : PERF_PLAY_ONLY)
      if (o.was_named(name)) return fail(fmt::format("{} goes with --perf-play: it shapes the measured play run", name));
  // A capture plays its undrawn start only in the measured play run.
  if (o.capture && !o.perf_play && o.was_named("--perf-from"))
    return fail("--perf-from goes with --perf-play: it shapes the measured play run");
  // Each steers one scene and nothing else.
  if (o.demo_laser_far && !o.demo_laser)
    return fail("--demo-laser-far goes with --demo-laser: it backs the laser's craft up past the lens");
  if (o.air_focus_far && !o.demo_air_focus)
    return fail("--air-focus-far goes with --demo-air-focus: it moves the focus to the farthest front no airport reaches");
  if (o.frame_run && !o.demo_fortress)
    return fail("--frame-run goes with --demo-fortress: it frames the run of the Wanderburg's beam");
  if (o.from_charge && !o.demo_fortress && !o.first_shot)
    return fail("--from-charge goes with --demo-fortress or --first-shot: it stops when the gun starts charging");
  if (o.route && !o.demo_fortress)
    return fail("--route goes with --demo-fortress: it marches the staged Wanderburg to that tile");
  if (o.was_named("--route-lead") && !o.route)
    return fail("--route-lead goes with --route: it stops the march that many steps before it arrives");
  if (o.bombs != 0 && !o.route) return fail("--bombs goes with --route: a neighbour bombs the marching hull");
  if (o.as_victim && !(o.demo_fortress || o.demo_spearhead || o.demo_breach || o.demo_item))
    return fail(
        "--as-victim goes with --demo-fortress, --demo-spearhead, --demo-breach or --demo-item: it shows the scene "
        "through the eyes of the realm struck");
  if (o.guns_cold && !(o.demo_approach || o.demo_spearhead || o.demo_breach || o.demo_landing))
    return fail(
        "--guns-cold goes with --demo-approach, --demo-spearhead, --demo-breach or --demo-landing: it leaves the "
        "hull's guns cold");
  if (o.unaided && !o.demo_breach)
    return fail("--unaided goes with --demo-breach: the staged Wanderburg's gun chooses for itself");
  if (!o.hud_log && !o.capture && o.was_named("--hud-seat"))
    return fail("--hud-seat goes with --hud-log: it names the seat whose interface is logged");
  if (!o.hud_log && (o.was_named("--hud-at") || o.was_named("--hud-script")))
    return fail("--hud-at and --hud-script go with --hud-log: they press the logged seat's inputs");
  if (!o.playtest)
    for (const std::string_view name : PLAYTEST_ONLY)
      if (o.was_named(name)) return fail(fmt::format("{} goes with --playtest: it sets how the scripted human plays", name));
  if (o.playtest)
    for (const std::string_view name : HEADLESS_ONLY)
      if (o.was_named(name)) return fail(fmt::format("{} goes with --headless: the playtest does not read it", name));
  return {};
}

}  // namespace wq::app
