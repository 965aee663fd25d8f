// The memory a Pix call takes for an answer it must refuse (200 MB in chunks, a
// gzip body inflating to 400 MB) beside the largest answer it accepts and beside
// a process that makes no call at all, each measured as the peak resident size
// of a child process doing just that.

#include "gzipofzeros.h"

#include "pix/httpclient.h"
#include "pix/pixexception.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"
#include "pix/tpixendpointloc.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QDateTime>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

using namespace korva::pix;

namespace {

const std::string kApi = "/sandboxapi/pix_recebimentos_ext_v2/v2/loc/";
constexpr size_t kRefusedSize = 200u * 1000 * 1000;
constexpr size_t kBombSize = 400u * 1000 * 1000;

// A plain loopback PSP whose location ids choose the answer.
class Server
{
public:
    Server()
    {
        signal(SIGPIPE, SIG_IGN);
        m_server.Get(kApi + "1", [](const httplib::Request &, httplib::Response &response) {
            // The largest JSON document the client accepts, nearly at the cap.
            std::string json = R"({"id":1,"location":"pix.example.com/qr/1","filler":")";
            json.append(static_cast<size_t>(kMaxAnswerBytes) - json.size() - 1024, 'x');
            response.set_content(json + "\"}", "application/octet-stream");
        });
        m_server.Get(kApi + "2", [](const httplib::Request &, httplib::Response &response) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [](size_t offset, httplib::DataSink &sink) {
                                                      if (offset >= kRefusedSize) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      const std::string chunk(1 << 16, 'x');
                                                      return sink.write(chunk.data(), chunk.size());
                                                  });
        });
        m_server.Get(kApi + "3", [this](const httplib::Request &, httplib::Response &response) {
            response.set_header("Content-Encoding", "gzip");
            response.set_content(m_bomb, "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~Server()
    {
        m_server.stop();
        m_thread.join();
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    const std::string m_bomb = gzipOfZeros(kBombSize);
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

Server &server()
{
    static Server instance;
    return instance;
}

// Peak resident size, in MiB, of a child that sets up a client and, unless the
// id is empty, reads that location.
double peakMiB(const QString &locationId)
{
    const pid_t child = fork();
    if (child == 0) {
        TPixCDLoc host;
        TPixCDPSPItau psp;
        host.setPSP(&psp);
        psp.OnAntesAutenticar = [](QString &token, QDateTime &validade) {
            token = QStringLiteral("bench");
            validade = QDateTime::currentDateTime().addSecs(3600);
        };
        try {
            if (!locationId.isEmpty())
                psp.epLoc().ConsultarLocation(locationId);
        } catch (const EPixException &) {
            // refused, as it must be
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss / 1024.0;
}

void measure(benchmark::State &state, const char *locationId)
{
    qputenv("KORVA_PIX_ITAU_API_SANDBOX", server().origin().toUtf8());
    qputenv("KORVA_PIX_ALLOW_PLAIN_HTTP_LOOPBACK", "1");
    double peak = 0;
    double baseline = 0;
    for (auto _ : state) {
        baseline = peakMiB(QString());
        peak = peakMiB(QString::fromLatin1(locationId));
    }
    state.counters["peak_MiB"] = peak;
    state.counters["no_call_MiB"] = baseline;
    state.counters["over_no_call_MiB"] = peak - baseline;
}

void BM_AcceptedAnswerNearTheCap(benchmark::State &state)
{
    measure(state, "1");
}
void BM_Refused200MBAnswer(benchmark::State &state)
{
    measure(state, "2");
}
void BM_RefusedGzipBombOf400MB(benchmark::State &state)
{
    measure(state, "3");
}

} // namespace

BENCHMARK(BM_AcceptedAnswerNearTheCap)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Refused200MBAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RefusedGzipBombOf400MB)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
