#include "wq_app/cli/parser.h"

#include <cstdio>

#include <sys/stat.h>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/main/windowed.h"
#include "wq_audio/music_file.h"
#include "wq_hud/windows/panel_window.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/version_texts.h"

namespace wq::app {
namespace {

using Args = std::vector<std::string>;

Result<Options> parse(const Args& args) {
  auto line = parse_arguments(args);
  if (!line) return tl::unexpected(line.error());
  if (std::holds_alternative<PrintAndExit>(*line)) return fail("printed: " + std::get<PrintAndExit>(*line).text);
  return std::get<Options>(*line);
}

Options ok(const Args& args) {
  auto r = parse(args);
  EXPECT_TRUE(r) << ::testing::PrintToString(args) << ": " << (r ? "" : r.error().message());
  return r ? *r : Options{};
}

std::string refusal(const Args& args) {
  auto r = parse(args);
  if (r) return "<accepted>";
  return r.error().message();
}

TEST(CliFrame, DefaultsWithoutArguments) {
  Options o = ok({});
  EXPECT_EQ(o.map, "world");
  EXPECT_EQ(o.name, "You");
  EXPECT_EQ(o.bots, 30u);
  EXPECT_EQ(o.nations, 999u);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.ticks, 3000u);
  EXPECT_EQ(o.size, (std::pair<u32, u32>{1600, 900}));
  EXPECT_EQ(o.difficulty, sim::Difficulty::Medium);
  EXPECT_EQ(o.mode, sim::Mode::Classic);
  EXPECT_FALSE(o.setup_given || o.headless || o.quick || o.perf_every.has_value());
  EXPECT_EQ(o.hull_level, 1u);
  EXPECT_EQ(o.window_shot_frame, 120u);
  EXPECT_EQ(o.backdrop_at, 24.0f);
}

TEST(CliFrame, ReadingArguments) {
  // An unknown option: the refusal, a line break and the whole help text.
  for (const char* unknown : {"--bots=5", "--Version", "-v", "europe"})
    EXPECT_EQ(refusal({unknown}), fmt::format("unknown option {}\n{}", unknown, help_text()));
  EXPECT_EQ(refusal({"--bots"}), "--bots needs a value");
  EXPECT_EQ(ok({"--bots", "+7"}).bots, 7u);

  Options named = ok({"--name", "--quick"});
  EXPECT_EQ(named.name, "--quick");
  EXPECT_TRUE(named.name_given);
  EXPECT_FALSE(named.quick);

  EXPECT_EQ(ok({"--map", "europe", "--quick", "--quick"}).named, (std::vector<std::string_view>{"--map", "--quick"}));
  EXPECT_TRUE(ok({"--quick", "--quick"}).quick);
}

// An option given again: its later value replaces the earlier one (with
// whatever the earlier one set beside its own field), a list option adds each
// value, a flag stays set.
TEST(CliFrame, AnOptionGivenAgainTakesItsLaterValue) {
  EXPECT_EQ(ok({"--map", "europe", "--quick", "--map", "usa"}).map, "usa");
  EXPECT_EQ(ok({"--seed", "1", "--seed", "2"}).seed, 2u);
  EXPECT_EQ(ok({"--name", "Ann", "--name", ""}).name, "");
  const Options focus = ok({"--focus", "100,200,80,86,90", "--focus", "1,2,3"});
  ASSERT_TRUE(focus.focus);
  EXPECT_EQ(focus.focus->distance, 3.0f);
  EXPECT_FALSE(focus.focus_pitch || focus.focus_yaw) << "the later --focus gives no pitch or yaw";
  EXPECT_EQ(ok({"--leave-out", "ground", "--leave-out", "lines"}).leave_out.parts, LeaveOut::LINES);
  EXPECT_EQ(ok({"--capture", "a.png", "--hud", "--capture", "b.png"}).capture, fs::path("b.png"));
  EXPECT_EQ(ok({"--lobby-advanced", "--lobby-section", "map"}).lobby_section, "map");
  EXPECT_EQ(ok({"--lobby-section", "map", "--lobby-advanced"}).lobby_section, "advanced");
  // The scroll said of an earlier value goes with it.
  EXPECT_TRUE(ok({"--page-scroll", "-5", "--page-scroll", "10"}).value_notes.empty());
  EXPECT_EQ(hud::panel_page_scroll(), 10.0f);
  hud::set_panel_page_scroll(0);
  EXPECT_EQ(ok({"--page-scroll", "10", "--page-scroll", "-5"}).value_notes.size(), 1u);
  EXPECT_TRUE(ok({"--quick", "--quick"}).quick);
  // Each value is read as it comes: a refused one ends the parse.
  EXPECT_EQ(refusal({"--bots", "x", "--bots", "5"}), "invalid digit found in string");
  EXPECT_EQ(refusal({"--bots", "5", "--bots", "x"}), "invalid digit found in string");

  EXPECT_EQ(ok({"--seat", "1,2", "--seat", "3,4"}).seats.size(), 2u);
  EXPECT_EQ(ok({"--hud-at", "10 x", "--hud-at", "20 x"}).hud_at.size(), 2u);
  EXPECT_EQ(ok({"--lobby-set", "bots=5", "--lobby-set", "map=europe"}).lobby_set.size(), 2u);
  EXPECT_EQ(ok({"--away-demo", "5", "--away-demo", "9"}).away_demo, (std::vector<f32>{5, 9}));
  EXPECT_EQ(ok({"--disable", "city", "--disable", "port"}).disable,
            (std::vector<sim::UnitKind>{sim::UnitKind::City, sim::UnitKind::Port}));
}

// A number that does not read is refused with the number reader's sentence
// alone, without the option's name.
TEST(CliFrame, NumberRefusalsAreTheReadersSentences) {
  const std::string invalid = "invalid digit found in string", empty = "cannot parse integer from empty string",
                    large = "number too large to fit in target type";
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--bots", "-5"}, invalid},
      {{"--bots", "4294967296"}, large},
      {{"--bots", ""}, empty},
      {{"--bots", " 5"}, invalid},
      {{"--ticks", "1000000000000"}, large},
      {{"--seed", "1.5"}, invalid},
      {{"--seed", std::string(100000, '7')}, large},
      {{"--test-protocol", "70000"}, large},
      {{"--hud-seat", "65536"}, large},
      // A side of the size is not trimmed.
      {{"--size", " 1280x720"}, invalid},
      {{"--size", "1280x"}, empty},
      {{"--render-scale", "big"}, "invalid float literal"},
      {{"--render-scale", ""}, "cannot parse float from empty string"},
      {{"--perf-limit-ms", "fast"}, "invalid float literal"},
      {{"--hover", "10,x"}, "invalid float literal"},
      {{"--away-demo", "5,x"}, "invalid float literal"},
      {{"--aim", "1,x"}, invalid},
      {{"--hover-tile", "3,"}, empty},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);
}

TEST(CliFrame, HelpAndVersion) {
  auto line = parse_arguments({"--bots", "1", "-h", "--bots", "x"});
  ASSERT_TRUE(line);
  EXPECT_EQ(std::get<PrintAndExit>(*line).text, help_text() + "\n");
  for (const char* v : {"--version", "-V"}) {
    auto l = parse_arguments({v});
    ASSERT_TRUE(l);
    EXPECT_EQ(std::get<PrintAndExit>(*l).text, platform::version_text() + "\n");
  }
  // An earlier refusal wins over --help.
  EXPECT_EQ(refusal({"--bots", "x", "--help"}), "invalid digit found in string");
}

TEST(CliFrame, ChapterOptionsAreRefusedBeforeTheirValue) {
  for (const char* o : {"--story-skip", "--autopilot", "--pilot", "--mission-seed", "--lesson"}) {
    EXPECT_EQ(refusal({o}), std::string(o) + ": " + std::string(NO_CAMPAIGN));
    EXPECT_EQ(refusal({o, "ch1"}), std::string(o) + ": " + std::string(NO_CAMPAIGN));
  }
  EXPECT_TRUE(NO_CAMPAIGN.starts_with("this build has no campaign chapters (--campaign opens the campaign page"));
  EXPECT_EQ(refusal({"--capture", "x.png", "--capture-front", "CampaigN"}),
            "--capture-front campaign: " + std::string(NO_CAMPAIGN));
}

// The story's samples go over a capture's interface; the cast sheet is a capture of its own.
TEST(CliFrame, StorySamplesAndTheCastSheet) {
  const std::string samples = "--story-demo goes with --capture and --hud: its samples are drawn over the capture's match";
  EXPECT_EQ(refusal({"--story-demo", "poster"}), samples);
  EXPECT_EQ(refusal({"--capture", "s.png", "--story-demo", "poster"}), samples);
  EXPECT_EQ(refusal({"--story-demo"}), "--story-demo needs a value");
  const Options demo = ok({"--capture", "s.png", "--hud", "--story-demo", "poster"});
  EXPECT_EQ(demo.story_demo, "poster");
  const Options sheet = ok({"--portrait-sheet", "cast.png", "--size", "1600x900"});
  EXPECT_EQ(sheet.capture, fs::path("cast.png"));
  EXPECT_EQ(sheet.capture_screen, "portraits");
  EXPECT_EQ(refusal({"--capture", "a.png", "--portrait-sheet", "cast.png"}),
            "--portrait-sheet writes its own picture; it does not go with --capture");
}

// The closing film's capture: its one scene, its moments, and the options it needs.
TEST(CliFrame, TheClosingFilmsCaptureOptions) {
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--capture", "b.png", "--cutscene", "bunker", "--cutscene-at", "-6.5"},
       "--cutscene-at wants scene seconds (from -6), credits, post or fine, not -6.5"},
      {{"--capture", "b.png", "--cutscene", "bunker", "--cutscene-at", "1,,2"},
       "--cutscene-at wants scene seconds (from -6), credits, post or fine, one between each two commas; it was given "
       "an empty moment"},
      {{"--capture", "b.png", "--cutscene", "bunker", "--cutscene-at", ",,,"},
       "--cutscene-at wants scene seconds (from -6), credits, post or fine, one between each two commas; it was given "
       "an empty moment"},
      {{"--capture", "b.png", "--cutscene", "palace", "--cutscene-at", "1"}, "--cutscene takes bunker, not palace"},
      {{"--capture", "b.png", "--cutscene", "bunker"}, "--cutscene wants --cutscene-at with the moments to capture"},
      {{"--cutscene", "bunker", "--cutscene-at", "1"}, "--cutscene goes with --capture"},
      {{"--capture", "b.png", "--cutscene-at", "1"}, "--cutscene-at goes with --cutscene"},
  };
  for (const Case& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << c.args.back();
  const Options o = ok({"--capture", "b.png", "--cutscene", "Bunker", "--cutscene-at", "-3,12,26.5,credits,post,fine"});
  EXPECT_EQ(o.cutscene, "bunker");
  EXPECT_EQ(o.cutscene_at, (std::vector<std::string>{"-3", "12", "26.5", "credits", "post", "fine"}));
}

// The player's own song is kept at parse time, the first value only; a later
// one is ignored and the option wants its value.
TEST(CliMusicFile, TheFirstValueIsKept) {
  EXPECT_EQ(audio::music_file_override(), "");
  EXPECT_EQ(refusal({"--music-file"}), "--music-file needs a value");
  ok({"--music-file", "/home/me/song.ogg", "--windowed"});
  EXPECT_EQ(audio::music_file_override(), "/home/me/song.ogg");
  ok({"--music-file", "other.wav"});
  EXPECT_EQ(audio::music_file_override(), "/home/me/song.ogg");
}

