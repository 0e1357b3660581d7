// The driver of a fuzz target built without libFuzzer (g++): it feeds the
// target the empty input and then every file named on the command line, or
// found under a named folder, once each, in sorted order, as libFuzzer's
// -runs=0 does. Then, when -max_total_time=S or -runs=N asks for it, it feeds
// the target mutations of those inputs for S seconds or N inputs, whichever
// ends first: bytes flipped, set, inserted, erased, repeated, spliced from
// another input, tokens of the -dict=FILE dictionary inserted, numbers swapped
// for edge values. The mutations follow from -seed=N (1 when not given) alone,
// so a run with the same seed and corpus feeds the same inputs in the same
// order; only how far it gets in S seconds depends on the machine.
//
// A target that finds a fault aborts, crashes or exits; the input it was given
// is then written to <-artifact_prefix>crash-<seed>-<index> (the prefix is
// empty when not given, so the file lands in the working folder) and named on
// standard error. -timeout=S (0, the default, for none) treats an input that
// runs longer as a fault too. -max_len=N caps a mutated input (4096 bytes when
// not given). Other arguments that begin with '-' (libFuzzer's other flags)
// are skipped, so the same command line serves both drivers. A file that
// cannot be read fails the run.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// A sanitizer that reports a fault ends the process itself; in a build with one
// (./test.sh --asan) it calls this back first.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------- the input in flight

// What a fault handler needs, set up before the first input: it may only call
// async-signal-safe functions, so the path and the message are ready-made.
struct InFlight {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool running = false;
  bool saving = false;  // the input is a mutation (corpus files are on disk already)
  char path[4096] = {};
  char note[4352] = {};
  std::size_t note_size = 0;
};
InFlight in_flight;
std::string artifact_prefix;
std::uint64_t run_seed = 1;

