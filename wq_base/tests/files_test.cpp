#include "wq_base/files.h"

#include <unistd.h>

#include <fstream>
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

}  // namespace
}  // namespace wq
