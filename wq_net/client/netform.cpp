#include "wq_net/client/netform.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json.h"
#include "wq_base/log.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_platform/platform.h"
#include "wq_platform/version_texts.h"

namespace wq::net {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view LOG = "wq_app::netfront";

constexpr u64 FORM_FILE_LIMIT = 65536;

std::string_view without_trailing_slashes(std::string_view s) {
  while (!s.empty() && s.back() == '/') s.remove_suffix(1);
  return s;
}

bool is_key_text(std::string_view key) {
  if (key.size() < 32 || key.size() > 128) return false;
  for (char ch : key) {
    const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

bool cannot_be_shown(char32_t c) {
  static constexpr std::pair<char32_t, char32_t> HIDDEN[] = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C}, {0x115F, 0x1160},
      {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
      {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0xE0000, 0xE007F}};
  for (const auto& [lo, hi] : HIDDEN)
    if (c >= lo && c <= hi) return true;
  return false;
}

// White space as Unicode counts it, for trimming a shown name.
bool is_white(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

bool is_default_server(std::string_view address) {
  // Both sides in the stored form, so that "relay:7000" and "wss://relay:7000/" agree.
  if (without_trailing_slashes(trim(address)).empty()) return without_trailing_slashes(trim(DEFAULT_SERVER)).empty();
  const std::string typed = normalize_server_url(address);
  const std::string builtin = normalize_server_url(DEFAULT_SERVER);
  return ascii_iequals(without_trailing_slashes(typed), without_trailing_slashes(builtin));
}

std::string normalise_server_address(std::string_view typed) {
  // The bytes from the first to the end of the last character that is not white.
  usize begin = typed.size();
  usize end = 0;
  for (usize i = 0; i < typed.size();) {
    const usize at = i;
    if (!is_white(next_code_point(typed, i))) {
      begin = std::min(begin, at);
      end = i;
    }
  }
  const std::string t = begin < end ? std::string(typed.substr(begin, end - begin)) : std::string();
  if (t.empty() || t.find("://") != std::string::npos) return t;
  return fmt::format("wss://{}", t);
}

NetForm default_server_url(const NetForm& form) {
  NetForm out;
  out.server = is_default_server(form.server) ? std::string(DEFAULT_SERVER) : normalize_server_url(form.server);
  out.name = std::string(trim(form.name));
  out.key = form.key;
  return out;
}

std::optional<fs::path> find_net_file(const std::optional<fs::path>& given, const std::optional<fs::path>& roaming) {
  std::optional<fs::path> path = given;
  if (!path && roaming) path = *roaming / "net.json";
  std::error_code ec;
  if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
  return path;
}

NetForm read_net_form(const fs::path& path) {
  NetForm form;
  // A pipe, a device, a socket or a folder in the file's place: said once, kept.
  if (const std::optional<std::string> what = platform::state_file_not_a_file(path)) {
    platform::keep_damaged_state_file(path, *what, LOG, "the Multiplayer page starts empty");
    return form;
  }
  // A form that is there but cannot be read is said once and kept: the page
  // starts empty, and nothing is saved over it.
  if (platform::note_unreadable_state_file(path, LOG)) return form;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec && size > FORM_FILE_LIMIT) return form;
  auto bytes = read_regular_file(path, FORM_FILE_LIMIT);
  if (!bytes) return form;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // A file that is not text is no form, and says nothing.
  if (!is_utf8(text)) return form;
  auto tree = json::parse_tree(text);
  if (!tree) {
    // Said once and kept aside as it is (an empty file, one cut short): the
    // next save of the form neither loses it nor writes over it, and the
    // leaderboard, which reads the form too, finds no form to say it again of.
    platform::keep_unread_state_file(
        path, fmt::format("{} is not a form this game wrote; the Multiplayer page starts empty", path.string()), LOG);
    return form;
  }
  if (!tree->is_object()) return form;
  if (const json::Value* server = tree->find("server"); server && server->as_string())
    form.server = is_default_server(*server->as_string()) ? std::string(DEFAULT_SERVER) : *server->as_string();
  if (const json::Value* name = tree->find("name"); name && name->as_string()) form.name = *name->as_string();
  if (const json::Value* key = tree->find("key"); key && key->as_string() && is_key_text(*key->as_string()))
    form.key = *key->as_string();
  return form;
}

Result<void> save_net_form_file(const NetForm& form, const fs::path& path) {
  json::Value v = json::Value::object();
  v.set("key", form.key);
  v.set("name", form.name);
  v.set("server", form.server);
  return platform::write_state_file(path, v.dump_pretty() + "\n");
}

void write_net_form(const NetForm& form, const fs::path& path) {
  if (!save_net_form_file(form, path)) log::warn(LOG, "could not remember the Multiplayer form in {}", path.string());
}

std::optional<std::string> check_display_text(std::string_view text, usize limit, std::string_view label) {
  const std::u32string chars = decode_utf8(text);
  usize first = 0;
  usize last = chars.size();
  while (first < last && is_white(chars[first])) ++first;
  while (last > first && is_white(chars[last - 1])) --last;
  if (first == last) return fmt::format("{} is empty", label);
  if (chars.size() > limit) return fmt::format("{} is longer than {} characters", label, limit);
  for (char32_t c : chars)
    if (cannot_be_shown(c)) return fmt::format("{} has a character that cannot be shown", label);
  if (first != 0 || last != chars.size()) return fmt::format("{} starts or ends with a space", label);
  return std::nullopt;
}

bool subnormals_kept() {
  // Through memory, so that nothing folds the halving away.
  volatile f64 d = std::numeric_limits<f64>::min();
  volatile f32 f = std::numeric_limits<f32>::min();
  volatile f64 dh = d * 0.5;
  volatile f32 fh = f * 0.5f;
  return dh != 0.0 && fh != 0.0f && dh * 2.0 == d && fh * 2.0f == f;
}

std::optional<std::string> check_net_form(const NetTarget& target) {
  if (check_display_text(target.name, 24, "the name")) return "Your name must be 1 to 24 letters.";
  if (target.key.size() > 256 || trim(target.key).size() != target.key.size())
    return "That key cannot be right: it is too long or has spaces.";
  if (!target.server.starts_with("ws://") && !target.server.starts_with("wss://"))
    return std::string(SERVER_SCHEME_REFUSAL);
  if (!subnormals_kept())
    return "This device's maths is set up differently, so an online match would fall out of step. Restart the game to "
           "try again.";
  return std::nullopt;
}

NetTarget net_target(std::string server, std::string key, std::string name, LobbyPlan plan) {
  NetTarget t;
  t.server = std::move(server);
  t.key = std::move(key);
  t.name = std::move(name);
  t.build = std::string(platform::build_tag());
  t.plan = std::move(plan);
  t.board_min_ticks = 1800;
  return t;
}

}  // namespace wq::net
