// Fuzz target: what the self-update and the community polls read from the
// network: the version file, the release notes (and their cache, written and
// read back), a polls service's answer with its checks, and the fetch client's
// reading of an HTTP answer. The first byte chooses the reader, the rest is the
// input. A reader may refuse; what it accepts must keep its promises.
//
//   build/fuzz/tools/fuzz/update_answers_fuzz -max_total_time=600 -max_len=70000
//     -dict=tools/fuzz/update_answers.dict tools/fuzz/corpus/update_answers

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <string_view>

#include "wq_platform/update/check.h"
#include "wq_platform/update/fetch.h"
#include "wq_platform/update/hash.h"
#include "wq_platform/update/notes.h"
#include "wq_platform/update/poll.h"
#include "wq_platform/version_texts.h"

namespace fs = std::filesystem;
using namespace wq;

namespace {

const fs::path& notes_file() {
  static const fs::path file = [] {
    const fs::path d = fs::temp_directory_path() / ("wq-update-answers-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d / "devlogs-cache.json";
  }();
  return file;
}

void version_file(std::string_view text) {
  auto r = platform::read_version_file(text, "https://dl.example/downloads/version.json?x=1", platform::desktop_platform(true));
  if (!r) return;
  if (r->link.empty() || !platform::parse_version(r->version)) std::abort();
  if (r->sha256 && !platform::is_sha256_hex(*r->sha256)) std::abort();
  if (r->bytes && *r->bytes == 0) std::abort();
}

void release_notes(std::string_view text) {
  auto feed = platform::read_release_notes(text);
  if (!feed) {
    if (feed.error().message().empty()) std::abort();
    return;
  }
  if (feed->releases.empty() || feed->releases.size() > 32) std::abort();
  for (std::size_t i = 1; i < feed->releases.size(); ++i)
    if (platform::compare_versions(feed->releases[i - 1].version, feed->releases[i].version) ==
        std::strong_ordering::less)
      std::abort();
  if (!platform::write_release_notes(notes_file(), *feed)) std::abort();
  auto back = platform::read_release_notes_cache(notes_file());
  if (!back || *back != *feed) std::abort();
}

void poll_answer(std::string_view text) {
  auto view = platform::read_poll_view(text);
  if (!view || !platform::read_poll_answer(*view)) return;
  if (view->results) {
    u32 sum = 0;
    for (const auto& t : view->results->options) sum += t.percent;
    if (sum != 100) std::abort();
  }
}

void http_answer(std::string_view text) {
  (void)platform::answer_complete(text);
  auto r = platform::read_http_head(text);
  if (r) {
    if (const auto* body = std::get_if<std::string>(&*r); body && body->size() > 65536) std::abort();
  } else if (r.error().message().empty()) {
    std::abort();
  }
  auto chunked = platform::read_chunked_body(text);
  if (chunked && chunked->size() > 65536) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: version_file(text); break;
    case 1: release_notes(text); break;
    case 2: poll_answer(text); break;
    default: http_answer(text); break;
  }
  return 0;
}
