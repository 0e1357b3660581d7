#include "wq_platform/tls.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "wq_base/log.h"

// The `ca-certificates` bundle, embedded by the assembler (ca_roots.s).
extern "C" const char wq_ca_roots[];
extern "C" const char wq_ca_roots_end[];

namespace wq::platform {
namespace {

constexpr std::string_view TLS_LOG = "wq_platform::tls";

struct TlsState {
  std::mutex mutex;
  std::vector<std::string> extra_roots;
  bool made = false;
  SSL_CTX* config = nullptr;
  std::string error;
};

// Never destroyed: a thread that outlives main may still use the configuration.
TlsState& tls_state() {
  static auto* state = new TlsState;
  return *state;
}

// The reason of the first error in the thread's queue (the queue is cleared).
std::string queued_reason(std::string_view otherwise) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return std::string(otherwise);
  if (const char* reason = ERR_reason_error_string(code)) return reason;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// Adds every certificate of a PEM text to the store; the number added, or why not.
Result<usize> add_pem_roots(X509_STORE* store, std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return fail(queued_reason("out of memory"));
  usize added = 0;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    const int ok = X509_STORE_add_cert(store, cert);
    X509_free(cert);
    if (ok != 1) {
      BIO_free(bio);
      return fail(queued_reason("a root certificate could not be added"));
    }
    ++added;
  }
  BIO_free(bio);
  // The end of the text shows as "no start line": that is no fault.
  const unsigned long last = ERR_peek_last_error();
  if (ERR_GET_REASON(last) == PEM_R_NO_START_LINE) ERR_clear_error();
  if (ERR_peek_error() != 0) return fail(queued_reason("a root certificate could not be read"));
  if (added == 0) return fail("no certificate in the roots");
  return added;
}

// Roots that the machine names the way OpenSSL does: the certificates of the
// file SSL_CERT_FILE, and the hashed folders of SSL_CERT_DIR (separated by ':').
void add_machine_roots(SSL_CTX* ctx) {
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file) {
    if (SSL_CTX_load_verify_file(ctx, file) != 1)
      log::warn(TLS_LOG, "the root certificates of SSL_CERT_FILE ({}) could not be read ({}): they are not trusted", file,
                queued_reason("no certificate"));
    else
      log::info(TLS_LOG, "trusting the root certificates of SSL_CERT_FILE ({}) too", file);
  }
  if (const char* dirs = std::getenv("SSL_CERT_DIR"); dirs && *dirs) {
    std::string_view rest = dirs;
    while (!rest.empty()) {
      const usize colon = rest.find(':');
      const std::string dir(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (dir.empty()) continue;
      std::error_code fs_error;
      if (!std::filesystem::is_directory(dir, fs_error)) {
        log::warn(TLS_LOG, "SSL_CERT_DIR names {}, which is no folder: its certificates are not trusted", dir);
        continue;
      }
      if (SSL_CTX_load_verify_dir(ctx, dir.c_str()) != 1)
        log::warn(TLS_LOG, "the root certificates in {} (SSL_CERT_DIR) could not be used ({}): they are not trusted",
                  dir, queued_reason("no certificate"));
      else
        log::info(TLS_LOG, "trusting the root certificates in {} (SSL_CERT_DIR) too", dir);
    }
  }
}

Result<SSL_CTX*> build_config(const std::vector<std::string>& extra_roots) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (ctx == nullptr) return fail(queued_reason("the TLS library could not start"));
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  auto added = add_pem_roots(store, std::string_view(wq_ca_roots, static_cast<usize>(wq_ca_roots_end - wq_ca_roots)));
  for (const std::string& pem : extra_roots) {
    if (!added) break;
    added = add_pem_roots(store, pem);
  }
  if (!added) {
    SSL_CTX_free(ctx);
    return fail(added.error().message());
  }
  add_machine_roots(ctx);
  return ctx;
}

