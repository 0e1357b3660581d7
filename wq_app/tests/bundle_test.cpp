#include "wq_app/main/bundle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/log.h"
#include "wq_base/panic.h"
#include "wq_platform/platform.h"

extern char** environ;

namespace wq::app {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using namespace wq::app::test_support;

// Collects the log lines and the error boxes of one test.
class Capture {
 public:
  Capture() {
    log::set_writer([this](std::string_view line) {
      std::lock_guard lock(mutex_);
      log_ += line;
    });
    platform::set_error_box_sink([this](std::string_view text) {
      std::lock_guard lock(mutex_);
      boxes_.emplace_back(text);
    });
  }
  ~Capture() {
    log::set_writer(nullptr);
    platform::set_error_box_sink(nullptr);
  }
  std::string log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  std::vector<std::string> boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

 private:
  std::mutex mutex_;
  std::string log_;
  std::vector<std::string> boxes_;
};

void set_mtime_at(const fs::path& p, std::chrono::system_clock::time_point when) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec ts[2];
  ts[0].tv_sec = ts[1].tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts[0].tv_nsec = ts[1].tv_nsec = static_cast<long>(ns % 1'000'000'000);
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << p;
}

void set_mtime_ago(const fs::path& p, std::chrono::seconds ago) {
  set_mtime_at(p, std::chrono::system_clock::now() - ago);
}

std::chrono::system_clock::time_point mtime(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return std::chrono::system_clock::time_point(std::chrono::seconds(st.st_mtim.tv_sec) +
                                               std::chrono::nanoseconds(st.st_mtim.tv_nsec));
}

// Flips every bit of up to 250 bytes (2,000 bits) in the file's middle, then
// sets its modification time back, as a tool that edits in place may.
void flip_bits_in_place(const fs::path& p) {
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
  std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
  const std::streamoff n = std::min<std::streamoff>(st.st_size, 250);
  const std::streamoff at = (st.st_size - n) / 2;
  std::string bytes(static_cast<usize>(n), '\0');
  io.seekg(at);
  io.read(bytes.data(), n);
  for (char& c : bytes) c = static_cast<char>(~c);
  io.seekp(at);
  io.write(bytes.data(), n);
  io.close();
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

std::map<std::string, std::vector<u8>> small_maps() {
  return {
      {"maps/LICENSE.txt", bytes_of("free to use\n")},
      {"maps/isle/manifest.json", bytes_of("{\"name\": \"Isle\"}\n")},
      {"maps/isle/map.bin", grid_like(4096, 1)},
      {"maps/isle/empty.bin", {}},
  };
}

// Every file of the bundle lies under `folder` with its bytes.
void expect_unpacked(const fs::path& folder, const TestBundle& b) {
  for (auto& [path, bytes] : b.files()) {
    std::string text = read_text(folder / path);
    EXPECT_EQ(std::vector<u8>(text.begin(), text.end()), bytes) << path;
  }
}

TEST(BundleIdentity, TagStampAndFingerprint) {
  TestBundle b(small_maps());
  const u64 fp = bundle_fingerprint(b.bundle());
  EXPECT_EQ(bundle_tag("a605901", b.bundle()), fmt::format("a605901-{:08x}", fp & 0xffffffff));
  // Only letters, digits, "-" and "." stay in the commit part of the tag.
  EXPECT_EQ(bundle_tag("v1.0-rc/2 x", b.bundle()).substr(0, 12), "v1.0-rc_2_x-");
  // One "_" a code point, however many bytes it takes; one for a broken byte.
  const struct {
    std::string text;
    std::string safe;
  } texts[] = {{"\xC3\xA9x", "_x"},  {"\xE2\x80\xA6.", "_."}, {"\xF0\x9F\x97\xBA", "_"},
               {"a\xFF" "b", "a_b"}, {"", ""},               {"1.2 beta/\xC3\xBC", "1.2_beta__"}};
  for (const auto& t : texts) {
    std::string out = "x-";  // the text is appended to what the buffer holds
    folder_safe_text(t.text, out);
    EXPECT_EQ(out, "x-" + t.safe) << t.text;
  }
  EXPECT_EQ(bundle_tag("\xC3\xA9x", b.bundle()).substr(0, 3), "_x-");
  EXPECT_EQ(stamp_text("a605901", b.bundle()), fmt::format("a605901\n{:016x}\n4\n", fp));

  // The fingerprint follows every path, size and hash.
  TestBundle other(small_maps());
  EXPECT_EQ(bundle_fingerprint(other.bundle()), fp);
  other.set_hash(3, 7);
  EXPECT_NE(bundle_fingerprint(other.bundle()), fp);
  TestBundle renamed({{"maps/a", bytes_of("x")}});
  TestBundle renamed2({{"maps/b", bytes_of("x")}});
  EXPECT_NE(bundle_fingerprint(renamed.bundle()), bundle_fingerprint(renamed2.bundle()));
  EXPECT_EQ(bundle_fingerprint(MapBundle{}), FNV64_OFFSET_BASIS);
}

TEST(BundleIdentity, WideTextEndsInOneZeroUnit) {
  const struct {
    std::string text;
    std::u16string wide;
  } cases[] = {
      {"", std::u16string(1, u'\0')},
      {"maps", std::u16string(u"maps") + u'\0'},
      {"\xC3\xBC", std::u16string{0x00FC, 0}},                  // two bytes, one unit
      {"\xF0\x9D\x84\x9E", std::u16string{0xD834, 0xDD1E, 0}},  // U+1D11E: a surrogate pair
      {"a\xFF" "b", std::u16string{u'a', 0xFFFD, u'b', 0}},       // a broken byte
  };
  for (const auto& c : cases) EXPECT_EQ(wide_text(c.text), c.wide) << c.text;
}

TEST(BundleUnpack, FirstStartUnpacksSecondFindsItCurrent) {
  TempDir dir;
  TestBundle b(small_maps());
  const fs::path folder = dir / "assets" / bundle_tag("c0ffee1", b.bundle());

  auto first = unpack_into(dir.path(), "c0ffee1", b.bundle());
  ASSERT_TRUE(first) << first.error().chained();
  EXPECT_TRUE(first->unpacked);
  EXPECT_EQ(first->folder, folder);
  EXPECT_EQ(first->files, 4u);
  EXPECT_EQ(first->bytes, 12u + 17u + 4096u);
  expect_unpacked(folder, b);
  EXPECT_EQ(read_text(folder / "stamp.txt"), stamp_text("c0ffee1", b.bundle()));
  EXPECT_TRUE(fs::is_regular_file(folder / "used.txt"));
  EXPECT_EQ(fs::file_size(folder / "used.txt"), 0u);
  EXPECT_FALSE(fs::exists(dir / "assets" / (bundle_tag("c0ffee1", b.bundle()) + ".lock")));

  // The second start writes nothing but used.txt, whose time says it was used.
  set_mtime_ago(folder / "used.txt", 3600s);
  set_mtime_ago(folder / "maps/isle/map.bin", 3600s);
  auto second = unpack_into(dir.path(), "c0ffee1", b.bundle());
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->unpacked);
  EXPECT_EQ(second->folder, folder);
  EXPECT_EQ(second->files, 0u);
  EXPECT_GT(mtime(folder / "used.txt"), std::chrono::system_clock::now() - 60s);
  EXPECT_LT(mtime(folder / "maps/isle/map.bin"), std::chrono::system_clock::now() - 60s);
}

TEST(BundleUnpack, DamageOrAStaleStampUnpacksAgain) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path& folder);
    bool unpacks_again;
  };
  const Case cases[] = {
      {"a file deleted", [](const fs::path& f) { fs::remove(f / "maps/isle/map.bin"); }, true},
      {"a file truncated", [](const fs::path& f) { fs::resize_file(f / "maps/isle/map.bin", 100); }, true},
      {"an empty file grown", [](const fs::path& f) { write_text(f / "maps/isle/empty.bin", "x"); }, true},
      {"a file replaced by a folder",
       [](const fs::path& f) {
         fs::remove(f / "maps/isle/empty.bin");
         fs::create_directory(f / "maps/isle/empty.bin");
       },
       true},
      {"a file replaced by a link",
       [](const fs::path& f) {
         fs::rename(f / "maps/LICENSE.txt", f / "LICENSE.moved");
         fs::create_symlink(f / "LICENSE.moved", f / "maps/LICENSE.txt");
       },
       true},
      {"the stamp missing", [](const fs::path& f) { fs::remove(f / "stamp.txt"); }, true},
      {"a trailing blank line in the stamp",
       [](const fs::path& f) { write_text(f / "stamp.txt", read_text(f / "stamp.txt") + "\n"); }, true},
      {"Windows line ends in the stamp",
       [](const fs::path& f) {
         std::string s = read_text(f / "stamp.txt");
         write_text(f / "stamp.txt", std::regex_replace(s, std::regex("\n"), "\r\n"));
       },
       true},
      {"another commit in the stamp",
       [](const fs::path& f) {
         std::string s = read_text(f / "stamp.txt");
         s[0] = 'd';
         write_text(f / "stamp.txt", s);
       },
       true},
      {"a byte changed, size kept",
       [](const fs::path& f) {
         std::fstream io(f / "maps/isle/map.bin", std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(10);
         io.put('\x7f');
       },
       true},
      {"bits flipped, size and modification time kept", [](const fs::path& f) { flip_bits_in_place(f / "maps/isle/map.bin"); },
       true},
      {"a file replaced by another of its size",
       [](const fs::path& f) { write_text(f / "maps/LICENSE.txt", "FREE TO USE\n"); }, true},
      {"used.txt missing", [](const fs::path& f) { fs::remove(f / "used.txt"); }, false},
      {"the record of checked files missing", [](const fs::path& f) { fs::remove(f / "checked.txt"); }, false},
      {"the record of checked files garbled", [](const fs::path& f) { write_text(f / "checked.txt", "12 x\n\n zz"); },
       false},
      {"a file touched, its bytes kept",
       [](const fs::path& f) { set_mtime_ago(f / "maps/isle/map.bin", std::chrono::seconds(30)); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestBundle b(small_maps());
    ASSERT_TRUE(unpack_into(dir.path(), "c0ffee1", b.bundle()));
    const fs::path folder = dir / "assets" / bundle_tag("c0ffee1", b.bundle());
    write_text(folder / "maps/isle/leftover.txt", "from before");
    c.damage(folder);
    auto again = unpack_into(dir.path(), "c0ffee1", b.bundle());
    ASSERT_TRUE(again) << again.error().chained();
    EXPECT_EQ(again->unpacked, c.unpacks_again);
    if (c.unpacks_again) {
      expect_unpacked(folder, b);
      EXPECT_FALSE(fs::exists(folder / "maps/isle/leftover.txt")) << "the folder is emptied first";
      EXPECT_EQ(read_text(folder / "stamp.txt"), stamp_text("c0ffee1", b.bundle()));
    }
    EXPECT_TRUE(fs::exists(folder / "used.txt"));
  }
}

TEST(BundleUnpack, FilesDamagedInPlaceAreSaidOnceAndUnpackedAgain) {
  TempDir dir;
  TestBundle b(small_maps());
  ASSERT_TRUE(unpack_into(dir.path(), "c0ffee1", b.bundle()));
  const fs::path folder = dir / "assets" / bundle_tag("c0ffee1", b.bundle());
  const struct {
    std::vector<std::string> damaged;
    std::string said;
  } cases[] = {
      {{"maps/isle/map.bin"}, "maps/isle/map.bin in " + folder.string() + " differs"},
      {{"maps/LICENSE.txt", "maps/isle/map.bin"},
       "2 files (maps/LICENSE.txt, maps/isle/map.bin) in " + folder.string() + " differ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    for (const auto& path : c.damaged) flip_bits_in_place(folder / path);
    Capture capture;
    auto again = unpack_into(dir.path(), "c0ffee1", b.bundle());
    ASSERT_TRUE(again) << again.error().chained();
    EXPECT_TRUE(again->unpacked);
    expect_unpacked(folder, b);
    EXPECT_THAT(capture.log(), ::testing::StartsWith("["));
    EXPECT_THAT(capture.log(), HasSubstr(" WARN  wq_app::bundle] maps: " + c.said +
                                         " from the program's copy; unpacking the maps again\n"));
    // The next start finds the fresh copy whole and says nothing.
    Capture next;
    auto current = unpack_into(dir.path(), "c0ffee1", b.bundle());
    ASSERT_TRUE(current);
    EXPECT_FALSE(current->unpacked);
    EXPECT_EQ(next.log(), "");
  }
}

TEST(BundleUnpack, DamagedProgramCopyFailsWithItsPath) {
  struct Case {
    const char* name;
    void (*damage)(TestBundle& b);
  };
  const Case cases[] = {
      {"broken stream", [](TestBundle& b) { b.corrupt_stream(3); }},
      {"size too small", [](TestBundle& b) { b.set_size(3, 4095); }},
      {"size too large", [](TestBundle& b) { b.set_size(3, 4097); }},
      {"hash differs", [](TestBundle& b) { b.set_hash(3, 12345); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TestBundle b(small_maps());
    c.damage(b);
    auto r = unpack_into(dir.path(), "c0ffee1", b.bundle());
    ASSERT_FALSE(r);
    // Entries are sorted by path: the last is maps/isle/map.bin.
    EXPECT_EQ(r.error().chained(), "the program's copy of maps/isle/map.bin is damaged");
    const fs::path folder = dir / "assets" / bundle_tag("c0ffee1", b.bundle());
    EXPECT_FALSE(fs::exists(folder / "stamp.txt"));
    EXPECT_FALSE(fs::exists(dir / "assets" / (bundle_tag("c0ffee1", b.bundle()) + ".lock")));
  }
}

TEST(BundleUnpack, AnUnpackThatFailsPartWayLeavesNothingBehind) {
  // The second file needs a folder where the first one is a file: the unpack
  // fails after it has written, as it does on a full disk.
  TempDir dir;
  TestBundle b({{"maps/a", bytes_of("first")}, {"maps/a/b", bytes_of("second")}});
  const fs::path folder = dir / "assets" / bundle_tag("c0ffee1", b.bundle());
  auto r = unpack_into(dir.path(), "c0ffee1", b.bundle());
  ASSERT_FALSE(r);
  // The files are written into the unpack's own folder, renamed into place once whole.
  EXPECT_THAT(r.error().chained(), ::testing::MatchesRegex("cannot create " + folder.string() +
                                                           "\\.part-[a-z0-9]{6}/maps/a: Not a directory"));
  EXPECT_FALSE(fs::exists(folder));
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir / "assets")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "no lock file and no part-written folder";
}

TEST(BundleUnpack, StampThatCannotBeDeletedIsReported) {
  TempDir dir;
  TestBundle b(small_maps());
  const fs::path folder = dir / "assets" / bundle_tag("c0ffee1", b.bundle());
  // A folder in place of stamp.txt cannot be deleted as a file.
  fs::create_directories(folder / "stamp.txt" / "inside");
  auto r = unpack_into(dir.path(), "c0ffee1", b.bundle());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(), "cannot replace " + (folder / "stamp.txt").string());
}

TEST(BundleUnpack, LockFiles) {
  TestBundle b(small_maps());
  const std::string tag = bundle_tag("c0ffee1", b.bundle());

  {
    SCOPED_TRACE("a lock left by a dead process is deleted and the unpack goes ahead");
    TempDir dir;
    Capture capture;
    write_text(dir / "assets" / (tag + ".lock"), "");
    set_mtime_ago(dir / "assets" / (tag + ".lock"), 20s);
    const auto start = std::chrono::steady_clock::now();
    auto r = unpack_into(dir.path(), "c0ffee1", b.bundle());
    ASSERT_TRUE(r) << r.error().chained();
    EXPECT_TRUE(r->unpacked);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_FALSE(fs::exists(dir / "assets" / (tag + ".lock")));
    EXPECT_EQ(capture.log(), "");  // stale at once: no wait to tell of
  }
  {
    SCOPED_TRACE("a wait for a lock that turns out stale is told once, then its end");
    TempDir dir;
    Capture capture;
    const fs::path lock = dir / "assets" / (tag + ".lock");
    write_text(lock, "");
    auto r = unpack_into(dir.path(), "c0ffee1", b.bundle(), LockTimings{1s, 20s, 20ms});
    ASSERT_TRUE(r) << r.error().chained();
    EXPECT_TRUE(r->unpacked);
    EXPECT_THAT(capture.log(), ::testing::MatchesRegex(
                                   "\\[[^]]+ INFO  wq_app::bundle\\] waiting for another start of Velmora to finish "
                                   "preparing the maps \\(it holds " + lock.string() + "\\)\n"
                                   "\\[[^]]+ INFO  wq_app::bundle\\] the other start stopped before it finished; "
                                   "preparing the maps here\n"));
  }
  {
    SCOPED_TRACE("a lock held too long fails the candidate");
    TempDir dir;
    const fs::path lock = dir / "assets" / (tag + ".lock");
    write_text(lock, "");
    auto r = unpack_into(dir.path(), "c0ffee1", b.bundle(), LockTimings{10s, 200ms, 20ms});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().chained(), lock.string() + " stayed locked");
    EXPECT_TRUE(fs::exists(lock)) << "another process's lock is not ours to delete";
  }
  {
    SCOPED_TRACE("a process that waits finds the unpack that the lock holder finished");
    TempDir dir;
    ASSERT_TRUE(unpack_into(dir.path(), "c0ffee1", b.bundle()));
    const fs::path folder = dir / "assets" / tag;
    const std::string stamp = read_text(folder / "stamp.txt");
    fs::remove(folder / "stamp.txt");
    const fs::path lock = dir / "assets" / (tag + ".lock");
    write_text(lock, "");
    std::jthread other([&] {
      std::this_thread::sleep_for(150ms);
      write_text(folder / "stamp.txt", stamp);
    });
    auto r = unpack_into(dir.path(), "c0ffee1", b.bundle(), LockTimings{10s, 20s, 20ms});
    ASSERT_TRUE(r) << r.error().chained();
    EXPECT_FALSE(r->unpacked);
    EXPECT_TRUE(fs::exists(lock));
  }
}

TEST(BundleUnpack, WorkerTriesEveryCandidate) {
  TempDir dir;
  TestBundle b(small_maps());
  write_text(dir / "file", "not a folder");
  const fs::path bad1 = dir / "file" / "one", bad2 = dir / "file" / "two";

  auto second = unpack_worker({bad1, dir / "good"}, "c0ffee1", b.bundle());
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second->folder, dir / "good" / "assets" / bundle_tag("c0ffee1", b.bundle()));

  auto none = unpack_worker({bad1, bad2}, "c0ffee1", b.bundle());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), bad1.string() + ": cannot create " + (bad1 / "assets").string() + ": Not a directory; " +
                              bad2.string() + ": cannot create " + (bad2 / "assets").string() + ": Not a directory");
}

