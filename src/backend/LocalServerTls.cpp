/*
 * Turns accepted sockets into HTTPS sessions for the local server. enableServerTls registers
 * makeTls as the factory; the factory loads the certificate and key into one context and returns a
 * function that wraps each socket in a TLS stream and starts an HTTP session on it. The
 * StreamOpening specialization gives that stream its server-side handshake.
 */
#include "backend/LocalServerTls.h"
#include "backend/LocalServerIo.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <memory>

namespace vindral {

namespace localserver {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// A TLS connection opens with the handshake, within the time its session gives a request's head.
template<>
struct StreamOpening<TlsStream>
{
    template<class Done>
    static void run(TlsStream &stream, Done &&done)
    {
        stream.async_handshake(asio::ssl::stream_base::server, std::forward<Done>(done));
    }
};

namespace {

LocalServer::Core::StartTls makeTls(const HttpTls &tls)
{
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    // Excluding every version up to 1.1 leaves TLS 1.2 and newer.
    context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2
                         | asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1
                         | asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
    context->use_certificate_chain_file(QFile::encodeName(tls.certificateFile).toStdString());
    context->use_private_key_file(QFile::encodeName(tls.privateKeyFile).toStdString(), asio::ssl::context::pem);
    // The captured shared pointer keeps the context alive after makeTls returns, so connections
    // reuse it without reading the files again.
    return [context](LocalServer::Core &core, tcp::socket socket, quint64 id, Peer peer) {
        startHttpSession(core, TlsStream(std::move(socket), *context), id, std::move(peer));
    };
}

} // namespace

} // namespace localserver

void enableServerTls()
{
    localserver::setServerTlsFactory(&localserver::makeTls);
}

} // namespace vindral
