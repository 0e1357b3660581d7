// The updater's pure helpers, the install store and the hand-over to the launcher.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_platform/platform.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/update/handover.h"
#include "wq_platform/update/hash.h"
#include "wq_platform/update/store.h"
#include "wq_platform/update/version.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ScopedEnv;
using testing::TempDir;



TEST(UpdateHash, WritesDigestsInLowerCaseHex) {
  EXPECT_EQ(to_lower_hex(std::string("\x00\xff\x1a", 3)), "00ff1a");
  EXPECT_EQ(to_lower_hex(""), "");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  TempDir dir;
  testing::write_text_file(dir / "empty", "");
  auto empty = sha256_file(dir / "empty");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->bytes, 0u);
  EXPECT_EQ(empty->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string big(200000, 'q');  // more than one piece of 64 KiB
  testing::write_text_file(dir / "big", big);
  auto digest = sha256_file(dir / "big");
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->bytes, 200000u);
  EXPECT_EQ(digest->sha256, sha256_hex(big));
  EXPECT_EQ(sha256_file(dir / "missing").error().message(), "No such file or directory");

  const std::string ok = sha256_hex("abc");
  std::string upper = ok;
  upper[0] = 'B';
  EXPECT_TRUE(is_sha256_hex(ok));
  for (const std::string& bad : {upper, ok.substr(1), ok + "0", std::string(64, 'g')}) EXPECT_FALSE(is_sha256_hex(bad));
}

TEST(UpdateVersionNames, ReadsVersionsAndBuildNames) {
  const std::pair<const char*, std::optional<std::vector<u32>>> parts[] = {
      {" 1.2 ", std::vector<u32>{1, 2}},
      {"\u00a01.2\u3000", std::vector<u32>{1, 2}},
      {"1.2.0.0", std::vector<u32>{1, 2}},
      {"1.0", std::vector<u32>{1}},
      {"0.0.0", std::vector<u32>{0}},
      {"+1.+2", std::vector<u32>{1, 2}},
      {"4294967295", std::vector<u32>{4294967295u}},
      {"4294967296", std::nullopt},
      {"1..2", std::nullopt},
      {"1.2a", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, want] : parts) EXPECT_EQ(version_parts(text), want) << text;
  EXPECT_EQ(version_parts("1.2"), version_parts("1.2.0"));

  const std::pair<std::string, bool> names[] = {
      {"1.0.14-abc1234", true},      {"1.0.14-rc-2", true},          {"1.0.14-" + std::string(40, 'a'), true},
      {"1.0.14-" + std::string(41, 'a'), false}, {"1.0.14", false}, {"1.0.14-", false},
      {"x-abc", false},              {" 1.0.14-abc1234", false},     {"1.0.14 -abc", false},
      {"1.0.14-abc_1", false},       {"1.0.14-ab c", false},
  };
  for (const auto& [name, ok] : names) EXPECT_EQ(is_install_version(name), ok) << name;
  EXPECT_EQ(trim_unicode("\u2003 x \u2028"), "x");
  EXPECT_EQ(lossy_utf8("a\xff" "b\xc3\xa9"), "a\ufffd" "b\u00e9");
}

