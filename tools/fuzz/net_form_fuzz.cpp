// Fuzz target: the Multiplayer form's file, as the window reads it at its
// start. The input is written as net.json and read; the form must hold what
// the reader promises (a key of 32 to 128 ASCII letters and digits, or none),
// and writing it and reading it back must give the same form.
//
//   build/fuzz/tools/fuzz/net_form_fuzz -max_total_time=600 -max_len=4096 tools/fuzz/corpus/net_form

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "wq_base/log.h"
#include "wq_net/client/netform.h"

namespace fs = std::filesystem;

namespace {

const fs::path& work_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("wq-net-form-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

bool key_ok(const std::string& key) {
  if (key.empty()) return true;
  if (key.size() < 32 || key.size() > 128) return false;
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    wq::log::set_writer([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  const fs::path file = work_dir() / "net.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const wq::net::NetForm form = wq::net::read_net_form(file);
  if (!key_ok(form.key)) std::abort();
  const fs::path again = work_dir() / "again" / "net.json";
  if (!wq::net::save_net_form_file(form, again)) std::abort();
  if (wq::net::read_net_form(again) != form) std::abort();
  return 0;
}