TEST(BundleCleanUp, OldUnpackFolders) {
  struct Case {
    const char* name;
    bool folder;
    bool stamp;
    bool old;
    bool part = false;  // an unpack's own folder
  };
  const Case cases[] = {
      {"notes-1234abcd", true, false, true},  {"x-1234ABCD", true, false, true},
      {"a-b-0000ffff", true, false, true},    {"notes", true, false, false},
      {"-1234abcd", true, false, false},      {"a-1234abc", true, false, false},
      {"a-1234abcde", true, false, false},    {"a-1234abcg", true, false, false},
      {"older", true, true, true},            {"n-1234abcd.lock", false, false, false},
      {"f-1234abcd", false, false, false},    {"cur-00000000", true, true, false},
      // The folder an unpack writes before it is renamed into place, its stamp
      // already written or not, is no old unpack.
      {"a-1234abcd.part-x1y2z3", true, true, false, true}, {"cur-00000000.part-AB12cd", true, false, false, true},
      {".part-x1y2z3", true, false, false},   {"a.part-x1y2z", true, false, false},
      {"a.part-x1y2z3w", true, false, false}, {"a.part-x1_2z3", true, false, false},
      {"a.part-x1y2z3", false, false, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const fs::path p = dir / c.name;
    if (c.folder)
      fs::create_directories(p);
    else
      write_text(p, "");
    if (c.stamp) write_text(p / "stamp.txt", "x\n");
    EXPECT_EQ(is_old_unpack_folder(p, "cur-00000000"), c.old) << c.name;
    EXPECT_EQ(is_unpack_part_folder(p), c.part) << c.name;
  }
}

// A folder that a running process holds stays, whatever its age; once let go it
// is an old unpack like any other. The part-written folders of unpacks go
// unless an unpack still writes them.
TEST(BundleCleanUp, HeldFoldersStay) {
  TempDir dir;
  for (const char* name : {"a-00000001", "b-00000002", "c-00000003", "x-00000009.part-aaaaaa", "y-00000008.part-bbbbbb"})
    fs::create_directories(dir / name / "maps");
  std::chrono::seconds ago{100};
  for (const char* name : {"a-00000001", "b-00000002", "c-00000003"}) {
    write_text(dir / name / "used.txt", "");
    set_mtime_ago(dir / name / "used.txt", ago);
    ago += 100s;
  }
  std::optional<UnpackHold> b = hold_unpack_folder(dir / "b-00000002");
  const UnpackHold writing = hold_unpack_folder(dir / "y-00000008.part-bbbbbb");
  ASSERT_TRUE(b->held());
  ASSERT_TRUE(writing.held());
  EXPECT_EQ(remove_old_unpacks(dir.path(), "current-00000000"),
            (std::vector<fs::path>{dir / "c-00000003", dir / "x-00000009.part-aaaaaa"}));
  EXPECT_TRUE(fs::exists(dir / "a-00000001" / "maps")) << "the most recently used";
  EXPECT_TRUE(fs::exists(dir / "b-00000002" / "maps")) << "held";
  EXPECT_TRUE(fs::exists(dir / "y-00000008.part-bbbbbb" / "maps")) << "held while it is written";
  b.reset();
  EXPECT_EQ(remove_old_unpacks(dir.path(), "current-00000000"), std::vector<fs::path>{dir / "b-00000002"});
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a-00000001", "y-00000008.part-bbbbbb"}))
      << "a deleted folder leaves no renamed copy behind";
}

// A hold is on the folder it was taken on: one deleted since (by a clean-up
// that came first) gives none, and a hold survives the folder's rename.
TEST(BundleCleanUp, AHoldFollowsItsFolder) {
  TempDir dir;
  EXPECT_FALSE(hold_unpack_folder(dir / "gone-00000001").held());
  fs::create_directories(dir / "p-00000001.part-abcdef");
  const UnpackHold hold = hold_unpack_folder(dir / "p-00000001.part-abcdef");
  ASSERT_TRUE(hold.held());
  fs::rename(dir / "p-00000001.part-abcdef", dir / "p-00000001");
  EXPECT_EQ(remove_old_unpacks(dir.path(), "current-00000000"), std::vector<fs::path>{});
  EXPECT_TRUE(fs::exists(dir / "p-00000001"));
}

// Versions that run at once each hold their unpack: a later version's start
// deletes neither, even where another older unpack was used more recently.
TEST(BundleCleanUp, RunningVersionsKeepTheirUnpacks) {
  TempDir dir;
  TestBundle b(small_maps());
  const fs::path assets = dir / "assets";
  auto first = unpack_into(dir.path(), "aaaaaaa", b.bundle());
  ASSERT_TRUE(first) << first.error().chained();
  EXPECT_TRUE(first->hold.held());
  set_mtime_ago(first->folder / "used.txt", 300s);
  auto second = unpack_into(dir.path(), "bbbbbbb", b.bundle());
  ASSERT_TRUE(second) << second.error().chained();
  set_mtime_ago(second->folder / "used.txt", 200s);
  fs::create_directories(assets / "newest-0000abcd");
  write_text(assets / "newest-0000abcd" / "stamp.txt", "x\n");
  auto third = unpack_into(dir.path(), "ccccccc", b.bundle());
  ASSERT_TRUE(third) << third.error().chained();
  EXPECT_TRUE(stamp_is_current(first->folder, "aaaaaaa", b.bundle()));
  EXPECT_TRUE(stamp_is_current(second->folder, "bbbbbbb", b.bundle()));
  EXPECT_TRUE(fs::exists(assets / "newest-0000abcd"));

  // The first version ends: the next clean-up takes its folder.
  first->hold = UnpackHold();
  EXPECT_EQ(remove_old_unpacks(assets, bundle_tag("ccccccc", b.bundle())), std::vector<fs::path>{first->folder});
  EXPECT_TRUE(stamp_is_current(second->folder, "bbbbbbb", b.bundle()));
}

TEST(BundleCleanUp, VersionsAThenBThenCKeepCAndB) {
  TempDir dir;
  TestBundle b(small_maps());
  const fs::path assets = dir / "assets";
  ASSERT_TRUE(unpack_into(dir.path(), "aaaaaaa", b.bundle()));
  set_mtime_ago(assets / bundle_tag("aaaaaaa", b.bundle()) / "used.txt", 200s);
  ASSERT_TRUE(unpack_into(dir.path(), "bbbbbbb", b.bundle()));
  set_mtime_ago(assets / bundle_tag("bbbbbbb", b.bundle()) / "used.txt", 100s);
  // A folder that is no unpack stays.
  fs::create_directories(assets / "notes");
  ASSERT_TRUE(unpack_into(dir.path(), "ccccccc", b.bundle()));

  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(assets)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{bundle_tag("bbbbbbb", b.bundle()), bundle_tag("ccccccc", b.bundle()),
                                             "notes"}));
}