// --campaign takes a chapter's id when one follows, and opens the page without.
TEST(CliFrame, TheCampaignOptionsChapterIsOptional) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> campaign;
  };
  const Case cases[] = {
      {{"--windowed"}, std::nullopt},
      {{"--campaign"}, ""},
      {{"--campaign", "--windowed"}, ""},
      {{"--campaign", "ch1"}, "ch1"},
      {{"--windowed", "--campaign", "ch1", "--quick"}, "ch1"},
      {{"--headless", "--campaign", "ch1"}, "ch1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ok(c.args).campaign, c.campaign) << ::testing::PrintToString(c.args);
  const std::string page_only =
      "--campaign without a chapter opens the campaign page of the window; it does not go with --headless or --capture";
  EXPECT_EQ(refusal({"--headless", "--campaign"}), page_only);
  EXPECT_EQ(refusal({"--capture", "c.png", "--campaign"}), page_only);
}

TEST(CliFrame, Implications) {
  Options o = ok({"--capture", "shot.png"});
  EXPECT_TRUE(o.quick);
  EXPECT_EQ(o.capture, fs::path("shot.png"));
  EXPECT_TRUE(ok({"--spectate"}).quick);
  EXPECT_TRUE(ok({"--playtest"}).headless);
  EXPECT_TRUE(ok({"--hud-as-player"}).hud);
  EXPECT_EQ(ok({"--lobby-advanced", "--lobby-section", "map"}).lobby_section, "map");
  EXPECT_EQ(ok({"--lobby-section", "map", "--lobby-advanced"}).lobby_section, "advanced");
  EXPECT_TRUE(ok({"--scuttle-mid-shot", "3"}).scuttle);
  EXPECT_TRUE(ok({"--map", "x"}).setup_given);
  EXPECT_TRUE(ok({"--no-nations"}).setup_given);
  EXPECT_TRUE(ok({"--difficulty", "hard"}).setup_given);
  EXPECT_FALSE(ok({"--seed", "5"}).setup_given);
  EXPECT_TRUE(ok({"--size", "10x10"}).size_given);
  EXPECT_TRUE(ok({"--fps", "30"}).fps_given);
  EXPECT_TRUE(ok({"--quality", "low"}).quality_given);
  EXPECT_TRUE(ok({"--backdrop", "off"}).backdrop_given);
  // The mark is set before the value is read.
  EXPECT_EQ(refusal({"--cultures", "yes"}), "--cultures takes on or off, not yes");
  EXPECT_EQ(ok({"--no-nations"}).nations, 0u);
}

TEST(CliFrame, PerfReport) {
  EXPECT_FALSE(ok({}).perf_every);
  EXPECT_EQ(ok({"--perf-report"}).perf_every, 3000u);
  EXPECT_EQ(ok({"--perf-every", "0"}).perf_every, 1u);
  EXPECT_EQ(ok({"--perf-every", "500", "--perf-report"}).perf_every, 500u);
  EXPECT_EQ(ok({"--perf-report", "--perf-every", "500"}).perf_every, 500u);
  EXPECT_EQ(ok({"--perf-limit-ms", "8"}).perf_every, 3000u);
  EXPECT_EQ(ok({"--perf-limit-mb", "800"}).perf_every, 3000u);
  EXPECT_EQ(ok({"--perf-limit-growth-mb", "8"}).perf_every, 3000u);
  Options play = ok({"--perf-play"});
  EXPECT_TRUE(play.perf_play);
  EXPECT_EQ(play.perf_every, 3000u);
}

TEST(CliFrame, EndChecks) {
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--teams", "2", "--team-of", "0,2"}, "--team-of: team 2 with --teams 2 (0 is the first)"},
      {{"--team-of", "0"}, "--team-of and --ai-teams go with --teams"},
      {{"--ai-teams", "own"}, "--team-of and --ai-teams go with --teams"},
      {{"--ai-teams", "joins"}, "<accepted>"},
      // The team checks come before those of the neighbours mode's options.
      {{"--arrival", "10", "--team-of", "0"}, "--team-of and --ai-teams go with --teams"},
      {{"--strength", "brutal", "--vs-ai", "--teams", "2"}, "--vs-ai and --teams are one choice, never two"},
      {{"--arrival", "10", "--peace-on-arrival"},
       "--arrival, --arrival-secs and --strength are for --mode neighbours only"},
      {{"--vs-ai", "--teams", "2"}, "--vs-ai and --teams are one choice, never two"},
      {{"--arrival", "10"}, "--arrival, --arrival-secs and --strength are for --mode neighbours only"},
      {{"--strength", "brutal"}, "--arrival, --arrival-secs and --strength are for --mode neighbours only"},
      {{"--invasion-gap-secs", "30"}, "--invasion-gap-secs is for --mode neighbours only"},
      {{"--mode", "neighbours", "--arrival", "10", "--invasion-gap-secs", "30"}, "<accepted>"},
      {{"--peace-on-arrival"},
       "--peace-on-arrival is for --mode neighbours only, never with --vs-ai (its sides never ally)"},
      {{"--mode", "neighbours", "--peace-on-arrival", "--vs-ai"},
       "--peace-on-arrival is for --mode neighbours only, never with --vs-ai (its sides never ally)"},
      {{"--mode", "flag", "--teams", "2"}, "--teams 2 in Capture the flag: Coming in a later version"},
      {{"--mode", "doomsday", "--vs-ai"}, "--vs-ai in Doomsday: every nation launch would land on you"},
      {{"--mode", "tour", "--teams", "4"}, "--teams 4 in Tour de Suisse: this mode plays 2 or 3 teams"},
      {{"--mode", "neighbours", "--teams", "3"}, "<accepted>"},
      {{"--backdrop-shot", "push"}, "--backdrop-shot goes with --capture-front, never with --headless"},
      {{"--backdrop-shot", "push", "--capture-front", "title", "--headless"},
       "--backdrop-shot goes with --capture-front, never with --headless"},
      {{"--backdrop-shot", "push", "--capture-front", "title"}, "<accepted>"},
      {{"--farewell", "1"}, "--farewell is for --capture only (the title's Quit farewell, drawn once)"},
      {{"--farewell", "2.4", "--capture", "a.png"}, "--farewell T: T from 0 to 2.3 seconds"},
      {{"--farewell", "NaN", "--capture", "a.png"}, "--farewell T: T from 0 to 2.3 seconds"},
      {{"--farewell", "2.3", "--capture", "a.png"}, "<accepted>"},
      {{"--test-loaded-delay", "5", "--headless"}, "--test-loaded-delay is for a headless online client (tests only)"},
      {{"--test-loaded-delay", "0"}, "<accepted>"},
      {{"--test-loaded-delay", "61"}, "--test-loaded-delay takes 0 to 60 seconds"},
      {{"--test-loaded-delay", "5", "--headless", "--relay", "ws://h/"}, "<accepted>"},
      {{"--capture-screen", "Gate-Wait"},
       "--capture-screen gate-wait, gate-culture and gate-reveal go with --capture, never --headless"},
      {{"--capture-screen", "gate-wait", "--capture", "a.png"}, "<accepted>"},
      {{"--net-words", "--relay", "ws://h/"},
       "--net-words goes with --headless --relay: a headless online player reads its words"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);
}

TEST(CliFrame, PlaytestTicksAndPhone) {
  EXPECT_EQ(ok({"--playtest"}).ticks, 6000u);
  EXPECT_EQ(ok({"--playtest", "--ticks", "100"}).ticks, 100u);
  EXPECT_EQ(ok({"--ticks", "100", "--playtest"}).ticks, 100u);
  Options p = ok({"--size", "10x10", "--phone", "914x411@2.6"});
  EXPECT_EQ(p.size, (std::pair<u32, u32>{2376, 1069}));
  EXPECT_TRUE(p.touch);
  EXPECT_EQ(p.phone, (PhoneScreen{914, 411, 2.6f}));
  EXPECT_EQ(ok({"--phone", " 800 x 360 @ 2.0 "}).size, (std::pair<u32, u32>{1600, 720}));
  const std::string phone = "--phone WxH@D (dp and pixels a dp, e.g. 914x411@2.6), not ";
  for (const char* bad : {"199x411@2", "914x411@7", "914x411", "914*411@2", "ax411@2", "914x411@0.4"})
    EXPECT_EQ(refusal({"--phone", bad}), phone + bad);
}

// The phone layout is landscape: a phone given upright is laid out turned,
// its longer side across, and the window and the capture take that size.
TEST(CliFrame, AnUprightPhoneIsLaidOutTurned) {
  struct Case {
    const char* given;
    PhoneScreen phone;
    std::pair<u32, u32> size;
  };
  const Case cases[] = {
      {"360x740@2", {740, 360, 2, true}, {1480, 720}},
      {"411x914@2.6", {914, 411, 2.6f, true}, {2376, 1069}},
      {"740x360@2", {740, 360, 2, false}, {1480, 720}},
      {"400x400@1", {400, 400, 1, false}, {400, 400}},
  };
  for (const Case& c : cases) {
    const Options o = ok({"--phone", c.given});
    EXPECT_EQ(o.phone, c.phone) << c.given;
    EXPECT_EQ(o.size, c.size) << c.given;
  }
}

// So is an upright window or capture size of the desktop layout: it is kept
// turned, its longer side across, and says so; a landscape or square size is
// kept as given, and so is any size of the touch layout, whose narrow form
// lays out an upright screen.
TEST(CliFrame, AnUprightSizeIsLaidOutTurned) {
  struct Case {
    Args args;
    std::pair<u32, u32> size;
    bool turned;
  };
  const Case cases[] = {
      {{"--size", "720x1480"}, {1480, 720}, true},
      {{"--size", "900x1600", "--windowed"}, {1600, 900}, true},
      {{"--size", "1x2"}, {2, 1}, true},
      {{"--size", "1480x720"}, {1480, 720}, false},
      {{"--size", "960x540"}, {960, 540}, false},
      {{"--size", "600x600"}, {600, 600}, false},
      {{"--size", "900x1600", "--touch"}, {900, 1600}, false},
      {{"--touch", "--size", "720x1480"}, {720, 1480}, false},
  };
  for (const Case& c : cases) {
    const Options o = ok(c.args);
    EXPECT_EQ(o.size, c.size) << ::testing::PrintToString(c.args);
    EXPECT_EQ(o.size_turned, c.turned) << ::testing::PrintToString(c.args);
    EXPECT_TRUE(o.size_given) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(ok({"--size", "720x1480", "--phone", "640x360@2"}).size, (std::pair<u32, u32>{1280, 720}))
      << "a phone's size replaces it";
}

// The value checks of every family, with the refusal texts.
TEST(CliOptions, ValueRefusals) {
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      // match set-up
      {{"--map", "../maps/switzerland"},
       "--map takes the name of one map folder (such as europe or switzerland), not ../maps/switzerland"},
      {{"--map", "maps/world"}, "--map takes the name of one map folder (such as europe or switzerland), not maps/world"},
      {{"--map", ".."}, "--map takes the name of one map folder (such as europe or switzerland), not .."},
      {{"--map", ""}, "--map takes the name of one map folder (such as europe or switzerland), not an empty value"},
      {{"--map", "switzerland"}, "<accepted>"},
      // values outside what the help gives are refused, never taken as the nearest
      {{"--hover", "nan,nan"}, "--hover X,Y takes two finite numbers of pixels, not nan,nan"},
      {{"--hover", "inf,3"}, "--hover X,Y takes two finite numbers of pixels, not inf,3"},
      {{"--menu", "bogus"}, "--menu: no menu \"bogus\" (water, enemy, mine or front)"},
      {{"--menu", "Front"}, "<accepted>"},
      {{"--res", "4X"}, "unknown resolution 4X"},
      {{"--difficulty", "SUPER"}, "unknown difficulty super"},
      {{"--difficulty", "ÄRG"}, "unknown difficulty ärg"},
      {{"--mode", "Chaos"}, "--mode takes classic, doomsday, whiteout, flag, tour or neighbours, not Chaos"},
      {{"--arrival", "12"}, "--arrival takes 5, 10, 15 or 20 minutes, not 12"},
      {{"--arrival", "x"}, "--arrival takes 5, 10, 15 or 20 minutes, not x"},
      {{"--strength", "Hard"}, "--strength takes scaled or brutal, not Hard"},
      {{"--teams", "1"}, "--teams takes 0, 2, 3 or 4, not 1"},
      {{"--teams", "5"}, "--teams takes 0, 2, 3 or 4, not 5"},
      {{"--teams", "two"}, "--teams takes 0, 2, 3 or 4, not two"},
      {{"--teams", "-2"}, "--teams takes 0, 2, 3 or 4, not -2"},
      {{"--team-of", "0,,1"}, "--team-of takes team numbers from 0 to 3, as 0,1,0; not 0,,1"},
      {{"--team-of", "4"}, "--team-of takes team numbers from 0 to 3, as 0,1,0; not 4"},
      {{"--ai-teams", "Mine"}, "--ai-teams takes joins or own, not Mine"},
      {{"--starts", "TOUR"}, "--starts takes flag or whiteout, not tour"},
      {{"--cultures", "YES"}, "--cultures takes on or off, not yes"},
      {{"--culture", "none"},
       "unknown culture none: one of Egypt, Poland, Switzerland, Greece, USA, North Korea"},
      {{"--culture", "Japan"},
       "unknown culture Japan: one of Egypt, Poland, Switzerland, Greece, USA, North Korea"},
      {{"--culture-for", "Japan"}, "--culture-for takes NATION=NAME, not Japan"},
      {{"--culture-for", "Japan=Mars"},
       "unknown culture Mars: one of Egypt, Poland, Switzerland, Greece, USA, North Korea"},
      {{"--strategy", "North=counters"}, "unknown strategy counters"},
      {{"--disable", "silo"}, "--disable: no kind called silo"},
      {{"--disable", "nuke"},
       "--disable: nothing switches off the Nuke (switch off the Missile Silo to stop bombs); these can be: City, "
       "Port, Defense Post, Missile Silo, SAM Launcher, Factory, Airport, Warship, Reactor, Laboratory, Launch Pad, "
       "Wanderburg"},
      {{"--disable", "Cargo Plane"},
       "--disable: nothing switches off the Cargo Plane; these can be: City, Port, Defense Post, Missile Silo, SAM "
       "Launcher, Factory, Airport, Warship, Reactor, Laboratory, Launch Pad, Wanderburg"},
      // window, graphics and device
      {{"--size", "1280X720"}, "--size WxH"},
      {{"--size", "1280*720"}, "--size WxH"},
      {{"--size", "0x0"}, "--size 0x0 has no pixels: each side is at least 1"},
      {{"--size", "320x0"}, "--size 320x0 has no pixels: each side is at least 1"},
      {{"--quality", "ULTRA"}, "unknown quality ultra"},
      {{"--aa", "Maybe"}, "--aa on|off, not maybe"},
      {{"--real-colours", "x"}, "--real-colours on|off, not x"},
      {{"--real-look", "x"}, "--real-look on|off, not x"},
      {{"--render-scale", "0.39"}, "--render-scale takes 0.4 to 1, not 0.39"},
      {{"--render-scale", "1e9"}, "--render-scale takes 0.4 to 1, not 1000000000"},
      {{"--ground-detail", "Ultra"}, "--ground-detail full|high|medium|low|coarse, not Ultra"},
      {{"--ground-shading", " mobile"}, "--ground-shading full|mobile|budget, not  mobile"},
      {{"--machine", " pc"}, "--machine pc|laptop|mobile|budget, not  pc"},
      {{"--ui-size", "huge"}, "--ui-size small|normal|large, not huge"},
      {{"--thermal-script", "10:9"}, "--thermal-script takes SECOND:STATUS[:HEADROOM] words, not 10:9"},
      {{"--blit", "Nearest"}, "--blit one-tap|catmull-rom, not nearest"},
      // online
      {{"--lag", "mars"}, "--lag germany|us|egypt, not mars"},
      {{"--test-players", "us,mars"}, "--test-players: germany, us or egypt, not mars"},
      // headless
      {{"--leave-out", "shadows"}, "--leave-out takes sky, ground, lines, models, blit, hud, flags; not shadows"},
      {{"--leave-out", "Sky,SHADOWS"}, "--leave-out takes sky, ground, lines, models, blit, hud, flags; not shadows"},
      {{"--perf-limit-ms", "nan"}, "--perf-limit-ms takes milliseconds above 0, not nan"},
      {{"--perf-limit-ms", "inf"}, "--perf-limit-ms takes milliseconds above 0, not inf"},
      {{"--perf-limit-ms", "0"}, "--perf-limit-ms takes milliseconds above 0, not 0"},
      {{"--perf-limit-ms", "-8"}, "--perf-limit-ms takes milliseconds above 0, not -8"},
      // captures
      {{"--page-scroll", "many"}, "--page-scroll wants a number of points"},
      {{"--hover", "10,20,30"}, "--hover X,Y"},
      {{"--hover-tile", "3"}, "--hover-tile X,Y"},
      {{"--keys", "home"}, "--keys: no key \"home\" (tab, shift+tab, left, right, up, down, enter, space, esc)"},
      {{"--keys", "tab,, enter"}, "--keys: no key \"\" (tab, shift+tab, left, right, up, down, enter, space, esc)"},
      {{"--touch-state", "Zoom"},
       "--touch-state share, lock, ships, sea, open, enemy, board, build, arms, realm, card, fold, held, hidden, row, "
       "flash, refusal, hint or quick, not zoom"},
      // stagings
      {{"--nuke-trace", "Atom"}, "--nuke-trace atom|mirv|atom-sam|atom-sam-miss|hydrogen-sam|mirv-sam"},
      {{"--demo-nuked", "-jump"}, "--demo-nuked atom|hydrogen|mirv[-jump]"},
      {{"--demo-nuked", "mirv-jum"}, "--demo-nuked atom|hydrogen|mirv[-jump]"},
      {{"--demo-diplo", "peace"},
       "--demo-diplo ally|asked|war|traitor|embargo|incoming|renew|renew-declined|renew-declined-asker|neutral|none|"
       "realms|outcomes|teammate|another-team"},
      {{"--demo-labs", "Full"}, "--demo-labs part|going-up|full"},
      {{"--route", "1,2,3"}, "--route X,Y"},
      // backdrop, update, window demos
      {{"--backdrop", "dark"}, "--backdrop live|calm|still|off, not dark"},
      {{"--backdrop-scene", "aegean"},
       "--backdrop-scene: no scene aegean (there are THE GULF OF CORINTH, THE IRISH SEA)"},
      {{"--backdrop-stage", "Boom"},
       "--backdrop-stage landing|sink|fighters|bomb|intercept|blast|card|hit|hit-men, not Boom"},
      {{"--backdrop-stage", " Boom "},
       "--backdrop-stage landing|sink|fighters|bomb|intercept|blast|card|hit|hit-men, not  Boom "},
      {{"--backdrop-shot", "zoom"}, "--backdrop-shot establishing|push|column|wide, not zoom"},
      {{"--update-state", "Done"},
       "--update-state takes downloading, checking, opening, ask, failed-net, failed-hash, not done"},
      // capture camera
      {{"--focus", "100,200"}, "--focus X,Y,DIST[,PITCH[,YAW]]"},
      {{"--focus", "1,2,3,4,5,6"}, "--focus X,Y,DIST[,PITCH[,YAW]]"},
      {{"--focus", "1,2,x"}, "invalid float literal"},
      {{"--focus", "nan,nan,100"}, "--focus X,Y,DIST[,PITCH[,YAW]]: every number is finite, not nan,nan,100"},
      {{"--focus", "1,2,inf"}, "--focus X,Y,DIST[,PITCH[,YAW]]: every number is finite, not 1,2,inf"},
      {{"--focus", "1,2,0"},
       "--focus X,Y,DIST[,PITCH[,YAW]]: the distance is above 0 and at most 3000 (the camera's farthest), not 1,2,0"},
      {{"--focus", "1e30,1e30,1e30"},
       "--focus X,Y,DIST[,PITCH[,YAW]]: the distance is above 0 and at most 3000 (the camera's farthest), not "
       "1e30,1e30,1e30"},
      {{"--gauges", "50"}, "--gauges TROOPS,ATTACK"},
      {{"--gauges", "nan,1"}, "--gauges TROOPS,ATTACK takes two percentages, not nan,1"},
      // A clock of the backdrop that never ends, or one before its start.
      {{"--backdrop-at", "1e300"}, "--backdrop-at takes a number of seconds from 0, not 1e300"},
      {{"--backdrop-at", "-5"}, "--backdrop-at takes a number of seconds from 0, not -5"},
      {{"--backdrop-at", "nan"}, "--backdrop-at takes a number of seconds from 0, not nan"},
      {{"--backdrop-span", "inf"}, "--backdrop-span takes a number of seconds from 0, not inf"},
      {{"--page-scroll", "nan"}, "--page-scroll wants a number of points"},
      {{"--seat", "1"}, "--seat X,Y"},
      {{"--ghost", "12"}, "--ghost takes a tile as X,Y, not 12"},
      {{"--ghost", "12,x"}, "--ghost takes a tile as X,Y, not 12,x"},
      // A camera distance that frames nothing: not a number, endless, or at or below the ground.
      {{"--focus-city", "nan"},
       "--focus-city DIST: the distance is a finite number above 0 and at most 3000 (the camera's farthest), not nan"},
      {{"--focus-city", "1e400"},
       "--focus-city DIST: the distance is a finite number above 0 and at most 3000 (the camera's farthest), not 1e400"},
      {{"--focus-city", "-inf"},
       "--focus-city DIST: the distance is a finite number above 0 and at most 3000 (the camera's farthest), not -inf"},
      {{"--focus-city", "-1"},
       "--focus-city DIST: the distance is a finite number above 0 and at most 3000 (the camera's farthest), not -1"},
      {{"--focus-city", "0"},
       "--focus-city DIST: the distance is a finite number above 0 and at most 3000 (the camera's farthest), not 0"},
      {{"--focus-city", "1e30"},
       "--focus-city DIST: the distance is a finite number above 0 and at most 3000 (the camera's farthest), not 1e30"},
      {{"--focus-city", "near"}, "invalid float literal"},
      // A frame that never comes.
      {{"--window-shot", "w.png", "--window-shot-frame", "0"},
       "--window-shot-frame counts the presented frames from 1, not 0"},
      // A value pasted by mistake is quoted cut short.
      {{"--mode", std::string(100000, 'x')},
       "--mode takes classic, doomsday, whiteout, flag, tour or neighbours, not " + std::string(77, 'x') + "\u2026"},
      {{"--anim-step", "nan"}, "--anim-step takes a number of seconds from 0, not nan"},
      {{"--anim-step", "inf"}, "--anim-step takes a number of seconds from 0, not inf"},
      {{"--anim-step", "-0.15"}, "--anim-step takes a number of seconds from 0, not -0.15"},
      // The words of the stagings are their lists', never taken as the nearest.
      {{"--capture-mode", "bogus"},
       "--capture-mode takes atom, hydrogen, mirv, aim, laser, march, place, realm, warship, boat, build:KIND (such as "
       "build:City) or foreign-warship, not bogus"},
      {{"--capture-mode", "build:Castle"},
       "--capture-mode takes atom, hydrogen, mirv, aim, laser, march, place, realm, warship, boat, build:KIND (such as "
       "build:City) or foreign-warship, not build:Castle"},
      {{"--stance", "bogus"}, "--stance takes defend or support, not bogus"},
      {{"--order", "bogus"}, "--order takes halt, home or follow, not bogus"},
      {{"--order", ""}, "--order takes halt, home or follow, not an empty value"},
      {{"--story-demo", "bogus"},
       "--story-demo takes line, tip, call, intertitle, paper, poster, election, still, medal, won, pause, chip or "
       "all, not bogus"},
      {{"--story-demo", "Poster"},
       "--story-demo takes line, tip, call, intertitle, paper, poster, election, still, medal, won, pause, chip or "
       "all, not Poster"},
      // An empty word is named as one.
      {{"--res", ""}, "unknown resolution an empty value"},
      {{"--difficulty", ""}, "unknown difficulty an empty value"},
      {{"--culture", ""}, "unknown culture an empty value: one of Egypt, Poland, Switzerland, Greece, USA, North Korea"},
      {{"--backdrop-scene", ""},
       "--backdrop-scene: no scene an empty value (there are THE GULF OF CORINTH, THE IRISH SEA)"},
      {{"--aa", ""}, "--aa on|off, not an empty value"},
      // A file to read is named by a path.
      {{"--board-file", ""}, "--board-file needs a file to read, and the path given is empty"},
      {{"--music-file", ""}, "--music-file needs a file to read, and the path given is empty"},
      {{"--replay", ""}, "--replay needs a file to read, and the path given is empty"},
      {{"--starts-file", ""}, "--starts-file needs a file to read, and the path given is empty"},
      {{"--token-file", ""}, "--token-file needs a file to read, and the path given is empty"},
      {{"--net-config", ""}, "--net-config needs a file to read, and the path given is empty"},
      {{"--hud-log", "h.txt", "--hud-script", ""}, "--hud-script needs a file to read, and the path given is empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);
}

TEST(CliOptions, AcceptedValues) {
  EXPECT_EQ(ok({"--difficulty", "HARD"}).difficulty, sim::Difficulty::Hard);
  EXPECT_EQ(ok({"--res", "16x"}).res, sim::Resolution::Sixteenth);
  EXPECT_EQ(ok({"--mode", "Neighbours"}).mode, sim::Mode::Neighbours);
  EXPECT_EQ(ok({"--teams", "+3"}).teams, 3);
  EXPECT_EQ(ok({"--teams", "3", "--team-of", "0, 1,0"}).team_of, (std::vector<u8>{0, 1, 0}));
  EXPECT_EQ(ok({"--starts", "FLAG"}).starts, "flag");
  Options c = ok({"--cultures", "ON", "--culture", "north-korea", "--culture-for", " Japan =none",
                  "--culture-for", "*=Swiss"});
  EXPECT_TRUE(c.cultures);
  EXPECT_TRUE(c.cultures_given);
  EXPECT_EQ(c.culture, sim::Culture::NorthKorea);
  EXPECT_EQ(c.culture_for, (std::vector<sim::CultureFor>{{"Japan", sim::Culture::None},
                                                          {"*", sim::Culture::Switzerland}}));
  for (const char* silo : {"missile silo", "MissileSilo", "missile_silo", "Missile-Silo"})
    EXPECT_EQ(ok({"--disable", silo}).disable, std::vector<sim::UnitKind>{sim::UnitKind::MissileSilo}) << silo;
  EXPECT_EQ(ok({"--disable", "sam launcher", "--disable", "SamLauncher", "--disable", "Wanderburg"}).disable,
            (std::vector<sim::UnitKind>{sim::UnitKind::SamLauncher, sim::UnitKind::Fortress}));
  EXPECT_EQ(ok({"--strategy", "A=air", "--strategy", "B=land"}).strategy.size(), 2u);
  EXPECT_EQ(ok({"--size", "1280x720"}).size, (std::pair<u32, u32>{1280, 720}));
  EXPECT_EQ(ok({"--render-scale", "1"}).render_scale, 1.0f);
  EXPECT_EQ(ok({"--quality", "HIGH"}).quality, game::QualityChoice::High);
  EXPECT_EQ(ok({"--aa", "OFF"}).aa, false);
  EXPECT_EQ(ok({"--blit", "Bilinear"}).blit, game::BlitFilter::OneTap);
  EXPECT_EQ(ok({"--blit", "bicubic"}).blit, game::BlitFilter::CatmullRom);
  EXPECT_EQ(ok({"--machine", "phone"}).machine, game::GpuTier::Mobile);
  EXPECT_EQ(ok({"--ui-size", " Large "}).ui_size, game::UiSize::Large);
  EXPECT_EQ(ok({"--lag", " us "}).lag, netem::NetProfile::Us);
  EXPECT_EQ(ok({"--lag", "Germany"}).lag, netem::NetProfile::Germany);
  EXPECT_EQ(ok({"--test-players", "us,,egypt", "--test-players", "germany"}).test_players,
            (std::vector<netem::NetProfile>{netem::NetProfile::Us, netem::NetProfile::Egypt, netem::NetProfile::Germany}));
  EXPECT_EQ(ok({"--test-loaded-delay", "0"}).test_loaded_delay, 0u);
  EXPECT_EQ(ok({"--net-probe", "ws://h/", "--token-file", "/no/such/file"}).token_file, fs::path("/no/such/file"));
  Options lo = ok({"--leave-out", "Sky, hud,,flags"});
  EXPECT_EQ(lo.leave_out, (LeaveOut{LeaveOut::SKY, true, true}));
  EXPECT_EQ(ok({"--hover", "12.5 , 7"}).hover, (PointXY{12.5f, 7}));
  EXPECT_EQ(ok({"--hover-tile", "-3,4"}).hover_tile, (TileXY{-3, 4}));
  EXPECT_EQ(ok({"--keys", "Shift+Tab, Enter"}).keys,
            (std::vector<cli::KeyPress>{{cli::ScriptKey::Tab, true}, {cli::ScriptKey::Enter, false}}));
  EXPECT_EQ(ok({"--touch-state", "Lock, ,sea"}).touch_state, (std::vector<std::string>{"lock", "sea"}));
  EXPECT_EQ(ok({"--nuke-trace", "atom-sam-miss"}).nuke_trace, "atom-sam-miss");
  EXPECT_EQ(ok({"--demo-nuked", "mirv-jump"}).demo_nuked, "mirv-jump");
  EXPECT_EQ(ok({"--demo-diplo", "war"}).demo_diplo, "war");
  EXPECT_EQ(ok({"--demo-unique", "Gotthard"}).demo_unique, "gotthard");
  EXPECT_EQ(ok({"--demo-item", "Rations"}).demo_item, "Rations");
  EXPECT_EQ(ok({"--bombs", "2"}).bombs, 2u);
  EXPECT_EQ(ok({"--hull-level", "3"}).hull_level, 3u);
  EXPECT_EQ(ok({"--demo-tribes", "40"}).demo_tribes, 12u);
  EXPECT_EQ(ok({"--demo-tribes", "0"}).demo_tribes, 1u);
  EXPECT_EQ(ok({"--backdrop", "STILL"}).backdrop, game::BackdropMode::Still);
  EXPECT_EQ(ok({"--backdrop-scene", "gulf"}).backdrop_scene, 0);
  EXPECT_EQ(ok({"--backdrop-scene", "Corinth"}).backdrop_scene, 0);
  EXPECT_EQ(ok({"--backdrop-scene", " irish "}).backdrop_scene, 1);
  EXPECT_EQ(ok({"--backdrop-scene", "the"}).backdrop_scene, 0);
  EXPECT_EQ(ok({"--backdrop-stage", " Hit-Men "}).backdrop_stage, (StagedBeatRequest{5, 0}));
  EXPECT_EQ(ok({"--update-state", "Ask"}).update_state, "ask");
  EXPECT_EQ(ok({"--away-demo", "5, 12.5,"}).away_demo, (std::vector<f32>{5, 12.5f}));
  Options f = ok({"--focus", "1,2,3"});
  EXPECT_EQ(f.focus, (FocusRequest{1, 2, 3}));
  EXPECT_FALSE(f.focus_pitch || f.focus_yaw);
  Options f5 = ok({"--focus", "100,200,80,86,90"});
  EXPECT_EQ(f5.focus_pitch, 86.0f);
  EXPECT_EQ(f5.focus_yaw, 90.0f);
  EXPECT_EQ(ok({"--gauges", "2,150"}).gauges, (PointXY{0.05f, 1.0f}));
  EXPECT_EQ(ok({"--ghost", "12 , -7"}).ghost, (TileXY{12, -7}));
  EXPECT_EQ(ok({"--anim-split", "0"}).anim_split, 1u);
  EXPECT_EQ(ok({"--anim-step", "0"}).anim_step, 0.0f);
  EXPECT_EQ(ok({"--focus-city", "160"}).focus_city, 160.0f);
  EXPECT_EQ(ok({"--capture-mode", "ATOM"}).capture_mode, "atom");
  EXPECT_EQ(ok({"--capture-mode", "build:City"}).capture_mode, "build:city");
  EXPECT_EQ(ok({"--capture-mode", "foreign-warship"}).capture_mode, "foreign-warship");
  EXPECT_EQ(ok({"--stance", "Support"}).stance, "support");
  EXPECT_EQ(ok({"--order", "HOME"}).order, "home");
  EXPECT_EQ(ok({"--anim-ticks", "0"}).anim_ticks, 1u);
  EXPECT_EQ(ok({"--thermal-script", "0:0,60:3:0.97"}).thermal_script.size(), 2u);
  EXPECT_TRUE(refusal({"--lobby-extra", "{"}).starts_with("--lobby-extra is not JSON: "));
}

TEST(CliOptions, LobbyExtraIsReadAsEveryClientReadsIt) {
  // A value tree: sorted keys, the last of a repeated key counting.
  const Args host{"--relay", "ws://h/", "--create-lobby", "T"};
  const auto hosting = [&](Args args) {
    args.insert(args.begin(), host.begin(), host.end());
    return args;
  };
  const Options o = ok(hosting({"--lobby-extra", R"({"teams":1,"bots":10,"teams":2,"vs_ai":false})"}));
  ASSERT_TRUE(o.lobby_extra);
  EXPECT_EQ(o.lobby_extra->dump(), R"({"bots":10,"teams":2,"vs_ai":false})");
  EXPECT_TRUE(ok(hosting({"--lobby-extra", "null"})).lobby_extra->is_null());
  // Refused in the words of the one who typed it, never blamed on a server or
  // on the game's age: the value a setting cannot take, a key the extra cannot
  // hold, an extra that is not an object.
  EXPECT_EQ(refusal({"--lobby-extra", R"({"teams":1})"}), "--lobby-extra: \"teams\" cannot be 1 in a lobby's match");
  EXPECT_EQ(refusal({"--lobby-extra", R"({"bots":1000000000})"}),
            "--lobby-extra: \"bots\" cannot be 1000000000 in a lobby's match");
  EXPECT_EQ(refusal({"--lobby-extra", R"({"arrival":7})"}),
            "--lobby-extra: \"arrival\" cannot be 7 in a lobby's match: \"arrival\" is 5, 10, 15 or 20.");
  EXPECT_THAT(refusal({"--lobby-extra", R"({"map":"europe"})"}),
              ::testing::StartsWith("--lobby-extra: \"map\" is not a setting of a lobby's match (the lobby's map is "
                                    "--lobby-map); the settings are ai_teams, arrival, bots, "));
  EXPECT_THAT(refusal({"--lobby-extra", R"({"colour":"red"})"}),
              ::testing::StartsWith("--lobby-extra: \"colour\" is not a setting of a lobby's match; the settings are "));
  EXPECT_EQ(refusal({"--lobby-extra", "[]"}),
            "--lobby-extra: the lobby's extra is a JSON object of settings, such as {\"bots\": 20}");
}

// The staging counts that have a nearest value take it, and say so once.
TEST(CliOptions, StagingCountsOutsideTheirRangeTakeTheNearestAndSayIt) {
  struct Case {
    std::vector<std::string> args;
    u32 (*stored_of)(const Options&);
    u32 stored;
    std::string note;  // empty: nothing said
  };
  const Case cases[] = {
      {{"--bombs", "5"}, [](const Options& o) { return o.bombs; }, 2, "--bombs 5: a neighbour drops at most 2 atom bombs, so it drops 2"},
      {{"--bombs", "2"}, [](const Options& o) { return o.bombs; }, 2, ""},
      {{"--bombs", "0"}, [](const Options& o) { return o.bombs; }, 0, ""},
      {{"--hull-level", "0"}, [](const Options& o) { return o.hull_level; }, 1, "--hull-level 0: a hull has levels 1 to 3, so it stands at level 1"},
      {{"--hull-level", "9"}, [](const Options& o) { return o.hull_level; }, 3, "--hull-level 9: a hull has levels 1 to 3, so it stands at level 3"},
      {{"--hull-level", "3"}, [](const Options& o) { return o.hull_level; }, 3, ""},
      {{"--demo-tribes", "40"}, [](const Options& o) { return o.demo_tribes.value_or(0); }, 12, "--demo-tribes 40: the demo stages 1 to 12 tribes, so it stages 12"},
      {{"--demo-tribes", "0"}, [](const Options& o) { return o.demo_tribes.value_or(0); }, 1, "--demo-tribes 0: the demo stages 1 to 12 tribes, so it stages 1"},
      // a later value takes the place of the earlier one and of what was said of it
      {{"--bombs", "7", "--bombs", "1"}, [](const Options& o) { return o.bombs; }, 1, ""},
  };
  for (const Case& c : cases) {
    const Options o = ok(c.args);
    EXPECT_EQ(c.stored_of(o), c.stored) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(o.value_notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note})
        << c.args[0] << " " << c.args[1];
  }
  EXPECT_NE(refusal({"--bombs", "-1"}), "<accepted>") << "a negative count is no count";
}

TEST(CliOptions, PageScroll) {
  // A scroll above the page's top counts as none, and is said.
  EXPECT_EQ(ok({"--page-scroll", "-40"}).value_notes,
            std::vector<std::string>{"--page-scroll -40: a page scrolls down from its top, so it is drawn unscrolled (0 "
                                     "points)"});
  EXPECT_EQ(hud::panel_page_scroll(), 0.0f);
  EXPECT_TRUE(ok({"--page-scroll", "80.5"}).value_notes.empty());
  EXPECT_EQ(hud::panel_page_scroll(), 80.5f);
  // A scroll past a page's end is a page scrolled as far as it goes: taken.
  EXPECT_TRUE(ok({"--page-scroll", "1e30"}).value_notes.empty());
  EXPECT_EQ(hud::panel_page_scroll(), 1e30f);
  set_page_scroll(0);
}

TEST(CliOptions, HudScript) {
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "cli_test";
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  };
  std::string crlf = write("crlf.txt", "a\r\nb\n");
  std::string blank = write("blank.txt", "a\n\nb");
  std::string bad = write("bad.txt", "a\xff\n");
  EXPECT_EQ(ok({"--hud-at", "10 X", "--hud-script", crlf, "--hud-at", "20 ring"}).hud_at,
            (std::vector<std::string>{"10 X", "a", "b", "20 ring"}));
  EXPECT_EQ(ok({"--hud-script", blank}).hud_at, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(refusal({"--hud-script", bad}), "--hud-script " + bad + ": stream did not contain valid UTF-8");
  std::string missing = (dir / "missing.txt").string();
  EXPECT_EQ(refusal({"--hud-script", missing}), "--hud-script " + missing + ": No such file or directory");
  EXPECT_EQ(refusal({"--hud-script", dir.string()}), "--hud-script " + dir.string() + ": Is a directory");
}

TEST(CliCrossChecks, BoardOptions) {
  const std::string board = "--board-file and --board-state are for offscreen captures (--capture): they show a "
                            "board and never ask a server";
  const std::string proof = "--board-lie and --board-quick are for proofs against a relay on this PC (--headless "
                            "--relay ws://127.0.0.1:PORT/)";
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--board-file", "b.json"}, board},
      {{"--board-state", "old", "--capture", "a.png", "--headless"}, board},
      {{"--board-state", "Old", "--capture", "a.png"}, "--board-state: loading, offline, old, empty or not-on-server"},
      {{"--board-state", "old", "--capture", "a.png"},
       "--board-state old shows the board of --board-file as an old one: give --board-file"},
      {{"--board-state", "old", "--board-file", "b.json", "--capture", "a.png"}, "<accepted>"},
      {{"--board-quick", "--headless", "--relay", "ws://127.0.0.1:9000/"}, "<accepted>"},
      {{"--board-quick", "--headless", "--relay", "ws://localhost:9000/"}, proof},
      {{"--board-lie", "--relay", "ws://127.0.0.1:9000/"}, proof},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);
}

TEST(CliCrossChecks, OnlineOptions) {
  const std::string world = " changes the world directly; online the world is ticked by the relay's turns alone";
  const std::string saved =
      "--join-lobby, --create-lobby and --start-at go with --relay here: only the window goes online with its saved "
      "address";
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--relay", "ws://h/", "--net-probe", "ws://h/"}, "--relay and --net-probe are two different things; give one"},
      // The window goes online with its saved address; the other runs have none.
      {{"--join-lobby", "ABCD"}, "<accepted>"},
      {{"--create-lobby", "T"}, "<accepted>"},
      {{"--start-at", "3"}, "<accepted>"},
      {{"--join-lobby", "ABCD", "--headless"}, saved},
      {{"--create-lobby", "T", "--capture", "a.png"}, saved},
      {{"--start-at", "3", "--playtest"}, saved},
      {{"--relay", "ws://h/", "--start-at", "3"}, "<accepted>"},
      {{"--net-form", "--capture", "a.png", "--net-config", "n.json", "--join-lobby", "A"},
       "--join-lobby, --create-lobby and --start-at go with --relay"},
      {{"--join-lobby", "ABCD", "--net-probe", "ws://h/"}, "--join-lobby, --create-lobby and --start-at go with --relay"},
      {{"--relay", "ws://h/", "--join-lobby", "A", "--create-lobby", "B"},
       "--join-lobby and --create-lobby are two different things; give one"},
      {{"--relay", "ws://h/", "--demo-nuked", "atom", "--hud-as-player"}, "--demo-nuked" + world},
      {{"--relay", "ws://h/", "--bombs", "1"}, "--bombs" + world},
      {{"--relay", "ws://h/", "--bombs", "0"}, "<accepted>"},
      // --scuttle-mid-shot turns --scuttle on, which the list names.
      {{"--relay", "ws://h/", "--scuttle-mid-shot", "3"}, "--scuttle" + world},
      // The list's order decides, not the command line's.
      {{"--relay", "ws://h/", "--research-state", "late", "--demo-aim"}, "--demo-aim" + world},
      {{"--relay", "ws://h/", "--capture", "a.png", "--capture-bar"}, "--capture-bar" + world},
      {{"--relay", "ws://h/", "--research-state", "late"}, "--research-state" + world},
      {{"--net-form", "--capture", "a.png", "--net-config", "n.json", "--relay", "ws://h/", "--headless"},
       "--net-form goes with --capture: the window's own title page has Multiplayer"},
      {{"--net-form", "--capture", "a.png"},
       "--net-form needs --net-config FILE, so that a capture never touches your own net.json"},
      {{"--net-form", "--capture", "a.png", "--net-config", "n.json", "--net-probe", "ws://h/"},
       "--net-form and --net-probe are two different things; give one"},
      {{"--net-form", "--capture", "a.png", "--net-config", "n.json", "--token", "x"},
       "--token and --token-file do not go with --net-form: the Multiplayer page sends the player's key"},
      {{"--net-form", "--capture", "a.png", "--net-config", "n.json", "--test-protocol", "3"}, "<accepted>"},
      {{"--token", "x"}, "--token, --token-file and --test-desync-at go with --relay or --net-probe"},
      {{"--test-desync-at", "0"}, "--token, --token-file and --test-desync-at go with --relay or --net-probe"},
      {{"--net-guard"}, "--net-script and --net-guard go with --relay"},
      {{"--test-protocol", "3"}, "--test-protocol goes with --relay or --net-form"},
      {{"--net-probe", "ws://h/", "--test-protocol", "3"}, "<accepted>"},
      {{"--net-probe", "ws://h/", "--token", "a", "--token-file", "b"},
       "give the pass with --token or with --token-file, not both"},
      {{"--net-probe", "ws://h/", "--test-desync-at", "5"}, "--test-desync-at goes with --headless --relay"},
      {{"--relay", "ws://h/", "--test-desync-at", "5"}, "--test-desync-at goes with --headless --relay"},
      {{"--relay", "ws://h/", "--test-desync-at", "5", "--headless"}, "<accepted>"},
      {{"--relay", "ws://h/", "--spectate"},
       "--relay cannot go with --showcase, --playtest or --spectate: they make a match of their own"},
      {{"--relay", "ws://h/", "--capture-front", "title"},
       "--relay draws its own page before the start; --lobby, --capture-lobby and --capture-front do not go with it"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--headless"},
       "--relay with --capture is the window's play offscreen; drop --headless"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);
}

// Options that the chosen run would leave unread are refused with what they need.
TEST(CliCrossChecks, OptionsTheRunWouldNotReadAreRefused) {
  const std::string spawn = "--spawn-seconds is for a match in the window: a headless run's spawn phase is its own "
                            "(3 ticks offline, the lobby's online)";
  const std::string shot = "--window-shot saves a frame of the window; a headless run has none";
  const std::string size = "--size is the size of the window or a capture; a headless run draws nothing";
  const std::string name = "--name names the player of the window's match (or online, with --relay); a headless "
                           "match has no player of that name";
  const std::string lobby = "--lobby-map and --lobby-extra go with --create-lobby: they set the match of the lobby "
                            "it opens";
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      // The default value counts as given: 0, 10 and the largest all left the match as it was.
      {{"--headless", "--spawn-seconds", "10"}, spawn},
      {{"--headless", "--spawn-seconds", "4294967295"}, spawn},
      {{"--headless", "--relay", "ws://h/", "--spawn-seconds", "0"}, spawn},
      {{"--spawn-seconds", "4"}, "<accepted>"},
      {{"--headless", "--capture", "c.png"}, "--capture draws the window's game offscreen; drop --headless"},
      {{"--headless", "--window-shot", "s.png"}, shot},
      {{"--netbot", "--relay", "ws://h/", "--window-shot", "s.png"}, shot},
      {{"--window-shot", "s.png"}, "<accepted>"},
      {{"--headless", "--size", "800x600"}, size},
      {{"--size", "800x600"}, "<accepted>"},
      {{"--headless", "--name", "Ada"}, name},
      {{"--headless", "--relay", "ws://h/", "--name", "Ada"}, "<accepted>"},
      {{"--name", "Ada"}, "<accepted>"},
      {{"--lobby-extra", "{}"}, lobby},
      {{"--relay", "ws://h/", "--lobby-map", "europe"}, lobby},
      {{"--relay", "ws://h/", "--join-lobby", "A", "--lobby-extra", "{}"}, lobby},
      {{"--relay", "ws://h/", "--create-lobby", "T", "--lobby-map", "europe", "--lobby-extra", "{}"}, "<accepted>"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);

  // The window's own options, which a run without a window would take and leave
  // unread: refused by --headless (offline and online) and --netbot, taken by
  // the window.
  const struct {
    Args option;
    std::string why;
  } window_options[] = {
      {{"--windowed"}, "--windowed is for the window; a headless run opens none"},
      {{"--quick"}, "--quick skips the window's lobby; a headless run has none"},
      {{"--spectate"},
       "--spectate watches the window's match without a seat; a headless match seats nobody unless --advised-human, "
       "--vs-ai or --team-of asks for it"},
      {{"--touch"}, "--touch is for the window's interface; a headless run has none"},
      {{"--phone", "390x844@3"}, "--phone is for the window's interface; a headless run has none"},
      {{"--ui-size", "large"}, "--ui-size is for the window's interface; a headless run has none"},
      {{"--game-keyboard"}, "--game-keyboard is for the window's interface; a headless run has none"},
      {{"--touch-demo"}, "--touch-demo drives the window's interface; a headless run has none"},
      {{"--touch-match"}, "--touch-match drives the window's interface; a headless run has none"},
      {{"--type-demo"}, "--type-demo drives the window's interface; a headless run has none"},
      {{"--pages-demo"}, "--pages-demo drives the window's interface; a headless run has none"},
      {{"--chat-demo"}, "--chat-demo drives the window's interface; a headless run has none"},
      {{"--screens-demo"}, "--screens-demo drives the window's interface; a headless run has none"},
      {{"--away-demo", "5"}, "--away-demo drives the window's interface; a headless run has none"},
      {{"--machine", "laptop"}, "--machine chooses the window's graphics; a headless run draws nothing"},
      {{"--quality", "low"}, "--quality chooses the window's graphics; a headless run draws nothing"},
      {{"--fps", "30"}, "--fps caps the window's frames; a headless run draws nothing"},
      {{"--thermal-script", "5:2"}, "--thermal-script heats the window's graphics; a headless run draws nothing"},
      {{"--backdrop", "calm"}, "--backdrop is the window's menu backdrop; a headless run shows no menu"},
      {{"--mute"}, "--mute is for the window's sound; a headless run plays none"},
      {{"--sound-log", "s.txt"}, "--sound-log traces the window's sound; a headless run plays none"},
      {{"--update-url", "https://u.example/"}, "--update-url is where the window looks for updates; a headless run "
                                               "looks for none"},
      {{"--music-file", "song.ogg"}, "--music-file is the window's own music; a headless run plays none"},
      {{"--backdrop-scene", "gulf"}, "--backdrop-scene is the window's menu backdrop; a headless run shows no menu"},
      {{"--backdrop-seed", "3"}, "--backdrop-seed is the window's menu backdrop; a headless run shows no menu"},
      {{"--render-scale", "0.5"}, "--render-scale chooses the window's graphics; a headless run draws nothing"},
      {{"--exit-after-frames", "5"},
       "--exit-after-frames closes the window after its frames; a headless run ends with --ticks"},
      {{"--ground-detail", "low"}, "--ground-detail chooses the window's graphics; a headless run draws nothing"},
      {{"--blit", "one-tap"}, "--blit chooses the window's graphics; a headless run draws nothing"},
      {{"--window-shot-frame", "3"}, "--window-shot-frame saves a frame of the window; a headless run has none"},
      {{"--net-config", "n.json"},
       "--net-config keeps the window's Multiplayer page in a file; a headless run shows no page"},
      {{"--hud-every-frame"}, "--hud-every-frame is for the window's interface; a headless run has none"},
  };
  for (const auto& w : window_options) {
    for (const Args& run : {Args{"--headless"}, Args{"--headless", "--relay", "ws://h/"}, Args{"--netbot", "--relay", "ws://h/"}}) {
      Args args = run;
      args.insert(args.end(), w.option.begin(), w.option.end());
      // --spectate online meets the relay's own refusal first.
      if (w.option[0] == "--spectate" && args.size() > 2) continue;
      EXPECT_EQ(refusal(args), w.why) << ::testing::PrintToString(args);
    }
    EXPECT_NE(refusal(w.option), w.why) << ::testing::PrintToString(w.option);
  }
}

// A capture draws one frame: the window's demos, which drive the interface
// frame after frame, are refused there, and the film's capture plays no sound.
TEST(CliCrossChecks, WhatACaptureWouldLeaveUnread) {
  const std::string demo = " drives the window's interface frame after frame; a capture draws one frame (open a "
                           "screen with --capture-screen)";
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--capture", "a.png", "--screens-demo"}, "--screens-demo" + demo},
      {{"--relay", "ws://h/", "--capture", "a.png", "--chat-demo"}, "--chat-demo" + demo},
      {{"--capture", "a.png", "--away-demo", "5"}, "--away-demo" + demo},
      {{"--screens-demo", "--away-demo", "5"}, "<accepted>"},
      {{"--capture", "a.png", "--cutscene", "bunker", "--cutscene-at", "2", "--sound-log", "s.txt"},
       "--sound-log traces the sounds of a match; the --cutscene capture draws moments of the film and plays none"},
      {{"--capture", "a.png", "--sound-log", "s.txt"}, "<accepted>"},
      // The shot's frame says which frame the window's shot saves.
      {{"--window-shot-frame", "3"}, "--window-shot-frame goes with --window-shot: it says which presented frame the shot saves"},
      {{"--window-shot", "s.png", "--window-shot-frame", "3"}, "<accepted>"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.args), c.refusal) << ::testing::PrintToString(c.args);

  // The window's own options, which a capture (offline or online) would take
  // and leave unread; the window takes each.
  const struct {
    Args option;
    std::string why;
  } window_options[] = {
      {{"--quick"}, "--quick skips the window's lobby; a capture has none"},
      {{"--windowed"}, "--windowed is for the window; a capture opens none"},
      {{"--mute"}, "--mute is for the window's sound; a capture plays none"},
      {{"--hud-every-frame"}, "--hud-every-frame is for the window's frames; a capture draws its interface once"},
      {{"--no-fast-catch-up"}, "--no-fast-catch-up is for the window's online match; a capture draws its own frames"},
      {{"--catch-up-slice", "5"}, "--catch-up-slice is for the window's online match; a capture draws its own frames"},
      {{"--exit-after-frames", "5"},
       "--exit-after-frames closes the window after its frames; a capture ends with its picture"},
      {{"--window-shot", "s.png"}, "--window-shot saves a frame of the window; a capture writes its own picture (--capture)"},
      {{"--window-shot", "s.png", "--window-shot-frame", "3"},
       "--window-shot saves a frame of the window; a capture writes its own picture (--capture)"},
  };
  for (const auto& w : window_options) {
    for (const Args& run : {Args{"--capture", "a.png"}, Args{"--relay", "ws://h/", "--capture", "a.png"}}) {
      Args args = run;
      args.insert(args.end(), w.option.begin(), w.option.end());
      EXPECT_EQ(refusal(args), w.why) << ::testing::PrintToString(args);
    }
    EXPECT_EQ(refusal(w.option), "<accepted>") << ::testing::PrintToString(w.option);
  }
}

