#pragma once
// TLS for LocalServer: HTTPS and WSS with the certificate and key given to setTls(). It lives in
// its own library (vindral_backend_tls, which links OpenSSL) so that only the programs that serve
// TLS load it; the desktop application's server is plain HTTP on loopback.

namespace vindral {

// Lets every LocalServer of this program serve TLS; call it before a server starts. Without it, a
// server given a certificate refuses to start (LocalServer::startError() says why).
void enableServerTls();

} // namespace vindral
