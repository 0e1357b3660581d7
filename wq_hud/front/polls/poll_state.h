#pragma once
// The community poll's client state on the main thread: starting one exchange
// (a refresh or a vote), taking its reply once a frame without waiting, the
// refresh clock with its back-off after failures, taking an answer in (with the
// vote's celebration and the bars' move), and the staged scenes of captures.

#include <optional>
#include <string_view>

#include "wq_hud/poll_record.h"

namespace wq::hud {

// Starts one exchange (a vote with a ballot, else a refresh) unless one is in
// flight, the state is staged, or the endpoint or the voter is missing.
void start_poll_request(PollState& state, std::optional<platform::Ballot> ballot);

// Once a front-end frame: takes a finished reply (a failure is logged as
// "community poll unavailable: {}" and backs the next refresh off 15, 30, 60,
// 120, then 240 s; 0.1 s after a failed vote), then starts a due refresh when
// `may_fetch`.
void poll_upkeep(PollState& state, bool may_fetch, f64 now);

// Takes an accepted answer in: it becomes the view, and the offline and
// checking marks and the failure count are cleared.
void apply_poll_view(PollState& state, platform::PollView view, bool was_vote, f64 now);

// A capture's staged scene ("poll", "poll-voted", "poll-celebrate",
// "poll-offline", "poll-closed"): the sample answer and no network at all.
void stage_poll_scene(PollState& state, std::string_view name);

}  // namespace wq::hud
