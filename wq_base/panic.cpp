#include "wq_base/panic.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "wq_base/log.h"

namespace wq {
namespace {

std::mutex g_hook_mutex;
PanicHook g_hook;

std::string thread_name() {
  char name[32] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0 || name[0] == 0) return "<unnamed>";
  return name;
}

}  // namespace

void set_panic_hook(PanicHook hook) {
  std::lock_guard lock(g_hook_mutex);
  g_hook = std::move(hook);
}

std::string panic_description(std::string_view cause, const SourceLocation& where) {
  std::string d = fmt::format("panicked at {}:{}:{}", where.file, where.line, where.column);
  if (!cause.empty()) d += fmt::format(":\n{}", cause);
  return d;
}

void report_panic(std::string_view cause, SourceLocation where) {
  std::string description = panic_description(cause, where);
  std::string report = fmt::format("\nthread '{}' {}\n", thread_name(), description);
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  log::error("wq_app::windowed", "the game stopped: {}", description);
  PanicHook hook;
  {
    std::lock_guard lock(g_hook_mutex);
    hook = g_hook;
  }
  if (hook) hook(description);
}

void panic(std::string_view cause, SourceLocation where) {
  report_panic(cause, where);
  std::_Exit(101);
}

}  // namespace wq
