// The player's state files that cannot be read: each reader says so once and
// gives its defaults, and no writer replaces the file, so a file that another
// user owns (as a `sudo` run leaves it) or of mode 000 keeps what it holds.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/settings/settings.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_game/campaign/progress.h"
#include "wq_net/client/board_cache.h"
#include "wq_net/client/netform.h"

namespace wq::app {
namespace {

using namespace test_support;
using wq::test_support::LogCapture;

// Runs `check` where the file at `path` cannot be read and gives what it found
// wrong ("" when all held). As root, the check runs in a child that takes the
// user id of nobody, the file being root's with mode 0600; otherwise the file's
// mode is 000 for the check. The folder is open to all, so that only the rule
// keeps the file from being replaced.
std::string where_unreadable(const fs::path& path, const std::function<std::string()>& check) {
  ::chmod(path.parent_path().c_str(), 0777);
  if (::geteuid() != 0) {
    ::chmod(path.c_str(), 0);
    std::string found = check();
    ::chmod(path.c_str(), 0644);
    return found;
  }
  ::chmod(path.c_str(), 0600);
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    std::string found = (::setgid(65534) == 0 && ::setuid(65534) == 0) ? check() : std::string("no other user");
    if (found.empty()) found = "ok";
    (void)!::write(out[1], found.data(), found.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string found;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) found.append(buffer, static_cast<usize>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return found == "ok" ? "" : found.empty() ? "the check stopped" : found;
}

TEST(UnreadableStateFiles, AreSaidOnceAndNeverWrittenOver) {
  struct Case {
    const char* name;
    const char* text;
    std::function<void(const fs::path&)> read;
    std::function<Result<void>(const fs::path&)> save;
  };
  const Case cases[] = {
      {"settings.json", "{\"quick_attack\": true, \"volume\": 0.25}\n",
       [](const fs::path& p) {
         check_settings_file(p);
         (void)read_audio_settings(p);
       },
       [](const fs::path& p) { return write_audio_settings(SoundSettings{}, p); }},
      {"lobby.json", "{\"bots\": 7}\n", [](const fs::path& p) { (void)load_lobby_prefs(p); },
       [](const fs::path& p) { return save_lobby_prefs(first_game_prefs(), p); }},
      {"campaign.json", "{\"version\": 1, \"skip_tutorials\": true}\n",
       [](const fs::path& p) { (void)game::read_campaign_progress(p); },
       [](const fs::path& p) { return game::save_campaign_progress(game::CampaignProgress{}, p); }},
      {"net.json", "{\"key\": \"\", \"name\": \"Ada\", \"server\": \"ws://127.0.0.1:9/\"}\n",
       [](const fs::path& p) { (void)net::read_net_form(p); },
       [](const fs::path& p) { return net::save_net_form_file(net::NetForm{"ws://127.0.0.1:9/", "Bo", ""}, p); }},
      {"board.json", "{\"format\":1,\"server\":\"ws://127.0.0.1:9/\",\"name\":\"Ada\",\"fetched\":1}\n",
       [](const fs::path& p) { (void)net::read_board_cache(p); },
       [](const fs::path& p) { return net::write_board_cache(p, net::Cached{}); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path path = dir.path() / "config" / c.name;
    write_text(path, c.text);
    const std::string found = where_unreadable(path, [&]() -> std::string {
      LogCapture log;
      c.read(path);
      c.read(path);
      const std::string said = fmt::format("{} could not be read (Permission denied); it is left as it is", path.string());
      const std::string text = log.text();
      const usize first = text.find(said);
      if (first == std::string::npos) return "not said: " + text;
      if (text.find(said, first + 1) != std::string::npos) return "said twice: " + text;
      const Result<void> saved = c.save(path);
      if (saved) return "saved over it";
      if (saved.error().chained().find("could not be read (Permission denied): it is not written over") ==
          std::string::npos)
        return "refused for another cause: " + saved.error().chained();
      return "";
    });
    EXPECT_EQ(found, "") << c.name;
    EXPECT_EQ(read_text(path), c.text) << c.name << " is intact";
    EXPECT_FALSE(fs::exists(fs::path(path) += ".bad")) << c.name << " is not moved aside";
  }
}

// Something other than a file in a state file's place (a named pipe, a link
// to a device, a folder): each reader says so once and gives its defaults; it
// is kept, a pipe or a link moved aside as it is (never opened), a folder left
// where it is; and no writer puts a file in its place without a word.
TEST(StateFilesThatAreNoFiles, AreSaidOnceKeptAndNeverWrittenOver) {
  struct File {
    const char* name;
    std::function<void(const fs::path&)> read;
    std::function<Result<void>(const fs::path&)> save;
    const char* then;
  };
  const File files[] = {
      {"settings.json", [](const fs::path& p) { check_settings_file(p); },
       [](const fs::path& p) { return write_audio_settings(SoundSettings{}, p); }, "the settings start at their defaults"},
      {"lobby.json", [](const fs::path& p) { (void)load_lobby_prefs(p); },
       [](const fs::path& p) { return save_lobby_prefs(first_game_prefs(), p); },
       "the set-up starts from the First-game preset"},
      {"campaign.json", [](const fs::path& p) { (void)game::read_campaign_progress(p); },
       [](const fs::path& p) { return game::save_campaign_progress(game::CampaignProgress{}, p); },
       "the campaign starts from fresh progress"},
      {"net.json", [](const fs::path& p) { (void)net::read_net_form(p); },
       [](const fs::path& p) { return net::save_net_form_file(net::NetForm{"ws://127.0.0.1:9/", "Bo", ""}, p); },
       "the Multiplayer page starts empty"},
  };
  struct Kind {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* said;  // what the reader says of it
    bool moved;
  };
  const Kind kinds[] = {
      {"a named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "is a named pipe, not a file",
       true},
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a link (to /dev/zero)",
       true},
      {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "is a folder, not a file", false},
  };
  for (const File& f : files) {
    for (const Kind& k : kinds) {
      SCOPED_TRACE(std::string(f.name) + ", " + k.what);
      TempDir dir;
      const fs::path path = dir.path() / f.name;
      fs::path bad = path;
      bad += ".bad";
      k.make(path);
      struct stat before {};
      ASSERT_EQ(::lstat(path.c_str(), &before), 0);
      LogCapture log;
      f.read(path);
      f.read(path);
      const std::string text = log.text();
      const std::string said =
          k.moved ? fmt::format("{} {}: it is kept as {} and {}", path.string(), k.said, bad.string(), f.then)
                  : fmt::format("{} is a folder, not a file: it is left as it is and nothing is saved there", path.string());
      EXPECT_THAT(text, ::testing::HasSubstr(said));
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
      struct stat kept {};
      ASSERT_EQ(::lstat((k.moved ? bad : path).c_str(), &kept), 0);
      EXPECT_EQ(kept.st_mode & S_IFMT, before.st_mode & S_IFMT) << "kept as it was";
      if (k.moved) {
        // The next save makes a file of its own in the free place.
        EXPECT_TRUE(f.save(path)) << "saved in the free place";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      } else {
        EXPECT_FALSE(f.save(path));
        EXPECT_TRUE(fs::is_directory(path / "inside")) << "the folder is intact";
        EXPECT_FALSE(fs::exists(fs::symlink_status(path.string() + ".tmp"))) << "no temporary file is left beside it";
      }
    }
  }
}

// A pipe put where a state file goes after it was read is not replaced by the
// save either.
TEST(StateFilesThatAreNoFiles, AWriterNeverReplacesAPipe) {
  TempDir dir;
  const fs::path path = dir.path() / "lobby.json";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  const Result<void> saved = save_lobby_prefs(first_game_prefs(), path);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().chained(), path.string() + " is a named pipe, not a file: it is not written over");
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
}

}  // namespace
}  // namespace wq::app
