#include "wq_platform/update/check.h"

#include <pthread.h>

#include <ctime>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "wq_base/json.h"
#include "wq_base/log.h"
#include "wq_base/quote.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_platform/platform.h"
#include "wq_platform/update/fetch.h"
#include "wq_platform/update/hash.h"
#include "wq_platform/version_texts.h"

namespace wq::platform {

struct UpdateStatusCell {
  std::mutex mutex;
  UpdateStatus status;
};

namespace {

constexpr std::string_view UPDATE_LOG = "wq_app::update";
constexpr auto CHECK_LIMIT = std::chrono::milliseconds(3000);
constexpr u32 OWN_BUILD_NUMBER = 252;
constexpr usize LINK_LIMIT = 512;
constexpr std::string_view LINK_PUNCTUATION = "-._~:/?#[]@!$()*+,;=%";

std::optional<std::string> trimmed_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = trim(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

bool link_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         LINK_PUNCTUATION.find(c) != std::string_view::npos;
}

// The entry's own link when it is a plain http(s) address of the version
// file's origin, else the installer's name beside the version file.
std::string release_link(const std::optional<std::string>& url, std::string_view address, const UpdatePlatform& p) {
  if (url) {
    const std::string_view u = trim(*url);
    const auto origin = address_origin(u);
    if (u.size() <= LINK_LIMIT && (u.starts_with("https://") || u.starts_with("http://")) &&
        std::ranges::all_of(u, link_char) && origin && origin == address_origin(address))
      return std::string(u);
  }
  std::string_view folder = address.substr(0, address.find_first_of("?#"));
  const usize slash = folder.rfind('/');
  folder = slash == std::string_view::npos ? std::string_view() : folder.substr(0, slash + 1);
  return std::string(folder) + p.file;
}

// A build text of the server is kept to this many bytes.
constexpr usize BUILD_TEXT_LIMIT = 64;

// The text cut to at most `limit` bytes at a whole code point.
std::string cut_to_bound(std::string_view text, usize limit) {
  if (text.size() <= limit) return std::string(text);
  usize cut = limit;
  while (cut > 0 && (static_cast<u8>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

// A text of the server as the log and the terminal show it: as it is when it
// is short and prints; else cut to the bound and between quotes, every
// character that does not print escaped.
std::string outside_text(std::string_view text) {
  bool prints = text.size() <= BUILD_TEXT_LIMIT && is_utf8(text);
  for (usize i = 0; prints && i < text.size();) prints = code_point_prints(next_code_point(text, i));
  if (prints) return std::string(text);
  std::string shown = debug_quoted(cut_to_bound(text, BUILD_TEXT_LIMIT));
  if (text.size() > BUILD_TEXT_LIMIT) shown += "\u2026";
  return shown;
}

// The first key of an object that stands in it twice, quoted; none when every
// key is given once.
std::optional<std::string> key_given_twice(const json::Value& object) {
  const json::Value::Object* members = object.as_object();
  if (members == nullptr) return std::nullopt;
  std::set<std::string_view> seen;
  for (const auto& [key, value] : *members)
    if (!seen.insert(key).second) return debug_quoted(key);
  return std::nullopt;
}

std::string local_clock_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return fmt::format("{:02}:{:02}", local.tm_hour, local.tm_min);
}

// The body of the "update-check" thread.
void update_check_thread(std::string address, std::shared_ptr<UpdateStatusCell> status, UpdatePlatform platform) {
  pthread_setname_np(pthread_self(), "update-check");
  store_update_status(*status, update_check(address, CHECK_LIMIT, own_build(), platform));
}

}  // namespace

UpdatePlatform desktop_platform(bool windows) {
  if (windows) return {"windows", "Velmora-Windows.exe"};
  return {"linux", "Velmora-Linux"};
}
UpdatePlatform android_platform() { return {"android", "Velmora-Android.apk"}; }

Result<Release> read_version_file(std::string_view body, std::string_view address, const UpdatePlatform& platform) {
  // Read with its objects as written, so that a key given twice is seen.
  auto root = json::parse_buffered(body);
  if (!root) return fail(fmt::format("not JSON ({})", root.error().to_string()));
  // A key given twice has no one value: the file is refused, as the game's own
  // files are.
  if (const std::optional<std::string> twice = key_given_twice(*root)) return fail(fmt::format("the key {} is given twice", *twice));
  if (const json::Value* entry = root->find(platform.key); entry && entry->is_object())
    if (const std::optional<std::string> twice = key_given_twice(*entry))
      return fail(fmt::format("the key {} of \"{}\" is given twice", *twice, platform.key));
  const json::Value* version = root->find("version");
  if (version == nullptr || !version->is_string()) return fail("no version");
  const std::string_view version_text = trim(*version->as_string());
  if (!parse_version(version_text)) return fail(fmt::format("{} is not a version", debug_quoted(cut_to_bound(version_text, BUILD_TEXT_LIMIT))));
  Release out;
  out.version = short_version(version_text);
  if (const json::Value* build = root->find("build"); build && build->is_string())
    out.build = cut_to_bound(trim(*build->as_string()), BUILD_TEXT_LIMIT);
  if (const json::Value* number = root->find("number"); number && number->is_number()) {
    const json::Number& n = *number->as_number();
    if (n.kind == json::Number::Kind::PosInt && n.u <= UINT32_MAX) out.number = static_cast<u32>(n.u);
  }
  std::optional<std::string> url;
  if (const json::Value* entry = root->find(platform.key); entry && entry->is_object()) {
    if (const json::Value* u = entry->find("url"); u && u->is_string()) url = *u->as_string();
    if (const json::Value* bytes = entry->find("bytes"); bytes && bytes->is_number()) {
      const json::Number& n = *bytes->as_number();
      if (n.kind == json::Number::Kind::PosInt && n.u > 0) out.bytes = n.u;
    }
    if (const json::Value* sha = entry->find("sha256"); sha && sha->is_string()) {
      const std::string_view digest = trim(*sha->as_string());
      if (is_sha256_hex(digest)) out.sha256 = std::string(digest);
    }
  }
  out.link = release_link(url, address, platform);
  return out;
}

std::optional<std::string> address_origin(std::string_view address) {
  const usize scheme = address.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  const usize end = address.find_first_of("/?#", scheme + 3);
  return std::string(address.substr(0, end));
}

OwnBuild own_build() { return {std::string(game_version()), std::string(build_tag()), OWN_BUILD_NUMBER}; }

std::string_view release_order_name(ReleaseOrder order) {
  switch (order) {
    case ReleaseOrder::Newer: return "Newer";
    case ReleaseOrder::Same: return "Same";
    case ReleaseOrder::Older: return "Older";
  }
  return "";
}

std::optional<std::string> update_address(const std::optional<std::string>& option,
                                          const std::optional<std::string>& env) {
  if (auto o = trimmed_text(option)) return o;
  return trimmed_text(env);
}

UpdateChecker new_update_checker(std::optional<std::string> address) {
  return UpdateChecker{std::move(address), std::make_shared<UpdateStatusCell>(), desktop_platform(WINDOWS_DESKTOP)};
}

void start_update_check(UpdateChecker& checker) {
  if (!checker.address) return;
  {
    std::lock_guard lock(checker.status->mutex);
    if (std::holds_alternative<update_status::Checking>(checker.status->status)) return;
    checker.status->status = update_status::Checking{};
  }
  try {
    std::thread(update_check_thread, *checker.address, checker.status, checker.platform).detach();
  } catch (const std::system_error&) {
    store_update_status(*checker.status, update_status::Failed{});
  }
}

void run_update_check(UpdateChecker& checker) {
  if (!checker.address) return;
  store_update_status(*checker.status, update_check(*checker.address, CHECK_LIMIT, own_build(), checker.platform));
}

UpdateStatus update_check(std::string_view address, std::chrono::milliseconds limit, const OwnBuild& own,
                          const UpdatePlatform& platform) {
  auto release = fetch_url(address, limit).and_then(
      [&](const std::string& body) { return read_version_file(body, address, platform); });
  if (!release) {
    log::info(UPDATE_LOG, "update check: could not check {} ({})", address, release.error().message());
    return update_status::Failed{};
  }
  const ReleaseOrder order = compare_release(own, *release);
  log::info(UPDATE_LOG, "update check: the website has Velmora {} ({}), {}", release->version,
            outside_text(release->build), release_order_name(order));
  if (order == ReleaseOrder::Newer) return update_status::Newer{std::move(*release)};
  return update_status::Newest{local_clock_time()};
}

ReleaseOrder compare_release(const OwnBuild& own, const Release& release) {
  if (const auto order = compare_versions(release.version, own.version); order && *order != 0) {
    return *order > 0 ? ReleaseOrder::Newer : ReleaseOrder::Older;
  }
  if (!release.build.empty() &&
      (release.build == own.build || own.build.starts_with(release.build + "-")))
    return ReleaseOrder::Same;
  if (own.number == 0 || release.number == 0 || release.number == own.number) return ReleaseOrder::Same;
  return release.number > own.number ? ReleaseOrder::Newer : ReleaseOrder::Older;
}

void store_update_status(UpdateStatusCell& cell, UpdateStatus status) {
  std::lock_guard lock(cell.mutex);
  cell.status = std::move(status);
}

UpdateStatus shared_status_snapshot(const UpdateChecker& checker) {
  std::lock_guard lock(checker.status->mutex);
  return checker.status->status;
}

std::string update_status_debug(const UpdateStatus& status) {
  struct Debug {
    std::string operator()(const update_status::NotChecked&) const { return "NotChecked"; }
    std::string operator()(const update_status::Checking&) const { return "Checking"; }
    std::string operator()(const update_status::Newest& n) const {
      return fmt::format("Newest {{ at: {} }}", debug_quoted(n.at));
    }
    std::string operator()(const update_status::Newer& n) const {
      const Release& r = n.release;
      const std::string bytes = r.bytes ? fmt::format("Some({})", *r.bytes) : std::string("None");
      const std::string sha = r.sha256 ? fmt::format("Some({})", debug_quoted(*r.sha256)) : std::string("None");
      return fmt::format("Newer(Release {{ version: {}, build: {}, number: {}, link: {}, bytes: {}, sha256: {} }})",
                         debug_quoted(r.version), debug_quoted(r.build), r.number, debug_quoted(r.link), bytes, sha);
    }
    std::string operator()(const update_status::Failed&) const { return "Failed"; }
  };
  return std::visit(Debug{}, status);
}

std::optional<ProgramRun> open_in_browser(std::string_view link) {
  if (!link.starts_with("https://") && !link.starts_with("http://")) return std::nullopt;
  log::info(UPDATE_LOG, "update: opening {}", link);
  Result<ProgramRun> opener = start_program(std::string(FILE_BROWSER), {std::string(link)});
  if (!opener) return std::nullopt;
  return *opener;
}

}  // namespace wq::platform
