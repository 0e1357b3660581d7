#include "wq_platform/update/apk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/testing/temp_folder.h"
#include "wq_platform/update/hash.h"

namespace wq::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::LoopbackServer;
using testing::Reply;
using testing::answer;

const std::string PACKAGE = [] {
  std::string s(3000, 0);
  for (usize i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 7 % 251);
  return s;
}();

class UpdateApk : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = LoopbackServer::start(true).release(); }
  static void TearDownTestSuite() { delete server; }
  static inline LoopbackServer* server = nullptr;

  void SetUp() override {
    handle = new_apk_handle(apk_state::Idle{});
    handle.folder = dir / "updates";
    std::lock_guard lock(asked_mutex);
    asked.clear();
  }
  void TearDown() override { set_system_installer(nullptr); }

  Release release(std::string_view path, std::string sha = sha256_hex(PACKAGE)) const {
    return Release{"1.1", "abc1234", 0, server->url(path), PACKAGE.size(), std::move(sha)};
  }
  fs::path final_path() const { return dir / "updates" / "Velmora-1.1-abc1234.apk"; }
  fs::path part_path() const { return dir / "updates" / "Velmora-1.1-abc1234.apk.part"; }

  // The job's outcome, once it has ended.
  ApkState finished() {
    for (int i = 0; i < 1000; ++i) {
      const ApkStatus s = read_apk_status(handle);
      if (!s.busy) return s.state;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the job did not end";
    return apk_state::Idle{};
  }
  void answer_installer(InstallerResult result) {
    set_system_installer([this, result](const fs::path& p) {
      std::lock_guard lock(asked_mutex);
      asked.push_back(p);
      return result;
    });
  }

  testing::TempDir dir;
  ApkHandle handle;
  std::mutex asked_mutex;
  std::vector<fs::path> asked;
};

TEST(UpdateApkRelease, QualifiesOnlyFullPackageReleases) {
  const std::string sha(64, 'c');
  const Release good{"1.1", "abc1234", 0, "https://dl.example/Velmora-Android.apk", 3000, sha};
  EXPECT_EQ(apk_release(good), (ApkRelease{good.link, sha, "Velmora-1.1-abc1234.apk", 3000}));
  EXPECT_EQ(apk_release(std::nullopt), std::nullopt);
  auto with = [&](auto change) {
    Release r = good;
    change(r);
    return apk_release(r);
  };
  EXPECT_EQ(with([](Release& r) { r.bytes.reset(); }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.sha256.reset(); }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.sha256 = std::string(63, 'c') + "C"; }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.version = "1.1-beta"; }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.build = ""; }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.build = std::string(41, 'b'); }), std::nullopt);
  EXPECT_NE(with([](Release& r) { r.build = std::string(40, 'b'); }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.build = "abc_123"; }), std::nullopt);
  EXPECT_EQ(with([](Release& r) { r.link = "ftp://dl.example/x.apk"; }), std::nullopt);
}

TEST(UpdateApkRelease, MakesTheSampleHandles) {
  const fs::path package = fs::path("updates") / "Velmora-1.1-abc1234.apk";
  const std::pair<const char*, ApkState> cases[] = {
      {"downloading", apk_state::Downloading{12'345'678, 40'123'456}},
      {"checking", apk_state::Checking{}},
      {"opening", apk_state::Ready{package}},
      {"ask", apk_state::Asking{package}},
      {"failed-net", apk_state::Failed{"The download stopped. Tap Update now to go on."}},
      {"failed-hash", apk_state::Failed{"The download was not right and was deleted. Try again later."}},
      {"anything", apk_state::Idle{}},
  };
  for (const auto& [name, state] : cases) {
    auto h = sample_apk_handle(std::string(name), false);
    ASSERT_TRUE(h) << name;
    const ApkStatus s = read_apk_status(*h);
    EXPECT_EQ(s.state, state) << name;
    EXPECT_EQ(h->folder, std::nullopt);
    EXPECT_FALSE(s.busy);
    EXPECT_TRUE(s.installer_started);
    EXPECT_EQ(s.asking, std::string(name) == "opening") << name;
  }
  EXPECT_EQ(read_apk_state(*sample_apk_handle(std::nullopt, true)), ApkState(apk_state::Idle{}));
  EXPECT_FALSE(sample_apk_handle(std::nullopt, false));
  // A sample handle downloads and installs nothing.
  auto h = sample_apk_handle(std::string("opening"), false);
  start_phone_update(*h, Release{"1.1", "abc1234", 0, "https://dl.example/x.apk", 10, std::string(64, 'a')});
  EXPECT_FALSE(read_apk_status(*h).busy);
  EXPECT_EQ(apk_state_debug(read_apk_state(*h)), "Ready(\"updates/Velmora-1.1-abc1234.apk\")");
  EXPECT_EQ(apk_state_debug(apk_state::Downloading{1, 2}), "Downloading { done: 1, total: 2 }");
}

