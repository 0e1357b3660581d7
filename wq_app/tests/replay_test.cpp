// Replay files: the JSON of one line with its recorded floats, the writer, the
// reader and its refusals, the header's map and the pruning of the folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <set>

#include "wq_app/tests/headless_fixture.h"
#include "wq_platform/platform.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_base/json.h"
#include "wq_game/replay.h"

namespace wq::app::testing {
namespace {

using ::testing::StartsWith;

game::ReplayHeader header_of(sim::Settings settings = sim::default_settings()) {
  return game::ReplayHeader{game::REPLAY_VERSION, "isle", sim::Resolution::Quarter, std::move(settings)};
}

std::string encoded(const game::ReplayLine& line) {
  auto text = game::encode_replay_line(line);
  EXPECT_TRUE(text) << text.error().chained();
  return text ? *text : "";
}

// The keys of a JSON object, in the order of its text.
std::vector<std::string> keys_of(const std::string& text) {
  std::vector<std::string> keys;
  auto v = json::parse_buffered(text);
  for (auto& [key, _] : *v->as_object()) keys.push_back(key);
  return keys;
}

TEST(ReplayLines, TheHeaderOfDefaultSettingsStartsWithItsFloats) {
  const std::string text = encoded(header_of());
  EXPECT_THAT(text, StartsWith(R"({"floats":[4635329916471083008],"kind":"header","map":"isle","res":"Quarter",)"
                               R"("settings":{"bots":30,)"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("win_percent":80.0},"version":1})"));
  EXPECT_EQ(keys_of(text), (std::vector<std::string>{"floats", "kind", "map", "res", "settings", "version"}));
  EXPECT_EQ(game::decode_replay_line(text).value(), game::ReplayLine(header_of()));
}

TEST(ReplayLines, FloatsAreWrittenAsTextAndAsTheirBits) {
  const std::vector<sim::Intent> intents{{1, sim::Action::SetTroopRatio{2.5}}, {2, sim::Action::AutoExpand{}}};
  const std::string text = encoded(game::TickLine{7, intents});
  EXPECT_EQ(text, R"({"floats":[4612811918334230528],"intents":[{"action":{"SetTroopRatio":{"ratio":2.5}},"player":1},)"
                  R"({"action":"AutoExpand","player":2}],"kind":"tick","tick":7})");
  EXPECT_EQ(game::decode_replay_line(text).value(), game::ReplayLine(game::TickLine{7, intents}));
  // A number that is not finite is null and is not recorded.
  EXPECT_EQ(encoded(game::TickLine{3, {{1, sim::Action::SetTroopRatio{std::nan("")}}}}),
            R"({"intents":[{"action":{"SetTroopRatio":{"ratio":null}},"player":1}],"kind":"tick","tick":3})");
  EXPECT_EQ(encoded(game::EndLine{12}), R"({"kind":"end","tick":12})");
  // Every bit of a float survives, also where its shortest text would not tell.
  const f64 tiny = std::numeric_limits<f64>::denorm_min();
  sim::Settings s;
  s.win_percent = tiny;
  s.side_win_percent = -0.0;
  const auto back = game::decode_replay_line(encoded(header_of(s)));
  ASSERT_TRUE(back) << back.error().to_string();
  const auto& h = std::get<game::ReplayHeader>(*back);
  EXPECT_EQ(std::bit_cast<u64>(h.settings.win_percent), std::bit_cast<u64>(tiny));
  EXPECT_TRUE(std::signbit(*h.settings.side_win_percent));
}

TEST(ReplayLines, Decoding) {
  struct Case {
    std::string text;
    std::optional<game::ReplayLine> want;  // none: fails with `error`
    std::string error;
  };
  const std::string header_fields = R"("map":"isle","settings":)" + sim::serialize_settings(sim::Settings{}).dump();
  game::ReplayHeader quarter = header_of(sim::Settings{});
  game::ReplayHeader unversioned = quarter;
  unversioned.version = 0;
  const Case cases[] = {
      {R"(["end",12])", game::EndLine{12}, ""},
      {R"(["end"])", std::nullopt, "invalid length 0, expected 1 field after the tag"},
      {R"(["end",1,2])", std::nullopt, "invalid length 2, expected 1 field after the tag"},
      {R"(["tick",3,[[1,"AutoExpand"]]])", game::TickLine{3, {{1, sim::Action::AutoExpand{}}}}, ""},
      {R"({"tick":4,"kind":"end","note":[1]})", game::EndLine{4}, ""},
      {R"({"tick":4})", std::nullopt, "missing field `kind`"},
      {R"({"kind":"end","tick":4,"kind":"end"})", std::nullopt, "duplicate field `kind`"},
      {R"({"kind":"end","tick":4,"tick":5})", std::nullopt, "duplicate field `tick`"},
      {R"({"kind":5,"tick":4})", std::nullopt, "invalid type: integer `5`, expected a string"},
      {R"({"kind":"start","tick":4})", std::nullopt,
       "unknown variant `start`, expected one of `header`, `tick`, `end`"},
      {R"({"kind":"end","tick":-1})", std::nullopt, "invalid value: integer `-1`, expected u32"},
      {R"({"kind":"end","tick":4294967296})", std::nullopt, "invalid value: integer `4294967296`, expected u32"},
      {R"({"kind":"end","tick":1.0})", std::nullopt, "invalid type: floating point `1.0`, expected u32"},
      {R"({"kind":"tick","tick":1})", std::nullopt, "missing field `intents`"},
      {R"(7)", std::nullopt, "invalid type: integer `7`, expected a tagged line"},
      {R"({"kind":"end","tick":)", std::nullopt, "EOF while parsing a value at line 1 column 21"},
      {R"({"kind":"header","res":"Quarter","version":1,)" + header_fields + "}", quarter, ""},
      {R"({"kind":"header","res":{"Quarter":null},"version":1,)" + header_fields + "}", quarter, ""},
      {R"({"kind":"header","res":"Quarter",)" + header_fields + "}", unversioned, ""},
      {R"({"kind":"header","res":1,)" + header_fields + "}", std::nullopt,
       "invalid type: integer `1`, expected string or map"},
      {R"({"kind":"header","res":"quarter",)" + header_fields + "}", std::nullopt,
       "unknown variant `quarter`, expected one of `Full`, `Quarter`, `Sixteenth`"},
      {R"({"kind":"header","res":"Full","map":"isle"})", std::nullopt, "missing field `settings`"},
      // The recorded floats.
      {R"({"floats":[4612811918334230528,1],"intents":[[1,{"SetTroopRatio":[2.5]}]],"kind":"tick","tick":7})",
       std::nullopt, "a line with 1 floats but 2 recorded (at intents.0.1.SetTroopRatio.0)"},
      {R"({"floats":[],"intents":[[1,{"SetTroopRatio":[2.5]}]],"kind":"tick","tick":7})", std::nullopt,
       "a line with 1 floats but 0 recorded (at intents.0.1.SetTroopRatio.0)"},
      // A header without its settings names the field; a whole number edited past
      // 64 bits, read as a floating-point number, is named as that.
      {R"({"floats":[4635329916471083008],"kind":"header","map":"isle","res":"Full","version":1})", std::nullopt,
       "missing field `settings`"},
      {R"({"floats":[4635329916471083008],"kind":"tick","tick":18446744073709551616,"intents":[[1,{"SetTroopRatio":[0.5]}]]})",
       std::nullopt,
       "a line with 2 floats but 1 recorded (at intents.0.1.SetTroopRatio.0, tick); tick holds a whole number past "
       "18446744073709551615"},
      {R"({"floats":[-1],"kind":"end","tick":7})", std::nullopt, "invalid value: integer `-1`, expected u64"},
      {R"({"floats":[1.0],"kind":"end","tick":7})", std::nullopt, "invalid type: floating point `1.0`, expected u64"},
      {R"({"floats":7,"kind":"end","tick":7})", std::nullopt, "invalid type: integer `7`, expected a sequence"},
      {R"({"floats":[4612811918334230528],"intents":[[1,{"SetTroopRatio":[0.1]}]],"kind":"tick","tick":7})",
       game::TickLine{7, {{1, sim::Action::SetTroopRatio{2.5}}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = game::decode_replay_line(c.text);
    if (c.want) {
      ASSERT_TRUE(got) << got.error().to_string();
      EXPECT_EQ(*got, *c.want);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().to_string(), c.error);
    }
  }
  // A NaN or infinite pattern turns its number into null.
  const u64 inf = std::bit_cast<u64>(std::numeric_limits<f64>::infinity());
  sim::Settings s;
  s.side_win_percent = 70.0;
  json::Value tree = json::parse_tree(encoded(header_of(s))).value();
  tree.set("floats", json::Value(json::Value::Array{json::Value(inf), json::Value(std::bit_cast<u64>(80.0))}));
  const auto back = game::decode_replay_line(tree.dump());
  ASSERT_TRUE(back) << back.error().to_string();
  EXPECT_FALSE(std::get<game::ReplayHeader>(*back).settings.side_win_percent);
}

class ReplayFiles : public HeadlessFixture {
 protected:
  fs::path file(const std::string& name, const std::string& text) const {
    const fs::path p = root() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string header_line() const { return encoded(header_of()); }
};

TEST_F(ReplayFiles, WrittenAndReadBack) {
  fs::create_directories(root() / "deep" / "er");
  const fs::path path = root() / "deep" / "er" / "r.replay";
  auto writer = game::write_replay_file(path, header_of());
  ASSERT_TRUE(writer) << writer.error().chained();
  EXPECT_EQ(writer->path(), path);
  // The header is in the file as soon as the writer exists.
  EXPECT_EQ(read_file_text(path), header_line() + "\n");
  const std::vector<sim::Intent> orders{{1, sim::Action::Emote{"h\u00e9"}}};
  ASSERT_TRUE(game::append_replay_lines(*writer, 1, {}));  // a step without orders writes nothing
  ASSERT_TRUE(game::append_replay_lines(*writer, 2, orders));
  ASSERT_TRUE(game::write_replay_end(*writer, 3));
  ASSERT_TRUE(game::append_replay_lines(*writer, 4, orders));
  ASSERT_TRUE(game::finish_replay(std::move(*writer), 5));
  EXPECT_EQ(lines_of(read_file_text(path)).size(), 5u);
  const auto back = game::read_replay_file(path);
  ASSERT_TRUE(back) << back.error().chained();
  EXPECT_EQ(back->header, header_of());
  EXPECT_EQ(back->ticks, (std::map<u32, std::vector<sim::Intent>>{{2, orders}, {4, orders}}));
  EXPECT_EQ(back->last_tick, 5u);
}

TEST_F(ReplayFiles, ReadingGoodFiles) {
  const std::string h = header_line();
  const std::string t3 = R"({"intents":[[1,"AutoExpand"]],"kind":"tick","tick":3})";
  const std::string t3b = R"({"intents":[[2,"AutoExpand"]],"kind":"tick","tick":3})";
  const std::string t1 = R"(["tick",1,[[1,"StartNow"]]])";
  const std::map<u32, std::vector<sim::Intent>> only_t1{{1, {{1, sim::Action::StartNow{}}}}};
  const std::map<u32, std::vector<sim::Intent>> only_t3{{3, {{1, sim::Action::AutoExpand{}}}}};
  struct Case {
    const char* what;
    std::string text;
    std::map<u32, std::vector<sim::Intent>> ticks;
    u32 last_tick;
    std::optional<u32> cut_line = std::nullopt;
  };
  const Case cases[] = {
      {"only a header", h, {}, 0},
      {"only a header and its line break", h + "\n", {}, 0},
      {"no end line", h + "\n" + t3 + "\n", only_t3, 3},
      {"line breaks of two bytes and blank lines", h + "\r\n\r\n  \t\n" + t3 + "\r\n\n", only_t3, 3},
      {"a byte-order mark before the header", "\xEF\xBB\xBF" + h + "\n" + t3 + "\n", only_t3, 3},
      {"two lines of one tick: the later one's intents hold; ticks come back in ascending order",
       h + "\n" + t3 + "\n" + t1 + "\n" + t3b,
       {{1, {{1, sim::Action::StartNow{}}}}, {3, {{2, sim::Action::AutoExpand{}}}}}, 3},
      {"a tick line after an end line, and an end line lower than a tick",
       h + "\n" + R"(["end",9])" + "\n" + t3 + "\n" + R"(["end",2])", only_t3, 9},
      {"two end lines at one step", h + "\n" + t3 + "\n" + R"(["end",3])" + "\n" + R"(["end",3])", only_t3, 3},
      // A full disk or a crash inside a write: the recording plays up to its
      // last whole line and tells where it stopped.
      {"a last line cut short", h + "\n" + t1 + "\n" + R"({"intents":[[1,"AutoExp)", only_t1, 1, 3},
      {"a last line cut inside a character", h + "\n" + t1 + "\n" + R"(["tick",2,[[1,{"Emote":[")" "\xc3", only_t1, 1, 3},
      // A tick line for the step the match starts at is read as any other.
      {"a tick line for step 0", h + "\n" + R"(["tick",0,[[1,"StartNow"]]])", {{0, {{1, sim::Action::StartNow{}}}}}, 0},
  };
  for (const Case& c : cases) {
    const auto back = game::read_replay_file(file("r.replay", c.text));
    ASSERT_TRUE(back) << c.what << ": " << back.error().chained();
    EXPECT_EQ(back->ticks, c.ticks) << c.what;
    EXPECT_EQ(back->last_tick, c.last_tick) << c.what;
    EXPECT_EQ(back->cut_line, c.cut_line) << c.what;
  }
}

// What a recording does not play as it was recorded is said before and after
// it plays: a recording never finished (no end line), ratios no player can set,
// and the steps after a match decided before the recording's last one.
TEST_F(ReplayFiles, TheNotesSayWhatARecordingDoesNotPlay) {
  const std::string h = header_line();
  const std::string t3 = R"(["tick",3,[[1,{"SetTroopRatio":[-5.0]}],[1,{"SetAttackRatio":[0.5]}]]])";
  const std::string t7 = R"(["tick",7,[[1,{"SetTroopRatio":[1e308]}],[2,{"SetAttackRatio":[-1.0]}],[1,"AutoExpand"]]])";
  const fs::path unended = file("unended.replay", h + "\n" + t3 + "\n" + t7 + "\n");
  const auto file_of = [](const fs::path& p) {
    auto read = game::read_replay_file(p);
    EXPECT_TRUE(read) << read.error().chained();
    return read.value_or(game::ReplayFile{});
  };
  const game::ReplayFile open = file_of(unended);
  EXPECT_FALSE(open.ended);
  EXPECT_EQ(game::replay_cut_note(unended, open),
            unended.string() + " has no end line: its recording was not finished (the run that wrote it was stopped, "
                               "or is still writing it), so steps after its last tick line may be missing; it plays up "
                               "to its last tick line, 7 ticks");
  EXPECT_EQ(game::ratios_out_of_range(open), 3u);
  const std::vector<std::string> notes = game::replay_order_notes(open, 3, 40, 30);
  EXPECT_EQ(notes.back(), "3 recorded orders set a troop or attack ratio outside 0 to 1, which no player can set; the "
                          "match holds them to its range (troops 0.05 to 1, attacks 0.01 to 1)");

  const fs::path ended = file("ended.replay", h + "\n" + t3 + "\n" + R"(["end",4294967295])" + "\n");
  const game::ReplayFile whole = file_of(ended);
  EXPECT_TRUE(whole.ended);
  EXPECT_EQ(game::replay_cut_note(ended, whole), std::nullopt);
  struct Case {
    const game::ReplayFile* file;
    u32 decided_at;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      {&open, 7, std::nullopt},
      {&open, 9, std::nullopt},
      {&open, 5, "the match was decided at step 5, before the replay's last step 7: the 1 tick line after it is not "
                 "played"},
      {&open, 2, "the match was decided at step 2, before the replay's last step 7: the 2 tick lines after it are not "
                 "played"},
      {&whole, 3, "the match was decided at step 3, before the replay's last step 4294967295: the steps after it are "
                  "not played"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::replay_unplayed_note(*c.file, c.decided_at), c.note) << c.decided_at;
}

// How far a recording plays past its orders is said when its end line counts
// more steps than its last tick line; a recording without an end line, or one
// that ends at its last tick line, has nothing of it to say.
TEST_F(ReplayFiles, TheLengthPastTheLastTickLineIsSaid) {
  const std::string h = header_line();
  const std::string t3 = R"(["tick",3,[[1,"AutoExpand"]]])";
  const struct {
    const char* what;
    std::string body;
    std::optional<std::string> note;  // after the path
  } cases[] = {
      {"far past its orders", t3 + "\n" + R"(["end",4294967295])",
       " plays up to step 4294967295, the step count of its end line: the 4294967292 steps after its last tick line "
       "(step 3) have no recorded orders"},
      {"one step past", t3 + "\n" + R"(["end",4])",
       " plays up to step 4, the step count of its end line: the 1 step after its last tick line (step 3) has no "
       "recorded orders"},
      {"no order at all", R"(["end",60])",
       " plays up to step 60, the step count of its end line: it holds no tick line, so no step has recorded orders"},
      {"an end line before a tick line", R"(["end",9])" "\n" R"(["tick",12,[[1,"AutoExpand"]]])", std::nullopt},
      {"ended at its last tick line", t3 + "\n" + R"(["end",3])", std::nullopt},
      {"no end line", t3, std::nullopt},
      {"its header alone", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const fs::path p = file("length.replay", h + "\n" + c.body + "\n");
    const Result<game::ReplayFile> read = game::read_replay_file(p);
    ASSERT_TRUE(read) << c.what << ": " << read.error().chained();
    EXPECT_EQ(game::replay_length_note(p, *read), c.note ? std::optional(p.string() + *c.note) : std::nullopt)
        << c.what;
  }
}

TEST_F(ReplayFiles, DamagedFilesAreRefusedWhole) {
  const std::string h = header_line();
  const std::string p = (root() / "r.replay").string();
  std::string v2 = h;
  v2.replace(v2.find(R"("version":1)"), 11, R"("version":2)");
  std::string v0 = h;
  v0.replace(v0.find(R"(,"version":1)"), 12, "");
  const std::string refused_format =
      " (this build reads 1); a build change since it was recorded may have reshaped its settings or orders, so it is "
      "refused rather than guessed at";
  const std::string t1 = R"(["tick",1,[[1,"StartNow"]]])";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", p + ": empty replay file"},
      {"a blank first line", "\n" + h, p + " line 1: reading the replay header: EOF while parsing a value at column 0"},
      {"a header cut short", h.substr(0, 40), p + " line 1: reading the replay header: EOF while parsing a string at column 40"},
      {"a first line that is not a header", R"(["end",3])" "\n" + h, p + ": does not start with a replay header"},
      {"a line cut short with lines after it", h + "\n" + R"({"intents":[[1,"AutoExp)" + "\n" + t1,
       p + " line 2: reading a replay line: EOF while parsing a string at column 23"},
      {"a whole last line without its line end that is wrong", h + "\n" + t1 + "\n" + R"(["tick",2,[[1,"Fly"]]])",
       p + " line 3: reading a replay line: unknown variant `Fly`"},
      {"floats that do not match", h + "\n\n" + R"({"floats":[1,2],"intents":[[1,{"SetTroopRatio":[0.5]}]],"kind":"tick","tick":1})",
       p + " line 3: reading a replay line: a line with 1 floats but 2 recorded"},
      {"version 2", v2, p + ": recorded in replay format 2" + refused_format},
      {"no version", v0, p + ": recorded in replay format 0" + refused_format},
      {"a second header", h + "\n" + h, p + ": a second header partway through"},
      {"bytes that are not UTF-8", h + "\n\xff\xfe\n", p + " line 2: stream did not contain valid UTF-8"},
      {"a line without bound", h + "\n" + std::string(game::REPLAY_LINE_BYTES + 1, ' '),
       fmt::format("{} line 2: a line of more than {} bytes", p, game::REPLAY_LINE_BYTES)},
  };
  for (const Case& c : cases) {
    const auto back = game::read_replay_file(file("r.replay", c.text));
    ASSERT_FALSE(back) << c.what;
    EXPECT_THAT(back.error().chained(), StartsWith(c.error)) << c.what;
  }
  const auto missing = game::read_replay_file(root() / "none.replay");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "opening replay " + (root() / "none.replay").string());
  EXPECT_EQ(missing.error().causes(), std::vector<std::string>{"No such file or directory"});
}

// Nothing but a regular file of a bounded size is opened: a pipe would block
// the read for ever, a device or a huge file would fill the memory.
TEST_F(ReplayFiles, OnlyRegularFilesOfABoundedSizeAreOpened) {
  const fs::path fifo = root() / "pipe.replay";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path huge = file("huge.replay", header_line() + "\n");
  fs::resize_file(huge, game::REPLAY_FILE_BYTES + 1);  // sparse: no disk is used
  struct Case {
    fs::path path;
    std::string error;
  };
  const Case cases[] = {
      {fifo, "opening replay " + fifo.string() + ": not a regular file"},
      {root(), "opening replay " + root().string() + ": not a regular file"},
      {"/dev/zero", "opening replay /dev/zero: not a regular file"},
      {huge, fmt::format("opening replay {}: {} bytes, more than the {} expected", huge.string(),
                         game::REPLAY_FILE_BYTES + 1, game::REPLAY_FILE_BYTES)},
  };
  for (const Case& c : cases) {
    const auto back = game::read_replay_file(c.path);
    ASSERT_FALSE(back) << c.path;
    EXPECT_EQ(back.error().chained(), c.error);
  }
}

// A write that fails names the file it was for; a recording whose header could
// not be written leaves no empty file behind.
TEST_F(ReplayFiles, WriteFailuresNameTheFile) {
  // A disk that takes no more bytes: the file size limit of 0 stands for it.
  fs::create_directories(root() / "replays");
  const fs::path path = root() / "replays" / "7-100.replay";
  for (const game::ReplayCreate how : {game::ReplayCreate::Replace, game::ReplayCreate::NextFree}) {
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    auto refused = game::write_replay_file(path, header_of(), how);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().chained(), "writing replay " + path.string() + ": File too large");
    EXPECT_FALSE(fs::exists(path));
  }
}

// The game's own replays folder is made when missing; when it cannot be, the
// failure names the folder and the cause, and nothing is written.
TEST_F(ReplayFiles, AReplaysFolderThatCannotBeMadeIsNamed) {
  const fs::path plain = file("plain", "not a folder");
  const fs::path folder = plain / "replays";
  auto refused = game::write_replay_file(folder / "7-100.replay", header_of(), game::ReplayCreate::NextFree);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "creating " + folder.string());
  EXPECT_EQ(refused.error().causes(), std::vector<std::string>{"Not a directory"});
  EXPECT_TRUE(fs::is_regular_file(plain));
  // A missing one is made on the way.
  auto made = game::write_replay_file(root() / "new" / "replays" / "7-100.replay", header_of(),
                                      game::ReplayCreate::NextFree);
  ASSERT_TRUE(made) << made.error().chained();
  ASSERT_TRUE(game::finish_replay(std::move(*made), 1));
  EXPECT_TRUE(fs::is_regular_file(root() / "new" / "replays" / "7-100.replay"));
}

// The game's own names never empty a recording that is there: two games that
// start a match with one seed in one second write two files. A name the player
// gave is written over.
TEST_F(ReplayFiles, TheGamesOwnNamesMoveOnToTheNextFreeOne) {
  const fs::path folder = root() / "replays";
  auto first = game::write_replay_file(folder / "7-100.replay", header_of(), game::ReplayCreate::NextFree);
  ASSERT_TRUE(first) << first.error().chained();
  ASSERT_TRUE(game::append_replay_lines(*first, 3, std::vector<sim::Intent>{{1, sim::Action::SetTroopRatio{0.5}}}));
  std::vector<fs::path> made;
  for (int i = 0; i < 2; ++i) {
    auto next = game::write_replay_file(folder / "7-100.replay", header_of(), game::ReplayCreate::NextFree);
    ASSERT_TRUE(next) << next.error().chained();
    made.push_back(next->path());
    ASSERT_TRUE(game::finish_replay(std::move(*next), 5));
  }
  EXPECT_EQ(first->path(), folder / "7-100.replay");
  EXPECT_EQ(made, (std::vector<fs::path>{folder / "7-100.2.replay", folder / "7-100.3.replay"}));
  ASSERT_TRUE(game::finish_replay(std::move(*first), 9));
  const auto kept = game::read_replay_file(folder / "7-100.replay");
  ASSERT_TRUE(kept) << kept.error().chained();
  EXPECT_EQ(kept->last_tick, 9u);
  EXPECT_EQ(kept->ticks.size(), 1u);
  // A name the game does not make has no next one.
  ASSERT_TRUE(game::write_replay_file(folder / "mine.replay", header_of()));
  auto mine = game::write_replay_file(folder / "mine.replay", header_of(), game::ReplayCreate::NextFree);
  ASSERT_FALSE(mine);
  EXPECT_EQ(mine.error().chained(), "creating replay " + (folder / "mine.replay").string() + ": File exists");
  // The player's own name: written over.
  auto again = game::write_replay_file(folder / "7-100.replay", header_of());
  ASSERT_TRUE(again);
  ASSERT_TRUE(game::finish_replay(std::move(*again), 1));
  EXPECT_EQ(game::read_replay_file(folder / "7-100.replay")->last_tick, 1u);
}

// A recording of the game's own goes into the replay folder of the data folder
// as "KEY-SECONDS.replay" with its header; without a data folder it is refused
// with the reason.
TEST_F(ReplayFiles, TheGamesOwnRecordingStartsInTheReplayFolder) {
  {
    const platform::testing::ScopedEnv config("XDG_CONFIG_HOME", root().string());
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    auto writer = game::start_replay_file(7, header_of());
    ASSERT_TRUE(writer) << writer.error().chained();
    const fs::path made = writer->path();
    EXPECT_EQ(made.parent_path(), root() / platform::PRODUCT_FOLDER / "replays");
    const std::string name = made.filename().string();
    ASSERT_TRUE(name.starts_with("7-")) << name;
    const std::optional<u64> stamp = game::replay_stamp(name);
    ASSERT_TRUE(stamp) << name;
    EXPECT_GE(*stamp, static_cast<u64>(before));
    ASSERT_TRUE(game::finish_replay(std::move(*writer), 4));
    const auto back = game::read_replay_file(made);
    ASSERT_TRUE(back) << back.error().chained();
    EXPECT_EQ(back->header.map, header_of().map);
  }
  const platform::testing::ScopedEnv no_config("XDG_CONFIG_HOME", std::nullopt), no_home("HOME", std::nullopt);
  const auto refused = game::start_replay_file(7, header_of());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().chained(), "there is no data folder to keep replays in");
}

// A name the player gave is a regular file or one to be made in a folder that
// is there: anything else is refused and left as it was, and no folder is made.
TEST_F(ReplayFiles, FilesThatCannotBeCreated) {
  const fs::path plain = file("plain", "x");
  ASSERT_EQ(::mkfifo((root() / "pipe").c_str(), 0600), 0);
  fs::create_symlink(plain, root() / "link");
  const auto creating = [](const fs::path& p, const std::string& why) { return "creating replay " + p.string() + ": " + why; };
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {root(), creating(root(), root().string() + " is a folder")},
      {root() / "pipe", creating(root() / "pipe", (root() / "pipe").string() + " is a FIFO")},
      {root() / "link", creating(root() / "link", (root() / "link").string() + " is a link")},
      {"/dev/full", creating("/dev/full", "/dev/full is a character device")},
      {plain / "r.replay", creating(plain / "r.replay", plain.string() + " of " + (plain / "r.replay").string() + " is not a folder")},
      {root() / "no" / "r.replay", creating(root() / "no" / "r.replay", "the folder " + (root() / "no").string() + " of " +
                                                                           (root() / "no" / "r.replay").string() + " does not exist")},
  };
  for (const auto& c : cases) {
    auto made = game::write_replay_file(c.path, header_of());
    ASSERT_FALSE(made) << c.path;
    EXPECT_EQ(made.error().chained(), c.error);
  }
  EXPECT_TRUE(fs::is_fifo(root() / "pipe"));
  EXPECT_TRUE(fs::is_symlink(root() / "link"));
  EXPECT_EQ(read_file_text(plain), "x");
  EXPECT_FALSE(fs::exists(root() / "no"));
}

