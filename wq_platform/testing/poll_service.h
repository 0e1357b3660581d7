#pragma once
// The polls service's side for tests: a PollView written as the service sends
// it, and the loopback routes of one poll (current, status and vote).

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "wq_platform/testing/loopback_server.h"
#include "wq_platform/update/poll.h"

namespace wq::platform::testing {

// The view's JSON form, every optional field written (null when absent).
std::string poll_view_json(const PollView& view);

// A service of one poll under `{origin}/polls`: GET current answers the
// public view (no ballot), GET {id}/status the voter's view, POST {id}/vote
// records the ballot (with "new_ballot" true the first time) and answers it.
class PollService {
 public:
  PollService(LoopbackServer& server, PollView open);
  std::string endpoint() const { return endpoint_; }
  // The ballot the service holds, once a vote came.
  std::optional<std::string> ballot() const;

 private:
  PollView status() const;
  std::string endpoint_;
  PollView open_;
  mutable std::mutex mutex_;
  std::optional<std::string> ballot_;
};

}  // namespace wq::platform::testing
