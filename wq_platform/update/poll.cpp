#include "wq_platform/update/poll.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <set>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "wq_base/files.h"
#include "wq_base/json_codec.h"
#include "wq_base/text.h"
#include "wq_base/utf8.h"
#include "wq_platform/update/fetch.h"
#include "wq_platform/update/hash.h"

namespace wq::platform {
// The cache file's record.
struct SavedPoll {
  std::string voter;     // the SHA-256 digest of the voter id
  std::string endpoint;  // where the answer came from
  PollView view;
};
}  // namespace wq::platform

template <>
struct wq::json::Record<wq::platform::OptionItem> {
  using O = wq::platform::OptionItem;
  static constexpr std::string_view name = "struct OptionItem";
  static constexpr auto fields = std::tuple{field("id", &O::id), field("text", &O::text)};
};
template <>
struct wq::json::Record<wq::platform::Poll> {
  using P = wq::platform::Poll;
  static constexpr std::string_view name = "struct Poll";
  static constexpr auto fields = std::tuple{field("id", &P::id), field("question", &P::question),
                                            field("options", &P::options), field("open", &P::open),
                                            field("closes_at", &P::closes_at)};
};
template <>
struct wq::json::Record<wq::platform::Tally> {
  using T = wq::platform::Tally;
  static constexpr std::string_view name = "struct Tally";
  static constexpr auto fields = std::tuple{field("id", &T::id), field("votes", &T::votes), field("percent", &T::percent)};
};
template <>
struct wq::json::Record<wq::platform::Results> {
  using R = wq::platform::Results;
  static constexpr std::string_view name = "struct Results";
  static constexpr auto fields = std::tuple{field("total", &R::total), field("options", &R::options)};
};
template <>
struct wq::json::Record<wq::platform::PollView> {
  using V = wq::platform::PollView;
  static constexpr std::string_view name = "struct PollView";
  static constexpr auto fields = std::tuple{field("schema", &V::schema), field("poll", &V::poll),
                                            field("ballot", &V::ballot), field("results", &V::results),
                                            field_or_default("new_ballot", &V::new_ballot)};
};
template <>
struct wq::json::Record<wq::platform::SavedPoll> {
  using S = wq::platform::SavedPoll;
  static constexpr std::string_view name = "struct Saved";
  static constexpr auto fields =
      std::tuple{field("voter", &S::voter), field("endpoint", &S::endpoint), field("view", &S::view)};
};

namespace wq::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view BAD_ANSWER = "invalid community poll response";
constexpr auto POLL_LIMIT = std::chrono::seconds(5);
constexpr usize BODY_LIMIT = 65536;
constexpr u64 VOTER_FILE_LIMIT = 1024;

bool poll_id_ok(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

bool hex_digits(std::string_view text, bool upper_too) {
  return text.size() == 64 && std::ranges::all_of(text, [&](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (upper_too && c >= 'A' && c <= 'F');
         });
}

bool loopback_literal(std::string_view host) {
  const std::string h(host);
  unsigned char v4[4];
  if (inet_pton(AF_INET, h.c_str(), v4) == 1) return v4[0] == 127;
  unsigned char v6[16];
  if (inet_pton(AF_INET6, h.c_str(), v6) == 1) {
    static const unsigned char one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::memcmp(v6, one, 16) == 0;
  }
  return false;
}

void poll_thread(std::string endpoint, std::string voter, std::optional<Ballot> ballot,
                 ChannelSender<Result<PollView>> sender) {
  pthread_setname_np(pthread_self(), "community-poll");
  sender.send(poll_exchange(endpoint, voter, ballot));
}

tl::unexpected<Error> refused() { return fail(std::string(BAD_ANSWER)); }

}  // namespace

Result<void> read_poll_answer(const PollView& v) {
  if (v.schema != 1) return refused();
  if (!v.poll) {
    if (v.ballot || v.results || v.new_ballot) return refused();
    return {};
  }
  const Poll& p = *v.poll;
  if (!poll_id_ok(p.id) || !check_poll_text(p.question, 120)) return refused();
  if (p.options.size() < 2 || p.options.size() > 4) return refused();
  std::set<std::string_view> ids;
  for (const OptionItem& o : p.options)
    if (!poll_id_ok(o.id) || !check_poll_text(o.text, 60) || !ids.insert(o.id).second) return refused();
  if (v.ballot && !ids.contains(*v.ballot)) return refused();
  if (v.ballot.has_value() != v.results.has_value() || (v.new_ballot && !v.ballot)) return refused();
  if (v.results) {
    const Results& r = *v.results;
    if (r.options.size() != p.options.size()) return refused();
    u64 sum = 0;
    std::vector<u64> votes;
    for (usize i = 0; i < r.options.size(); ++i) {
      if (r.options[i].id != p.options[i].id) return refused();
      if (__builtin_add_overflow(sum, r.options[i].votes, &sum)) return refused();
      votes.push_back(r.options[i].votes);
    }
    if (sum == 0 || sum != r.total) return refused();
    const auto percents = poll_percents(votes);
    if (!percents) return refused();
    for (usize i = 0; i < votes.size(); ++i)
      if ((*percents)[i] != r.options[i].percent) return refused();
  }
  return {};
}

