#include "wq_platform/testing/poll_service.h"

#include <fmt/format.h>

#include "wq_base/json.h"

namespace wq::platform::testing {
namespace {

std::string text(std::string_view s) {
  std::string out;
  json::write_string(out, s);
  return out;
}
std::string optional_text(const std::optional<std::string>& s) { return s ? text(*s) : "null"; }

}  // namespace

std::string poll_view_json(const PollView& v) {
  std::string poll = "null";
  if (v.poll) {
    std::string options;
    for (const OptionItem& o : v.poll->options)
      options += fmt::format("{}{{\"id\":{},\"text\":{}}}", options.empty() ? "" : ",", text(o.id), text(o.text));
    poll = fmt::format("{{\"id\":{},\"question\":{},\"options\":[{}],\"open\":{},\"closes_at\":{}}}", text(v.poll->id),
                       text(v.poll->question), options, v.poll->open,
                       v.poll->closes_at ? std::to_string(*v.poll->closes_at) : "null");
  }
  std::string results = "null";
  if (v.results) {
    std::string tallies;
    for (const Tally& t : v.results->options)
      tallies += fmt::format("{}{{\"id\":{},\"votes\":{},\"percent\":{}}}", tallies.empty() ? "" : ",", text(t.id),
                             t.votes, t.percent);
    results = fmt::format("{{\"total\":{},\"options\":[{}]}}", v.results->total, tallies);
  }
  return fmt::format("{{\"schema\":{},\"poll\":{},\"ballot\":{},\"results\":{},\"new_ballot\":{}}}", v.schema, poll,
                     optional_text(v.ballot), results, v.new_ballot);
}

PollService::PollService(LoopbackServer& server, PollView open) : endpoint_(server.url("/polls")), open_(std::move(open)) {
  server.route("/polls/current", [this](const Request&) { return Reply{answer(200, poll_view_json(open_))}; });
  const std::string id = open_.poll ? open_.poll->id : "none";
  server.route("/polls/" + id + "/status", [this](const Request&) { return Reply{answer(200, poll_view_json(status()))}; });
  server.route("/polls/" + id + "/vote", [this](const Request& r) {
    const usize at = r.body.find(":\"");
    const std::string option = at == std::string::npos ? "" : r.body.substr(at + 2, r.body.size() - at - 4);
    bool fresh = false;
    {
      std::lock_guard lock(mutex_);
      if (!ballot_) {
        ballot_ = option;
        fresh = true;
      }
    }
    PollView v = status();
    v.new_ballot = fresh;
    return Reply{answer(200, poll_view_json(v))};
  });
}

std::optional<std::string> PollService::ballot() const {
  std::lock_guard lock(mutex_);
  return ballot_;
}

PollView PollService::status() const {
  PollView v = open_;
  std::lock_guard lock(mutex_);
  if (!ballot_ || !v.poll) return v;
  v.ballot = ballot_;
  std::vector<u64> votes;
  for (usize i = 0; i < v.poll->options.size(); ++i) votes.push_back(v.poll->options[i].id == *ballot_ ? 1 : 0);
  const auto percents = *poll_percents(votes);
  Results r{1, {}};
  for (usize i = 0; i < votes.size(); ++i) r.options.push_back({v.poll->options[i].id, votes[i], percents[i]});
  v.results = std::move(r);
  return v;
}

}  // namespace wq::platform::testing
