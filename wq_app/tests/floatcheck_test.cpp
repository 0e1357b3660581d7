// The float unit's check and the map files' hash lines.
#include "wq_app/main/floatcheck.h"

#include <xmmintrin.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "wq_app/netrun/netfront.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/fnv.h"
#include "wq_base/testing/log_capture.h"

namespace wq::app {
namespace {

using namespace wq::app::test_support;
using wq::test_support::LogCapture;

TEST(FloatCheck, SubnormalsSurviveUnlessTheUnitFlushesThem) {
  EXPECT_TRUE(net::subnormals_kept());
  const u32 saved = _mm_getcsr();
  _mm_setcsr(saved | 0x8040);  // flush to zero, denormals are zero
  const bool flushed = !net::subnormals_kept();
  _mm_setcsr(saved);
  EXPECT_TRUE(flushed);
  EXPECT_EQ(float_unit_line(0x1f80, true), "float unit: MXCSR 0x00001f80; subnormal numbers kept, as the rules need");
  EXPECT_EQ(float_unit_line(0x9fc0, false), "float unit: MXCSR 0x00009fc0; subnormal numbers flushed to zero: no online play");
}

TEST(FloatCheck, MapFilesAreHashedFolderByFolderInPathOrder) {
  TempDir dir;
  const fs::path maps = dir / "maps";
  write_text(maps / "LICENSE.txt", "not a map");
  write_text(maps / "b" / "modes.json", "{}");
  write_text(maps / "b" / "a.bin", "xyz");
  fs::create_directories(maps / "b" / "nested");
  fs::create_directories(maps / "a");
  LogCapture log;
  hash_map_files(maps);
  const std::string text = log.text();
  const std::string b_line = fmt::format("map files: b: a.bin 3 {:016x}, modes.json 2 {:016x}\n", fnv1a64(std::string_view("xyz")),
                                         fnv1a64(std::string_view("{}")));
  EXPECT_NE(text.find("map files: a: \n"), std::string::npos) << text;
  EXPECT_NE(text.find(b_line), std::string::npos) << text;
  EXPECT_LT(text.find("map files: a:"), text.find("map files: b:"));
  EXPECT_NE(text.find("map files: 2 files, 5 bytes, hashed in "), std::string::npos) << text;
  EXPECT_EQ(text.find("LICENSE"), std::string::npos);
  EXPECT_TRUE(list_folder_sorted(dir / "missing").empty());
  // Asked to stop (the run is ending), the thread reads no further file and says nothing more.
  std::stop_source ending;
  ending.request_stop();
  LogCapture quiet;
  hash_map_files(maps, ending.get_token());
  EXPECT_EQ(quiet.text(), "");
}

}  // namespace
}  // namespace wq::app