bool check_poll_text(std::string_view text, usize most) {
  if (trim(text).empty()) return false;
  usize count = 0;
  for (usize i = 0; i < text.size();) {
    const char32_t c = next_code_point(text, i);
    if (c < 32 || (c >= 127 && c <= 159)) return false;
    ++count;
  }
  return count <= most;
}

std::optional<std::vector<u8>> poll_percents(std::span<const u64> votes) {
  u64 total = 0;
  for (u64 v : votes)
    if (__builtin_add_overflow(total, v, &total)) return std::nullopt;
  std::vector<u8> out(votes.size(), 0);
  if (total == 0) return out;
  std::vector<u64> remainder(votes.size());
  u32 given = 0;
  for (usize i = 0; i < votes.size(); ++i) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(votes[i]) * 100;
    out[i] = static_cast<u8>(scaled / total);
    remainder[i] = static_cast<u64>(scaled % total);
    given += out[i];
  }
  std::vector<usize> order(votes.size());
  std::iota(order.begin(), order.end(), usize{0});
  std::stable_sort(order.begin(), order.end(), [&](usize a, usize b) { return remainder[a] > remainder[b]; });
  for (u32 k = 0; k < 100 - given && k < order.size(); ++k) ++out[order[k]];
  return out;
}

Result<PollView> read_poll_view(std::string_view text) {
  auto v = json::from_text<PollView>(text);
  if (!v) return fail(v.error().to_string());
  return std::move(*v);
}

Result<std::string> load_voter_id(const fs::path& roaming) {
  const fs::path path = roaming / "community-voter.json";
  std::error_code ec;
  if (fs::exists(path, ec)) return read_voter_file(path);
  if (ec) return fail(ec.message());
  unsigned char bytes[32];
  for (usize got = 0; got < sizeof bytes;) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_sentence(errno));
    got += static_cast<usize>(n);
  }
  const std::string id = to_lower_hex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
  fs::create_directories(roaming, ec);
  if (ec) return fail(ec.message());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) return read_voter_file(path);
  if (fd < 0) return fail(system_sentence(errno));
  const std::string text = "\"" + id + "\"";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int write_error = errno;
  const bool synced = written && ::fsync(fd) == 0;
  const int sync_error = errno;
  ::close(fd);
  if (!written) return fail(system_sentence(write_error));
  if (!synced) return fail(system_sentence(sync_error));
  return id;
}

Result<std::string> read_voter_file(const fs::path& path) {
  auto size = regular_file_size(path);
  if (!size) return fail(size.error().message());
  if (*size > VOTER_FILE_LIMIT) return fail("invalid voter file");
  auto bytes = read_regular_file(path, VOTER_FILE_LIMIT);
  if (!bytes) return fail(bytes.error().message());
  auto id = json::from_text<std::string>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!id) return fail(id.error().to_string());
  if (!hex_digits(*id, false)) return fail("invalid voter credential");
  return std::move(*id);
}

std::optional<PollView> load_poll_cache(const fs::path& path, std::string_view voter, std::string_view endpoint) {
  // A cache that cannot be used is none, without a word: the next answer is
  // saved over it.
  auto bytes = read_regular_file(path, BODY_LIMIT);
  if (!bytes) return std::nullopt;
  auto saved = json::from_text<SavedPoll>(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!saved) return std::nullopt;
  if (saved->voter != sha256_hex(voter) || saved->endpoint != endpoint) return std::nullopt;
  if (Result<void> checked = read_poll_answer(saved->view); !checked) return std::nullopt;
  return std::move(saved->view);
}

Result<void> save_poll_cache(const fs::path& path, std::string_view voter, std::string_view endpoint,
                             const PollView& view) {
  WQ_CHECK(read_poll_answer(view));
  const std::string text = json::to_text(SavedPoll{sha256_hex(voter), std::string(endpoint), view});
  fs::path temporary = path;
  temporary.replace_extension(fmt::format("{}.tmp", ::getpid()));
  // Made afresh beside the cache, never through a link left at its name; a
  // temporary file that could not be renamed stays.
  ReplacementFile file = WQ_TRY(open_replacement_file(path, temporary, 0644, true));
  WQ_CHECK(file.write(text));
  return file.commit();
}

