#include "tools/relay/test_certs.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace wq::test_relay {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

std::string openssl_error(std::string_view step) {
  unsigned long code = ERR_get_error();
  char text[256] = "unknown error";
  if (code) ERR_error_string_n(code, text, sizeof text);
  return std::string(step) + ": " + text;
}

Result<Key> new_key() {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!key) return fail(openssl_error("making a key"));
  return key;
}

// Adds one extension written in the configuration syntax ("critical,CA:TRUE").
bool add_ext(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

Result<Cert> new_cert(EVP_PKEY* key, const char* common_name, const char* alt_names, X509* issuer, EVP_PKEY* issuer_key,
                      long serial) {
  Cert cert(X509_new());
  if (!cert) return fail(openssl_error("making a certificate"));
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velmora tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  bool ok = true;
  if (!issuer) {
    ok = add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE") &&
         add_ext(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         add_ext(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    ok = add_ext(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
         add_ext(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
         add_ext(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
         add_ext(cert.get(), signer, NID_subject_alt_name, alt_names) &&
         add_ext(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
  }
  if (!ok) return fail(openssl_error("adding a certificate extension"));
  if (X509_sign(cert.get(), issuer_key ? issuer_key : key, EVP_sha256()) == 0)
    return fail(openssl_error("signing a certificate"));
  return cert;
}

template <class Write>
Result<std::string> pem(Write write) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  if (!bio || !write(bio.get())) return fail(openssl_error("writing PEM"));
  char* data = nullptr;
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

}  // namespace

Result<Certificates> make_test_certificates() {
  return make_test_certificates("localhost", "DNS:localhost,IP:127.0.0.1,IP:::1");
}

Result<Certificates> make_test_certificates(const char* common_name, const char* alt_names) {
  Key ca_key = WQ_TRY(new_key());
  Cert ca = WQ_TRY(new_cert(ca_key.get(), "Velmora test root", nullptr, nullptr, nullptr, 1));
  Key leaf_key = WQ_TRY(new_key());
  Cert leaf = WQ_TRY(new_cert(leaf_key.get(), common_name, alt_names, ca.get(), ca_key.get(), 2));
  Certificates out;
  out.ca_pem = WQ_TRY(pem([&](BIO* b) { return PEM_write_bio_X509(b, ca.get()) == 1; }));
  out.cert_pem = WQ_TRY(pem([&](BIO* b) { return PEM_write_bio_X509(b, leaf.get()) == 1; }));
  out.key_pem = WQ_TRY(pem([&](BIO* b) {
    return PEM_write_bio_PrivateKey(b, leaf_key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  }));
  return out;
}

}  // namespace wq::test_relay