// The program's own reading of its command line refuses what it would not run,
// after the values and the cross-checks had their say.
TEST(CliCrossChecks, OptionsNotBuiltYetAreRefused) {
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--demo-hand", "cards", "--headless", "--ticks", "5"}, "--demo-hand goes with --capture: it stages the offscreen capture"},
      {{"--demo-item", "rations", "--headless", "--ticks", "5"}, "--demo-item goes with --capture: it stages the offscreen capture"},
      {{"--demo-unique", "camp", "--headless", "--ticks", "5"}, "--demo-unique goes with --capture: it stages the offscreen capture"},
      {{"--demo-nuked", "atom", "--headless", "--ticks", "5"}, "--demo-nuked goes with --capture: it stages the offscreen capture"},
      {{"--nuke-trace", "atom", "--headless", "--ticks", "5"}, "--nuke-trace goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--hud-as-player", "--cultures", "on", "--culture", "egypt", "--demo-hand", "hover:1"},
       "<accepted>"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--demo-hand", "drag"},
       "--demo-hand changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--headless", "--leave-out", "sky"}, "--leave-out goes with --perf-play: it shapes the measured play run"},
      {{"--hud-at", "10 X"}, "--hud-at and --hud-script go with --hud-log: they press the logged seat's inputs"},
      {{"--headless", "--hud-log", "h.txt", "--hud-at", "10 X", "--hud-seat", "2"}, "<accepted>"},
      // The window opens the match panel on its Advanced entry too.
      {{"--lobby-advanced"}, "<accepted>"},
      {{"--scuttle-mid-shot", "3"}, "--scuttle-mid-shot goes with --capture: it stages the offscreen capture"},
      {{"--backdrop-span", "60"}, "--backdrop-span goes with --capture: it stages the offscreen capture"},
      // The capture's own options, read by no other run.
      {{"--focus", "10,20,300,40"}, "--focus goes with --capture: it stages the offscreen capture"},
      {{"--aa", "on"}, "--aa goes with --capture: it stages the offscreen capture"},
      {{"--demo-nuke", "--headless", "--ticks", "5"}, "--demo-nuke goes with --capture: it stages the offscreen capture"},
      {{"--demo-crash"}, "--demo-crash goes with --capture: it stages the offscreen capture"},
      {{"--hud-as-player"}, "--hud-as-player goes with --capture: it stages the offscreen capture"},
      {{"--capture-screen", "catchup"}, "--capture-screen goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--focus", "10,20,300", "--hud-as-player", "--seat", "3,4", "--gauges", "50,20",
        "--ghost", "1,2", "--aa", "off", "--real-colours", "on", "--real-look", "off", "--focus-city", "80",
        "--focus-kind", "air", "--hud-seat", "2"},
       "<accepted>"},
      // The seat of the HUD log.
      {{"--headless", "--hud-seat", "2"}, "--hud-seat goes with --hud-log: it names the seat whose interface is logged"},
      // What the capture does not draw yet.
      {{"--capture", "a.png", "--capture-screen", "CATCHUP"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "emblems"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "Portraits"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "gate-culture"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "help:Air"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "help:999"},
       "--capture-screen help:999: How to play has no topic \"999\" (help alone opens its index)"},
      {{"--capture", "x.jpg"}, "--capture writes a PNG picture: give it a name that ends in .png, not x.jpg"},
      {{"--portrait-sheet", "cast"}, "--portrait-sheet writes a PNG picture: give it a name that ends in .png, not cast"},
      {{"--capture", "A.PNG"}, "<accepted>"},
      {{"--window-shot", "w.bmp"}, "--window-shot writes a PNG picture: give it a name that ends in .png, not w.bmp"},
      {{"--capture", "a.png", "--capture-screen", "Pending-Orders"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "Culture-Online"}, "<accepted>"},
      // Eight letters is no sheet: the match is captured.
      {{"--capture", "a.png", "--capture-screen", "catch-up"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "catching_up"},
       "--capture-screen: no screen \"catching_up\" (the words are listed in --help)"},
      // The help's topic words begin with "help:" in any case.
      {{"--capture", "a.png", "--capture-screen", "HELP:Air"}, "<accepted>"},
      // The previews of the Updates sheet and of the vote card, on the front end.
      {{"--capture", "a.png", "--capture-front", "Title", "--capture-screen", "Poll-Voted"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "title", "--capture-screen", "poll-anything"}, "<accepted>"},
      // A page the front end does not have is refused, not drawn as Singleplayer.
      {{"--capture", "a.png", "--capture-front", "bogus"},
       "--capture-front: no page \"bogus\" (title, single, online or settings)"},
      {{"--capture", "a.png", "--capture-front", "Singleplayer"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-lobby", "--capture-screen", "updates-confetti"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-screen", "poll"},
       "--capture-screen poll goes with --capture-front title: the vote card is on the title page"},
      {{"--capture", "a.png", "--capture-front", "settings", "--capture-screen", "poll-closed"},
       "--capture-screen poll-closed goes with --capture-front title: the vote card is on the title page"},
      {{"--capture", "a.png", "--capture-screen", "Updates"},
       "--capture-screen Updates goes with --capture-front: the Updates sheet opens over the front end's pages"},
      {{"--capture", "a.png", "--capture-lobby"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "title", "--hover", "10,20"}, "<accepted>"},
      {{"--capture", "a.png", "--culture-screen", "--deal3", "--hover-card", "2"}, "<accepted>"},
      {{"--capture", "a.png", "--hud-as-player", "--menu", "front", "--research-open", "now", "--orbit",
        "--aim", "3,4", "--stance", "support", "--order", "halt", "--capture-mode", "build:City", "--hover-tile",
        "3,4", "--demo-last-stand", "paid", "--demo-beam-sender", "aim", "--demo-orbit-front", "sent",
        "--research-double", "Rocketry", "--demo-research", "--keys", "tab"},
       "<accepted>"},
      {{"--capture", "a.png", "--touch", "--touch-state", "open,enemy,sea"}, "<accepted>"},
      {{"--capture", "a.png", "--touch", "--touch-state", "open,share,board,ships,lock"}, "<accepted>"},
      {{"--capture", "a.png", "--touch", "--touch-state", "hint,quick"}, "<accepted>"},
      {{"--capture", "a.png", "--touch", "--touch-state", "share,held,hidden,fold,card,row,flash,refusal"},
       "<accepted>"},
      // The front page's board, farewell, match panel and Multiplayer form.
      {{"--capture", "a.png", "--capture-front", "title", "--board-state", "offline"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "title", "--board-file", "b.json", "--capture-screen", "board"},
       "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "title", "--farewell", "1"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "single", "--lobby-set", "teams2", "--lobby-tap", "vs-ai",
        "--lobby-live", "doomsday", "--lobby-section", "rules", "--lobby-popover", "how", "--lobby-advanced"},
       "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "online", "--net-config", "n.json", "--net-advanced"}, "<accepted>"},
      {{"--lobby-set", "teams2"}, "--lobby-set goes with --capture: it stages the offscreen capture"},
      {{"--lobby-tap", "vs-ai"}, "--lobby-tap goes with --capture: it stages the offscreen capture"},
      {{"--lobby-live", "flag"}, "--lobby-live goes with --capture: it stages the offscreen capture"},
      {{"--net-advanced"}, "--net-advanced goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--lobby-tap", "cantons"},
       "--lobby-tap goes with --capture-front or --capture-lobby: it stages a front-end page"},
      {{"--capture", "a.png", "--farewell", "1"},
       "--farewell goes with --capture-front or --capture-lobby: it stages a front-end page"},
      {{"--capture", "a.png", "--capture-lobby", "--lobby-set", "vs-ai"}, "<accepted>"},
      // Each stages one page: given with another, it would do nothing.
      {{"--capture", "a.png", "--capture-front", "single", "--net-advanced"},
       "--net-advanced goes with --capture-front online: it opens the Multiplayer page's Advanced fold"},
      {{"--capture", "a.png", "--capture-lobby", "--net-advanced"},
       "--net-advanced goes with --capture-front online: it opens the Multiplayer page's Advanced fold"},
      {{"--capture", "a.png", "--capture-front", "Online", "--net-advanced"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "title", "--net-config", "n.json"},
       "--net-config goes with --capture-front online in a capture: it fills the Multiplayer page's form"},
      {{"--capture", "a.png", "--capture-front", "settings", "--capture-screen", "board"},
       "--capture-screen board goes with --capture-front title: the leaderboard is on the title page"},
      {{"--capture", "a.png", "--capture-screen", "Board"},
       "--capture-screen Board goes with --capture-front title: the leaderboard is on the title page"},
      {{"--capture", "a.png", "--capture-front", "online", "--farewell", "1"},
       "--farewell goes with --capture-front title: it plays the title page's Quit farewell"},
      {{"--capture", "a.png", "--capture-lobby", "--farewell", "0"},
       "--farewell goes with --capture-front title: it plays the title page's Quit farewell"},
      {{"--capture", "a.png", "--capture-front", "title", "--lobby-tap", "cantons"},
       "--lobby-tap goes with --capture-front single or online: it stages the match panel"},
      {{"--capture", "a.png", "--capture-front", "settings", "--lobby-section", "rules"},
       "--lobby-section goes with --capture-front single or online: it stages the match panel"},
      {{"--capture", "a.png", "--capture-front", "online", "--lobby-set", "teams2"}, "<accepted>"},
      // The capture's update check and its aids, on a front-end page with an address.
      {{"--capture", "a.png", "--capture-front", "title", "--update-url", "http://127.0.0.1:9/v.json", "--update-state",
        "downloading", "--update-as-android", "--press-update-now"},
       "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "settings", "--update-url", "  "}, "<accepted>"},
      {{"--capture", "a.png", "--update-url", "http://127.0.0.1:9/v.json"},
       "--update-url goes with --capture-front in a capture: the update check is made for the front end's pages"},
      {{"--capture", "a.png", "--update-as-android"},
       "--update-as-android goes with --capture-front in a capture: the update check is made for the front end's pages"},
      {{"--capture", "a.png", "--capture-front", "title", "--press-update-now"},
       "--press-update-now goes with --update-url (or WQ_UPDATE_URL): it stages the update check's banner"},
      {{"--capture", "a.png", "--capture-front", "title", "--update-url", " ", "--update-state", "ask"},
       "--update-state goes with --update-url (or WQ_UPDATE_URL): it stages the update check's banner"},
      {{"--update-state", "ask"}, "--update-state goes with --capture: it stages the offscreen capture"},
      {{"--press-update-now"}, "--press-update-now goes with --capture: it stages the offscreen capture"},
      {{"--update-url", "http://127.0.0.1:9/v.json"}, "<accepted>"},
      {{"--capture", "a.png", "--mp-pages"}, "<accepted>"},
      {{"--mp-pages"}, "--mp-pages goes with --capture and --relay: it draws the Multiplayer pages offscreen"},
      {{"--relay", "ws://h/", "--mp-pages"},
       "--mp-pages goes with --capture and --relay: it draws the Multiplayer pages offscreen"},
      {{"--capture", "a.png", "--net-pages", "--lobby-section", "teams"}, "<accepted>"},
      {{"--capture", "a.png", "--mp-pages", "--relay", "ws://127.0.0.1:9/", "--lobby-section", "teams"}, "<accepted>"},
      {{"--capture", "a.png", "--lobby-section", "teams"},
       "--lobby-section goes with --capture-front, --capture-lobby, --mp-pages or --net-pages: it opens the match "
       "panel's page"},
      {{"--capture", "a.png", "--capture-front", "single", "--lobby-popover", "how"}, "<accepted>"},
      {{"--capture", "a.png", "--picks-demo", "card"}, "<accepted>"},
      {{"--picks-demo", "card"}, "--picks-demo goes with --capture: it stages the offscreen capture"},
      // The capture and playtest runs' own options, read by nothing else.
      {{"--keys", "tab"}, "--keys goes with --capture: it presses its keys on a menu page first"},
      {{"--playtest", "--keys", "tab"}, "--keys goes with --capture: it presses its keys on a menu page first"},
      {{"--lobby"}, "--lobby goes with --capture: it stages the offscreen capture"},
      {{"--menu", "water"}, "--menu goes with --capture: it stages the offscreen capture"},
      {{"--route", "1,2"}, "--route goes with --capture: it stages the offscreen capture"},
      {{"--bombs", "0"}, "--bombs goes with --capture: it stages the offscreen capture"},
      {{"--capture-mode", "atom"}, "--capture-mode goes with --capture: it stages the offscreen capture"},
      // Named at their default values they are refused all the same.
      {{"--hull-level", "1"}, "--hull-level goes with --capture: it stages the offscreen capture"},
      {{"--anim-step", "0.15"}, "--anim-step goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--anim", "3", "--anim-step", "0.05", "--anim-ticks", "2", "--anim-split", "2"},
       "<accepted>"},
      {{"--leave-out", ""}, "--leave-out goes with --perf-play: it shapes the measured play run"},
      {{"--gpu-burst", "0"}, "--gpu-burst goes with --perf-play: it shapes the measured play run"},
      {{"--perf-play"}, "--perf-play goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--perf-play", "--leave-out", "hud,flags", "--gpu-burst", "2", "--perf-nukes"},
       "<accepted>"},
      {{"--capture", "a.png", "--perf-play", "--leave-out", "sky,ground,lines,models,blit"}, "<accepted>"},
      {{"--capture", "a.png", "--perf-from", "30"}, "--perf-from goes with --perf-play: it shapes the measured play run"},
      {{"--capture", "a.png", "--perf-play", "--perf-from", "30"}, "<accepted>"},
      {{"--no-fast-catch-up", "--catch-up-slice", "40"}, "<accepted>"},
      {{"--capture", "a.png", "--capture-front", "settings", "--sound-live"}, "<accepted>"},
      {{"--sound-live"}, "--sound-live goes with --capture: it stages the offscreen capture"},
      {{"--fronts", "1"}, "--fronts goes with --playtest: it sets how the scripted human plays"},
      {{"--headless", "--cautious"}, "--cautious goes with --playtest: it sets how the scripted human plays"},
      {{"--playtest-policy", "defend"}, "--playtest-policy goes with --playtest: it sets how the scripted human plays"},
      {{"--playtest", "--fronts", "3", "--cautious", "--playtest-policy", "nonsense"}, "<accepted>"},
      // The headless match's own options, which the playtest would leave unread.
      {{"--playtest", "--report-every", "100"}, "--report-every goes with --headless: the playtest does not read it"},
      {{"--playtest", "--replay", "r.bin"}, "--replay goes with --headless: the playtest does not read it"},
      {{"--playtest", "--advised-human"}, "--advised-human goes with --headless: the playtest does not read it"},
      {{"--headless", "--report-every", "100", "--dev-report"}, "<accepted>"},
      {{"--backdrop-at", "24"}, "--backdrop-at goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--capture-front", "title", "--backdrop-at", "30", "--backdrop-stage", "bomb",
        "--backdrop-strip", "3", "--backdrop-span", "60", "--backdrop-shot", "wide"},
       "<accepted>"},
      // The window's online session is guarded and scripted; the headless player's is neither.
      {{"--headless", "--relay", "ws://h/", "--net-guard"},
       "--net-guard guards the window's online session; the headless online player steps its match by turns alone"},
      {{"--netbot", "--relay", "ws://h/", "--net-script"},
       "--net-script is for the window: a headless online player always plays its seat by its own script or the "
       "nation AI"},
      {{"--relay", "ws://h/", "--net-script", "--net-guard"}, "<accepted>"},
      {{"--headless", "--relay", "ws://h/", "--no-fast-catch-up"},
       "--no-fast-catch-up is for the window's online match; a headless run draws nothing while it catches up"},
      {{"--netbot", "--relay", "ws://h/", "--catch-up-slice", "40"},
       "--catch-up-slice is for the window's online match; a headless run draws nothing while it catches up"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--net-guard"}, "<accepted>"},
      {{"--seat", "3,4"}, "--seat goes with --capture: it stages the offscreen capture"},
      {{"--demo-labs", "Full"}, "--demo-labs part|going-up|full"},
      {{"--relay", "ws://h/", "--demo-nuke"},
       "--demo-nuke changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--demo-crash"},
       "--demo-crash changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--demo-sam-plane"},
       "--demo-sam-plane changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--capture", "a.png", "--demo-crash", "--demo-sam-plane"}, "<accepted>"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--demo-yard"},
       "--demo-yard changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--demo-limp"}, "--demo-limp goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--demo-limp", "--demo-sink", "--demo-approach", "--demo-yard", "--demo-spearhead",
        "--demo-wb-tags", "--guns-cold", "--as-victim"},
       "<accepted>"},
      {{"--capture", "a.png", "--demo-yard", "--guns-cold"},
       "--guns-cold goes with --demo-approach, --demo-spearhead, --demo-breach or --demo-landing: it leaves the "
       "hull's guns cold"},
      {{"--capture", "a.png", "--demo-landing", "--guns-cold"}, "<accepted>"},
      {{"--capture", "a.png", "--demo-approach", "--as-victim"},
       "--as-victim goes with --demo-fortress, --demo-spearhead, --demo-breach or --demo-item: it shows the scene "
       "through the eyes of the realm struck"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--demo-laser"},
       "--demo-laser changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--demo-fortress"}, "--demo-fortress goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--as-victim"},
       "--as-victim goes with --demo-fortress, --demo-spearhead, --demo-breach or --demo-item: it shows the scene "
       "through the eyes of the realm struck"},
      {{"--capture", "a.png", "--demo-item", "horse-open", "--as-victim"}, "<accepted>"},
      {{"--capture", "a.png", "--demo-fortress", "--route", "3,4", "--route-lead", "2"}, "<accepted>"},
      {{"--capture", "a.png", "--demo-duel", "--route", "3,4"},
       "--route goes with --demo-fortress: it marches the staged Wanderburg to that tile"},
      {{"--capture", "a.png", "--demo-fortress", "--route-lead", "2"},
       "--route-lead goes with --route: it stops the march that many steps before it arrives"},
      {{"--capture", "a.png", "--demo-fortress", "--route", "3,4", "--bombs", "1"}, "<accepted>"},
      {{"--capture", "a.png", "--demo-fortress", "--bombs", "2"}, "--bombs goes with --route: a neighbour bombs the marching hull"},
      {{"--capture", "a.png", "--demo-breach", "--unaided", "--guns-cold", "--as-victim"}, "<accepted>"},
      {{"--capture", "a.png", "--demo-landing", "--unaided"},
       "--unaided goes with --demo-breach: the staged Wanderburg's gun chooses for itself"},
      {{"--demo-breach"}, "--demo-breach goes with --capture: it stages the offscreen capture"},
      {{"--relay", "ws://h/", "--capture", "a.png", "--demo-breach"},
       "--demo-breach changes the world directly; online the world is ticked by the relay's turns alone"},
      {{"--capture", "a.png", "--demo-laser-far"},
       "--demo-laser-far goes with --demo-laser: it backs the laser's craft up past the lens"},
      {{"--capture", "a.png", "--demo-duel", "--frame-run"},
       "--frame-run goes with --demo-fortress: it frames the run of the Wanderburg's beam"},
      {{"--capture", "a.png", "--demo-laser", "--from-charge"},
       "--from-charge goes with --demo-fortress or --first-shot: it stops when the gun starts charging"},
      {{"--capture", "a.png", "--demo-laser", "--demo-laser-far", "--demo-warn", "--demo-beam-warm", "--demo-beam",
        "--demo-fortress", "--as-victim", "--frame-run", "--from-charge", "--demo-duel"},
       "<accepted>"},
      {{"--capture", "a.png", "--demo-standing-orders", "--air-focus-far"},
       "--air-focus-far goes with --demo-air-focus: it moves the focus to the farthest front no airport reaches"},
      {{"--demo-air-focus"}, "--demo-air-focus goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--demo-standing-orders", "--demo-air-focus", "--air-focus-far"}, "<accepted>"},
      {{"--until-siege"}, "--until-siege goes with --capture: it stages the offscreen capture"},
      {{"--capture", "a.png", "--until-siege", "--first-shot", "--from-charge"}, "<accepted>"},
      {{"--capture", "a.png", "--demo-siege", "--demo-capture", "--demo-mend", "--hull-level", "2", "--as-besieger",
        "--until-taken", "--wreck", "--scuttle-mid-shot", "3", "--ask-scuttle"},
       "<accepted>"},
      {{"--map", "europe", "--headless", "--ticks", "5"}, "<accepted>"},
      {{}, "<accepted>"},
  };
  const platform::testing::ScopedEnv no_update_url("WQ_UPDATE_URL", std::nullopt);
  for (const auto& c : cases) {
    auto r = parse_command_line(c.args);
    EXPECT_EQ(r ? "<accepted>" : r.error().message(), c.refusal) << ::testing::PrintToString(c.args);
  }
  // WQ_UPDATE_URL gives the aids their address; the values are read as given.
  const platform::testing::ScopedEnv update_url("WQ_UPDATE_URL", " http://127.0.0.1:9/v.json ");
  auto aided = parse_command_line({"--capture", "a.png", "--capture-front", "settings", "--update-state", "Failed-Hash",
                                   "--update-as-android", "--press-update-now"});
  ASSERT_TRUE(aided) << aided.error().message();
  EXPECT_EQ(aided->update_state, "failed-hash");
  EXPECT_TRUE(aided->update_as_android && aided->press_update_now);
  EXPECT_FALSE(aided->update_url);
}