TEST(UpdateStore, ReadsInstallJson) {
  struct Case {
    std::optional<std::string> file;  // none: no install.json
    InstallState state;
    std::string warning;  // a part of the one warning, or empty for none
  } cases[] = {
      {std::nullopt, {}, ""},
      {"{}", {}, ""},
      {"[]", {}, ""},
      {R"({"current": "1.0.14-abc1234", "base": "C:\\Games\\Velmora", "shortcuts": true, "x": {"y": [1]}})",
       {0, "1.0.14-abc1234", std::nullopt, "C:\\Games\\Velmora", std::nullopt, true, false},
       ""},
      {R"({"format": 2, "current": "1.0.14", "previous": "1.0.13-0aa", "pending_check": null})",
       {2, std::nullopt, "1.0.13-0aa", std::nullopt, std::nullopt, false, false},
       "install.json names \"1.0.14\", which is no version: left out"},
      {R"([1, "1.0.14-abc1234", null, "b"])", {1, "1.0.14-abc1234", std::nullopt, "b", std::nullopt, false, false}, ""},
      {R"({"format": -1})", {}, "does not read ("},
      {R"({"format": 1.5})", {}, "does not read ("},
      {R"({"current": "1.0.14-a", "current": "1.0.14-b"})", {}, "duplicate field `current`"},
      {R"({"shortcuts": null})", {}, "does not read ("},
      {R"({"current": 5})", {}, "does not read ("},
      {R"({} x)", {}, "trailing characters"},
      {R"("text")", {}, "struct InstallState"},
      {"not json", {}, "does not read ("},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.file) testing::write_text_file(dir / "install.json", *c.file);
    test_support::LogCapture log;
    EXPECT_EQ(load_install_state(dir.path()), c.state) << c.file.value_or("(none)");
    if (c.warning.empty()) {
      EXPECT_EQ(log.text(), "") << c.file.value_or("(none)");
    } else {
      EXPECT_THAT(log.text(), HasSubstr("WARN  wq_update::store] ")) << log.text();
      EXPECT_THAT(log.text(), HasSubstr(c.warning)) << log.text();
    }
  }
  TempDir dir;
  fs::create_directories(dir / "install.json");
  test_support::LogCapture log;
  EXPECT_EQ(load_install_state(dir.path()), InstallState{});
  EXPECT_THAT(log.text(), HasSubstr("could not be read (not a regular file): nothing installed"));
}

// An installation: ROOT/Velmora.exe, ROOT/install.json and the game in ROOT/VERSIONS/BUILD/.
struct Installation {
  TempDir dir;
  fs::path root = dir / "root";
  fs::path game = root / "versions" / "1.0.14-a605901" / "velmora";
  Installation(std::string versions = "versions", bool launcher = true,
               std::optional<std::string> store = R"({"current": "1.0.14-a605901"})") {
    game = root / versions / "1.0.14-a605901" / "velmora";
    testing::write_text_file(game, "game");
    if (launcher) testing::write_text_file(root / "Velmora.exe", "launcher");
    if (store) testing::write_text_file(root / "install.json", *store);
  }
};

TEST(UpdateHandover, FindsTheLauncher) {
  {
    Installation in("VERSIONS");
    EXPECT_EQ(locate_launcher(in.game, std::nullopt, std::nullopt), (Launcher{in.root / "Velmora.exe", in.root}));
  }
  for (Installation* in : {new Installation("builds"), new Installation("versions", false),
                           new Installation("versions", true, std::nullopt),
                           new Installation("versions", true, R"({"previous": "1.0.13-abc"})")}) {
    EXPECT_EQ(locate_launcher(in->game, std::nullopt, std::nullopt), std::nullopt) << in->root;
    delete in;
  }
  Installation in;
  EXPECT_EQ(locate_launcher(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
  // The launcher's variable names a file: the root is its folder unless VELMORA_ROOT says another.
  TempDir elsewhere;
  testing::write_text_file(elsewhere / "Velmora.exe", "launcher");
  const std::string exe = (elsewhere / "Velmora.exe").string();
  EXPECT_EQ(locate_launcher(std::nullopt, exe, std::string()), (Launcher{exe, elsewhere.path()}));
  EXPECT_EQ(locate_launcher(std::nullopt, exe, std::string("/srv/root")), (Launcher{exe, "/srv/root"}));
  // A variable that names no file leaves the installation layout to decide.
  EXPECT_EQ(locate_launcher(in.game, (elsewhere / "nothing.exe").string(), std::nullopt),
            (Launcher{in.root / "Velmora.exe", in.root}));
  EXPECT_EQ(locate_launcher(in.game, std::string(), std::nullopt), (Launcher{in.root / "Velmora.exe", in.root}));

  ScopedEnv launcher("VELMORA_LAUNCHER", exe);
  ScopedEnv root("VELMORA_ROOT", std::nullopt);
  test_support::LogCapture log;
  EXPECT_EQ(find_launcher(), (Launcher{exe, elsewhere.path()}));
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("wq_app::update::handover] installed by Velmora.exe: {} (root {})", exe,
                                                elsewhere.path().string())));
}

