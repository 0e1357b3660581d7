#pragma once
// Certificates for a test server over TLS, made in the test process: a root
// authority and a server certificate it signs (by default for "localhost",
// 127.0.0.1 and ::1), valid from an hour ago for a day. Keys are P-256.

#include <string>

#include "wq_base/error.h"

namespace wq::test_relay {

struct Certificates {
  std::string ca_pem;     // the root authority's certificate: what the client trusts
  std::string cert_pem;   // the server's certificate
  std::string key_pem;    // the server's private key
};

Result<Certificates> make_test_certificates();
// A server certificate for other names: `alt_names` in the configuration
// syntax ("DNS:example.invalid,IP:10.0.0.1").
Result<Certificates> make_test_certificates(const char* common_name, const char* alt_names);

}  // namespace wq::test_relay
