#pragma once
// Maps of the tests' own, as the unpacked assets: a manifest with a given number
// of nations and any other file of a map's folder, under a temporary folder that
// stands in for the assets while the record lives.

#include <optional>
#include <string>

#include <fmt/format.h>

#include "wq_app/testing/bundle_fixture.h"
#include "wq_platform/platform.h"

namespace wq::app::test_support {

class FakeMaps {
 public:
  FakeMaps() {
    old_ = platform::unpacked_assets_root();
    add("world", 72);
    add("europe", 90);
    platform::set_unpacked_assets_root(dir_.path());
  }
  ~FakeMaps() { platform::set_unpacked_assets_root(old_); }
  FakeMaps(const FakeMaps&) = delete;
  FakeMaps& operator=(const FakeMaps&) = delete;
  void add_file(const std::string& map, const std::string& name, const std::string& text) {
    write_text(dir_ / "maps" / map / name, text);
  }
  fs::path path(const std::string& name) const { return dir_ / name; }
  void add(const std::string& map, int nations) {
    std::string list;
    for (int i = 0; i < nations; ++i) list += fmt::format("{}{{\"name\":\"N{}\"}}", i ? "," : "", i);
    write_text(dir_ / "maps" / map / "manifest.json", fmt::format("{{\"name\":\"{}\",\"nations\":[{}]}}", map, list));
  }

 private:
  TempDir dir_;
  std::optional<fs::path> old_;
};

}  // namespace wq::app::test_support
