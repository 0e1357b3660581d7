#include "wq_base/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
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

}  // namespace
}  // namespace wq
