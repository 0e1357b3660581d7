#pragma once
// A suite of capture runs in this process: the maps of the source tree and the
// fonts of the build under a temporary data folder, set up once for the suite.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "wq_app/testing/window_fixture.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::app::test_support {

class CaptureSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    old_root_ = use_source_assets(*dir_ / "assets");
    // The suites' pictures go to out/, made here: a run writes into a folder
    // that is there and makes none.
    std::filesystem::create_directories(*dir_ / "out");
    ui::keep_font_bakes(ui::testing::Harness::KEPT_BAKES);
  }
  static void TearDownTestSuite() {
    platform::set_unpacked_assets_root(old_root_);
    delete dir_;
    dir_ = nullptr;
  }
  static inline TempDir* dir_ = nullptr;
  static inline std::optional<fs::path> old_root_;
};

}  // namespace wq::app::test_support