TEST(CliHelp, Layout) {
  const std::string help = help_text();
  ASSERT_TRUE(help.starts_with("wq_app \xE2\x80\x94 "));
  EXPECT_NE(help.find("strategy, 2.5D\n\n  --map NAME"), std::string::npos);
  EXPECT_NE(help.find("\n\nOnline (the relay at URL: ws://host:port/ or wss://host/). The window's own way in is "
                      "Multiplayer on the\ntitle page"),
            std::string::npos);
  EXPECT_TRUE(help.ends_with(
      "\nOutside Threat strength:\n"
      "  scaled: at least 2.5 times the biggest army at arrival on Medium; less on Easy, more on Hard; its land floor "
      "can require more.\n"
      "  brutal: at least its arrival row (4.9M to 14.7M) and 2 times Scaled for the 5:00 arrival option, 1.5 times "
      "for the other options; its land floor can require more.\n"));
  // Every entry's description starts in column 24; continuation lines too.
  std::istringstream lines(help);
  std::string line;
  int entries = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("  --")) {
      ++entries;
      // Option syntaxes hold no two blanks in a row: a pair before column 24 is padding.
      usize gap = line.find("  ", 2);
      if (gap < 22 || gap == std::string::npos) {
        EXPECT_TRUE(line.size() > 23 && line[22] == ' ' && line[23] != ' ') << line;
      }
      EXPECT_LE(line.size(), 100u) << line;
    } else if (line.starts_with("   ")) {
      EXPECT_EQ(line.find_first_not_of(' '), 23u) << line;
    }
  }
  EXPECT_GT(entries, 200);
}

