#pragma once

#include "mockpsp.h"

#include "pix/pixtypes.h"
#include "pix/tboletotitulo.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace hostile {

inline const std::string kSandboxApi = "/sandboxapi/pix_recebimentos_ext_v2/v2";
inline const std::string kProductionApi = "/pix_recebimentos/v2";
inline const QString kTemporaryToken = QStringLiteral("temporary-token-hostile-3391");
inline const QString kPixKey = QStringLiteral("fulano@example.com");

using Routes = std::function<void(httplib::SSLServer &, MockPsp &)>;
using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

// A route handler that always gives this answer.
Handler answer(int status,
               const std::string &body,
               const std::string &contentType = "application/json");

// The message of the error the call must raise.
template<class Error>
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &error) {
        return error.message();
    }
    ADD_FAILURE() << "no error";
    return {};
}

// A boleto title with a Pix QR code at the Itaú PSP, its other settings at the
// records' defaults (TimeOut 0 among them).
korva::pix::TBoletoTitulo pixTitle();

// The Itaú client at log level 4 against a PSP that misbehaves as a bank's
// security review would make it. Whatever happens, the log written through the
// settings holds no secret and stays small.
class HostilePspTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString logFile() const { return m_dir.filePath(QStringLiteral("pix.log")); }
    QString logText() const;
    static void usePsp(const QString &origin);
    MockPsp &startPsp(const Routes &routes, MockPspOptions options = {});
    // Stops the PSPs (their handlers have ended when this returns), keeping the
    // tokens they issued for the log check.
    void retirePsps();
    // A host and an Itaú PSP with the test's credentials, on the settings in force.
    void makeClient(korva::pix::TPixCDAmbienteLoc ambiente = korva::pix::TPixCDAmbienteLoc::ambTeste);

    std::unique_ptr<korva::pix::TPixCDLoc> host;
    std::unique_ptr<korva::pix::TPixCDPSPItau> psp;

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<MockPsp>> m_psps;
    QStringList m_issuedSecrets;
};

} // namespace hostile
