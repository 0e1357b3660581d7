// settings.json: the writers merge their group into the file, the readers give
// the absent values of anything unusable, and the file's size rules.
#include <sys/stat.h>

#include <functional>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/settings/notes_and_polls.h"
#include "wq_app/settings/settings.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/testing/log_capture.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using wq::test_support::LogCapture;

class SettingsFile : public ::testing::Test {
 protected:
  fs::path path() const { return dir_ / "config" / "settings.json"; }
  void put(const std::string& text) {
    fs::create_directories(path().parent_path());
    write_text(path(), text);
  }
  std::string text() const { return read_text(path()); }
  TempDir dir_;
};

// A file of `size` bytes that holds the object's members and a padding key.
std::string padded(std::string_view members, usize size) {
  const std::string head = "{" + std::string(members) + ", \"pad\": \"";
  return head + std::string(size - head.size() - 2, 'x') + "\"}";
}

TEST_F(SettingsFile, AWriterMergesItsKeysAndWritesTheFileInKeyOrder) {
  ASSERT_TRUE(save_quick_attack(path(), true));  // the folder is made
  ASSERT_TRUE(save_ui_size(path(), game::UiSize::Large));
  SoundSettings sound;
  sound.muted = true;
  ASSERT_TRUE(write_audio_settings(sound, path()));
  EXPECT_EQ(text(),
            "{\n"
            "  \"alarm\": 1.0,\n"
            "  \"ambience\": 1.0,\n"
            "  \"button_clicks\": true,\n"
            "  \"interface\": 1.0,\n"
            "  \"music\": 0.800000011920929,\n"
            "  \"muted\": true,\n"
            "  \"quick_attack\": true,\n"
            "  \"sam_sounds\": false,\n"
            "  \"ui_size\": \"large\",\n"
            "  \"volume\": 0.6000000238418579,\n"
            "  \"weapons\": 1.0\n"
            "}\n");
  EXPECT_EQ(read_audio_settings(path()), sound);
  // One key replaced, the rest kept.
  ASSERT_TRUE(save_quick_attack(path(), false));
  EXPECT_FALSE(read_quick_attack(path()));
  EXPECT_EQ(read_ui_size(path()), game::UiSize::Large);
}

TEST_F(SettingsFile, TheGraphicsGroupReadsBackAndWritesOptionalKeysOnlyWhenSet) {
  GraphicsSettings g;
  g.quality = game::QualityChoice::Low;
  g.fullscreen = false;
  g.real_look = {{"europe", true}};
  ASSERT_TRUE(save_graphics_settings(g, path()));
  EXPECT_THAT(text(), ::testing::Not(HasSubstr("gfx_render_scale")));
  EXPECT_THAT(text(), ::testing::Not(HasSubstr("gfx_ground_detail")));
  EXPECT_THAT(text(), HasSubstr("\"gfx_tier\": \"auto\""));
  EXPECT_EQ(read_graphics_settings(path()), g);
  g.render_scale = 0.5f;
  g.ground_detail = game::GroundDetail::Coarse;
  g.ground_shading = game::GroundShading::Budget;
  g.tier = game::GpuTier::Budget;
  g.battle = game::BattleDensity::Dense;
  ASSERT_TRUE(save_graphics_settings(g, path()));
  EXPECT_EQ(read_graphics_settings(path()), g);
}

