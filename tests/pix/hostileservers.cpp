#include "hostileservers.h"

#include <httplib.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

PlainHttpRecorder::PlainHttpRecorder()
    : m_server(std::make_unique<httplib::Server>())
{
    // The post-routing handler runs whatever the answer, 404 included, so every request is logged.
    // The copy is built before taking the lock, which keeps the locked section to the push.
    m_server->set_post_routing_handler([this](const httplib::Request &request, httplib::Response &) {
        MockPsp::Request copy = MockPsp::Request::of(request);
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(copy));
    });
    m_server->Post(R"(.*/api/jwt)", [](const httplib::Request &, httplib::Response &response) {
        const QJsonObject answer{{"access_token", token()}, {"expires_in", 3600}};
        response.set_content(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString(),
                             "application/json");
    });
    // bind_to_any_port returns the port it chose, so origin() can name it; a value of zero or less
    // means binding failed.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("plain recorder: no port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits until the serving thread is really listening, so a test may connect as soon as the
    // constructor returns.
    while (!m_server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

PlainHttpRecorder::~PlainHttpRecorder()
{
    m_server->stop();
    m_thread.join();
}

QString PlainHttpRecorder::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

std::vector<MockPsp::Request> PlainHttpRecorder::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

StalledListener::StalledListener()
{
    // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
    // back.
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
        || listen(m_socket, 16) != 0
        || getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        throw std::runtime_error("stalled listener: no port");
    }
    m_port = ntohs(address.sin_port);
}

StalledListener::~StalledListener()
{
    close(m_socket);
}

QString StalledListener::origin() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}
