#pragma once
// The community polls' records, files and requests: the answer record of the
// polls service and its checks, the whole-percent rule, the voter id file
// `community-voter.json` and the answer cache `community-poll-cache.json` in
// the roaming folder, the one request (with the voter's bearer credential, no
// redirects, https unless to this computer), and one exchange (a refresh or a
// vote) on a "community-poll" thread of its own.
//
// The service: GET {endpoint}/current, GET {endpoint}/{poll}/status and POST
// {endpoint}/{poll}/vote with {"option_id": ...}; every answer a PollView of
// schema 1. There is no built-in service: the endpoint comes from WQ_POLL_URL
// or the player's settings.

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/channel.h"
#include "wq_base/error.h"
#include "wq_base/types.h"

namespace wq::platform {

struct OptionItem {
  std::string id;
  std::string text;
  friend bool operator==(const OptionItem&, const OptionItem&) = default;
};
struct Poll {
  std::string id;
  std::string question;
  std::vector<OptionItem> options;
  bool open = false;
  std::optional<u64> closes_at;  // seconds since 1970 (UTC)
  friend bool operator==(const Poll&, const Poll&) = default;
};
struct Tally {
  std::string id;
  u64 votes = 0;
  u8 percent = 0;
  friend bool operator==(const Tally&, const Tally&) = default;
};
struct Results {
  u64 total = 0;
  std::vector<Tally> options;
  friend bool operator==(const Results&, const Results&) = default;
};
// The answer of every request, and what the client keeps.
struct PollView {
  u32 schema = 1;
  std::optional<Poll> poll;        // none: no poll is open
  std::optional<std::string> ballot;  // this voter's option, once voted
  std::optional<Results> results;  // exactly when there is a ballot
  bool new_ballot = false;         // this very request recorded the ballot
  friend bool operator==(const PollView&, const PollView&) = default;
};
// The vote card's name for the checked answer of the service.
using PollAnswer = PollView;

// The acceptance check of an answer (the network's, the cache's, the
// sample's): "invalid community poll response" when a rule breaks.
Result<void> read_poll_answer(const PollView& view);
// Trimmed not empty, at most `most` characters, no control character.
bool check_poll_text(std::string_view text, usize most);
// Whole percents by the largest remainder rule, summing to 100 (one 0 per
// entry for a total of 0); none when the sum overflows 64 bits.
std::optional<std::vector<u8>> poll_percents(std::span<const u64> votes);
// A PollView from JSON text; the JSON reader's message when it does not read.
Result<PollView> read_poll_view(std::string_view text);

// The voter id of this installation (64 lower-case hex digits): read from
// `community-voter.json` in the folder, or made from 32 random bytes and
// written once (created only if absent, forced to the disk).
Result<std::string> load_voter_id(const std::filesystem::path& roaming);
// "invalid voter file" (over 1,024 bytes), the JSON reader's message, or
// "invalid voter credential" (not 64 lower-case hex digits).
Result<std::string> read_voter_file(const std::filesystem::path& path);

// The cached answer, or none (silently) when the cache is unreadable, of
// another voter (by digest) or endpoint, or refused by the check.
std::optional<PollView> load_poll_cache(const std::filesystem::path& path, std::string_view voter,
                                        std::string_view endpoint);
// Writes the cache (compact JSON, every optional field written, the voter as
// its SHA-256 digest) through a temporary file of the process id.
Result<void> save_poll_cache(const std::filesystem::path& path, std::string_view voter, std::string_view endpoint,
                             const PollView& view);

// The polls service's address: `override` (WQ_POLL_URL) trimmed, else the
// player's `setting` unless `no_default` (a run that saves a picture or is
// headless); trailing "/" removed; none when `disabled` (WQ_NO_POLLS is "1"),
// when neither gives one, or when what is left is not an http(s) address or
// holds a control character, "#", "?" or "@".
std::optional<std::string> poll_endpoint(const std::optional<std::string>& override,
                                         const std::optional<std::string>& setting, bool no_default, bool disabled);

// One request of the service: {base}/{path}, the credential as a bearer token,
// a POST of `body` when given; the checked answer, or the failure's text
// ("invalid voter credential", "request is too large", "community votes
// require HTTPS", "the poll endpoint redirected", the fetch client's, the JSON
// reader's, "invalid community poll response").
Result<PollAnswer> poll_request(std::string_view base, std::string_view credential, std::string_view path,
                                const std::optional<std::string>& body);

// Whether the answer's poll is not the published one (id, question, options).
bool poll_differs(const Poll& published, const PollAnswer& answer);

// A vote: the poll and the chosen option.
struct Ballot {
  std::string poll_id;
  std::string option_id;
};

// One whole exchange: a refresh (the public poll, then this voter's status)
// or a vote; the answer or a failure text.
Result<PollView> poll_exchange(std::string_view endpoint, std::string_view voter, const std::optional<Ballot>& ballot);

// Starts the "community-poll" thread for one exchange; its one reply comes
// over the channel ("could not start poll request" when it cannot start).
ChannelReceiver<Result<PollView>> spawn_poll_exchange(std::string endpoint, std::string voter,
                                                      std::optional<Ballot> ballot);

// The preview poll's options: (id, label) and (id, share).
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 3> PREVIEW_POLL_LABELS{
    {{"navy", "Navy battles"}, {"cultures", "Culture identity"}, {"art", "Voxel art"}}};
inline constexpr std::array<std::pair<std::string_view, u8>, 3> PREVIEW_POLL_SHARES{
    {{"navy", 46}, {"cultures", 34}, {"art", 20}}};

// An option's share, kept both as a count and as a byte.
struct PollShare {
  std::string id;
  u64 count = 0;
  u8 share = 0;
  friend bool operator==(const PollShare&, const PollShare&) = default;
};
// Owned copies of three options' ids and labels, and of their ids with each
// share kept as a count and as a byte.
std::array<std::pair<std::string, std::string>, 3> own_poll_option_labels(
    const std::array<std::pair<std::string_view, std::string_view>, 3>& options);
std::array<PollShare, 3> own_poll_option_shares(const std::array<std::pair<std::string_view, u8>, 3>& options);

// The sample answer of the staged scenes: "What should we focus on next?"
// with three options; voted: ballot "navy", 100 votes 46 / 34 / 20.
PollView preview_poll_view(bool voted, bool closed);

}  // namespace wq::platform
