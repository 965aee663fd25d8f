#include "mockpsp.h"

#include "testpki.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <openssl/ssl.h>
#include <zlib.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QUuid>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace {

// Matches both the production and the sandbox API prefix in one non-capturing group, so in route
// patterns built on it matches[1] is the route's own capture.
const std::string kApi = R"((?:/pix_recebimentos/v2|/sandboxapi/pix_recebimentos_ext_v2/v2))";

// rfind(prefix, 0) == 0 is a starts-with test, so only paths beginning with one of the three
// production prefixes count; /sandboxapi/... and /api/jwt never do.
bool isProductionPath(const std::string &path)
{
    return path.rfind("/pix_recebimentos/v2", 0) == 0 || path.rfind("/as/token.oauth2", 0) == 0
           || path.rfind("/seguranca/", 0) == 0;
}

void sendJson(httplib::Response &response, int status, const QJsonObject &json)
{
    response.status = status;
    response.set_content(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

// Builds a problem body whose type, title, status and detail all derive from the one title, e.g.
// status 404 with title NaoEncontrado.
void sendProblem(httplib::Response &response, int status, const QString &title)
{
    sendJson(response,
             status,
             {{"type", "https://pix.bcb.gov.br/api/v2/error/" + title},
              {"title", title},
              {"status", status},
              {"detail", "mock: " + title}});
}

// A missing or malformed body gives a null document, whose object() is empty, so handlers then see
// no fields.
QJsonObject bodyJson(const httplib::Request &request)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
}

// windowBits picks the framing: 15 gives a zlib stream and 15 + 16 a gzip one. The buffer is sized
// by deflateBound plus slack so one Z_FINISH call completes, then it is trimmed to total_out.
std::string compress(const std::string &text, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

// Header names compare case-insensitively, as in HTTP. The first match in multimap order wins, and
// an absent header reads as an empty string, the same as an empty one.
std::string MockPsp::Request::header(const std::string &name) const
{
    for (const auto &[key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

bool MockPsp::Request::hasHeader(const std::string &name) const
{
    for (const auto &entry : headers) {
        if (strcasecmp(entry.first.c_str(), name.c_str()) == 0)
            return true;
    }
    return false;
}

MockPsp::MockPsp(const TestPki &pki, const MockPspOptions &options)
{
    // A client that hangs up mid-answer must not end the test process.
    signal(SIGPIPE, SIG_IGN);
    const std::string ca = pki.caCertificate().toStdString();
    // An empty certificate or key in the options falls back to the authority's server pair. The
    // paths are captured by value in the context callback below.
    const std::string cert = (options.certificate.isEmpty() ? pki.serverCertificate()
                                                            : options.certificate)
                                     .toStdString();
    const std::string key = (options.key.isEmpty() ? pki.serverKey() : options.key).toStdString();
    m_server = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
        // Returning false leaves the server invalid, and the is_valid check below turns that into
        // an exception.
        if (SSL_CTX_use_certificate_chain_file(&ctx, cert.c_str()) != 1
            || SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) != 1
            || SSL_CTX_load_verify_locations(&ctx, ca.c_str(), nullptr) != 1) {
            return false;
        }
        // Sends the test authority as the list of issuers whose client certificates are accepted.
        SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(ca.c_str()));
        // A client certificate is optional at the handshake but must come from the
        // test authority; the production paths then insist on it.
        SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER, nullptr);
        return true;
    });
    if (!m_server->is_valid())
        throw std::runtime_error("mock PSP: TLS setup failed");
    // routesFirst gets both the server and this mock, so its handlers can use the mock's state and
    // accessors.
    if (options.routesFirst)
        options.routesFirst(*m_server, *this);
    routes();
    // The port is bound before the serving thread starts, so m_port is set before origin() or the
    // /elsewhere route need it.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("mock PSP: no port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The watchdog is the only caller of stop(). It runs that once the destructor sets m_stopping,
    // or after 60 s, and polls every 50 ms, which bounds how long the destructor waits.
    m_watchdog = std::thread([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stopping && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_server->stop();
    });
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The flag must be set first: the serving thread only returns after the watchdog calls stop(), so
// the joins come in this order.
MockPsp::~MockPsp()
{
    m_stopping = true;
    m_watchdog.join();
    m_thread.join();
}

QString MockPsp::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

std::vector<MockPsp::Request> MockPsp::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

// Filters a snapshot taken by requests(), so the lock is not held during the search; results keep
// arrival order.
std::vector<MockPsp::Request> MockPsp::requestsContaining(const std::string &pathPart) const
{
    std::vector<Request> result;
    for (const Request &request : requests()) {
        if (request.path.find(pathPart) != std::string::npos)
            result.push_back(request);
    }
    return result;
}

int MockPsp::tokensIssued() const
{
    std::lock_guard lock(m_mutex);
    return m_tokensIssued;
}

std::string MockPsp::lastToken() const
{
    std::lock_guard lock(m_mutex);
    // Tokens are appended in issue order, so back() is the newest still-valid one. After
    // revokeTokens() this returns an empty string.
    return m_validTokens.empty() ? std::string() : m_validTokens.back();
}

QStringList MockPsp::issuedSecrets() const
{
    std::lock_guard lock(m_mutex);
    return m_issuedSecrets;
}

// With the list empty, authorised() refuses every bearer token until the token route issues a new
// one. tokensIssued and issuedSecrets keep their history.
void MockPsp::revokeTokens()
{
    std::lock_guard lock(m_mutex);
    m_validTokens.clear();
}

QJsonObject MockPsp::charge(const std::string &kind, const std::string &txid) const
{
    std::lock_guard lock(m_mutex);
    // The key is "/<kind>/<txid>", e.g. kind "cob" and txid "TX1" give "/cob/TX1". An unknown
    // charge returns an empty object.
    const auto found = m_charges.find("/" + kind + "/" + txid);
    return found == m_charges.end() ? QJsonObject() : found->second;
}

void MockPsp::setChargeStatus(const std::string &kind,
                              const std::string &txid,
                              const std::string &status)
{
    std::lock_guard lock(m_mutex);
    // operator[] creates a missing entry, so a status set for an unknown txid makes a charge that
    // holds only "status".
    m_charges["/" + kind + "/" + txid]["status"] = QString::fromStdString(status);
}

void MockPsp::addPayment(const std::string &txid,
                         const std::string &endToEndId,
                         const std::string &valor,
                         const std::string &horario)
{
    std::lock_guard lock(m_mutex);
    // Payments always go to a "cob" charge, created if absent. The pix array is copied out,
    // appended to and written back, because toArray() returns a copy.
    QJsonObject &charge = m_charges["/cob/" + txid];
    QJsonArray pix = charge["pix"].toArray();
    pix.append(QJsonObject{{"endToEndId", QString::fromStdString(endToEndId)},
                           {"txid", QString::fromStdString(txid)},
                           {"valor", QString::fromStdString(valor)},
                           {"horario", QString::fromStdString(horario)}});
    charge["pix"] = pix;
}

// query is rebuilt from the parsed params as "name=value&" pairs with a trailing '&', so
// status_code=201 becomes "status_code=201&". clientCertificate is true only over TLS with a peer
// certificate.
MockPsp::Request MockPsp::Request::of(const httplib::Request &request)
{
    Request copy;
    copy.method = request.method;
    copy.path = request.path;
    for (const auto &[name, value] : request.params)
        copy.query += name + "=" + value + "&";
    copy.body = request.body;
    for (const auto &[name, value] : request.headers)
        copy.headers.emplace(name, value);
    copy.clientCertificate = request.ssl && SSL_get0_peer_certificate(request.ssl) != nullptr;
    return copy;
}

void MockPsp::record(const httplib::Request &request)
{
    Request copy = Request::of(request);
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(copy));
}