// The help's entry of an option, its lines joined and its blanks run together;
// empty when the option has no entry of its own.
std::string help_entry(const std::string& help, std::string_view name) {
  std::smatch entry;
  const std::regex lines("\\n  " + std::string(name) + "( [^\\n]*)?\\n(                       [^\\n]*\\n)*");
  if (!std::regex_search(help, entry, lines)) return "";
  return std::regex_replace(std::regex_replace(entry.str(), std::regex("\\s+"), " "), std::regex("^ | $"), "");
}

// Every option the help lists runs: no entry says it is not available.
TEST(CliHelp, EveryEntryRuns) {
  const std::string help = help_text();
  for (auto name : option_names()) {
    const std::string entry = help_entry(help, name);
    EXPECT_EQ(entry.find("not available"), std::string::npos) << entry;
  }
  EXPECT_EQ(help_entry(help, "--demo-nuke"),
            "--demo-nuke an atom bomb detonated on the framed spot, to see the scar and fallout");
  EXPECT_EQ(help_entry(help, "--demo-laser"), "--demo-laser the framed spot burnt by an orbital laser");
  EXPECT_EQ(help_entry(help, "--demo-unique"),
            "--demo-unique NAME with the same options: a culture unique at work: gotthard, siege, camp, cavalry, "
            "leader, bunker, mourning, sister, mourned, sister-seen, fallen");
  EXPECT_TRUE(help_entry(help, "--hud-script").starts_with("--hud-script FILE the same inputs"));
  EXPECT_TRUE(help_entry(help, "--focus").starts_with("--focus X,Y,DIST[,PITCH[,YAW]] the capture camera"));
  EXPECT_TRUE(help_entry(help, "--farewell").starts_with("--farewell T with --capture-front title: "));
  EXPECT_TRUE(help_entry(help, "--capture-lobby").starts_with("--capture-lobby with --capture: "));
  EXPECT_TRUE(help_entry(help, "--map").starts_with("--map NAME the map folder"));
  EXPECT_TRUE(help_entry(help, "--campaign").starts_with("--campaign [ID] open the window on the campaign page"));
  EXPECT_TRUE(help_entry(help, "--cutscene-at").starts_with("--cutscene-at T,T.. the film's moments to capture"));
}

