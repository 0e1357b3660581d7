// The one help text: every option with its value syntax and meaning.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "wq_app/cli/parser.h"
#include "wq_base/numfmt.h"

namespace wq::app {
namespace {

struct Entry {
  std::string_view syntax;
  std::string_view text;
};

// The description starts in column 24; lines are wrapped before column 101.
constexpr usize TEXT_COLUMN = 23;  // characters before the description
constexpr usize WIDTH = 100;

void append_entry(std::string& out, const Entry& e) {
  std::string line = "  ";
  line += e.syntax;
  usize column = line.size();
  out += line;
  // The description follows after two spaces when the syntax reaches its
  // column, else it starts there.
  if (column < TEXT_COLUMN) {
    out.append(TEXT_COLUMN - column, ' ');
    column = TEXT_COLUMN;
  } else {
    out += "  ";
    column += 2;
  }
  std::string_view text = e.text;
  bool first_word = true;
  while (!text.empty()) {
    usize space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (!first_word) {
      if (column + 1 + word.size() > WIDTH) {
        out += '\n';
        out.append(TEXT_COLUMN, ' ');
        column = TEXT_COLUMN;
      } else {
        out += ' ';
        ++column;
      }
    } else if (column > TEXT_COLUMN && column + word.size() > WIDTH) {
      out += '\n';
      out.append(TEXT_COLUMN, ' ');
      column = TEXT_COLUMN;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  out += '\n';
}

// Every option but the online ones, by family.
constexpr Entry MAIN[] = {
    // match set-up
    {"--map NAME", "the map folder under the maps folder: world, europe, britannia, blacksea, switzerland, "
                   "switzerlandneighbours, greece, yugoslavia, usa or egypt (default world)"},
    {"--res full|4x|16x", "the map's grid resolution (default full)"},
    {"--bots N", "number of bots (tribes) (default 30)"},
    {"--nations N", "number of named AI nations; 999 (the default) means every nation of the map"},
    {"--no-nations", "no named nations"},
    {"--seed N", "the match seed (default 1)"},
    {"--difficulty easy|medium|hard|impossible", "the bots' and nations' difficulty (default medium)"},
    {"--name NAME", "the human player's name (default You)"},
    {"--quick", "skip the lobby and start the match at once"},
    {"--spectate", "no human player; the AIs play and you watch"},
    {"--spawn-seconds N", "length of the spawn phase in seconds (default 10)"},
    {"--infinite-gold", "sandbox gold"},
    {"--instant-research", "every research project costs nothing and finishes at once, for every realm"},
    {"--match-minutes N", "the match clock: the largest realm wins after N minutes; 0 for no clock (by default 30 on "
                          "the world map with all its nations, none elsewhere or headless)"},
    {"--hegemony", "the hegemony clock: holding 25% of the bar and twice the next realm's land for 5 minutes wins"},
    {"--mode NAME", "the mode: classic, doomsday, whiteout, flag, tour or neighbours (default classic); a mode plays "
                    "its own clock (--match-minutes moves it), never the hegemony clock"},
    {"--arrival MIN", "neighbours mode: the minute at which the Outside Threat arrives, 5, 10, 15 or 20 (default 15); "
                      "the bell rings 10 minutes later; on the world map the later waves follow at their gaps"},
    {"--arrival-secs N", "neighbours mode: the arrival at second N instead (development runs and captures)"},
    {"--invasion-gap-secs N", "neighbours mode on the world map: seconds between the successive waves instead of 5 "
                              "minutes"},
    {"--strength scaled|brutal", "neighbours mode: the invaders' strength rule (default scaled); the figures are at "
                                 "the end of this text"},
    {"--peace-on-arrival", "neighbours mode: when the invaders arrive, every realm inside is allied for 5 minutes"},
    {"--teams N", "a team match of 2, 3 or 4 teams; 0 (the default) is free for all; a team wins at 75% of the land"},
    {"--team-of A,B,..", "with --teams: each human seat's team in seat order (0 is the first team); headless runs add "
                         "one idle seat per entry"},
    {"--ai-teams joins|own", "with --team-of: the nations join the smaller teams first (joins, the default), or play "
                             "on no team (own)"},
    {"--vs-ai", "humans against the AI: every human on one side against every nation, in waves (Classic and "
                "Outside Threat only, not with teams)"},
    {"--advised-human", "one human seat played by the nation AI's advice on a nation's cadence (a scripted human, for "
                        "a census); with a capture, the seat is named by --name"},
    {"--starts flag|whiteout", "stage that mode's fixed start points in a match of the other options (points from the "
                               "map's mode data or from --starts-file)"},
    {"--starts-file FILE", "a file of the mode data's shape, read instead of the map's own for fixed starts and zones"},
    {"--cultures on|off", "cultures: every nation is dealt one and the player may take one (default off)"},
    {"--culture NAME", "with cultures on: the human seat's culture: Egypt, Poland, Switzerland, Greece, USA or North "
                       "Korea"},
    {"--culture-for NATION=NAME", "with cultures on: that nation takes that culture (or none) instead of the one it is "
                                  "dealt; NATION * means every nation; repeatable"},
    {"--strategy NAME=POLICY,..", "headless harness: named seats play a bot policy: air, air-no-focus, air-peace, "
                                  "land, nukes, sea, economy, sam-heavy, breach, shield or blockade; repeatable"},
    {"--early-grace", "the first match's start grace, by difficulty: nations and the player at peace, tribes fair "
                      "game"},
    {"--disable NAME", "switch a structure, the Wanderburg or the Warship off for the match; repeatable"},
    {"--replay FILE", "play FILE back instead of a fresh match, with its own map, seed and settings"},
    {"--campaign [ID]", "open the window on the campaign page; with ID, play that chapter (this build has none)"},
    {"--portrait-sheet FILE", "capture the story's cast, every speaker in every mood, to FILE (with --size, --phone)"},
    {"--story-demo KEY", "with --capture --hud: draw the story's sample KEY (intertitle, paper, poster, election, "
                         "still, medal, won, pause, line, tip, call, chip or all) over the match"},
    {"--cutscene bunker", "with --capture and --cutscene-at: draw moments of the campaign's closing film"},
    {"--cutscene-at T,T..", "the film's moments to capture: scene seconds (from -6), credits, post or fine"},
    {"--record-replay FILE", "record every tick's orders, the seed and the settings to FILE"},
    {"--no-replay", "a played match writes no replay file of its own"},
    // window, graphics and device
    {"--size WxH", "window or capture size; a window of this size, not full screen (default 1600x900). The layout "
                    "is landscape: without --touch an upright size (720x1480) is laid out turned (1480x720)"},
    {"--windowed", "start in a window, not full screen"},
    {"--quality auto|low|high", "graphics quality: auto is High on a discrete GPU and drops to Low when the game "
                                "stutters"},
    {"--aa on|off", "captures: anti-aliasing on or off (by default on for High, off for Low)"},
    {"--real-colours on|off", "captures: the realistic look (true-colour satellite colours on every map), on or off"},
    {"--real-look on|off", "captures and front-end captures: the shown map's own realistic look, over --real-colours, "
                           "as the player's choice for that map would be"},
    {"--render-scale S", "draw the map at S (0.4 to 1) of the screen's size and draw it up to full size, the "
                         "interface at full size (default 1, 0.7 on a phone); for this run only"},
    {"--ground-detail D", "how closely the map's hills follow its heights: full, high, medium, low or coarse "
                          "(default full; medium on a phone, coarse on a budget phone)"},
    {"--ground-shading G", "how much the map's ground costs a pixel: full, mobile or budget (default full; mobile on a "
                           "phone)"},
    {"--machine M", "the kind of machine the presets and Settings are for: pc, laptop, mobile or budget (by default "
                    "chosen from the GPU and the memory)"},
    {"--ui-size S", "the interface size on touch for this run: small, normal or large; Settings keeps the saved one"},
    {"--thermal-script S", "the phone's heat over time, SECOND:STATUS[:HEADROOM] words (status 0 none, 1 light, "
                           "2 moderate, 3 severe), for the heat governor of a window run"},
    {"--fps N", "cap the frame rate (0 uncapped, the default; 60 on Android when not given); the simulation is "
                "unaffected"},
    {"--blit one-tap|catmull-rom", "how the map is drawn up below scale 1 (default catmull-rom; one-tap on a budget "
                                   "phone)"},
    {"--full-surface", "on a budget phone, the window's surface at the screen's own size and the map's scale a share "
                       "of it (the former way)"},
    {"--no-spread", "run a tick's view, sound and interface in the frame its rules run in (the former way)"},
    {"--no-packed-uploads", "on a phone, send the map's changed owner and flag rectangles one write each (the former "
                            "way)"},
    {"--hud-every-frame", "on a budget phone, run the interface every frame (the former way)"},
    {"--no-fast-catch-up", "on a phone-class machine (--machine mobile or budget, or a phone's graphics), catch up "
                           "online with the match drawn (the former way)"},
    {"--catch-up-slice MS", "on a phone-class machine (--machine mobile or budget) catching up fast, MS milliseconds "
                            "of turns between two light frames"},
    {"--touch", "the touch interface on a PC: the left mouse button is a finger; the right button or Z held gives two "
                "fingers mirrored about the press (moving out pinches, moving around twists)"},
    {"--phone WxH@D", "draw the game as a phone of W by H points at D pixels a point (e.g. 914x411@2.6), in a window "
                      "or a capture; brings --touch. The phone layout is landscape: an upright size (360x740) is "
                      "laid out turned (740x360)"},
    {"--game-keyboard", "type in text fields with the game's own keyboard"},
    {"--mute", "no sound at all; the key that toggles sound cannot turn it back on"},
    {"--prof", "turn the stopwatch's lanes on (the frame and tick profiles), the same as JX_PROF=1; in the window, a "
               "line a minute of play"},
    {"--cpu-little", "Android only: keep the game's own threads on the phone's slowest cores"},
    // headless runs, reports and measurements
    {"--headless", "no window: run a bot match, print timing and the state hash"},
    {"--playtest", "no window: a scripted human plays a match and the run prints measurements (6000 ticks unless "
                   "--ticks)"},
    {"--showcase", "no window: every structure at several levels and the drop plane, in High and Low quality, "
                   "into captures/ or beside --capture FILE"},
    {"--ticks N", "ticks to simulate for the headless run or before a capture (default 3000; without it a headless "
                 "match with a bell plays to the bell)"},
    {"--report-every N", "with --headless: also print the report every N ticks"},
    {"--dev-report", "with --headless: print the development tallies and audits too (air, economy, nuclear, navy, "
                     "conduct, Wanderburgs and lasers in every report; the census, the modes' checks, the space and "
                     "airlift tallies, every push and pact of the nations and the warhead price lines)"},
    {"--perf-report", "print milliseconds a tick and the process's memory every 5 minutes of game (3000 ticks) and the "
                      "peaks at the end: with --headless for the rules, with --capture for its pre-roll"},
    {"--perf-every N", "the same report, a line every N ticks"},
    {"--perf-play", "with --capture: the match as the window plays it, a frame drawn and timed after every tick, "
                    "instead of the pre-roll; the last frame is the capture"},
    {"--perf-from N", "with --perf-play: run the first N ticks unmeasured and undrawn, then measure --ticks more; with "
                      "--quick, the window's match runs its first N ticks undrawn"},
    {"--leave-out L,L", "with --perf-play: leave parts out of every frame to see what each costs: sky, ground, lines, "
                        "models, blit, hud, flags"},
    {"--gpu-burst N", "with --perf-play: at the end, the scene drawn N times back to back with nothing read back"},
    {"--perf-limit-ms X", "with a perf report: end with a non-zero exit status if any stretch's mean milliseconds a "
                          "tick is over X, or any single tick over a tick's 100 ms (X when larger)"},
    {"--perf-limit-mb N", "with a perf report: end with a non-zero exit status if committed memory is over N MB at any "
                          "stretch"},
    {"--perf-limit-growth-mb N", "with a perf report: end with a non-zero exit status if committed memory grows by "
                                 "more than N MB after the first stretch"},
    {"--sweep-log FILE", "with --headless: write every laser sweep (its start, its toll each tick, its end)"},
    {"--hash-log FILE", "with --headless or --playtest, in the window's matches, or online with --relay: write one "
                        "line per tick with the tick and the state hash, to compare machines"},
    {"--hud-log FILE", "with --playtest or --headless: run the interface for one seat with no window and log what it "
                       "shows"},
    {"--hud-seat N", "the seat for --hud-log (default the scripted human, or realm 1 headless) and for a capture's "
                     "--hud-as-player (default realm 1)"},
    {"--hud-at 'TICK IN'", "a scripted input for that seat at a tick: X (call off the newest push), ring (open the "
                           "right-click ring on enemy ground and close it), or ring WEDGE"},
    {"--hud-script FILE", "the same inputs, one a line (# starts a comment)"},
    {"--fronts N", "with --playtest: the scripted human keeps pushes on N neighbours at once (default 1)"},
    {"--playtest-policy P", "with --playtest: an extra policy for the scripted human (ask-allies, defend, defend-ask)"},
    {"--cautious", "with --playtest: a cautious first-timer instead of the invader"},
    {"--sound-board DIR", "write the interface's sounds (every take, plays through the picker, the old sounds, "
                          "sequences) and the music to DIR as WAV files, with board.txt and index.html giving their "
                          "numbers and checks; no window and no sound device; exit status 2 when a check fails"},
    {"--music-file PATH", "the file the campaign's last scene plays, instead of music/bunker.wav, .ogg or .mp3 in the "
                          "music folder (on Windows %APPDATA%\\Velmora\\music)"},
    {"--sound-log FILE", "write every sound that would play, muted or not (window and capture runs)"},
    // captures and front-end pages
    {"--capture FILE.png", "render one frame offscreen after --ticks ticks and end (brings --quick)"},
    {"--lobby", "with --capture: shoot the lobby screen"},
    {"--capture-lobby", "with --capture: draw the front end (Singleplayer) instead of the in-match interface"},
    {"--capture-front F", "with --capture: draw this front-end page instead: title, single (or singleplayer), online "
                          "or settings"},
    {"--lobby-advanced", "with --capture-lobby or --capture-front single: show the match panel's Advanced entry"},
    {"--lobby-section S", "the match panel's tab: match, mode, map, opponents (or players), rules, settings or "
                          "advanced"},
    {"--lobby-popover P", "with --capture-front single: open the match panel's popover (how)"},
    {"--lobby-set NAME", "with --capture-front single: set a row of the match panel (ffa, teams2, teams3, teams4, "
                         "vs-ai, hegemony, off, a team colour, ai-joins, ai-own, arrival5..arrival20, scaled, brutal, a "
                         "difficulty, cultures, deal3); repeatable"},
    {"--lobby-tap NAME", "with --capture-front single: tap a greyed choice and show its line, or a banner of the mode "
                         "strip; repeatable, in order"},
    {"--lobby-live NAME", "with --capture-front single: play this banner (doomsday, whiteout or flag) as live; "
                          "repeatable"},
    {"--page-scroll PX", "with --capture-front: draw the page's body scrolled down PX points"},
    {"--hover X,Y", "with --capture --hud: place the cursor at these pixels"},
    {"--hover-tile X,Y", "with --capture --hud: place the cursor over this map tile, after any staging"},
    {"--keys K,K,..", "with --capture on a menu page: press these keys first, one a pass: tab, shift+tab, left, "
                      "right, up, down, enter, space, esc"},
    {"--capture-screen S", "with --capture --hud: open a screen: orbit, research, realms, help, settings, menu, "
                           "updates, updates-confetti, poll, poll-voted, poll-celebrate, poll-closed, poll-offline, "
                           "modes, help:ROW, help:TOPIC, mode, emblems, clocks, clocks-bell, flag-late, catching-up, "
                           "culture-online or menu-online"},
    {"--touch-state S,S", "with --capture --touch: stage touch states: share, lock, ships, sea, open, enemy, board, "
                          "build, arms, realm, card, fold, held, hidden, row, flash, refusal, hint, quick"},
    {"--sound-live", "with --capture or --capture-front: Settings' sound rows drawn as with an output device"},
    {"--capture-bar", "with --capture: the message bar with a bomb launched at the player and a defeated nation's "
                      "gold, and its research chip with a project learning and two queued"},
    // demo stagings
    {"--picks-demo STATE", "stage a state of the picks and the airlift (with --hud --hud-as-player): card, "
                           "airlift-incoming, airhead-flight, drop-parked, drop-climb, drop-cruise, drop-sam, "
                           "drop-sheet, pyramid-enemy, harbour-ring, warning-shot, warning-shot-far"},
    {"--nuke-trace K", "fly a bomb from a silo west of the framed spot onto it, logging each frame to a trace file: "
                       "atom, mirv, atom-sam, atom-sam-miss, hydrogen-sam or mirv-sam"},
    {"--demo-nuked K", "a hostile realm's bomb launched at the player's land nearest the framed spot, run to "
                       "mid-flight: atom, hydrogen or mirv, with -jump to take the camera to the silo"},
    {"--demo-beam-sender S", "with --capture --hud-as-player: the player's own propaganda beam: aim, count or jam"},
    {"--demo-item NAME", "with --capture --hud-as-player --cultures on --culture NAME: stage a culture item's use: "
                         "rations, great-raid, reduit, trojan-horse[-open], freedom-delivery[-strike] or doomsday, "
                         "-aim to aim it only (horse-inland-aim: a refused aim)"},
    {"--demo-unique NAME", "with the same options: a culture unique at work: gotthard, siege, camp, cavalry, leader, "
                           "bunker, mourning, sister, mourned, sister-seen, fallen"},
    {"--demo-hand STATE", "with the same options: the hand of culture cards as cards, hover or hover:N, drag, burst, "
                          "empty or deal"},
    {"--demo-last-stand S", "with --capture --hud-as-player: the player's realm overrun with its Last Stand used, "
                            "paying or paid"},
    {"--route X,Y", "with --demo-fortress: send the hull to tile X,Y and capture it two seconds before it arrives"},
    {"--route-lead N", "with --route: capture it N steps before it arrives instead of 10"},
    {"--bombs N", "with --route: a neighbour drops N (up to 2) atom bombs on the marching hull"},
    {"--hull-level N", "with --demo-siege, --demo-mend or --demo-capture: the staged hull at level N (1 to 3)"},
    {"--scuttle-mid-shot N", "the scuttle lit N ticks into the hull's own shot (brings --scuttle)"},
    {"--demo-crash", "two jets shot down over the framed spot"},
    {"--demo-sam-plane", "a hostile cargo plane over the framed realm's SAM, its missile on the way"},
    {"--demo-dogfight", "two hostile flights fighting over the framed spot"},
    {"--demo-strafe", "a flight strafing the nearest front"},
    {"--demo-nuke", "an atom bomb detonated on the framed spot, to see the scar and fallout"},
    {"--demo-nuke-hold", "a bomb standing on its silo at the framed spot in mid launch hold"},
    {"--demo-aim", "with --capture-mode atom, hydrogen or mirv: make the aim a working one"},
    {"--perf-nukes", "with --perf-play: every six seconds a salvo around the camera"},
    {"--demo-mirv", "a MIRV split 300 tiles west of the framed spot, aimed at it, and 1.2 s of its rain"},
    {"--demo-convoy", "a warhead convoy driven across the framed spot"},
    {"--demo-launch", "a launch pad at the framed spot lighting a rocket"},
    {"--demo-laser", "the framed spot burnt by an orbital laser"},
    {"--demo-laser-far", "with --demo-laser: the craft backed up well past the lens staying in frame"},
    {"--demo-warn", "a laser run told over the framed spot, seen by its victim"},
    {"--demo-beam", "the propaganda beam brought down on the player, face and all"},
    {"--demo-beam-warm", "a propaganda beam tuning in to the framed realm, seen by its victim"},
    {"--demo-fortress", "a Wanderburg at the framed spot, a neighbour attacking it, its gun firing"},
    {"--demo-standing-orders", "the framed realm given one of every automatic system"},
    {"--demo-air-focus", "a war on three fronts with one airport and air focus on the nearest front"},
    {"--air-focus-far", "with --demo-air-focus: focus the farthest front instead"},
    {"--demo-research", "with --hud-as-player: a laboratory, four projects known, one under way, one queued"},
    {"--as-victim", "with --demo-fortress --hud-as-player: through the eyes of the realm it burns (with "
                     "--demo-spearhead or --demo-breach, of the realm pushed; with --demo-item horse, of the realm "
                     "the horse sails to)"},
    {"--frame-run", "with --demo-fortress: frame the beam's run alone"},
    {"--first-shot", "with --capture: play on past --ticks until a Wanderburg fires, and capture that shot"},
    {"--until-siege", "with --capture in capture the flag: play on until the Pass has been under siege for 6 s"},
    {"--from-charge", "with --demo-fortress or --first-shot: stop when the gun starts its 3 s charge"},
    {"--demo-siege", "a Wanderburg at 30% plating worn down by a neighbour's assault until its owner is warned"},
    {"--as-besieger", "with --demo-siege --hud-as-player: through the eyes of the realm pressing it"},
    {"--until-taken", "with --demo-siege: play on until the hull falls and is taken"},
    {"--demo-mend", "a Wanderburg at 30% plating by one of the framed realm's cities, mending"},
    {"--demo-limp", "a warship under its retreat health turning for its nearest port"},
    {"--demo-sink", "a warship one shell from sinking, held on the tick it goes down"},
    {"--demo-yard", "the framed realm buys a Wanderburg and plays on to 2 s before it is up"},
    {"--demo-approach", "a Wanderburg marched to a neighbour's border at war"},
    {"--guns-cold", "the hull's guns left cold (with --demo-approach; for the whole strip with --demo-spearhead or "
                    "--demo-landing; after the shot with --demo-breach)"},
    {"--demo-spearhead", "a held Wanderburg whose owner pushes into a neighbour, the front bulging in its disc"},
    {"--demo-wb-tags", "a spearhead order played on to a pace, then the pusher beamed too (the war board's tags)"},
    {"--demo-breach", "a Wanderburg 40 tiles back from a neighbour's post line, its gun firing on the push"},
    {"--unaided", "with --demo-breach: no aim order; the hull's gun chooses for itself"},
    {"--demo-landing", "a Wanderburg landed by boat on a rival's shore across the sea"},
    {"--demo-capture", "the siege of --demo-siege played on until the hull is half a second from being taken"},
    {"--wreck", "with --demo-capture: the taker already has a hull, so the prize is wrecked"},
    {"--scuttle", "with --demo-siege or --demo-capture: its owner scuttles it"},
    {"--ask-scuttle", "with --demo-siege --hud-as-player: the card asking to confirm a scuttle"},
    // menu backdrop, update aids and window demos
    {"--backdrop M", "the menus' backdrop, a staged mock battle behind the title: live (the default), calm, still or "
                     "off"},
    {"--backdrop-scene S", "its scene: gulf (the Gulf of Corinth) or irish (the Irish Sea)"},
    {"--backdrop-seed N", "its seed"},
    {"--backdrop-at S", "with --capture-front: seconds into the backdrop's scene to draw (default 24)"},
    {"--backdrop-stage B", "with --capture-front: play a beat of the scene's story so that its peak falls at "
                           "--backdrop-at: landing, sink, fighters, bomb, intercept, blast or card"},
    {"--backdrop-strip N", "with --capture-front: N frames more, evenly over --backdrop-span seconds from "
                           "--backdrop-at, into numbered pictures"},
    {"--backdrop-span S", "the span of --backdrop-strip (default 120)"},
    {"--update-url URL", "read the update check's version file at this address (WQ_UPDATE_URL does the same)"},
    {"--press-update-now", "with --capture-front title and --update-url: press the banner's Update now once the frame "
                           "is drawn"},
    {"--update-state S", "with --capture-front title or settings and --update-url: the phone's own update drawn in "
                         "that state: downloading, checking, opening, ask, failed-net or failed-hash"},
    {"--update-as-android", "the update banner and Settings as on a phone"},
    {"--exit-after-frames N", "close the window after N presented frames"},
    {"--window-shot FILE.png", "the window saves one frame that it presents, as drawn, to FILE.png"},
    {"--window-shot-frame N", "which presented frame --window-shot saves (default 120)"},
    {"--touch-demo", "in the match, scripted fingers drag, pinch, twist, tap and hold for the ring"},
    {"--touch-match", "a whole match by scripted fingers"},
    {"--type-demo", "the Multiplayer page's name field given focus and typed in"},
    {"--pages-demo", "the title, Singleplayer, its Advanced fold, Settings, the culture screen and four online pages in turn"},
    {"--chat-demo", "in the match, the chat field given focus, gg typed and sent"},
    {"--screens-demo", "in the match, Orbit and then Help opened in turn"},
    {"--away-demo S[,S..]", "Android: S seconds after the start, the game sends itself to the background, once per "
                            "element"},
    // capture camera and in-match interface
    {"--focus X,Y,DIST[,PITCH[,YAW]]", "the capture camera's target tile and distance, and optionally its pitch (86 "
                                       "is almost straight down) and its turn"},
    {"--seat X,Y", "a human seat (Player 1, 2 and so on) that picks tile X,Y on the first tick; repeatable"},
    {"--focus-city DIST", "the capture camera on the highest-level city, at that distance"},
    {"--gauges T,A", "the TROOPS and ATTACK gauges at T% and A%"},
    {"--focus-kind NAME", "with --focus-city: centre on that structure kind instead, or front, or air"},
    {"--anim N", "also write N more frames, --anim-step seconds apart, one tick each"},
    {"--anim-step S", "the spacing of --anim (default 0.15)"},
    {"--anim-ticks N", "with --anim: run N ticks per frame instead of one"},
    {"--anim-split N", "with --anim: draw N frames for each run of ticks"},
    {"--hud", "draw the interface into the capture"},
    {"--hud-as-player", "draw it as the player of the seat --hud-seat (realm 1 by default) sees it"},
    {"--research", "open the research tab over the capture"},
    {"--research-open NAME", "the Research screen with that project's sheet pinned, or now showing (now)"},
    {"--research-double NAME", "the Research screen after a double-click on that project's card"},
    {"--research-choice SPEC", "the choice moment over the Research screen: BUILDING followed by optional parts"},
    {"--research-state SPEC", "the Research screen staged: mockup, late, sandbox, reserve, start, labs or queue3, "
                              "followed by optional parts"},
    {"--orbit", "open the orbit tab over the capture"},
    {"--menu WHAT", "open the right-click menu over the capture: water, enemy, mine or front"},
    {"--select-kind NAME", "select the player's highest structure of that kind, so that its card shows"},
    {"--airport-off", "with --select-kind Airport: ground that airport's fighters first"},
    {"--airport-at-peace", "with --select-kind Airport: pick one with no front of its realm's in reach"},
    {"--culture-screen", "with --capture: shoot the culture screen"},
    {"--hover-card N", "with --culture-screen: card N hovered (0 the first, the Random card last)"},
    {"--deal3", "with --culture-screen: three cards dealt, not six"},
    {"--ghost X,Y", "with --capture --hud-as-player in a zone match: the spawn ghost on that tile"},
    {"--capture-mode M", "with --capture --hud --hover: arm something at the cursor: atom, hydrogen, mirv, aim, laser, "
                         "march, place, build:KIND, realm, warship, boat or foreign-warship"},
    {"--aim X,Y", "before the capture, aim the player's Wanderburg at tile X,Y"},
    {"--stance S", "before the capture, set its gun's stance: defend or support"},
    {"--order O", "before the capture, give it a march order: halt, home or follow"},
};

constexpr std::string_view ONLINE_PARAGRAPH =
    "Online (the relay at URL: ws://host:port/ or wss://host/). The window's own way in is Multiplayer on the\n"
    "title page, which remembers the server, the pass and the name in net.json in your config folder\n"
    "(%APPDATA%\\Velmora on Windows):\n";

constexpr Entry ONLINE[] = {
    {"--net-config FILE", "keep the Multiplayer page's server, pass and name in FILE instead of net.json"},
    {"--relay URL", "join the first open lobby on that relay for this build, or open one, at once, skipping the "
                    "Multiplayer page (the window, a headless client or a capture)"},
    {"--token PASS", "the pass, needed only on a relay with a pass list"},
    {"--token-file FILE", "read the pass from FILE instead of --token"},
    {"--join-lobby CODE", "with --relay: join the lobby with this code instead"},
    {"--lobby-password PW", "with --join-lobby: the lobby's password"},
    {"--create-lobby NAME", "with --relay: open a public lobby with this name instead"},
    {"--start-at N", "with --relay, as the lobby's host: start the match as soon as N players are in"},
    {"--netbot", "a lobby's test player: no window, plays its seat with the nation AI's decisions, reads leave or lag "
                 "KEY lines on standard input; writes no log file"},
    {"--lag germany|us|egypt", "the test player's emulated network"},
    {"--test-players L,L", "with --headless --create-lobby, as the host: add these test players (germany, us or "
                           "egypt), one per element"},
    {"--lobby-map NAME", "with --create-lobby: the map of the match the host sets"},
    {"--lobby-extra JSON", "with --create-lobby: further settings of the match the host sets, as a JSON object"},
    {"--mp-pages", "with --capture and --relay: the Multiplayer pages offscreen, against a relay on this computer"},
    {"--net-pages", "with --capture: the Multiplayer pages as a touch screen draws them, from test data"},
    {"--net-form", "with --capture and --net-config: online play entered through the front end's Multiplayer page"},
    {"--net-advanced", "with --capture-front online: the page's Advanced fold open"},
    {"--net-script", "with --relay and a window: play with the headless script, through the path that clicks take"},
    {"--net-guard", "with --relay: check every frame that nothing changed the world outside a turn"},
    {"--net-probe URL", "say hello to the relay, print its answer and its public lobbies (or its refusal) and end"},
    {"--test-desync-at N", "with --headless --relay: add a coin to the own realm after turn N, so that the relay names "
                           "a desync"},
    {"--test-protocol N", "with --relay, --net-form or --net-probe: say protocol N in the hello"},
};

// Options documented after the main text.
constexpr Entry ADDITIONS[] = {
    {"--backdrop-shot K", "with --capture-front: film the backdrop with this camera shot from --backdrop-at: "
                          "establishing, push, column or wide; --backdrop-stage also takes hit and hit-men"},
    {"--board-file FILE", "for a capture: show the leaderboard in FILE as if fetched (--board-state loading, "
                          "offline, old, empty or not-on-server); with --headless --relay on a relay on this "
                          "computer, --board-lie reports a false winner and --board-quick counts a short match"},
    {"--farewell T", "with --capture-front title: the Quit farewell T seconds in (0 to 2.3)"},
    {"--capture-screen board", "with --capture-front title: the most-wins sheet open"},
    {"--capture-screen pause-vote|pause-asked|paused|resuming", "the online pause's four states"},
    {"--test-loaded-delay SECS", "tests: a headless online client sends its loaded message SECS (0 to 60) seconds late"},
    {"--capture-screen gate-wait|gate-culture|gate-reveal", "the online start gate's three states"},
    {"--net-words", "with --headless --relay: read words from standard input as a test player does: pause ask, pause "
                    "yes, pause no, pause resume, pause answer yes|no|none"},
};

std::string strength_section() {
  return fmt::format(
      "\nOutside Threat strength:\n"
      "  scaled: at least {} times the biggest army at arrival on Medium; less on Easy, more on Hard; its land floor "
      "can require more.\n"
      "  brutal: at least its arrival row ({}M to {}M) and {} times Scaled for the {}:00 arrival option, {} times for "
      "the other options; its land floor can require more.\n",
      fmt_display(2.5), fmt_fixed(cli::brutal_strength_floor(0) / 1e6, 1), fmt_fixed(cli::brutal_strength_floor(3) / 1e6, 1),
      fmt_display(2.0), fmt_display(5.0), fmt_display(1.5));
}

}  // namespace

std::string help_text() {
  std::string out = "wq_app \xE2\x80\x94 Velmora, real-time territorial strategy, 2.5D\n\n";
  for (const auto& e : MAIN) append_entry(out, e);
  out += '\n';
  out += ONLINE_PARAGRAPH;
  for (const auto& e : ONLINE) append_entry(out, e);
  out += '\n';
  for (const auto& e : ADDITIONS) append_entry(out, e);
  out += strength_section();
  return out;
}

}  // namespace wq::app
