#include "wq_app/settings/notes_and_polls.h"

#include "wq_app/settings/settings.h"
#include "wq_base/json.h"
#include "wq_base/log.h"
#include "wq_platform/platform.h"

namespace wq::app {
namespace {

constexpr std::string_view POLLS_LOG = "wq_app::hud::polls";
constexpr std::string_view SAVER_LOG = "wq_app::window";

std::string text_or_empty(const json::Value& root, std::string_view key) {
  const json::Value* v = root.find(key);
  return v && v->as_string() ? *v->as_string() : std::string();
}

}  // namespace

void load_release_notes_state(hud::ReleaseNotesState& s, const std::filesystem::path& settings) {
  if (auto text = platform::read_state_file(settings, SETTINGS_FILE_LIMIT)) {
    // A value that is no object has neither key: both texts are empty.
    if (auto root = json::parse_tree(*text)) {
      s.updates_seen = text_or_empty(*root, "updates_seen");
      s.devlog_presented_version = text_or_empty(*root, "devlog_presented_version");
    }
  }
  s.cache_path = settings.parent_path() / "devlogs-cache.json";
  s.entries.reset();
  if (auto feed = platform::read_release_notes_cache(*s.cache_path)) s.entries = std::move(feed->releases);
}

Result<void> save_release_notes_state(hud::ReleaseNotesState& s, const std::filesystem::path& settings) {
  if (!s.dirty) return {};
  json::Value keys = json::Value::object();
  keys.set("updates_seen", s.updates_seen);
  keys.set("devlog_presented_version", s.devlog_presented_version);
  WQ_CHECK(write_settings_keys(settings, keys));
  s.dirty = false;
  return {};
}

void load_poll_state(hud::PollState& s, const std::optional<std::string>& endpoint,
                     const std::optional<std::filesystem::path>& roaming) {
  if (!endpoint || !roaming) return;
  auto voter = platform::load_voter_id(*roaming);
  if (!voter) {
    log::warn(POLLS_LOG, "community poll identity unavailable: {}: {}", (*roaming / "community-voter.json").string(),
              voter.error().message());
    return;
  }
  s.cache_path = *roaming / "community-poll-cache.json";
  s.view = platform::load_poll_cache(*s.cache_path, *voter, *endpoint);
  s.offline = s.view.has_value();
  s.endpoint = endpoint;
  s.voter = std::move(*voter);
}

void save_poll_state(hud::PollState& s) {
  if (!s.changed) return;
  if (!s.cache_path || !s.voter || !s.endpoint || !s.view) {
    s.changed = false;
    return;
  }
  if (auto saved = platform::save_poll_cache(*s.cache_path, *s.voter, *s.endpoint, *s.view); !saved) {
    log::warn(SAVER_LOG, "could not save community poll: {}", saved.error().message());
    return;
  }
  s.changed = false;
}

}  // namespace wq::app