TEST(BundleCleanUp, LastUseFallsBackToStampThenFolderAndTiesGoByPath) {
  TempDir dir;
  for (const char* name : {"a-00000001", "b-00000002", "c-00000003", "d-00000004"})
    fs::create_directories(dir / name);
  // a: used long ago; b: no used.txt, a recent stamp; c and d: only the folder, at one time.
  write_text(dir / "a-00000001/used.txt", "");
  set_mtime_ago(dir / "a-00000001/used.txt", 5000s);
  write_text(dir / "b-00000002/stamp.txt", "x\n");
  set_mtime_ago(dir / "b-00000002/stamp.txt", 100s);
  set_mtime_ago(dir / "c-00000003", 1000s);
  set_mtime_ago(dir / "d-00000004", 1000s);
  set_mtime_ago(dir / "a-00000001", 1s);
  set_mtime_ago(dir / "b-00000002", 9000s);

  auto removed = remove_old_unpacks(dir.path(), "current-00000000");
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<fs::path>{dir / "a-00000001", dir / "c-00000003", dir / "d-00000004"}));
  EXPECT_TRUE(fs::exists(dir / "b-00000002"));

  // Equal times: the first by path stays.
  const auto when = std::chrono::system_clock::now() - 50s;
  set_mtime_at(dir / "b-00000002/stamp.txt", when);
  fs::create_directories(dir / "a-00000009");
  write_text(dir / "a-00000009/stamp.txt", "x\n");
  set_mtime_at(dir / "a-00000009/stamp.txt", when);
  ASSERT_EQ(mtime(dir / "a-00000009/stamp.txt"), mtime(dir / "b-00000002/stamp.txt"));
  EXPECT_EQ(remove_old_unpacks(dir.path(), "current-00000000"), std::vector<fs::path>{dir / "b-00000002"});
}