TEST(CliHelp, EveryOptionIsDocumentedAndEveryEntryParses) {
  const std::string help = help_text();
  // Stagings without an entry, and the options documented inside another entry.
  const std::set<std::string_view> undocumented = {
      "--demo-duel",  "--demo-diplo",  "--demo-labs",  "--demo-tribes", "--demo-orbit-front", "--demo-research-done",
      "--story-skip",  "--autopilot",   "--pilot",            "--mission-seed", "--lesson"};
  std::set<std::string> names;
  for (auto name : option_names()) {
    EXPECT_TRUE(names.insert(std::string(name)).second) << "twice in the table: " << name;
    if (undocumented.contains(name)) continue;
    std::regex mention(std::string(name) + "([ ,\\n]|$)");
    EXPECT_TRUE(std::regex_search(help, mention)) << "not in the help text: " << name;
  }
  std::regex entry("\\n  (--[a-z0-9-]+)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), entry); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(names.contains((*it)[1].str())) << "the help names an unknown option: " << (*it)[1].str();
}


// Two options that name one file the run writes: the recording would be lost
// under the hash log, or one log under the other.
TEST(CliRunFiles, OneFileUnderTwoOptionsIsRefused) {
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "cli_run_files";
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "r.jsonl") << "{}\n";
  std::ofstream(dir / "other.log") << "";
  fs::create_hard_link(dir / "r.jsonl", dir / "hard.jsonl");
  fs::create_symlink(dir / "r.jsonl", dir / "link.jsonl");
  fs::create_symlink("new.log", dir / "ahead.log");  // to a file still to be made
  const auto at = [&](const char* name) { return (dir / name).string(); };
  const fs::path log = dir / "Velmora.log";
  std::ofstream(log) << "";
  const auto check = [&](const Args& args) -> std::string {
    auto line = parse_arguments(args);
    if (!line) return "parse: " + line.error().message();
    auto r = check_run_files(std::get<Options>(*line), log);
    return r ? "<accepted>" : r.error().message();
  };
  const auto same = [](std::string a, std::string pa, std::string b, std::string pb) {
    return fmt::format("{} {} and {} {} are one file, and the run writes it: give each its own file", a, pa, b, pb);
  };
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--replay", at("r.jsonl"), "--hash-log", at("r.jsonl")},
       same("--replay", at("r.jsonl"), "--hash-log", at("r.jsonl"))},
      // By identity, not by name: a hard link, a symbolic link, another spelling.
      {{"--replay", at("r.jsonl"), "--hash-log", at("hard.jsonl")},
       same("--replay", at("r.jsonl"), "--hash-log", at("hard.jsonl"))},
      {{"--replay", at("link.jsonl"), "--record-replay", at("r.jsonl")},
       same("--replay", at("link.jsonl"), "--record-replay", at("r.jsonl"))},
      {{"--replay", at("r.jsonl"), "--sweep-log", at("sub/../r.jsonl")},
       same("--replay", at("r.jsonl"), "--sweep-log", at("sub/../r.jsonl"))},
      // Files still to be made: their resolved paths, through links.
      {{"--record-replay", at("x.replay"), "--hash-log", at("x.replay")},
       same("--record-replay", at("x.replay"), "--hash-log", at("x.replay"))},
      {{"--sweep-log", at("sub/../y.log"), "--hash-log", at("y.log")},
       same("--sweep-log", at("sub/../y.log"), "--hash-log", at("y.log"))},
      {{"--record-replay", at("new.log"), "--hash-log", at("ahead.log")},
       same("--record-replay", at("new.log"), "--hash-log", at("ahead.log"))},
      {{"--capture", at("c.png"), "--sound-log", at("c.png")},
       same("--sound-log", at("c.png"), "--capture", at("c.png"))},
      {{"--window-shot", at("c.png"), "--sound-log", at("c.png")},
       same("--sound-log", at("c.png"), "--window-shot", at("c.png"))},
      {{"--hash-log", log.string()}, "--hash-log " + log.string() + " is the game's own log file: give it a file of its own"},
      {{"--replay", at("sub")}, "--replay " + at("sub") + ": is a folder, not a replay file"},
      // Read twice is harmless; different files pass.
      {{"--replay", at("r.jsonl"), "--starts-file", at("hard.jsonl")}, "<accepted>"},
      {{"--replay", at("r.jsonl"), "--hash-log", at("other.log"), "--record-replay", at("z.replay")}, "<accepted>"},
      {{"--hash-log", at("sub/h.log"), "--sweep-log", at("h.log")}, "<accepted>"},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.args), c.refusal) << ::testing::PrintToString(c.args);
  fs::remove_all(dir);
}