TEST_F(SettingsFile, SingleKeysOfTheirOwnFormAndTheirAbsentValues) {
  // A missing file.
  EXPECT_TRUE(read_update_check(path()));
  EXPECT_FALSE(read_quick_attack(path()));
  EXPECT_FALSE(read_game_keyboard(path()));
  EXPECT_FALSE(read_ui_size(path()));
  EXPECT_FALSE(read_backdrop_setting(path()));
  put(R"({"ui_size": "  LARGE ", "backdrop": "Still", "update_check": "no", "game_keyboard": true})");
  EXPECT_EQ(read_ui_size(path()), game::UiSize::Large);
  EXPECT_EQ(read_backdrop_setting(path()), game::BackdropMode::Still);
  EXPECT_TRUE(read_update_check(path()));  // not a boolean
  EXPECT_TRUE(read_game_keyboard(path()));
  // An address is taken trimmed, and only one its service can use.
  put(R"({"update_url": " https://example.org/version.json ", "poll_url": "http://127.0.0.1:8080/polls/"})");
  EXPECT_EQ(read_update_url(path()), "https://example.org/version.json");
  EXPECT_EQ(read_poll_url(path()), "http://127.0.0.1:8080/polls/");
  put(R"({"update_url": "file:///srv/version.json", "poll_url": "https://polls.example/?id=1"})");
  EXPECT_EQ(read_update_url(path()), std::nullopt);
  EXPECT_EQ(read_poll_url(path()), std::nullopt);
  // A word of no backdrop is said once, naming the file and the key.
  put(R"({"backdrop": "bogus"})");
  LogCapture log;
  EXPECT_FALSE(read_backdrop_setting(path()));
  EXPECT_FALSE(read_backdrop_setting(path()));
  const std::string said = path().string() + ": \"backdrop\" is \"bogus\", not live, calm, still or off; the backdrop plays live";
  EXPECT_THAT(log.text(), HasSubstr(said));
  EXPECT_EQ(log.text().find(said, log.text().find(said) + 1), std::string::npos) << log.text();
}

// The backdrop goes in as its lower-case word beside the file's other keys and
// reads back as the same mode; a failed write gives the key writer's own error.
TEST_F(SettingsFile, TheBackdropIsWrittenAsItsWordBesideTheOtherKeys) {
  ASSERT_TRUE(save_quick_attack(path(), true));
  struct Case {
    game::BackdropMode mode;
    std::string_view word;
  };
  const Case cases[] = {{game::BackdropMode::Live, "live"},
                        {game::BackdropMode::Calm, "calm"},
                        {game::BackdropMode::Still, "still"},
                        {game::BackdropMode::Off, "off"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(write_backdrop_setting(path(), c.mode)) << c.word;
    EXPECT_EQ(text(), fmt::format("{{\n  \"backdrop\": \"{}\",\n  \"quick_attack\": true\n}}\n", c.word));
    EXPECT_EQ(read_backdrop_setting(path()), c.mode) << c.word;
  }
  fs::remove(path());
  fs::create_directories(path() / "kept");
  const Result<void> r = write_backdrop_setting(path(), game::BackdropMode::Calm);
  ASSERT_FALSE(r);
  json::Value keys = json::Value::object();
  keys.set("backdrop", json::Value(std::string("calm")));
  const Result<void> direct = write_settings_keys(path(), keys);
  ASSERT_FALSE(direct);
  EXPECT_EQ(r.error().chained(), direct.error().chained());
}

// One limit holds for the whole file: a pretty-printed file past 4 KiB keeps
// every group, read and written; one past 64 KiB cannot be kept, and the first
// save moves it aside, said once, before it writes a file of its own.
TEST_F(SettingsFile, AFileOfUpTo64KiBKeepsEveryGroupAndALargerOneIsKeptAside) {
  const std::string members =
      "\n  \"gfx_quality\": 1,\n  \"music\": 0.2,\n  \"poll_url\": \"https://polls.example.org/v1\",\n"
      "  \"quick_attack\": true,\n  \"volume\": 0.3";
  put(padded(members, 4323));
  EXPECT_EQ(check_settings_file(path()).damage, std::nullopt);
  const SoundSettings sound = read_audio_settings(path());
  EXPECT_EQ(sound.volume, 0.3f);
  EXPECT_EQ(sound.music, 0.2f);
  ASSERT_TRUE(read_graphics_settings(path()));
  EXPECT_EQ(read_graphics_settings(path())->quality, game::QualityChoice::Low);
  EXPECT_EQ(read_poll_url(path()), "https://polls.example.org/v1");
  // A write keeps every key of the file, the padding included.
  ASSERT_TRUE(write_audio_settings(sound, path()));
  ASSERT_TRUE(save_game_keyboard(path(), true));
  EXPECT_EQ(read_audio_settings(path()), sound);
  EXPECT_EQ(read_poll_url(path()), "https://polls.example.org/v1");
  EXPECT_TRUE(read_quick_attack(path()));
  EXPECT_TRUE(read_game_keyboard(path()));
  EXPECT_THAT(text(), HasSubstr("\"pad\": \"xxx"));

  // Over 64 KiB every group reads its defaults, and the save neither writes
  // over the file nor keeps its keys unsaid.
  put(padded(R"("quick_attack": true)", 65537));
  const std::string large = text();
  EXPECT_FALSE(read_quick_attack(path()));
  EXPECT_EQ(read_audio_settings(path()), SoundSettings{});
  fs::path bad = path();
  bad += ".bad";
  LogCapture log;
  ASSERT_TRUE(save_game_keyboard(path(), true));
  EXPECT_EQ(text(), "{\n  \"game_keyboard\": true\n}\n");
  EXPECT_EQ(read_text(bad), large);
  ASSERT_TRUE(save_quick_attack(path(), false));
  EXPECT_EQ(log.text().substr(log.text().find(path().string())),
            path().string() + " is 65537 bytes, more than the 65536 a settings file holds: it is kept as " + bad.string() +
                " and the settings start at their defaults\n")
      << "said once";
}

TEST_F(SettingsFile, AFileThatIsNoObjectGivesTheDefaultsAndIsKeptAside) {
  put("[1, 2]");
  EXPECT_TRUE(read_update_check(path()));
  EXPECT_EQ(read_audio_settings(path()), SoundSettings{});
  ASSERT_TRUE(save_update_check(path(), false));
  EXPECT_EQ(text(), "{\n  \"update_check\": false\n}\n");
  EXPECT_EQ(read_text(path().string() + ".bad"), "[1, 2]") << "never written over";

  LogCapture log;
  put("not json");
  EXPECT_EQ(read_audio_settings(path()), SoundSettings{});
  EXPECT_THAT(log.text(), HasSubstr(path().string() +
                                    " is not a settings file this game wrote; sound starts at its defaults"));
  // Levels out of range are clamped.
  put(R"({"volume": 7, "music": -1})");
  EXPECT_EQ(read_audio_settings(path()).volume, 1.0f);
  EXPECT_EQ(read_audio_settings(path()).music, 0.0f);
}

TEST_F(SettingsFile, AFolderInTheFilesPlaceIsRefusedBeforeATemporaryFileIsMade) {
  fs::create_directories(path() / "kept");
  const Result<void> r = save_quick_attack(path(), true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(), path().string() + " is a folder, not a file: it is not written over");
  EXPECT_TRUE(fs::is_directory(path() / "kept"));
  fs::path tmp = path();
  tmp += ".tmp";
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
}

// A link to a regular file (a set of dotfiles) is read and written through:
// the file it names is replaced beside itself and the link stays. Nothing is
// written through a link to anything else, or in place of a pipe.
TEST_F(SettingsFile, ALinkToAFileIsWrittenThroughButNothingInPlaceOfAPipe) {
  fs::create_directories(path().parent_path());
  const fs::path dotfiles = dir_ / "dotfiles";
  fs::create_directories(dotfiles);
  const fs::path target = dotfiles / "velmora.json";
  write_text(target, "{\"ui_size\": \"small\"}");
  fs::create_symlink(fs::relative(target, path().parent_path()), path());
  EXPECT_EQ(check_settings_file(path()).damage, std::nullopt);
  EXPECT_EQ(read_ui_size(path()), game::UiSize::Small);
  ASSERT_TRUE(save_quick_attack(path(), true));
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_EQ(read_text(target), "{\n  \"quick_attack\": true,\n  \"ui_size\": \"small\"\n}\n");
  EXPECT_TRUE(read_quick_attack(path()));
  EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1) << "no temporary file stays";

  fs::remove(path());
  fs::create_symlink("/dev/zero", path());
  Result<void> r = save_quick_attack(path(), true);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(), path().string() + " is not a regular file: the settings are not written over it");
  EXPECT_TRUE(fs::is_symlink(path()));

  fs::remove(path());
  ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
  EXPECT_FALSE(save_quick_attack(path(), true));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path())));

  // A link where the temporary file goes is not written through.
  fs::remove(path());
  fs::path tmp = path();
  tmp += ".tmp";
  write_text(target, "{}");
  fs::create_symlink(target, tmp);
  ASSERT_TRUE(save_quick_attack(path(), true));
  EXPECT_EQ(read_text(target), "{}");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path())));
  EXPECT_EQ(text(), "{\n  \"quick_attack\": true\n}\n");
}

