#include "wq_base/memory_purpose.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include "wq_base/log.h"

namespace wq {
namespace {

// The reserve: enough for the sentence, the log line and the unwinding.
constexpr std::size_t RESERVE_BYTES = std::size_t{8} << 20;
std::atomic<void*> g_reserve{nullptr};

// The purpose of the first allocation that failed, copied without allocating.
constexpr std::size_t PURPOSE_BYTES = 256;
char g_failed_purpose[PURPOSE_BYTES] = {};
std::atomic_flag g_failed = ATOMIC_FLAG_INIT;

std::vector<std::string>& purposes() {
  thread_local std::vector<std::string> stack;
  return stack;
}

void let_go_of_reserve() { std::free(g_reserve.exchange(nullptr)); }

void on_failed_allocation() {
  if (!g_failed.test_and_set()) {
    const std::vector<std::string>& stack = purposes();
    const char* what = stack.empty() ? "running" : stack.back().c_str();
    std::strncpy(g_failed_purpose, what, PURPOSE_BYTES - 1);
  }
  throw std::bad_alloc();
}

std::terminate_handler g_old_terminate = nullptr;

void on_terminate() {
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::bad_alloc&) {
      const std::string sentence = out_of_memory_sentence();
      log::error("wq_app::windowed", "the game stopped: {}", sentence);
      std::fflush(stdout);
      std::fprintf(stderr, "Error: %s\n", sentence.c_str());
      std::fflush(nullptr);
      std::_Exit(1);
    } catch (...) {
    }
  }
  if (g_old_terminate != nullptr) g_old_terminate();
  std::abort();
}

}  // namespace

MemoryPurpose::MemoryPurpose(std::string what) { purposes().push_back(std::move(what)); }

MemoryPurpose::~MemoryPurpose() {
  if (!purposes().empty()) purposes().pop_back();
}

void install_out_of_memory_watch() {
  if (g_reserve.load() == nullptr) {
    void* block = std::malloc(RESERVE_BYTES);
    // Touched, so that the reserve is memory the system has given.
    if (block != nullptr) std::memset(block, 0, RESERVE_BYTES);
    g_reserve.store(block);
  }
  std::set_new_handler(on_failed_allocation);
  std::terminate_handler old = std::set_terminate(on_terminate);
  if (old != on_terminate) g_old_terminate = old;
}

std::string out_of_memory_sentence() {
  let_go_of_reserve();
  const char* what = g_failed_purpose[0] != 0 ? g_failed_purpose : "running";
  return std::string("out of memory while ") + what;
}

}  // namespace wq
