#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
} // namespace httplib

class TestPki;
class MockPsp;

struct MockPspOptions
{
    // The server's certificate chain and key; empty: the authority's one for 127.0.0.1.
    QString certificate;
    QString key;
    // Routes registered before the PSP's own, so that they win on the same path.
    std::function<void(httplib::SSLServer &, MockPsp &)> routesFirst;
};

// A small PSP on 127.0.0.1 over TLS for the tests: token service, certificate
// services, payload locations, charges and a few routes that redirect or
// compress. It records what it received, checks the bearer token on the API and
// the client certificate on every production path except the certificate
// request, and stops itself after a minute at the latest.
class MockPsp
{
public:
    struct Request
    {
        std::string method;
        std::string path;
        std::string query;
        std::string body;
        std::multimap<std::string, std::string> headers;
        bool clientCertificate = false;

        static Request of(const httplib::Request &request);
        std::string header(const std::string &name) const;
        bool hasHeader(const std::string &name) const;
    };

    explicit MockPsp(const TestPki &pki, const MockPspOptions &options = MockPspOptions());
    ~MockPsp();

    int port() const { return m_port; }
    QString origin() const;
    std::vector<Request> requests() const;
    std::vector<Request> requestsContaining(const std::string &pathPart) const;
    int tokensIssued() const;
    std::string lastToken() const;
    // Every access and refresh token handed out, revoked or not.
    QStringList issuedSecrets() const;

    static std::string clientId() { return "client-id-42"; }
    static std::string clientSecret() { return "s3cr3t-client-value-998877"; }

    void setTokenLifetime(int seconds) { m_tokenLifetime = seconds; }
    void revokeTokens();                                   // the next API call gets a 401
    void setCopyAndPaste(bool on) { m_copyAndPaste = on; } // pixCopiaECola in charges
    void addPayment(const std::string &txid,
                    const std::string &endToEndId,
                    const std::string &valor,
                    const std::string &horario);
    // kind is "cob" or "cobv"
    QJsonObject charge(const std::string &kind, const std::string &txid) const;
    void setChargeStatus(const std::string &kind,
                         const std::string &txid,
                         const std::string &status);

private:
    void routes();
    bool authorised(const httplib::Request &request, httplib::Response &response);
    void record(const httplib::Request &request);
    QJsonObject newLocation(const QString &tipoCob);
    void charges(const std::string &kind);

    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    std::thread m_watchdog;
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::vector<std::string> m_validTokens;
    QStringList m_issuedSecrets;
    int m_tokensIssued = 0;
    std::atomic<int> m_tokenLifetime{3600};
    std::atomic<bool> m_copyAndPaste{true};
    long long m_nextLocation = 100;
    std::map<long long, QJsonObject> m_locations;
    std::map<std::string, QJsonObject> m_charges; // by path: "/cob/<txid>" or "/cobv/<txid>"
};
