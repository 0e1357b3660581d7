#include "wq_hud/front/polls/poll_state.h"

#include <algorithm>

#include "wq_base/log.h"

namespace wq::hud {
namespace {

constexpr std::string_view POLLS_LOG = "wq_app::hud::polls";
constexpr f64 REFRESH_SECONDS = 15;
constexpr u32 MOST_FAILURES = 5;

// The same poll: both without a poll, or the same poll id.
bool same_poll(const std::optional<platform::PollView>& old, const platform::PollView& fresh) {
  if (!old || !old->poll) return !fresh.poll;
  if (!fresh.poll) return false;
  return old->poll->id == fresh.poll->id;
}

bool percents_moved(const platform::PollView& old, const platform::PollView& fresh) {
  if (!old.results) return false;
  if (!fresh.results || fresh.results->options.size() != old.results->options.size()) return true;
  for (usize i = 0; i < old.results->options.size(); ++i)
    if (static_cast<f32>(old.results->options[i].percent) != static_cast<f32>(fresh.results->options[i].percent))
      return true;
  return false;
}

}  // namespace

void start_poll_request(PollState& s, std::optional<platform::Ballot> ballot) {
  if (s.request || s.staged || !s.endpoint || !s.voter) return;
  s.sending = ballot.has_value();
  s.request = std::make_shared<ChannelReceiver<Result<platform::PollView>>>(
      platform::spawn_poll_exchange(*s.endpoint, *s.voter, std::move(ballot)));
}

void poll_upkeep(PollState& s, bool may_fetch, f64 now) {
  if (s.frozen_age) s.pulse_start = s.bar_start = now - *s.frozen_age;
  if (s.request) {
    auto taken = s.request->try_receive();
    std::optional<Result<platform::PollView>> reply = std::move(taken.item);
    if (!reply && taken.why == ChannelEmpty::Disconnected) reply = fail("poll request ended");
    if (reply) {
      s.request.reset();
      const bool was_vote = std::exchange(s.sending, false);
      if (!*reply) {
        log::info(POLLS_LOG, "community poll unavailable: {}", reply->error().message());
        s.offline = true;
        if (was_vote) s.checking = true;
        s.failures = std::min(s.failures + 1, MOST_FAILURES);
        s.next_refresh = now + (was_vote ? 0.1 : REFRESH_SECONDS * static_cast<f64>(1u << (s.failures - 1)));
      } else {
        apply_poll_view(s, std::move(**reply), was_vote, now);
      }
    }
  }
  if (may_fetch && !s.staged && !s.request && now >= s.next_refresh) start_poll_request(s, std::nullopt);
}

void apply_poll_view(PollState& s, platform::PollView view, bool was_vote, f64 now) {
  const bool same = same_poll(s.view, view);
  if (was_vote && view.new_ballot) {
    s.pulse_start = now;
    s.bar_start = now;
    s.bar_from.assign(view.results ? view.results->options.size() : 0, 0.0f);
  } else if (!same) {
    s.pulse_start.reset();
    s.bar_start.reset();
  } else if (s.view && percents_moved(*s.view, view)) {
    s.bar_from.clear();
    for (const platform::Tally& t : s.view->results->options) s.bar_from.push_back(static_cast<f32>(t.percent));
    s.bar_start = now;
  }
  view.new_ballot = false;
  if (!s.view || *s.view != view) s.changed = true;
  s.view = std::move(view);
  s.offline = false;
  s.checking = false;
  s.failures = 0;
  s.next_refresh = now + REFRESH_SECONDS;
}

void stage_poll_scene(PollState& s, std::string_view name) {
  s.staged = true;
  s.frozen_age.reset();
  s.pulse_start.reset();
  s.bar_start.reset();
  s.offline = name == "poll-offline";
  const bool voted = name == "poll-voted" || name == "poll-celebrate" || name == "poll-offline";
  s.view = platform::preview_poll_view(voted, name == "poll-closed");
  if (name == "poll-celebrate") {
    s.frozen_age = 0.18;
    s.bar_from = {0, 0, 0};
  }
}

}  // namespace wq::hud
