#pragma once
// The process's one TLS client configuration, shared by the relay link, the
// small fetch client of the version file and the polls, and the updater's
// download client.
//
// It is built once, on the first call from any thread: a TLS 1.2 (or later)
// client that checks the server's certificate chain against the root
// authorities of the `ca-certificates` bundle built into the program, those the
// machine names the way OpenSSL does (the file SSL_CERT_FILE and the folders of
// SSL_CERT_DIR, when set: a server with a private authority's certificate) and
// those a test added with `add_trusted_root`. A file or folder there that cannot
// be used is logged and left out. A failure to build it is remembered: every
// later call gives the same "TLS: {}" again.
//
// The name the certificate must carry is set per connection by
// `new_tls_session`: a server name goes into the hello (SNI) and is checked
// against the certificate's names; an address is checked against its addresses.

#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"

struct ssl_ctx_st;
struct ssl_st;

namespace wq::platform {

// The configuration (it lives as long as the process), or "TLS: {}" with the
// TLS library's description of why it could not be built.
Result<ssl_ctx_st*> shared_tls_config();

// Adds a root authority (PEM, one or more certificates) to those the
// configuration trusts: for tests that run a server of their own. Roots added
// before the first use go into the configuration as it is built, later ones
// into the live configuration.
Result<void> add_trusted_root(std::string_view pem);

// Whether TLS can check a server by this host: an IP address, or a server name
// of letters, digits, "-" and "_" in dot-separated labels of 1 to 63
// characters, at most 253 in all, an ending dot allowed.
bool tls_can_check(std::string_view host);

// A client session over the connected socket `fd` of `config` that will check
// the server's certificate against `host` (which `tls_can_check` accepts). The
// handshake is made by the first read or write. "TLS: {}" when the session
// cannot be made.
Result<ssl_st*> new_tls_session(ssl_ctx_st* config, int fd, std::string_view host);

// What a read, write or handshake of a session that returned `ret` (not above
// 0) met, taken right after the call (it reads errno and the thread's error
// queue, and clears the queue):
enum class TlsEvent : u8 {
  WantRead,       // the socket has nothing to read yet (non-blocking, or its read limit passed)
  WantWrite,      // the socket takes nothing yet
  Closed,         // the server closed the session properly
  UnexpectedEof,  // the server went away without closing the session
  System,         // the socket failed: `error` is its errno
  Protocol,       // the TLS library refused what came (a certificate, a record): `text` says why
};
struct TlsFailure {
  TlsEvent event = TlsEvent::Protocol;
  int error = 0;
  std::string text;
};
TlsFailure tls_failure(ssl_st* session, int ret);

// Holds SIGPIPE back on the calling thread while it lives, so that a TLS write
// to a socket the server closed fails with EPIPE instead of ending the
// process; a SIGPIPE raised meanwhile is taken off before the mask is put back.
class SigpipeBlock {
 public:
  SigpipeBlock();
  ~SigpipeBlock();
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  bool was_blocked_ = false;
};

}  // namespace wq::platform
