#include "wq_app/netfront.h"

#include <fmt/format.h>

#include "wq_app/cli/values.h"
#include "wq_base/files.h"

namespace wq::app {
namespace {

// A pass is a short text: a bigger file is not read.
constexpr u64 TOKEN_FILE_LIMIT = 64 * 1024;

}  // namespace

Result<std::string> read_token(const Options& options) {
  if (options.token) return *options.token;
  if (!options.token_file) return std::string();
  auto bytes = read_regular_file(*options.token_file, TOKEN_FILE_LIMIT);
  if (!bytes)
    return fail(fmt::format("could not read the pass from {}: {}", options.token_file->string(), bytes.error().message()));
  return std::string(cli::trim(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

}  // namespace wq::app