TEST_F(ReplayFiles, TheHeadersMap) {
  write_map("isle", 80, 60);
  const auto map = game::load_replay_map(header_of(), root() / "maps");
  ASSERT_TRUE(map) << map.error().chained();
  EXPECT_EQ(map->width, 40u);  // the Quarter grid
  // A header that says its grid gets a map of that size, or none.
  game::ReplayHeader sized = header_of();
  sized.grid = game::ReplayGrid{40, 30};
  EXPECT_TRUE(game::load_replay_map(sized, root() / "maps"));
  EXPECT_EQ(std::get<game::ReplayHeader>(game::decode_replay_line(encoded(sized)).value()), sized);
  sized.grid = game::ReplayGrid{40, 31};
  const auto other = game::load_replay_map(sized, root() / "maps");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error().chained(), "loading map isle for a replay: the replay was played on a grid of 40x31 tiles "
                                     "and this map's is 40x30: it is not the map the replay was recorded on");
  // A campaign map is not in the catalogue: it loads as a campaign map, from
  // whatever maps folder the caller names.
  write_map("marches", 80, 60);
  {
    const fs::path manifest = root() / "maps" / "marches" / "manifest.json";
    std::string text = read_file_text(manifest);
    text.insert(text.size() - 1, R"(,"campaign":true)");
    std::ofstream(manifest) << text;
  }
  game::ReplayHeader marches = header_of();
  marches.map = "marches";
  const std::optional<fs::path> assets = platform::unpacked_assets_root();
  platform::set_unpacked_assets_root(root());
  const auto campaign = game::load_replay_map(marches, root() / "no maps here");
  platform::set_unpacked_assets_root(assets);
  ASSERT_TRUE(campaign) << campaign.error().chained();
  EXPECT_EQ(campaign->width, 40u);
  for (const char* name : {"atlantis", "../maps/isle", "", ".."}) {
    game::ReplayHeader h = header_of();
    h.map = name;
    const auto refused = game::load_replay_map(h, root() / "maps");
    ASSERT_FALSE(refused) << name;
    EXPECT_EQ(refused.error().message(), fmt::format("loading map {} for a replay", name));
  }
  // A name longer than a file's is no folder's, and is quoted cut short.
  game::ReplayHeader endless = header_of();
  endless.map = std::string(100000, 'm');
  const auto refused = game::load_replay_map(endless, root() / "maps");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().chained(),
            "loading map " + std::string(77, 'm') + "\u2026 for a replay: not the name of a map folder");
}

