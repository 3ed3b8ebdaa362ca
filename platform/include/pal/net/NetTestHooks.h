#pragma once
// Test hooks of the network layer (never used by the client).
#include <string>

#include "pal/base/Result.h"

namespace pal::test {

// Trusts exactly the CA certificates of this PEM file for every TLS connection, in place of the
// "tls.ca_bundle" setting; an empty path goes back to the setting.
void SetTrustedCaBundle(const std::string& pemPath);

// The next `count` calls fail with r.
void FailNextHttpSessionConstruct(pal::result r, int count = 1);
void FailNextHttpSubmit(pal::result r, int count = 1);
// HttpResponse::ReadBodyN returns null with r.
void FailNextHttpBodyRead(pal::result r = pal::E_IO, int count = 1);
// SecureSocket::Receive returns r without reading (E_WOULD_BLOCK to simulate an empty socket).
void FailNextSocketReceive(pal::result r = pal::E_WOULD_BLOCK, int count = 1);

}  // namespace pal::test
