#pragma once
// A broken invariant stops the program: `panic` reports the cause and ends the process.

#include <functional>
#if !defined(__clang__)
#include <source_location>
#endif
#include <string>
#include <string_view>

namespace wq {

// Where a panic was raised (std::source_location is not available with every
// compiler the project builds with).
struct SourceLocation {
  const char* file;
  unsigned line;
  unsigned column;
#if defined(__clang__)
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) {
    return {file, line, column};
  }
#else
  static constexpr SourceLocation current(
      std::source_location here = std::source_location::current()) {
    return {here.file_name(), here.line(), here.column()};
  }
#endif
};

// Runs after the report on standard error and the log line, before the process
// ends; the start-up code installs the error box and the update watch rule here.
// Takes the panic description ("panicked at FILE:LINE:COL:\nmessage").
using PanicHook = std::function<void(const std::string& description)>;
void set_panic_hook(PanicHook hook);

// Prints "thread 'NAME' panicked at FILE:LINE:COL:" and the cause to standard
// error, logs "the game stopped: " with the description, runs the hook and ends
// the process with exit code 101.
[[noreturn]] void panic(std::string_view cause, SourceLocation where = SourceLocation::current());

// Everything `panic` does except ending the process: for a worker thread that
// caught a failure it cannot recover from and stops on its own, leaving its
// owner to see the failure when it joins the thread.
void report_panic(std::string_view cause, SourceLocation where = SourceLocation::current());

// The description of a panic at `where` with `cause`.
std::string panic_description(std::string_view cause, const SourceLocation& where);

}  // namespace wq

// Checks an invariant in every build.
#define WQ_ASSERT(cond, ...)                                          \
  do {                                                               \
    if (!(cond)) ::wq::panic("assertion failed: " #cond __VA_OPT__(": ") __VA_ARGS__); \
  } while (0)