TEST_F(SettingsFile, ADamagedFileIsKeptBesideItAndSaidOnce) {
  fs::path bad = path();
  bad += ".bad";
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string damage;
    bool moved;  // else copied, the file staying
    std::string then = "";  // what a copied file's values start from
  };
  const Case cases[] = {
      {"over 64 KiB", [&](const fs::path&) { put(padded(R"("quick_attack": true)", 65537)); },
       "is 65537 bytes, more than the 65536 a settings file holds", true},
      {"not JSON", [&](const fs::path&) { put("volume=0.5"); }, "is not JSON (", true},
      {"no object", [&](const fs::path&) { put("[1, 2]"); }, "does not hold a JSON object", true},
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is a named pipe, not a file",
       true},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a link (to /dev/zero)",
       true},
      {"a link to a file that is not JSON",
       [&](const fs::path& p) {
         write_text(dir_ / "elsewhere.json", "volume=0.5");
         fs::create_symlink(dir_ / "elsewhere.json", p);
       },
       "is not JSON (", true},
      {"values of the wrong kind",
       [&](const fs::path&) {
         put(R"({"volume": "loud", "gfx_fps_cap": 4294967296, "quick_attack": true, "gfx_real_look": [1], "own": 3})");
       },
       "holds values of the wrong kind (\"gfx_fps_cap\" is 4294967296, not a whole number of at most 4294967295; "
       "\"gfx_real_look\" is [1], not an object; \"volume\" is \"loud\", not a number)",
       false, "those settings start at their defaults"},
      {"addresses no service takes",
       [&](const fs::path&) {
         put(R"({"update_url": "file:///srv/version.json", "poll_url": "https://polls.example/?id=1",
                 "quick_attack": true})");
       },
       "holds values of the wrong kind (\"poll_url\" is \"https://polls.example/?id=1\", not an address the community "
       "polls take (http or https, without \"?\", \"#\", \"@\" or control characters); \"update_url\" is "
       "\"file:///srv/version.json\", not an http or https address the update check can fetch)",
       false, "those settings start at their defaults"},
      {"values out of their range",
       [&](const fs::path&) {
         put(R"({"volume": -5, "music": 99, "gfx_render_scale": 1e9, "gfx_quality": 9, "quick_attack": true})");
       },
       "holds values out of their range (\"gfx_quality\" is 9, not 0, 1 or 2; \"gfx_render_scale\" is 1000000000.0, "
       "not from 0.4 to 1; \"music\" is 99, not from 0 to 1; \"volume\" is -5, not from 0 to 1)",
       false, "those settings are held to their range"},
      {"values of both faults",
       [&](const fs::path&) { put(R"({"gfx_render_scale": 0, "alarm": true, "quick_attack": true})"); },
       "holds values of the wrong kind (\"alarm\" is true, not a number) and values out of their range "
       "(\"gfx_render_scale\" is 0, not from 0.4 to 1)",
       false, "those of the wrong kind start at their defaults and those out of range are held to it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path());
    fs::remove_all(bad);
    fs::create_directories(path().parent_path());
    c.make(path());
    struct stat before {};
    ASSERT_EQ(::lstat(path().c_str(), &before), 0);
    const std::string bytes = fs::is_regular_file(fs::status(path())) ? text() : "";

    LogCapture log;
    const SettingsFileCheck check = check_settings_file(path());
    EXPECT_THAT(check.damage.value_or(""), ::testing::StartsWith(c.damage));
    EXPECT_EQ(check.kept, bad);
    const std::string said = log.text();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_THAT(said, HasSubstr("WARN  wq_app::settings] " + path().string() + " " + c.damage));
    EXPECT_THAT(said, HasSubstr(c.moved ? ": it is kept as " + bad.string() + " and the settings start at their defaults\n"
                                        : ": a copy is kept as " + bad.string() + "; " + c.then + "\n"));
    // The damaged file is kept as it was: its kind, its bytes, its link.
    struct stat kept {};
    ASSERT_EQ(::lstat(bad.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (!bytes.empty()) {
      EXPECT_EQ(read_text(bad), bytes);
    }
    if (fs::is_symlink(bad)) {
      EXPECT_EQ(fs::read_symlink(bad), fs::read_symlink(bad).filename() == "zero" ? "/dev/zero" : dir_ / "elsewhere.json");
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(path())), !c.moved);
    if (!c.moved) {
      EXPECT_TRUE(read_quick_attack(path())) << "the good keys are read";
    }

    // The next save writes a regular file of its own; the kept file stays.
    ASSERT_TRUE(save_quick_attack(path(), false));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path())));
    ASSERT_EQ(::lstat(bad.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & S_IFMT, before.st_mode & S_IFMT);
  }
  // A file the game wrote, with keys of other versions of any kind, one over the
  // groups' limit, no file, or a link to a good file: nothing said, nothing kept.
  // (A folder in its place is said once and stays: StateFilesThatAreNoFiles.)
  fs::remove_all(bad);
  for (const std::string& text : {std::string(R"({"own": [1], "volume": 0.5, "gfx_quality": 2, "ui_size": "LARGE",
                                                   "gfx_render_scale": 0.4000000059604645, "update_url": " ",
                                                   "poll_url": "https://polls.example/v1"})"),
                                  padded(R"("quick_attack": true)", 5000), std::string(), std::string("->")}) {
    fs::remove_all(path());
    if (text == "->") {
      write_text(dir_ / "good.json", "{\"quick_attack\": true}");
      fs::create_symlink(dir_ / "good.json", path());
    } else if (!text.empty()) {
      put(text);
    }
    LogCapture log;
    EXPECT_EQ(check_settings_file(path()).damage, std::nullopt);
    EXPECT_EQ(log.text(), "");
    EXPECT_FALSE(fs::exists(fs::symlink_status(bad)));
  }
}

