#include "wq_platform/update/store.h"

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json_codec.h"
#include "wq_base/log.h"
#include "wq_base/quote.h"
#include "wq_platform/update/version.h"

template <>
struct wq::json::Record<wq::platform::InstallState> {
  using S = wq::platform::InstallState;
  static constexpr std::string_view name = "struct InstallState";
  static constexpr auto fields = std::tuple{
      field_or_default("format", &S::format),           field_or_default("current", &S::current),
      field_or_default("previous", &S::previous),       field_or_default("base", &S::base),
      field_or_default("pending_check", &S::pending_check), field_or_default("shortcuts", &S::shortcuts),
      field_or_default("registered", &S::registered)};
};

namespace wq::platform {
namespace {

constexpr std::string_view STORE_LOG = "wq_update::store";
// No launcher writes a store this large; a larger file is not read.
constexpr u64 STORE_LIMIT = 1 << 20;

void drop_unless_build(std::optional<std::string>& name) {
  if (!name || is_install_version(*name)) return;
  log::warn(STORE_LOG, "install.json names {}, which is no version: left out", debug_quoted(*name));
  name.reset();
}

}  // namespace

InstallState load_install_state(const std::filesystem::path& root) {
  const std::filesystem::path file = root / "install.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec) && !ec) return {};
  auto bytes = read_regular_file(file, STORE_LIMIT);
  if (!bytes) {
    log::warn(STORE_LOG, "{} could not be read ({}): nothing installed", file.string(), bytes.error().message());
    return {};
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  auto state = json::from_text<InstallState>(text);
  if (!state) {
    log::warn(STORE_LOG, "{} does not read ({}): nothing installed", file.string(), state.error().to_string());
    return {};
  }
  drop_unless_build(state->current);
  drop_unless_build(state->previous);
  drop_unless_build(state->pending_check);
  return std::move(*state);
}

}  // namespace wq::platform
