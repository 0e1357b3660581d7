#include "wq_platform/update/notes.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json_codec.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_platform/update/fetch.h"
#include "wq_platform/update/version.h"
#include "wq_platform/version_texts.h"

template <>
struct wq::json::Record<wq::platform::Entry> {
  using E = wq::platform::Entry;
  static constexpr std::string_view name = "struct Entry";
  static constexpr auto fields = std::tuple{field("id", &E::id), field("version", &E::version), field("date", &E::date),
                                            field("title", &E::title), field("changes", &E::changes)};
};

template <>
struct wq::json::Record<wq::platform::Feed> {
  using F = wq::platform::Feed;
  static constexpr std::string_view name = "struct Feed";
  static constexpr auto fields = std::tuple{field("schema", &F::schema), field("releases", &F::releases)};
};

namespace wq::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view NOTES_LOG = "wq_app::devlogs";
constexpr auto NOTES_LIMIT = std::chrono::milliseconds(3000);
constexpr std::string_view BAD_ENTRY = "invalid or duplicate release notes entry";

// Not blank, at most `most` characters, no control character.
bool plain_note_text(std::string_view text, usize most) {
  if (trim_unicode(text).empty()) return false;
  usize count = 0;
  for (usize i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    ++count;
  }
  return count <= most;
}

bool digits(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

bool note_date(std::string_view d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  if (!digits(d.substr(0, 4)) || !digits(d.substr(5, 2)) || !digits(d.substr(8, 2))) return false;
  const std::string_view month = d.substr(5, 2), day = d.substr(8, 2);
  return month >= "01" && month <= "12" && day >= "01" && day <= "31";
}

bool entry_ok(const Entry& e) {
  if (!plain_note_text(e.id, 80) || !plain_note_text(e.version, 32) || !note_date(e.date) ||
      !plain_note_text(e.title, 100))
    return false;
  if (e.changes.empty() || e.changes.size() > 12) return false;
  return std::ranges::all_of(e.changes, [](const std::string& c) { return plain_note_text(c, 640); });
}

void release_notes_thread(std::string address, std::optional<fs::path> cache_path, ChannelSender<NotesMessage> sender) {
  pthread_setname_np(pthread_self(), "release-notes");
  sender.send(release_notes_request(address, cache_path));
}

}  // namespace

Result<Feed> read_release_notes(std::string_view bytes) {
  if (bytes.size() > RELEASE_NOTES_LIMIT) return fail("release notes are too large");
  auto read = json::from_text<Feed>(bytes);
  if (!read) return fail(read.error().to_string());
  Feed feed = std::move(*read);
  if (feed.schema != 1 || feed.releases.empty() || feed.releases.size() > 32) return fail("unsupported release notes format");
  std::set<std::string> ids;
  std::set<std::vector<u32>> versions;
  for (const Entry& e : feed.releases) {
    const auto parts = parse_version(e.version);
    if (!parts) return fail("invalid release version");
    if (!entry_ok(e) || !ids.insert(e.id).second || !versions.insert(*parts).second) return fail(std::string(BAD_ENTRY));
  }
  std::stable_sort(feed.releases.begin(), feed.releases.end(), [](const Entry& a, const Entry& b) {
    return compare_versions(b.version, a.version) == std::strong_ordering::less;
  });
  return feed;
}

Result<void> write_release_notes(const fs::path& path, const Feed& feed) {
  std::error_code ec;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return fail(ec.message());
  }
  fs::path temporary = path;
  temporary.replace_extension(fmt::format("{}.tmp", ::getpid()));
  const std::string text = json::to_text(feed);
  // Made afresh beside the cache, never through a link left at its name.
  ReplacementFile file = WQ_TRY(open_replacement_file(path, temporary, 0644));
  WQ_CHECK(file.write(text));
  return file.commit();
}

std::optional<Feed> read_release_notes_cache(const fs::path& path) {
  // A copy that cannot be used is none, without a word: the next fetch
  // writes a good one over it.
  auto bytes = read_regular_file(path, RELEASE_NOTES_LIMIT);
  if (!bytes) return std::nullopt;
  auto feed = read_release_notes(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!feed) return std::nullopt;
  return std::move(*feed);
}

std::optional<std::string> release_notes_address(const std::optional<std::string>& update, bool explicit_address,
                                                 const std::optional<std::string>& env, bool checks_off) {
  if (env && !trim(*env).empty()) return std::string(trim(*env));
  if (checks_off && !explicit_address) return std::nullopt;
  if (!update) return std::nullopt;
  std::string_view folder = *update;
  folder = folder.substr(0, folder.find_first_of("?#"));
  const usize slash = folder.rfind('/');
  folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash + 1);
  return fmt::format("{}devlogs.json", folder);
}

NotesMessage release_notes_request(std::string_view address, const std::optional<fs::path>& cache_path) {
  auto body = fetch_url(address, NOTES_LIMIT);
  if (!body) return fail(body.error().message());
  auto feed = read_release_notes(*body);
  if (!feed) return feed;
  if (cache_path)
    if (auto written = write_release_notes(*cache_path, *feed); !written)
      log::warn(NOTES_LOG, "could not cache release notes: {}", written.error().message());
  return feed;
}

ChannelReceiver<NotesMessage> spawn_release_notes_thread(std::string address, std::optional<fs::path> cache_path) {
  auto [sender, receiver] = make_channel<NotesMessage>();
  auto shared = std::make_shared<ChannelSender<NotesMessage>>(std::move(sender));
  try {
    std::thread([address = std::move(address), cache_path = std::move(cache_path), shared]() mutable {
      release_notes_thread(std::move(address), std::move(cache_path), std::move(*shared));
    }).detach();
  } catch (const std::system_error&) {
    shared->send(fail("could not start release notes request"));
  }
  return std::move(receiver);
}

}  // namespace wq::platform