void write_all(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void save_in_flight() {
  if (!in_flight.running) return;
  in_flight.running = false;
  if (!in_flight.saving) return;
  const int fd = ::open(in_flight.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    write_all(fd, reinterpret_cast<const char*>(in_flight.data), in_flight.size);
    ::close(fd);
  }
  write_all(2, in_flight.note, in_flight.note_size);
}

// The handlers found at the start (a sanitizer's, or the default), put back
// once the input is saved: a fault of the processor then happens again as the
// handler returns, and reaches them with its own address and stack.
constexpr int FAULT_SIGNALS[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction earlier[std::size(FAULT_SIGNALS)];

void on_fault(int sig) {
  save_in_flight();
  for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i)
    if (FAULT_SIGNALS[i] == sig) ::sigaction(sig, &earlier[i], nullptr);
  if (sig == SIGABRT) std::raise(sig);
}

void on_timeout(int) {
  static const char text[] = "fuzz corpus: an input ran past -timeout\n";
  write_all(2, text, sizeof text - 1);
  save_in_flight();
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

// An exit() from inside the target (a panic) is a fault as well.
void save_on_exit() { save_in_flight(); }

void install_handlers() {
  for (std::size_t i = 0; i < std::size(FAULT_SIGNALS); ++i) {
    struct sigaction action {};
    action.sa_handler = on_fault;
    sigemptyset(&action.sa_mask);
    ::sigaction(FAULT_SIGNALS[i], &action, &earlier[i]);
  }
  std::signal(SIGALRM, on_timeout);
  std::atexit(save_on_exit);
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(save_on_exit);
}

void run_input(const Bytes& input, bool mutation, std::uint64_t index, unsigned timeout) {
  in_flight.data = input.data();
  in_flight.size = input.size();
  in_flight.saving = mutation;
  if (mutation) {
    std::snprintf(in_flight.path, sizeof in_flight.path, "%scrash-%llu-%llu", artifact_prefix.c_str(),
                  static_cast<unsigned long long>(run_seed), static_cast<unsigned long long>(index));
    const int n = std::snprintf(in_flight.note, sizeof in_flight.note,
                                "fuzz corpus: mutated input %llu of seed %llu failed; it is saved as %s\n",
                                static_cast<unsigned long long>(index), static_cast<unsigned long long>(run_seed),
                                in_flight.path);
    in_flight.note_size = n > 0 ? std::min(static_cast<std::size_t>(n), sizeof in_flight.note - 1) : 0;
  }
  in_flight.running = true;
  if (timeout > 0) ::alarm(timeout);
  LLVMFuzzerTestOneInput(input.data(), input.size());
  if (timeout > 0) ::alarm(0);
  in_flight.running = false;
}

// ---------------------------------------------------------------- mutations

// splitmix64: small, fast, and the same sequence on every machine.
struct Rng {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

// Numbers at the edges of the integer and float ranges the readers take.
constexpr std::string_view EDGE_NUMBERS[] = {
    "0",          "-1",          "1",    "255",  "256",   "65535", "65536", "2147483647", "-2147483648",
    "4294967295", "4294967296",  "18446744073709551615",  "18446744073709551616",        "9007199254740993",
    "1e308",      "1e309",       "-0.0", "0.5",  "1e-320", "1.5",  "-5",    "100",        "1e490"};

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

void mutate_once(Bytes& b, const std::vector<Bytes>& pool, const std::vector<Bytes>& dict, Rng& rng) {
  switch (rng.below(dict.empty() ? 8 : 9)) {
    case 0:  // flip a bit
      if (!b.empty()) b[rng.below(b.size())] ^= static_cast<std::uint8_t>(1u << rng.below(8));
      break;
    case 1:  // set a byte
      if (!b.empty()) b[rng.below(b.size())] = static_cast<std::uint8_t>(rng.next());
      break;
    case 2: {  // insert a few bytes
      const std::size_t at = rng.below(b.size() + 1);
      const std::size_t n = 1 + rng.below(4);
      for (std::size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng.next()));
      break;
    }
    case 3: {  // erase a range
      if (b.empty()) break;
      const std::size_t at = rng.below(b.size());
      const std::size_t n = 1 + rng.below(std::min<std::size_t>(b.size() - at, 16));
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
      break;
    }
    case 4: {  // repeat a range in place
      if (b.empty()) break;
      const std::size_t at = rng.below(b.size());
      const std::size_t n = 1 + rng.below(std::min<std::size_t>(b.size() - at, 64));
      const Bytes part(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), part.begin(), part.end());
      break;
    }
    case 5: {  // splice in a range of another input
      const Bytes& other = pool[rng.below(pool.size())];
      if (other.empty()) break;
      const std::size_t from = rng.below(other.size());
      const std::size_t n = 1 + rng.below(std::min<std::size_t>(other.size() - from, 64));
      const std::size_t at = rng.below(b.size() + 1);
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), other.begin() + static_cast<std::ptrdiff_t>(from),
               other.begin() + static_cast<std::ptrdiff_t>(from + n));
      break;
    }
    case 6: {  // truncate
      if (!b.empty()) b.resize(rng.below(b.size()));
      break;
    }
    case 7: {  // swap a number for an edge value
      std::vector<std::size_t> starts;
      for (std::size_t i = 0; i < b.size(); ++i)
        if (is_digit(b[i]) && (i == 0 || !is_digit(b[i - 1]))) starts.push_back(i);
      const std::string_view edge = EDGE_NUMBERS[rng.below(std::size(EDGE_NUMBERS))];
      if (starts.empty()) {
        const std::size_t at = rng.below(b.size() + 1);
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), edge.begin(), edge.end());
        break;
      }
      const std::size_t at = starts[rng.below(starts.size())];
      std::size_t end = at;
      while (end < b.size() && (is_digit(b[end]) || b[end] == '.' || b[end] == 'e' || b[end] == '-')) ++end;
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(end));
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), edge.begin(), edge.end());
      break;
    }
    default: {  // insert a token of the dictionary
      const Bytes& token = dict[rng.below(dict.size())];
      const std::size_t at = rng.below(b.size() + 1);
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), token.begin(), token.end());
      break;
    }
  }
}

Bytes mutated(const std::vector<Bytes>& pool, const std::vector<Bytes>& dict, std::size_t max_len, Rng& rng) {
  Bytes b = pool[rng.below(pool.size())];
  const std::size_t rounds = 1 + rng.below(4);
  for (std::size_t i = 0; i < rounds; ++i) mutate_once(b, pool, dict, rng);
  if (b.size() > max_len) b.resize(max_len);
  return b;
}