std::optional<std::string> poll_endpoint(const std::optional<std::string>& override,
                                         const std::optional<std::string>& setting, bool no_default, bool disabled) {
  if (disabled) return std::nullopt;
  std::string url = override ? std::string(trim(*override)) : std::string();
  if (url.empty() && !no_default && setting) url = std::string(trim(*setting));
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (url.empty() || !(url.starts_with("https://") || url.starts_with("http://"))) return std::nullopt;
  for (usize i = 0; i < url.size();) {
    const char32_t c = next_code_point(url, i);
    if (c < 32 || (c >= 127 && c <= 159) || c == '#' || c == '?' || c == '@') return std::nullopt;
  }
  return url;
}

Result<PollAnswer> poll_request(std::string_view base, std::string_view credential, std::string_view path,
                              const std::optional<std::string>& body) {
  const std::string address = fmt::format("{}/{}", base, path);
  if (!hex_digits(credential, true)) return fail("invalid voter credential");
  if (body && body->size() > BODY_LIMIT) return fail("request is too large");
  const FetchAddress a = WQ_TRY(parse_fetch_address(address));
  if (!a.secure && !loopback_literal(a.host)) return fail("community votes require HTTPS");
  FetchExchange answer =
      WQ_TRY(http_request(a, FetchClock::now() + POLL_LIMIT, std::string(credential), body));
  if (std::holds_alternative<FetchMoved>(answer)) return fail("the poll endpoint redirected");
  PollView view = WQ_TRY(read_poll_view(std::get<std::string>(answer)));
  WQ_CHECK(read_poll_answer(view));
  return view;
}

bool poll_differs(const Poll& published, const PollAnswer& answer) {
  if (!answer.poll) return true;
  const Poll& p = *answer.poll;
  return p.id != published.id || p.question != published.question || p.options != published.options;
}

Result<PollView> poll_exchange(std::string_view endpoint, std::string_view voter, const std::optional<Ballot>& ballot) {
  if (!ballot) {
    PollView current = WQ_TRY(poll_request(endpoint, voter, "current", std::nullopt));
    if (current.ballot || current.results || current.new_ballot) return fail("public poll metadata contained results");
    if (!current.poll) return current;
    PollView status = WQ_TRY(poll_request(endpoint, voter, fmt::format("{}/status", current.poll->id), std::nullopt));
    if (poll_differs(*current.poll, status) || status.new_ballot)
      return fail("the published poll changed; refreshing later");
    return status;
  }
  if (!poll_id_ok(ballot->poll_id) || !poll_id_ok(ballot->option_id)) return fail("invalid vote");
  std::string vote_body = "{\"option_id\":";
  json::write_string(vote_body, ballot->option_id);
  vote_body += "}";
  PollView answer = WQ_TRY(poll_request(endpoint, voter, fmt::format("{}/vote", ballot->poll_id), vote_body));
  if (!answer.poll || answer.poll->id != ballot->poll_id || !answer.ballot) return fail("vote was not confirmed");
  return answer;
}

ChannelReceiver<Result<PollView>> spawn_poll_exchange(std::string endpoint, std::string voter,
                                                      std::optional<Ballot> ballot) {
  auto [sender, receiver] = make_channel<Result<PollView>>();
  auto shared = std::make_shared<ChannelSender<Result<PollView>>>(std::move(sender));
  try {
    std::thread([endpoint = std::move(endpoint), voter = std::move(voter), ballot = std::move(ballot), shared]() mutable {
      poll_thread(std::move(endpoint), std::move(voter), std::move(ballot), std::move(*shared));
    }).detach();
  } catch (const std::system_error&) {
    shared->send(fail("could not start poll request"));
  }
  return std::move(receiver);
}

std::array<std::pair<std::string, std::string>, 3> own_poll_option_labels(
    const std::array<std::pair<std::string_view, std::string_view>, 3>& options) {
  std::array<std::pair<std::string, std::string>, 3> out;
  for (usize i = 0; i < 3; ++i) out[i] = {std::string(options[i].first), std::string(options[i].second)};
  return out;
}

std::array<PollShare, 3> own_poll_option_shares(const std::array<std::pair<std::string_view, u8>, 3>& options) {
  std::array<PollShare, 3> out;
  for (usize i = 0; i < 3; ++i) out[i] = {std::string(options[i].first), options[i].second, options[i].second};
  return out;
}

PollView preview_poll_view(bool voted, bool closed) {
  PollView v;
  std::vector<OptionItem> options;
  for (auto& [id, label] : own_poll_option_labels(PREVIEW_POLL_LABELS)) options.push_back({std::move(id), std::move(label)});
  v.poll = Poll{"preview-poll", "What should we focus on next?", std::move(options), !closed, std::nullopt};
  if (voted) {
    v.ballot = "navy";
    Results results{100, {}};
    for (PollShare& s : own_poll_option_shares(PREVIEW_POLL_SHARES)) results.options.push_back({std::move(s.id), s.count, s.share});
    v.results = std::move(results);
  }
  return v;
}

}  // namespace wq::platform