// A copy whose times read as the Unix epoch (what an unreadable time becomes)
// ends the newest-first order; among such copies the smaller path comes first.
TEST(BundleCleanUp, CopiesAtTheEpochGoLastAndByPath) {
  TempDir dir;
  for (const char* name : {"b-00000002", "a-00000001"}) {
    fs::create_directories(dir / name);
    set_mtime_at(dir / name, std::chrono::system_clock::time_point{});
  }
  EXPECT_EQ(remove_old_unpacks(dir.path(), "current-00000000"), std::vector<fs::path>{dir / "b-00000002"});
  fs::create_directories(dir / "c-00000003");
  EXPECT_EQ(remove_old_unpacks(dir.path(), "current-00000000"), std::vector<fs::path>{dir / "a-00000001"});
}

TEST(BundleStart, LogsRecordsTheRootAndShowsTheBoxOnFailure) {
  TempDir dir;
  TestBundle b(small_maps());
  const fs::path folder = dir / "data" / "assets" / bundle_tag("c0ffee1", b.bundle());
  {
    Capture capture;
    unpack_maps({dir / "data"}, "c0ffee1", b.bundle());
    EXPECT_THAT(capture.log(), ::testing::MatchesRegex(".*INFO  wq_app::bundle\\] Preparing maps: 4 files, 0\\.0 MB in "
                                                     "[0-9]+\\.[0-9][0-9] s, into " +
                                                     folder.string() + "\n"));
    EXPECT_TRUE(capture.boxes().empty());
    EXPECT_EQ(platform::unpacked_assets_root(), folder);
  }
  {
    Capture capture;
    unpack_maps({dir / "data"}, "c0ffee1", b.bundle());
    EXPECT_THAT(capture.log(), HasSubstr("INFO  wq_app::bundle] maps: already unpacked in " + folder.string() + "\n"));
    EXPECT_EQ(platform::unpacked_assets_root(), folder);
  }
  EXPECT_EQ(platform::unpack_failure(), std::nullopt);
  {
    Capture capture;
    TestBundle broken(small_maps());
    broken.set_hash(0, 1);
    unpack_maps({dir / "other"}, "c0ffee1", broken.bundle());
    const std::string reason = (dir / "other").string() + ": the program's copy of maps/LICENSE.txt is damaged";
    EXPECT_THAT(capture.log(), HasSubstr("ERROR wq_app::bundle] Preparing maps failed: " + reason + "\n"));
    EXPECT_EQ(capture.boxes(), std::vector<std::string>{"Velmora could not unpack its maps.\n\n" + reason});
    // The run mode that finds no maps ends with this cause.
    EXPECT_EQ(platform::unpack_failure(), reason);
  }
  unpack_maps({dir / "data"}, "c0ffee1", b.bundle());
  EXPECT_EQ(platform::unpack_failure(), std::nullopt);
}