TEST(UpdateHandover, BuildsTheLaunchersArguments) {
  const Launcher l{"/games/Velmora.exe", "/games"};
  EXPECT_THAT(launcher_arguments(l, 42, "1.1", std::nullopt, std::nullopt),
              ElementsAre("--update", "--after-pid", "42", "--expect", "1.1", "--root", "/games"));
  EXPECT_THAT(launcher_arguments(l, 42, "1.1", std::string("https://dl.example/downloads/version.json?x=1"),
                                 std::string("  --quiet   --channel=beta ")),
              ElementsAre("--update", "--after-pid", "42", "--expect", "1.1", "--root", "/games", "--base",
                          "https://dl.example/downloads/", "--quiet", "--channel=beta"));
  const std::pair<const char*, const char*> folders[] = {
      {"https://dl.example/downloads/version.json?x=1", "https://dl.example/downloads/"},
      {"https://dl.example", "https://dl.example/"},
      {"https://dl.example#a/b", "https://dl.example/"},
      {"https://dl.example/", "https://dl.example/"},
      {"dl/version.json", "dl/"},
  };
  for (auto [address, folder] : folders) EXPECT_EQ(address_folder(address), folder) << address;
  std::vector<std::string> words;
  push_words(words, "   ");
  EXPECT_TRUE(words.empty());
  EXPECT_THAT(started_note(), ::testing::MatchesRegex(fmt::format("1\\.0\\.14-[0-9a-f]{{7}} {}\n", ::getpid())));
}

TEST(UpdateHandover, HandsOverToARecordingLauncher) {
  Installation in;
  const fs::path record = in.dir / "record.txt";
  // The launcher writes its arguments, its folder, what it sees of the two
  // variables and whether its standard input is empty.
  testing::write_text_file(in.root / "Velmora.exe", fmt::format(R"SH(#!/bin/sh
{{
  for a in "$@"; do printf '%s\n' "$a"; done
  printf 'folder=%s\n' "$(pwd)"
  printf 'watch=%s extra=%s\n' "${{VELMORA_WATCH-unset}}" "${{VELMORA_LAUNCHER_EXTRA-unset}}"
  if read line; then echo input=some; else echo input=none; fi
}} > {}.tmp
mv {}.tmp {}
)SH",
                                             record.string(), record.string(), record.string()));
  fs::permissions(in.root / "Velmora.exe", fs::perms::owner_all);
  ScopedEnv watch("VELMORA_WATCH", (in.dir / "watch").string());
  ScopedEnv extra("VELMORA_LAUNCHER_EXTRA", " --channel  beta ");
  test_support::LogCapture log;
  const Launcher l{in.root / "Velmora.exe", in.root};
  ASSERT_TRUE(hand_over_update(l, "1.1", std::string("https://127.0.0.1:9443/downloads/version.json")));
  for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(testing::read_text_file(record), fmt::format("--update\n--after-pid\n{}\n--expect\n1.1\n--root\n{}\n--base\n"
                                      "https://127.0.0.1:9443/downloads/\n--channel\nbeta\nfolder={}\n"
                                      "watch=unset extra=unset\ninput=none\n",
                                      ::getpid(), in.root.string(), fs::canonical(in.root).string()));
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("update: handing over to {} --update --after-pid {} --expect 1.1",
                                                l.exe.string(), ::getpid())));

  const Launcher missing{in.dir / "no" / "Velmora.exe", in.root};
  EXPECT_FALSE(hand_over_update(missing, "1.1", std::nullopt));
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("WARN  wq_app::update::handover] update: could not start {} (",
                                                missing.exe.string())));
}

// tell_launcher_started writes once per process: each case runs in a child of its own.
TEST(UpdateHandover, TellsTheLauncherOnce) {
  TempDir dir;
  const fs::path watch = dir / "watch";
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("VELMORA_WATCH", watch.c_str(), 1);
    const bool before = watch_rule_applies();
    tell_launcher_started();
    testing::write_text_file(watch.string() + ".first", testing::read_text_file(watch));
    testing::write_text_file(watch, "launcher's own text");
    tell_launcher_started();  // the second call writes nothing
    ::_exit(before && !watch_rule_applies() ? 0 : 7);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(testing::read_text_file(watch.string() + ".first"), fmt::format("{}-{} {}\n", game_version(), build_tag(), child));
  EXPECT_EQ(testing::read_text_file(watch), "launcher's own text");
}

}  // namespace
}  // namespace wq::platform
