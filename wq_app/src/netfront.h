#pragma once
// The Multiplayer form and what the online runs take from the command line.
// Today the relay pass; the form itself comes with the online client.

#include <string>

#include "wq_app/cli/options.h"
#include "wq_base/error.h"

namespace wq::app {

// The relay pass: the text of --token, else the contents of the --token-file
// file without white space around them, else "". A file that cannot be read
// gives "could not read the pass from {path}: {reason}".
Result<std::string> read_token(const Options& options);

}  // namespace wq::app