// An unpack that runs long (here behind another start's lock for a while) says
// how it goes, a line every so often; a short one says nothing of the kind.
TEST(BundleStart, ALongUnpackSaysHowItGoes) {
  TempDir dir;
  TestBundle b(small_maps());
  const fs::path lock = dir / "data" / "assets" / (bundle_tag("c0ffee1", b.bundle()) + ".lock");
  write_text(lock, "");
  Capture capture;
  std::jthread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    fs::remove(lock);
  });
  unpack_maps({dir / "data"}, "c0ffee1", b.bundle(), std::chrono::milliseconds(50), std::chrono::milliseconds(50));
  EXPECT_THAT(capture.log(), ::testing::ContainsRegex("INFO  wq_app::bundle\\] preparing the maps: unpacking the maps "
                                                      "carried in the program, [0-9]+ s so far\n"));
  Capture again;
  unpack_maps({dir / "data"}, "c0ffee1", b.bundle());
  EXPECT_THAT(again.log(), ::testing::Not(HasSubstr("so far")));
}

TEST(BundleStart, NoSplashWithoutADisplayNorForARunThatOpensNoWindow) {
  TestBundle b(small_maps());
  const std::string tag = bundle_tag("c0ffee1", b.bundle());
  ScopedEnv display("DISPLAY", std::nullopt), wayland("WAYLAND_DISPLAY", std::nullopt),
      driver("SDL_VIDEODRIVER", std::nullopt);
  platform::set_no_console(true);
  for (const bool windowless : {false, true}) {
    SCOPED_TRACE(windowless ? "a run without a window" : "a run with a window");
    TempDir dir;
    // Another start's lock holds the unpack past the splash's 150 ms; it lets go
    // some time after the wait began.
    const fs::path lock = dir / "data" / "assets" / (tag + ".lock");
    write_text(lock, "");
    platform::set_windowless_run(windowless);
    Capture capture;
    std::jthread other([&](std::stop_token stop) {
      while (!stop.stop_requested() && capture.log().find("waiting for another start") == std::string::npos)
        std::this_thread::sleep_for(10ms);
      std::this_thread::sleep_for(200ms);
      fs::remove(lock);
    });
    unpack_maps({dir / "data"}, "c0ffee1", b.bundle());
    const bool told = capture.log().find("no display is reachable: preparing the maps without the splash\n") !=
                      std::string::npos;
    EXPECT_EQ(told, !windowless) << capture.log();
    EXPECT_EQ(platform::unpacked_assets_root(), dir / "data" / "assets" / tag);
  }
  platform::set_windowless_run(false);
  platform::set_no_console(false);
}