TEST_F(ReplayFiles, ThePruningKeepsTheNewest) {
  const fs::path folder = root() / "replays";
  // Names the game never makes, and a folder under a name it makes: none of
  // them is counted or deleted, whatever number it carries.
  const char* others[] = {"notes.txt", "7-x.replay", "old.replay.bak", "99.replay", "3-+5.replay", "my best match-5.replay",
                          "a-b-42.replay", "+7-3.replay"};
  const auto fill = [&](u32 count) {
    fs::remove_all(folder);
    fs::create_directories(folder / "1-1.replay");
    for (u32 i = 0; i < count; ++i) std::ofstream(folder / fmt::format("{}-{}.replay", 1000 - i, 100 + i)) << "x";
    for (const char* other : others) std::ofstream(folder / other) << "x";
  };
  const auto remaining = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  };
  const usize not_counted = std::size(others) + 1;
  fill(49);
  game::prune_replays(folder);
  EXPECT_EQ(remaining().size(), 49u + not_counted);
  fill(55);
  game::prune_replays(folder);
  const std::set<std::string> left = remaining();
  EXPECT_EQ(left.size(), 49u + not_counted);
  for (const char* gone : {"1000-100.replay", "995-105.replay"}) EXPECT_FALSE(left.contains(gone)) << gone;
  for (const char* kept : {"994-106.replay", "1-1.replay"}) EXPECT_TRUE(left.contains(kept)) << kept;
  for (const char* kept : others) EXPECT_TRUE(left.contains(kept)) << kept;
  game::prune_replays(root() / "no such folder");  // nothing to list, nothing to do
  // 50 recordings: the oldest goes; 51: the two oldest; 53: the four oldest.
  for (const u32 count : {50u, 51u, 53u}) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (u32 i = 0; i < count; ++i) std::ofstream(folder / fmt::format("7-{}.replay", 500 + i)) << "x";
    game::prune_replays(folder);
    const std::set<std::string> kept = remaining();
    EXPECT_EQ(kept.size(), 49u);
    EXPECT_EQ(*kept.begin(), fmt::format("7-{}.replay", 500 + count - 49));
  }
}