TEST_F(UpdateApk, DownloadsChecksAndOffersThePackage) {
  server->route("/pkg.apk", testing::file_route(std::make_shared<const std::string>(PACKAGE)));
  answer_installer(InstallerResult::Open);
  test_support::LogCapture log;
  ASSERT_TRUE(start_package_download(handle, release("/pkg.apk")));
  EXPECT_FALSE(start_package_download(handle, release("/pkg.apk")));  // one job at a time
  EXPECT_EQ(finished(), ApkState(apk_state::Ready{final_path()}));
  EXPECT_FALSE(fs::exists(part_path()));
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("update: {} checked (3000 bytes)", final_path().string())));
  EXPECT_THAT(log.text(), HasSubstr("update: the APK job ended Ready("));

  // The next frame that asks offers it to the installer, once.
  ask_installer_when_ready(handle, false);
  EXPECT_TRUE(asked.empty());
  ask_installer_when_ready(handle, true);
  ask_installer_when_ready(handle, true);
  EXPECT_EQ(asked, std::vector<fs::path>{final_path()});
  ApkStatus s = read_apk_status(handle);
  EXPECT_TRUE(s.asking);
  EXPECT_TRUE(s.installer_started);
  note_window_front(handle);
  EXPECT_FALSE(read_apk_status(handle).asking);

  // A correct package already in the folder is Ready again without a request.
  set_apk_state(*handle.shared, apk_state::Idle{});
  const usize before = server->requests().size();
  ASSERT_TRUE(start_package_download(handle, release("/pkg.apk")));
  EXPECT_EQ(finished(), ApkState(apk_state::Ready{final_path()}));
  EXPECT_EQ(server->requests().size(), before);
}

TEST_F(UpdateApk, DeletesAWrongPackageAndKeepsABrokenOne) {
  server->route("/pkg.apk", testing::file_route(std::make_shared<const std::string>(PACKAGE)));
  test_support::LogCapture log;
  start_package_download(handle, release("/pkg.apk", std::string(64, 'e')));
  EXPECT_EQ(finished(), ApkState(apk_state::Failed{"The download was not right and was deleted. Try again later."}));
  EXPECT_FALSE(fs::exists(part_path()));
  EXPECT_FALSE(fs::exists(final_path()));
  EXPECT_THAT(log.text(), HasSubstr("does not match: 3000 bytes, sha256 " + sha256_hex(PACKAGE) +
                                    "; version.json says 3000 bytes, " + std::string(64, 'e')));

  // A refused answer (the wrong size) deletes the part too.
  server->route("/small.apk", answer(200, PACKAGE.substr(0, 10)));
  start_package_download(handle, release("/small.apk"));
  EXPECT_EQ(finished(), ApkState(apk_state::Failed{"The download was not right and was deleted. Try again later."}));
  EXPECT_THAT(log.text(), HasSubstr("update: the APK was refused: the server's file is not the size"));

  // A 404 keeps the part for a resume, which the next "Update now" makes.
  fs::create_directories(part_path().parent_path());
  std::ofstream(part_path(), std::ios::binary) << PACKAGE.substr(0, 1000);
  server->route("/later.apk", answer(404, ""));
  start_phone_update(handle, release("/later.apk"));
  EXPECT_EQ(finished(), ApkState(apk_state::Failed{"The download stopped. Tap Update now to go on."}));
  EXPECT_EQ(fs::file_size(part_path()), 1000u);
  server->route("/later.apk", testing::file_route(std::make_shared<const std::string>(PACKAGE)));
  start_phone_update(handle, release("/later.apk"));
  EXPECT_EQ(finished(), ApkState(apk_state::Ready{final_path()}));
  EXPECT_EQ(server->requests().back().header("range"), "bytes=1000-");

  // A wrong file under the package's name is removed before the download.
  std::ofstream(final_path(), std::ios::binary) << "not the package";
  set_apk_state(*handle.shared, apk_state::Idle{});
  start_phone_update(handle, release("/pkg.apk"));
  EXPECT_EQ(finished(), ApkState(apk_state::Ready{final_path()}));
  EXPECT_EQ(sha256_file(final_path())->sha256, sha256_hex(PACKAGE));
}