// Every file the run writes is looked at before it starts: a path that names
// something other than a regular file, or lies in a folder that is missing, is
// refused with the option and the path, and nothing at the path is touched.
TEST(CliRunFiles, AnOutputThatIsNotARegularFileIsRefusedBeforeTheRun) {
  const fs::path dir = fs::path(WQ_BUILD_DIR) / "cli_output_files";
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "old.txt") << "kept\n";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir / "old.txt", dir / "link.txt");
  const auto at = [&](const char* name) { return (dir / name).string(); };
  const auto check = [&](const Args& args) -> std::string {
    auto line = parse_arguments(args);
    if (!line) return "parse: " + line.error().message();
    auto r = check_run_files(std::get<Options>(*line), std::nullopt);
    return r ? "<accepted>" : r.error().message();
  };
  const auto needs = [](std::string_view option, const std::string& why) {
    return fmt::format("{} needs a regular file (or a path where one can be made), and {}", option, why);
  };
  struct Case {
    Args args;
    std::string refusal;
  };
  const Case cases[] = {
      {{"--headless", "--hash-log", at("pipe")}, needs("--hash-log", at("pipe") + " is a FIFO")},
      {{"--headless", "--sweep-log", at("folder")}, needs("--sweep-log", at("folder") + " is a folder")},
      {{"--headless", "--record-replay", at("link.txt")}, needs("--record-replay", at("link.txt") + " is a link")},
      {{"--capture", at("pipe")}, needs("--capture", at("pipe") + " is a FIFO")},
      {{"--portrait-sheet", at("folder")}, needs("--portrait-sheet", at("folder") + " is a folder")},
      {{"--window-shot", at("missing/w.png")},
       needs("--window-shot", "the folder " + at("missing") + " of " + at("missing/w.png") + " does not exist")},
      {{"--sound-log", at("old.txt/s.log")}, needs("--sound-log", at("old.txt") + " of " + at("old.txt/s.log") + " is not a folder")},
      {{"--headless", "--hud-log", ""}, needs("--hud-log", "the path given is empty")},
      {{"--sound-board", at("old.txt")},
       "--sound-board needs a folder (or a path where one can be made), and " + at("old.txt") + " is a file"},
      {{"--sound-board", at("missing/board")},
       "--sound-board needs a folder (or a path where one can be made), and the folder " + at("missing") + " of " +
           at("missing/board") + " does not exist"},
      // A regular file is emptied by the run, a new file made in a folder that is there.
      {{"--headless", "--hash-log", at("old.txt"), "--record-replay", at("folder/new.replay")}, "<accepted>"},
      {{"--sound-board", at("folder")}, "<accepted>"},
      {{"--sound-board", at("board")}, "<accepted>"},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.args), c.refusal) << ::testing::PrintToString(c.args);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
  fs::remove_all(dir);
}

// A help or version text that did not reach standard output is a failure.
TEST(CliFrameDeathTest, ATextThatCannotBeWrittenIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& [option, what] : {std::pair{"--help", "help"}, std::pair{"--version", "version"}}) {
    auto statement = [option = option] {
      if (std::freopen("/dev/full", "w", stdout) == nullptr) std::exit(2);
      auto r = parse_command_line({option});
      if (r) std::exit(3);
      std::fprintf(stderr, "%s\n", r.error().message().c_str());
      std::exit(1);
    };
    EXPECT_EXIT(statement(), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr(fmt::format("could not write the {} to standard output: No space left on device",
                                                 what)));
  }
}

}  // namespace
}  // namespace wq::app