// Accepts only "Bearer <token>" where the token exactly equals one in m_validTokens. Anything
// else, including no header or a revoked token, writes a 401 body and returns false, and the
// caller then returns at once.
bool MockPsp::authorised(const httplib::Request &request, httplib::Response &response)
{
    const std::string authorization = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    std::lock_guard lock(m_mutex);
    if (authorization.rfind(prefix, 0) == 0) {
        const std::string token = authorization.substr(prefix.size());
        for (const std::string &valid : m_validTokens) {
            if (valid == token)
                return true;
        }
    }
    response.status = 401;
    response.set_content(R"({"type":"unauthorized","title":"Unauthorized","status":401})",
                         "application/problem+json");
    return false;
}

// Ids count up from 101, since m_nextLocation starts at 100 and is incremented first. Each call
// gets a fresh UUID in its URL, and the entry is stored so GET /loc/<id> can find it.
QJsonObject MockPsp::newLocation(const QString &tipoCob)
{
    std::lock_guard lock(m_mutex);
    const long long id = ++m_nextLocation;
    const QJsonObject location{{"id", id},
                               {"location",
                                "pix.example.com/qr/v2/"
                                        + QUuid::createUuid().toString(QUuid::Id128)},
                               {"tipoCob", tipoCob},
                               {"criacao", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    m_locations[id] = location;
    return location;
}

// Registers PUT, GET and PATCH on <api>/<kind>/<txid>, where \w+ admits letters, digits and
// underscore. matches[1] is the txid because kApi's group does not capture.
void MockPsp::charges(const std::string &kind)
{
    const std::string pattern = kApi + "/" + kind + R"(/(\w+))";
    m_server->Put(pattern,
                  [this, kind](const httplib::Request &request, httplib::Response &response) {
                      if (!authorised(request, response))
                          return;
                      const std::string txid = request.matches[1];
                      // The request body becomes the charge, overridden with txid, revision 0,
                      // status ATIVA and a new location. newLocation locks on its own, so it is
                      // called before the locked block below.
                      QJsonObject charge = bodyJson(request);
                      const QJsonObject location = newLocation(QString::fromStdString(kind));
                      charge["txid"] = QString::fromStdString(txid);
                      charge["revisao"] = 0;
                      charge["status"] = "ATIVA";
                      charge["loc"] = location;
                      charge["location"] = location["location"];
                      // When on, the payload carries two leading and two trailing spaces around
                      // the fixed text.
                      if (m_copyAndPaste)
                          charge["pixCopiaECola"] = "  COPIA-E-COLA-" + QString::fromStdString(txid)
                                                    + "  ";
                      {
                          std::lock_guard lock(m_mutex);
                          m_charges["/" + kind + "/" + txid] = charge;
                          // Stores the txid in the location record, so a later GET /loc/<id> shows
                          // which charge uses it.
                          m_locations[location["id"].toInteger()]["txid"] = QString::fromStdString(
                                  txid);
                      }
                      sendJson(response, 201, charge);
                  });
    m_server->Get(pattern,
                  [this, kind](const httplib::Request &request, httplib::Response &response) {
                      if (!authorised(request, response))
                          return;
                      const QJsonObject found = charge(kind, std::string(request.matches[1]));
                      if (found.isEmpty())
                          return sendProblem(response, 404, "NaoEncontrado");
                      sendJson(response, 200, found);
                  });
    m_server->Patch(pattern,
                    [this, kind](const httplib::Request &request, httplib::Response &response) {
                        if (!authorised(request, response))
                            return;
                        const std::string key = "/" + kind + "/" + std::string(request.matches[1]);
                        // The lock stays held through the reply because found points into
                        // m_charges.
                        std::lock_guard lock(m_mutex);
                        auto found = m_charges.find(key);
                        if (found == m_charges.end())
                            return sendProblem(response, 404, "NaoEncontrado");
                        const QJsonObject revision = bodyJson(request);
                        for (auto it = revision.begin(); it != revision.end(); ++it)
                            found->second[it.key()] = it.value();
                        // The body's top-level keys are merged first, so a revisao sent in the
                        // body is taken and then incremented. Otherwise each PATCH adds one, e.g.
                        // 0 becomes 1.
                        found->second["revisao"] = found->second["revisao"].toInt() + 1;
                        sendJson(response, 200, found->second);
                    });
}

void MockPsp::routes()
{
    // Recorded once the body has been read, whatever the answer.
    m_server->set_post_routing_handler(
            [this](const httplib::Request &request, httplib::Response &) { record(request); });
    // Returning Handled ends routing with the 403. Only the certificate request path is exempt
    // among production paths without a client certificate.
    m_server->set_pre_routing_handler([this](const httplib::Request &request,
                                             httplib::Response &response) {
        const bool certificate = request.ssl && SSL_get0_peer_certificate(request.ssl) != nullptr;
        if (isProductionPath(request.path) && !certificate
            && request.path.find("/certificado/solicitacao") == std::string::npos) {
            sendProblem(response, 403, "CertificadoAusente");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // One handler serves both the production and the sandbox token path. The form must hold
    // grant_type=client_credentials and the fixed id and secret, compared after decoding; any
    // mismatch gives 401.
    m_server->Post(R"(/as/token\.oauth2|/api/jwt)",
                   [this](const httplib::Request &request, httplib::Response &response) {
                       const QUrlQuery form(QString::fromStdString(request.body));
                       if (form.queryItemValue("grant_type") != "client_credentials"
                           || form.queryItemValue("client_id", QUrl::FullyDecoded).toStdString()
                                      != clientId()
                           || form.queryItemValue("client_secret", QUrl::FullyDecoded).toStdString()
                                      != clientSecret()) {
                           return sendProblem(response, 401, "CredenciaisInvalidas");
                       }
                       std::string token;
                       const QString refreshToken = "refresh"
                                                    + QUuid::createUuid().toString(QUuid::Id128);
                       {
                           std::lock_guard lock(m_mutex);
                           ++m_tokensIssued;
                           // Tokens take the form "tok<count>x" plus a 32-hex-digit UUID, e.g. the
                           // first begins "tok1x". Both the access and the refresh token go to
                           // m_issuedSecrets for the no-secret checks.
                           token = "tok" + std::to_string(m_tokensIssued) + "x"
                                   + QUuid::createUuid().toString(QUuid::Id128).toStdString();
                           m_validTokens.push_back(token);
                           m_issuedSecrets << QString::fromStdString(token) << refreshToken;
                       }
                       sendJson(response,
                                200,
                                {{"access_token", QString::fromStdString(token)},
                                 {"token_type", "Bearer"},
                                 {"expires_in", m_tokenLifetime.load()},
                                 {"refresh_token", refreshToken}});
                   });

    m_server->Post(R"((?:/sandboxapi)?/seguranca/v1/certificado/(solicitacao|renovacao))",
                   [this](const httplib::Request &request, httplib::Response &response) {
                       // Renewal needs a token this mock issued. The request service only needs
                       // some Bearer header, so a temporary token the mock never issued passes.
                       if (request.matches[1] == "renovacao" && !authorised(request, response))
                           return;
                       if (request.get_header_value("Authorization").rfind("Bearer ", 0) != 0)
                           return sendProblem(response, 401, "TokenAusente");
                       // Returns a fixed PEM-framed body, enough for callers that check the BEGIN
                       // line.
                       response.set_content(
                               "-----BEGIN CERTIFICATE-----\nTUlJQ2VydGlmaWNhZG8=\n-----END "
                               "CERTIFICATE-----\n",
                               "text/plain");
                   });

    // Only "cob" and "cobv" are accepted as tipoCob; anything else, a missing one included, gets
    // 400.
    m_server->Post(kApi + "/loc",
                   [this](const httplib::Request &request, httplib::Response &response) {
                       if (!authorised(request, response))
                           return;
                       const QString tipoCob = bodyJson(request)["tipoCob"].toString();
                       if (tipoCob != "cob" && tipoCob != "cobv")
                           return sendProblem(response, 400, "RequisicaoInvalida");
                       sendJson(response, 201, newLocation(tipoCob));
                   });
    m_server->Get(kApi + R"(/loc/(\d+))",
                  [this](const httplib::Request &request, httplib::Response &response) {
                      if (!authorised(request, response))
                          return;
                      std::lock_guard lock(m_mutex);
                      // \d+ in the pattern means stoll only sees digits. The lock covers the use
                      // of found.
                      const auto found = m_locations.find(std::stoll(request.matches[1]));
                      if (found == m_locations.end())
                          return sendProblem(response, 404, "NaoEncontrado");
                      sendJson(response, 200, found->second);
                  });
    // Both kinds share the handlers from charges(), each under its own path and key prefix.
    charges("cob");
    charges("cobv");

    // Each hop answers 302 with a relative Location of the next number plus a "; x=y" suffix, e.g.
    // /redirect/0 points at "1; x=y". The chain never ends on its own; only the client's follow
    // limit stops it.
    m_server->Get(kApi + R"(/redirect/(\d+))",
                  [](const httplib::Request &request, httplib::Response &response) {
                      response.status = 302;
                      response.set_header("Location",
                                          std::to_string(std::stoi(request.matches[1]) + 1)
                                                  + "; x=y");
                  });
    // The 303 target "landing" is relative, so it resolves beside /see-other, to <api>/landing.
    m_server->Post(kApi + "/see-other", [](const httplib::Request &, httplib::Response &response) {
        response.status = 303;
        response.set_header("Location", "landing");
    });
    m_server->Get(kApi + "/elsewhere", [this](const httplib::Request &, httplib::Response &response) {
        response.status = 302;
        response.set_header("Location",
                            "https://localhost:" + std::to_string(m_port)
                                    + "/sandboxapi/pix_recebimentos_ext_v2/v2/landing");
    });
    // Echoes the method, so a test can tell how a redirect was followed.
    m_server->Get(kApi + "/landing",
                  [](const httplib::Request &request, httplib::Response &response) {
                      sendJson(response, 200, {{"method", QString::fromStdString(request.method)}});
                  });
    // The JSON with 2000 'z' characters is compressed here and sent as raw bytes with
    // Content-Encoding set. gzip uses window bits 31 and deflate uses 15, the zlib framing.
    m_server->Get(kApi + R"(/(gzip|deflate))",
                  [](const httplib::Request &request, httplib::Response &response) {
                      const std::string text = R"({"mensagem":"conteúdo comprimido","repetido":")"
                                               + std::string(2000, 'z') + "\"}";
                      const bool gzip = request.matches[1] == "gzip";
                      response.set_header("Content-Encoding", gzip ? "gzip" : "deflate");
                      response.set_content(compress(text, gzip ? 15 + 16 : 15),
                                           "application/octet-stream");
                  });
}
