#pragma once
// Certificates for a test relay over TLS, made in the test process: a root
// authority and a server certificate it signs for "localhost", 127.0.0.1 and ::1,
// valid from an hour ago for a day. Keys are P-256.

#include <string>

#include "wq_base/error.h"

namespace wq::test_relay {

struct Certificates {
  std::string ca_pem;     // the root authority's certificate: what the client trusts
  std::string cert_pem;   // the server's certificate
  std::string key_pem;    // the server's private key
};

Result<Certificates> make_test_certificates();

}  // namespace wq::test_relay