TEST_F(UpdateApk, CancelGivesIdleAndKeepsThePart) {
  server->route("/slow.apk", [](const testing::Request&) {
    Reply r{answer(200, PACKAGE)};
    r.pace_bytes = 100;
    r.pace = std::chrono::milliseconds(20);
    return r;
  });
  cancel_phone_download(handle);  // nothing runs: nothing to cancel
  EXPECT_FALSE(handle.cancel->load());
  test_support::LogCapture log;
  start_package_download(handle, release("/slow.apk"));
  EXPECT_EQ(read_apk_state(handle), ApkState(apk_state::Downloading{0, 3000}));
  for (int i = 0; i < 500 && !fs::exists(part_path()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  cancel_phone_download(handle);
  EXPECT_EQ(finished(), ApkState(apk_state::Idle{}));
  EXPECT_TRUE(fs::exists(part_path()));
  EXPECT_THAT(log.text(), HasSubstr("update: the APK download cancelled"));
}

TEST_F(UpdateApk, ActsOnTheInstallersThreeAnswers) {
  const struct {
    InstallerResult result;
    ApkState state;
    bool asking;
  } cases[] = {
      {InstallerResult::Open, apk_state::Ready{final_path()}, true},
      {InstallerResult::Ask, apk_state::Asking{final_path()}, false},
      {InstallerResult::Fail, apk_state::Failed{"Android could not start the install. Tap Update now to try again."}, false},
  };
  for (const auto& c : cases) {
    answer_installer(c.result);
    set_apk_state(*handle.shared, apk_state::Ready{final_path()});
    note_window_front(handle);
    test_support::LogCapture log;
    start_phone_update(handle, std::nullopt);  // a Ready file goes to the installer again
    const ApkStatus s = read_apk_status(handle);
    EXPECT_EQ(s.state, c.state);
    EXPECT_EQ(s.asking, c.asking);
    EXPECT_THAT(log.text(), HasSubstr(fmt::format("update: the installer for {}: {}", final_path().string(),
                                                  installer_result_name(c.result))));
  }
  // This build has no installer of its own.
  set_system_installer(nullptr);
  test_support::LogCapture log;
  start_installer(handle.folder, *handle.shared, final_path());
  EXPECT_EQ(read_apk_state(handle), ApkState(apk_state::Failed{"Android could not start the install. Tap Update now to try again."}));
  EXPECT_THAT(log.text(), HasSubstr(fmt::format("update: no installer off Android ({})", final_path().string())));
}

TEST_F(UpdateApk, FailsWhenTheFolderCannotBeMade) {
  std::ofstream(dir / "file") << "x";
  handle.folder = dir / "file" / "updates";
  test_support::LogCapture log;
  start_package_download(handle, release("/pkg.apk"));
  EXPECT_EQ(finished(), ApkState(apk_state::Failed{"The update could not be saved on this phone."}));
  EXPECT_THAT(log.text(), HasSubstr("update: could not make"));
  // Without a folder, or without a package release, nothing starts.
  handle.folder.reset();
  EXPECT_FALSE(start_package_download(handle, release("/pkg.apk")));
  handle.folder = dir / "updates";
  EXPECT_FALSE(start_package_download(handle, std::nullopt));
}

}  // namespace
}  // namespace wq::platform
