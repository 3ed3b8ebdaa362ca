#pragma once
// The TLS settings every connection of the layer uses: peer verification on, trusting the CAs of
// the "tls.ca_bundle" setting (a PEM file) or, when it is empty, the system's.
#include <QSslConfiguration>

namespace pal::net::detail {

QSslConfiguration MakeTlsConfiguration();

}  // namespace pal::net::detail