TEST(BundleStart, AWorkerThatStopsIsReportedAndTheStartGoesOn) {
  TempDir dir;
  TestBundle b(small_maps());
  // A table whose size no vector can hold stops the worker.
  b.set_size(1, ~u64{0});
  Capture capture;
  platform::set_no_console(true);
  platform::install_panic_report();
  unpack_maps({dir / "data"}, "c0ffee1", b.bundle());
  set_panic_hook(nullptr);
  platform::set_no_console(false);
  EXPECT_THAT(capture.log(), ::testing::ContainsRegex("ERROR wq_app::windowed\\] the game stopped: panicked at "));
  EXPECT_THAT(capture.log(), HasSubstr("ERROR wq_app::bundle] Preparing maps failed: the unpack stopped\n"));
  auto boxes = capture.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_THAT(boxes[0], ::testing::StartsWith("Velmora stopped because of an error.\n\npanicked at "));
}

// ---- two processes starting at once ----

constexpr const char* CHILD_VAR = "WQ_BUNDLE_TEST_CHILD";
// The version the child unpacks ("twostart" without it); with it the child
// also checks its maps once the parent says so.
constexpr const char* CHILD_COMMIT_VAR = "WQ_BUNDLE_TEST_COMMIT";

std::map<std::string, std::vector<u8>> big_maps() {
  std::map<std::string, std::vector<u8>> files;
  for (int i = 0; i < 24; ++i) files[fmt::format("maps/m{:02}/map.bin", i)] = grid_like(1 << 20, static_cast<u64>(i));
  return files;
}

