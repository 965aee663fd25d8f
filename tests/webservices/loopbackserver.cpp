/*
 * Runs an httplib server on a background thread for the lifetime of the object. The POST handler
 * records the body, SOAPAction and Content-Type of each request under a mutex, then answers with
 * the fixed status and body. The getters read those records under the same mutex, so each getter
 * sees the last request that completed.
 */
#include "loopbackserver.h"

#include <chrono>

LoopbackServer::LoopbackServer(int status, std::string answer)
{
    m_server.Post("/soap",
                  [this, status, answer](const httplib::Request &request,
                                         httplib::Response &response) {
                      std::lock_guard lock(m_mutex);
                      m_body = QByteArray::fromStdString(request.body);
                      m_action = QString::fromStdString(request.get_header_value("SOAPAction"));
                      m_contentType = QString::fromStdString(
                              request.get_header_value("Content-Type"));
                      response.status = status;
                      response.set_content(answer, "text/xml; charset=utf-8");
                  });
    // Binds to a port the system picks before listening, so url() is known as soon as the
    // constructor returns.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // Waits until the listener runs, so that a request sent right after construction is not
    // refused.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer()
{
    // stop ends listen_after_bind, which lets the join below return.
    m_server.stop();
    m_thread.join();
}

QString LoopbackServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/soap").arg(m_port);
}

QByteArray LoopbackServer::body() const
{
    std::lock_guard lock(m_mutex);
    return m_body;
}

QString LoopbackServer::action() const
{
    std::lock_guard lock(m_mutex);
    return m_action;
}

QString LoopbackServer::contentType() const
{
    std::lock_guard lock(m_mutex);
    return m_contentType;
}