// A second damaged file never replaces the copy of the first: the copies are
// numbered, at most five, and once all are taken the last one is replaced.
TEST_F(SettingsFile, DamagedFilesAreKeptBesideEachOther) {
  const std::string base = path().string() + ".bad";
  const std::vector<std::string> names = {base, base + ".1", base + ".2", base + ".3", base + ".4", base + ".4"};
  for (usize i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    put(fmt::format("damage {}", i));
    LogCapture log;
    const SettingsFileCheck check = check_settings_file(path());
    ASSERT_TRUE(check.kept);
    EXPECT_EQ(check.kept->string(), names[i]);
    EXPECT_EQ(read_text(names[i]), fmt::format("damage {}", i));
    EXPECT_THAT(log.text(), HasSubstr("it is kept as " + names[i] + " and"));
  }
  for (usize i = 0; i < 4; ++i) EXPECT_EQ(read_text(names[i]), fmt::format("damage {}", i)) << "the older copies stay";
}

// The read marker and the presented version of the release notes: string
// values are taken; a key that is missing or of another type is empty; a file
// that cannot be used keeps what the state held.
TEST_F(SettingsFile, TheReleaseNotesTextsComeFromUsableFilesOnly) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string seen, presented;
  };
  const std::vector<Case> cases{
      {"both strings", R"({"updates_seen": "1.0.13", "devlog_presented_version": "1.0.14"})", "1.0.13", "1.0.14"},
      {"a number and a missing key", R"({"updates_seen": 5})", "", ""},
      {"a value that is no object", "[1, 2]", "", ""},
      {"not JSON", "{", "old", "old version"},
      {"over the limit", padded(R"("updates_seen": "1.0.13")", 65537), "old", "old version"},
      {"no file", std::nullopt, "old", "old version"},
  };
  for (const Case& c : cases) {
    fs::remove_all(path().parent_path());
    if (c.file) put(*c.file);
    hud::ReleaseNotesState state;
    state.updates_seen = "old";
    state.devlog_presented_version = "old version";
    load_release_notes_state(state, path());
    EXPECT_EQ(state.updates_seen, c.seen) << c.what;
    EXPECT_EQ(state.devlog_presented_version, c.presented) << c.what;
    EXPECT_EQ(state.cache_path, path().parent_path() / "devlogs-cache.json") << c.what;
    EXPECT_FALSE(state.entries) << c.what;
  }
}

}  // namespace
}  // namespace wq::app
