#include "wq_base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace wq {
namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFile, TheSizeIsKnownBeforeAByteIsRead) {
  const fs::path dir = fs::temp_directory_path() / ("wq-files-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "five") << "12345";
  fs::create_symlink("five", dir / "link");
  fs::create_symlink("/dev/zero", dir / "endless");
  const struct {
    const char* name;
    u64 max;
    const char* bytes;  // none: refused with `refusal`
    const char* refusal;
  } cases[] = {
      {"five", 5, "12345", nullptr},
      {"link", 9, "12345", nullptr},
      {"five", 4, nullptr, "5 bytes, more than the 4 expected"},
      {"folder", 100, nullptr, "not a regular file"},
      {"endless", 100, nullptr, "not a regular file"},
      {"missing", 100, nullptr, "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    auto r = read_regular_file(dir / c.name, c.max);
    if (c.bytes != nullptr) {
      ASSERT_TRUE(r) << c.name << ": " << r.error().message();
      EXPECT_EQ(std::string(r->begin(), r->end()), c.bytes);
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().message(), c.refusal) << c.name;
    }
  }
  fs::remove_all(dir);
}


std::string text_of(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An output is a regular file, or a new one in a folder that is there; the
// rest is refused by what it is, and opening never waits on a pipe.
TEST(OutputFile, OnlyARegularFileOrANewOneIsOpened) {
  const fs::path dir = fs::temp_directory_path() / ("wq-output-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "old.txt") << "old";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir / "old.txt", dir / "link");
  const auto at = [&](const char* name) { return (dir / name).string(); };
  const struct {
    fs::path path;
    std::string refusal;  // empty: opened
  } cases[] = {
      {dir / "old.txt", ""},
      {dir / "new.txt", ""},
      {dir / "folder" / "new.txt", ""},
      {dir / "folder", at("folder") + " is a folder"},
      {dir / "pipe", at("pipe") + " is a FIFO"},
      {dir / "link", at("link") + " is a link"},
      {"/dev/null", "/dev/null is a character device"},
      {dir / "missing" / "x.txt", "the folder " + at("missing") + " of " + at("missing/x.txt") + " does not exist"},
      {dir / "old.txt" / "x.txt", at("old.txt") + " of " + at("old.txt/x.txt") + " is not a folder"},
      {"", "the path given is empty"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_path_refusal(c.path).value_or(""), c.refusal) << c.path;
    Result<std::FILE*> f = open_output_file(c.path);
    if (c.refusal.empty()) {
      ASSERT_TRUE(f) << c.path << ": " << f.error().message();
      std::fputs("new", *f);
      std::fclose(*f);
      EXPECT_EQ(text_of(c.path), "new") << "emptied, then written";
    } else {
      ASSERT_FALSE(f) << c.path;
      EXPECT_EQ(f.error().message(), c.refusal);
    }
  }
  // At its end: what was there stays.
  Result<std::FILE*> appended = open_output_file(dir / "old.txt", true);
  ASSERT_TRUE(appended);
  std::fputs(" more", *appended);
  std::fclose(*appended);
  EXPECT_EQ(text_of(dir / "old.txt"), "new more");
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_EQ(text_of(dir / "link"), "new more") << "the link's file is written only through its own name";
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The option's sentence, for a file and for a folder the run fills.
  EXPECT_EQ(check_output_path("--capture", dir / "pipe").error().message(),
            "--capture needs a regular file (or a path where one can be made), and " + at("pipe") + " is a FIFO");
  EXPECT_TRUE(check_output_folder("--sound-board", dir / "folder"));
  EXPECT_TRUE(check_output_folder("--sound-board", dir / "board/"));
  EXPECT_EQ(check_output_folder("--sound-board", dir / "old.txt").error().message(),
            "--sound-board needs a folder (or a path where one can be made), and " + at("old.txt") + " is a file");
  fs::remove_all(dir);
}

// A second open of an output, in this run or another, is refused while the
// first holds it, and takes the file once the first has closed it; nothing of
// the first one's lines is emptied by the refused one.
TEST(OutputFile, ASecondWriterIsRefusedWhileTheFirstHoldsTheFile) {
  const fs::path dir = fs::temp_directory_path() / ("wq-held-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "log.txt";
  Result<std::FILE*> first = open_output_file(path);
  ASSERT_TRUE(first);
  std::fputs("first\n", *first);
  std::fflush(*first);
  const std::string held = path.string() + " is being written by another run";
  EXPECT_EQ(output_path_refusal(path).value_or(""), held);
  for (const bool append : {false, true}) {
    Result<std::FILE*> second = open_output_file(path, append);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message(), held);
  }
  const auto descriptor = open_output_descriptor(path);
  ASSERT_FALSE(descriptor);
  EXPECT_TRUE(descriptor.error().refused);
  EXPECT_EQ(check_output_path("--hash-log", path).error().message(),
            "--hash-log needs a regular file (or a path where one can be made), and " + held);
  EXPECT_EQ(text_of(path), "first\n");
  std::fclose(*first);
  EXPECT_EQ(output_path_refusal(path), std::nullopt);
  Result<std::FILE*> after = open_output_file(path);
  ASSERT_TRUE(after);
  std::fclose(*after);
  fs::remove_all(dir);
}

// A file replaced whole: what was left at the temporary name is taken away,
// never written through (a link's file keeps its bytes, a pipe never holds the
// run); a folder there, or a temporary file another writer holds, is refused;
// a stop before the commit leaves the old file and no temporary one.
TEST(ReplacementFile, TheTemporaryFileIsMadeAfreshBesideTheOutput) {
  const fs::path dir = fs::temp_directory_path() / ("wq-replace-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path path = dir / "out.png";
  const fs::path part = part_file_path(path);
  EXPECT_EQ(part, dir / "out.png.part");
  const fs::path victim = dir / "victim.txt";
  const struct {
    const char* left;  // what stands at the temporary name before the write
    std::string refusal;  // empty: the file is replaced
  } cases[] = {
      {"nothing", ""},
      {"stale file", ""},
      {"link to a file", ""},
      {"dangling link", ""},
      {"FIFO", ""},
      {"folder", part.string() + " is a folder"},
      {"held file", path.string() + " is being written by another run"},
  };
  for (const auto& c : cases) {
    const std::string left = c.left;
    fs::remove_all(part);
    std::ofstream(victim) << "victim";
    std::ofstream(path) << "old";
    std::optional<ReplacementFile> holder;
    if (left == "stale file") std::ofstream(part) << "half a picture";
    if (left == "link to a file") fs::create_symlink(victim, part);
    if (left == "dangling link") fs::create_symlink(dir / "nowhere", part);
    if (left == "FIFO") {
      ASSERT_EQ(::mkfifo(part.c_str(), 0600), 0);
    }
    if (left == "folder") fs::create_directories(part);
    if (left == "held file") {
      Result<ReplacementFile> other = open_replacement_file(path, part);
      ASSERT_TRUE(other) << other.error().message();
      holder.emplace(std::move(*other));
    }
    EXPECT_EQ(temporary_path_refusal(part).value_or(""), left == "folder" ? c.refusal : "") << left;
    Result<void> r = replace_file(path, std::vector<u8>{'n', 'e', 'w'});
    if (c.refusal.empty()) {
      ASSERT_TRUE(r) << left << ": " << r.error().message();
      EXPECT_EQ(text_of(path), "new") << left;
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << left;
      EXPECT_FALSE(fs::exists(fs::symlink_status(part))) << left;
    } else {
      ASSERT_FALSE(r) << left;
      EXPECT_EQ(r.error().message(), c.refusal) << left;
      EXPECT_EQ(text_of(path), "old") << left;
    }
    EXPECT_EQ(text_of(victim), "victim") << left << ": nothing is written through a link";
    if (left == "held file") {
      holder.reset();
      EXPECT_FALSE(fs::exists(part)) << "a writer that never committed takes its temporary file away";
    }
  }
  // The output looked at again before the rename: what took its place while
  // the file was written is not replaced.
  fs::remove_all(part);
  Result<ReplacementFile> late = open_replacement_file(path, part);
  ASSERT_TRUE(late);
  ASSERT_TRUE(late->write(std::string_view("late")));
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  Result<void> committed = late->commit();
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().message(), path.string() + " is a FIFO");
  EXPECT_FALSE(fs::exists(part));
  // Kept after a failure when the writer asks for it (a state file's
  // temporary twin); the output as it was.
  fs::remove(path);
  fs::create_directories(path);
  Result<ReplacementFile> kept = open_replacement_file(path, part, 0644, true);
  ASSERT_TRUE(kept);
  ASSERT_TRUE(kept->write(std::string_view("kept")));
  ASSERT_TRUE(kept->sync());
  ASSERT_FALSE(kept->commit());
  EXPECT_EQ(text_of(part), "kept");
  EXPECT_TRUE(fs::is_directory(path));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace wq