bool wait_for(const fs::path& p, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Run only as a child of the test below: builds the bundle, says it is ready,
// waits for the word and starts.
TEST(BundleChild, StartForTheParent) {
  const char* dir = std::getenv(CHILD_VAR);
  if (dir == nullptr) GTEST_SKIP() << "started by BundleProcesses.TwoStartsAtOnce";
  TestBundle b(big_maps(), 1);
  platform::set_error_box_sink(
      [](std::string_view text) { std::fprintf(stderr, "BOX: %.*s\n", int(text.size()), text.data()); });
  write_text(fs::path(dir) / fmt::format("ready-{}", ::getpid()), "");
  ASSERT_TRUE(wait_for(fs::path(dir) / "go", 60s));
  const char* commit = std::getenv(CHILD_COMMIT_VAR);
  unpack_maps({fs::path(dir) / "data"}, commit ? commit : "twostart", b.bundle());
  if (commit == nullptr) return;
  // A running version reads its maps for as long as it runs: they are still
  // there once the other version's start has cleaned up after itself.
  write_text(fs::path(dir) / fmt::format("unpacked-{}", ::getpid()), "");
  ASSERT_TRUE(wait_for(fs::path(dir) / "check", 60s));
  const std::optional<fs::path> root = platform::unpacked_assets_root();
  ASSERT_TRUE(root);
  EXPECT_EQ(*root, fs::path(dir) / "data" / "assets" / bundle_tag(commit, b.bundle()));
  EXPECT_TRUE(stamp_is_current(*root, commit, b.bundle()));
  EXPECT_EQ(damaged_files(*root, b.bundle()), std::vector<std::string>{});
}

// Starts the test program as the child above, with `extra` in its environment
// and its standard error in `dir`/stderr-INDEX.
pid_t spawn_child(const fs::path& dir, int index, const std::vector<std::string>& extra) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back(std::string(CHILD_VAR) + "=" + dir.string());
  for (const std::string& e : extra) env_text.push_back(e);
  std::vector<char*> envp;
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=BundleChild.StartForTheParent";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string err = (dir / fmt::format("stderr-{}", index)).string();
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(BundleProcesses, TwoStartsAtOnce) {
  TempDir dir;
  pid_t pids[2];
  for (int i = 0; i < 2; ++i) {
    pids[i] = spawn_child(dir.path(), i, {});
    ASSERT_GT(pids[i], 0);
  }
  for (pid_t pid : pids) EXPECT_TRUE(wait_for(dir / fmt::format("ready-{}", pid), 60s));
  write_text(dir / "go", "");
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  TestBundle b(big_maps(), 1);
  const fs::path folder = dir / "data" / "assets" / bundle_tag("twostart", b.bundle());
  const std::string logs = read_text(dir / "stderr-0") + read_text(dir / "stderr-1");
  auto count = [&](const std::string& needle) {
    usize n = 0;
    for (usize at = logs.find(needle); at != std::string::npos; at = logs.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("] Preparing maps: 24 files, 25.2 MB in "), 1u) << logs;
  EXPECT_EQ(count("] maps: already unpacked in " + folder.string() + "\n"), 1u) << logs;
  EXPECT_EQ(count("BOX:"), 0u) << logs;
  expect_unpacked(folder, b);
  EXPECT_TRUE(stamp_is_current(folder, "twostart", b.bundle()));
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir / "data" / "assets")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{folder.filename().string()}) << "no lock file is left";
}