bool is_ip_address(std::string_view host) {
  const std::string text(host);
  unsigned char bytes[16];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 || inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

}  // namespace

Result<ssl_ctx_st*> shared_tls_config() {
  TlsState& s = tls_state();
  std::lock_guard lock(s.mutex);
  if (!s.made) {
    s.made = true;
    auto config = build_config(s.extra_roots);
    if (config)
      s.config = *config;
    else
      s.error = "TLS: " + config.error().message();
  }
  if (s.config == nullptr) return fail(s.error);
  return s.config;
}

Result<void> add_trusted_root(std::string_view pem) {
  TlsState& s = tls_state();
  std::lock_guard lock(s.mutex);
  if (!s.made) {
    s.extra_roots.emplace_back(pem);
    return {};
  }
  if (s.config == nullptr) return fail(s.error);
  auto added = add_pem_roots(SSL_CTX_get_cert_store(s.config), pem);
  if (!added) return fail(added.error().message());
  return {};
}

bool tls_can_check(std::string_view host) {
  if (host.empty()) return false;
  if (is_ip_address(host)) return true;
  if (host.back() == '.') host.remove_suffix(1);
  if (host.empty() || host.size() > 253) return false;
  usize label = 0;
  for (char c : host) {
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok || ++label > 63) return false;
  }
  return label > 0;
}

Result<ssl_st*> new_tls_session(ssl_ctx_st* config, int fd, std::string_view host) {
  SSL* ssl = SSL_new(config);
  if (ssl == nullptr) return fail("TLS: " + queued_reason("the session could not be made"));
  const std::string name(host);
  bool ok = SSL_set_fd(ssl, fd) == 1;
  if (ok && is_ip_address(host)) {
    ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str()) == 1;
  } else if (ok) {
    ok = SSL_set_tlsext_host_name(ssl, name.c_str()) == 1 && SSL_set1_host(ssl, name.c_str()) == 1;
  }
  if (!ok) {
    SSL_free(ssl);
    return fail("TLS: " + queued_reason("the server name could not be set"));
  }
  SSL_set_connect_state(ssl);
  return ssl;
}

TlsFailure tls_failure(ssl_st* session, int ret) {
  const int saved_errno = errno;
  const int code = SSL_get_error(session, ret);
  TlsFailure out;
  switch (code) {
    case SSL_ERROR_WANT_READ: out.event = TlsEvent::WantRead; break;
    case SSL_ERROR_WANT_WRITE: out.event = TlsEvent::WantWrite; break;
    case SSL_ERROR_ZERO_RETURN: out.event = TlsEvent::Closed; break;
    case SSL_ERROR_SYSCALL:
      if (saved_errno == EAGAIN || saved_errno == EWOULDBLOCK) {
        out.event = TlsEvent::WantRead;
      } else if (saved_errno == 0 || ERR_peek_error() != 0) {
        out.event = TlsEvent::UnexpectedEof;
      } else {
        out.event = TlsEvent::System;
        out.error = saved_errno;
      }
      break;
    default: {
      const unsigned long first = ERR_peek_error();
      if (ERR_GET_REASON(first) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        out.event = TlsEvent::UnexpectedEof;
        break;
      }
      out.event = TlsEvent::Protocol;
      const long verify = SSL_get_verify_result(session);
      if (verify != X509_V_OK)
        out.text = fmt::format("the server's certificate was refused ({})", X509_verify_cert_error_string(verify));
      else
        out.text = queued_reason("the TLS exchange failed");
    }
  }
  ERR_clear_error();
  return out;
}

SigpipeBlock::SigpipeBlock() {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  was_blocked_ = sigismember(&old, SIGPIPE) == 1;
}

SigpipeBlock::~SigpipeBlock() {
  if (was_blocked_) return;
  sigset_t pipe, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
    const timespec now{0, 0};
    sigtimedwait(&pipe, nullptr, &now);
  }
  pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
}

}  // namespace wq::platform