// The game names its recordings "SEED-SECONDS.replay"; only such a name has a stamp.
TEST(ReplayStamp, WhichNamesAreRecordings) {
  struct Case {
    std::string name;
    std::optional<u64> stamp;
  };
  const Case cases[] = {
      {"7-1700000000.replay", 1700000000u},
      {"0-0.replay", 0u},
      {"18446744073709551615-18446744073709551615.replay", 18446744073709551615u},
      {"x-18446744073709551616.replay", std::nullopt},
      {"7-18446744073709551616.replay", std::nullopt},
      {"1700000000.replay", std::nullopt},
      {"a-b-42.replay", std::nullopt},
      {"7-8-42.replay", std::nullopt},
      {"7-42.2.replay", 42u},
      {"7-42.1000.replay", 42u},
      {"7-42.1.replay", std::nullopt},
      {"7-42.02.replay", std::nullopt},
      {"7-42..replay", std::nullopt},
      {"7-42.2.3.replay", std::nullopt},
      {"7-.2.replay", std::nullopt},
      {"a-+42.replay", std::nullopt},
      {"7-+42.replay", std::nullopt},
      {"7-042.replay", std::nullopt},
      {"my best match-5.replay", std::nullopt},
      {"-5.replay", std::nullopt},
      {"x-.replay", std::nullopt},
      {".replay", std::nullopt},
      {"7-4a.replay", std::nullopt},
      {"7- 4.replay", std::nullopt},
      {"7-42.Replay", std::nullopt},
      {"7-42.replay.tmp", std::nullopt},
      {"7-42.replay\xff", std::nullopt},
      {"\xff-42.replay", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(game::replay_stamp(c.name), c.stamp) << c.name;
}

}  // namespace
}  // namespace wq::app::testing