// Two versions start at once on one data folder beside an older version's
// unpack that was used last: each one's clean-up after its unpack finds the
// other's folder, written or being written, and leaves it, since the other
// process holds it; both read whole maps until they end.
TEST(BundleProcesses, TwoVersionsStartAtOnceAndKeepTheirMaps) {
  TempDir dir;
  TestBundle b(big_maps(), 1);
  const fs::path assets = dir / "data" / "assets";
  const fs::path older = assets / "older-0000abcd";
  fs::create_directories(older / "maps");
  write_text(older / "stamp.txt", "older\n");
  write_text(older / "used.txt", "");
  set_mtime_at(older / "used.txt", std::chrono::system_clock::now() + 3600s);

  const char* commits[] = {"versiona", "versionb"};
  pid_t pids[2];
  for (int i = 0; i < 2; ++i) {
    pids[i] = spawn_child(dir.path(), i, {std::string(CHILD_COMMIT_VAR) + "=" + commits[i]});
    ASSERT_GT(pids[i], 0);
  }
  for (pid_t pid : pids) EXPECT_TRUE(wait_for(dir / fmt::format("ready-{}", pid), 60s));
  write_text(dir / "go", "");
  for (pid_t pid : pids) EXPECT_TRUE(wait_for(dir / fmt::format("unpacked-{}", pid), 60s));
  write_text(dir / "check", "");
  for (int i = 0; i < 2; ++i) {
    int status = 0;
    ASSERT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << read_text(dir / fmt::format("stderr-{}", i));
  }
  const std::string logs = read_text(dir / "stderr-0") + read_text(dir / "stderr-1");
  EXPECT_EQ(logs.find("BOX:"), std::string::npos) << logs;
  for (const char* commit : commits) {
    const fs::path folder = assets / bundle_tag(commit, b.bundle());
    EXPECT_TRUE(stamp_is_current(folder, commit, b.bundle())) << folder;
    EXPECT_EQ(damaged_files(folder, b.bundle()), std::vector<std::string>{}) << folder;
  }
  EXPECT_TRUE(fs::exists(older)) << "the most recently used older unpack stays";
}

// ---- splash and colour picture ----

TEST(BundleSplash, Picture) {
  SplashPicture pic = paint_splash();
  ASSERT_EQ(pic.width, 460u);
  ASSERT_EQ(pic.height, 160u);
  auto at = [&](u32 x, u32 y) {
    const u8* p = &pic.rgba[(static_cast<usize>(y) * pic.width + x) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  const std::array<int, 4> amber{255, 179, 71, 255}, navy{16, 20, 32, 255};
  for (auto [x, y] : {std::pair{0u, 0u}, {1u, 1u}, {459u, 159u}, {230u, 0u}, {458u, 80u}}) EXPECT_EQ(at(x, y), amber);
  for (auto [x, y] : {std::pair{2u, 2u}, {457u, 157u}, {10u, 80u}, {450u, 140u}}) EXPECT_EQ(at(x, y), navy);

  // The title is amber in its band, the two lines below light grey in theirs.
  auto count_in = [&](u32 top, u32 bottom, auto pred) {
    int n = 0;
    for (u32 y = top; y < bottom; ++y)
      for (u32 x = 2; x < 458; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  };
  auto reddish = [](std::array<int, 4> c) { return c[0] > 200 && c[2] < 120; };
  auto light = [](std::array<int, 4> c) { return c[0] > 150 && c[1] > 150 && c[2] > 150; };
  EXPECT_GT(count_in(20, 74, reddish), 300);
  EXPECT_EQ(count_in(80, 158, reddish), 0);
  EXPECT_GT(count_in(80, 108, light), 100);
  EXPECT_GT(count_in(110, 136, light), 100);
  EXPECT_EQ(count_in(20, 74, light), 0);

  const std::string out = std::string(WQ_BUILD_DIR) + "/splash.png";
  stbi_write_png(out.c_str(), static_cast<int>(pic.width), static_cast<int>(pic.height), 4, pic.rgba.data(),
                 static_cast<int>(pic.width * 4));
}

TEST(BundleSplash, WindowStaysUntilTheWorkerIsDone) {
  // The dummy video driver draws into memory and loads no GL library.
  ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  std::atomic<bool> finished{false};
  std::jthread worker([&] {
    std::this_thread::sleep_for(100ms);
    finished = true;
  });
  const auto start = std::chrono::steady_clock::now();
  show_splash_window(finished);
  EXPECT_TRUE(finished.load());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
}

TEST(BundleEmbedded, TableMatchesItsOwnHashes) {
  MapBundle b = embedded_bundle();
  for (usize i = 1; i < b.size(); ++i) EXPECT_LT(b[i - 1].path, b[i].path);
  TempDir dir;
  auto r = unpack_into(dir.path(), "embedded", b);
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_EQ(r->files, b.size());
  for (const auto& e : b) EXPECT_TRUE(e.path.starts_with("maps/")) << e.path;
}

}  // namespace
}  // namespace wq::app