// ---------------------------------------------------------------- files and flags

std::optional<Bytes> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A dictionary in libFuzzer's form: one token a line, `name="text"` or
// `"text"`, with \\, \" and \xNN escapes; '#' starts a comment line.
std::optional<std::vector<Bytes>> read_dict(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<Bytes> tokens;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (line.starts_with('#') || open == std::string::npos || close <= open) continue;
    Bytes token;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] != '\\' || i + 1 >= close) {
        token.push_back(static_cast<std::uint8_t>(line[i]));
      } else if (line[i + 1] == 'x' && i + 3 < close && hex_digit(line[i + 2]) >= 0 && hex_digit(line[i + 3]) >= 0) {
        token.push_back(static_cast<std::uint8_t>(hex_digit(line[i + 2]) * 16 + hex_digit(line[i + 3])));
        i += 3;
      } else {
        token.push_back(static_cast<std::uint8_t>(line[++i]));
      }
    }
    if (!token.empty()) tokens.push_back(std::move(token));
  }
  return tokens;
}

// The value of `-name=N`, when `arg` is that flag.
std::optional<std::uint64_t> number_flag(std::string_view arg, std::string_view name) {
  if (!arg.starts_with(name) || arg.size() == name.size()) return std::nullopt;
  arg.remove_prefix(name.size());
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
  if (ec != std::errc() || end != arg.data() + arg.size()) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t max_seconds = 0;
  std::optional<std::uint64_t> runs;
  std::uint64_t max_len = 4096;
  std::uint64_t timeout = 0;
  std::vector<Bytes> dict;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with('-')) {
      if (auto v = number_flag(arg, "-max_total_time=")) max_seconds = *v;
      if (auto v = number_flag(arg, "-runs=")) runs = *v;
      if (auto v = number_flag(arg, "-seed=")) run_seed = *v;
      if (auto v = number_flag(arg, "-max_len=")) max_len = *v;
      if (auto v = number_flag(arg, "-timeout=")) timeout = *v;
      if (arg.starts_with("-artifact_prefix=")) artifact_prefix = arg.substr(17);
      if (arg.starts_with("-dict=")) {
        std::optional<std::vector<Bytes>> tokens = read_dict(std::string(arg.substr(6)));
        if (!tokens) {
          std::fprintf(stderr, "fuzz corpus: cannot read the dictionary %s\n", argv[i] + 6);
          return 1;
        }
        dict.insert(dict.end(), tokens->begin(), tokens->end());
      }
      continue;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
      for (auto it = std::filesystem::recursive_directory_iterator(arg, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(it->path());
      }
      if (ec) {
        std::fprintf(stderr, "fuzz corpus: cannot list %s: %s\n", argv[i], ec.message().c_str());
        return 1;
      }
    } else {
      files.emplace_back(arg);
    }
  }
  std::sort(files.begin(), files.end());
  install_handlers();
  const unsigned alarm_seconds = static_cast<unsigned>(std::min<std::uint64_t>(timeout, 86400));

  std::vector<Bytes> pool{Bytes{}};
  run_input(pool.back(), false, 0, alarm_seconds);
  for (const auto& f : files) {
    std::optional<Bytes> bytes = read_file(f);
    if (!bytes) {
      std::fprintf(stderr, "fuzz corpus: cannot read %s\n", f.string().c_str());
      return 1;
    }
    pool.push_back(std::move(*bytes));
    run_input(pool.back(), false, 0, alarm_seconds);
  }
  std::printf("fuzz corpus: %zu inputs read\n", pool.size());
  if (max_seconds == 0 && !runs) return 0;

  const auto start = std::chrono::steady_clock::now();
  const auto until = start + std::chrono::seconds(max_seconds);
  Rng rng{run_seed};
  std::uint64_t done = 0;
  while (!runs || done < *runs) {
    if (max_seconds > 0 && std::chrono::steady_clock::now() >= until) break;
    const Bytes input = mutated(pool, dict, static_cast<std::size_t>(max_len), rng);
    run_input(input, true, done, alarm_seconds);
    ++done;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz corpus: %llu mutated inputs (seed %llu) in %.1f s\n", static_cast<unsigned long long>(done),
              static_cast<unsigned long long>(run_seed), seconds);
  return 0;
}
