// Answers read without losing a value: date-times as written, enumerators the model does
// not know, nil where a type has no null.
#include "recordxml.h"
#include "testclient.h"

#include "webservices/models/wscargas.h"
#include "webservices/models/wsmdfe.h"
#include "webservices/soap/soaperror.h"
#include "webservices/soap/txsdatetime.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <time.h>

using namespace korva::webservices;

namespace {

// Collects the warnings logged while it lives.
class LoggedWarnings
{
public:
    // Installs collect as Qt's message handler and keeps the one it replaces so that the
    // destructor can put it back. The free handler reaches this instance only through the static
    // s_current, so two instances must never overlap.
    LoggedWarnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(collect);
    }
    ~LoggedWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    const QStringList &messages() const { return m_messages; }

private:
    // Only warnings are stored. Every other message type is dropped and is not passed on to the
    // previous handler while this object lives.
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            s_current->m_messages << message;
    }
    static inline LoggedWarnings *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_messages;
};

// Local time set to Brasília's zone while it lives, so that any trip of a zone-less value
// through local time would meet the daylight-saving gaps of the years before 2019.
class SaoPauloLocalTime
{
public:
    // Remembers whether TZ was set at all, not only its value, so the destructor can tell an empty
    // TZ from an unset one and restore exactly that.
    SaoPauloLocalTime()
        : m_previous(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "America/Sao_Paulo");
        // tzset makes the C library reread TZ. Without it, local-time conversions in this process
        // could keep using the old zone.
        tzset();
    }
    ~SaoPauloLocalTime()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        // Rereads the restored TZ so that later tests meet their own zone again.
        tzset();
    }

private:
    QByteArray m_previous;
    bool m_had;
};

} // namespace

// Each row parses a lexical date-time, checks that it writes back unchanged, and checks that its
// parts come out as given.
TEST(TXSDateTime, KeepsWhatWasWritten)
{
    const SaoPauloLocalTime saoPaulo;
    struct Row
    {
        const char *text;
        QDate date;
        QTime time;
        const char *fraction;
        bool zone;
        int offset;
    };
    // Offsets are in seconds: "-03:00" is -3 * 3600 = -10800 and "+05:30" is 5 * 3600 + 1800 =
    // 19800. A seven-digit fraction keeps all its digits in fraction(), while time() holds only
    // the milliseconds, 123. Rows without a zone expect hasZone false and offset 0.
    const Row rows[] = {
            // 00:00 to 00:59 of 4 November 2018 never happened on Brasília's clocks.
            {"2018-11-04T00:30:00", {2018, 11, 4}, {0, 30}, "", false, 0},
            {"2024-01-15T10:00:00Z", {2024, 1, 15}, {10, 0}, "", true, 0},
            {"2024-01-15T10:00:00-03:00", {2024, 1, 15}, {10, 0}, "", true, -3 * 3600},
            {"2024-01-15T10:00:00.1234567", {2024, 1, 15}, {10, 0, 0, 123}, "1234567", false, 0},
            {"2024-02-29T23:59:59.5+05:30",
             {2024, 2, 29},
             {23, 59, 59, 500},
             "5",
             true,
             5 * 3600 + 1800},
            {"0001-01-01T00:00:00", {1, 1, 1}, {0, 0}, "", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const soap::TXSDateTime value = soap::TXSDateTime::fromXml(QString::fromLatin1(row.text));
        // The round trip comes first: the written text must equal the text read, fraction digits
        // included, and a trailing Z stays Z.
        EXPECT_EQ(value.toXml(), QLatin1String(row.text));
        EXPECT_EQ(value.date(), row.date);
        EXPECT_EQ(value.time(), row.time);
        EXPECT_EQ(value.fraction(), QLatin1String(row.fraction));
        EXPECT_EQ(value.hasZone(), row.zone);
        EXPECT_EQ(value.offsetFromUtc(), row.offset);
    }
}

// Each text must make fromXml throw a SoapError whose message quotes the text. The list covers a
// missing time, a space separator, 29 February of a non-leap year, month 13, hour 24, minute 60,
// offset +15:00, a dot with no digits, and day-first order.
TEST(TXSDateTime, RefusesWhatIsNoDateTime)
{
    for (const char *text : {"",
                             "2024-01-15",
                             "2024-01-15 10:00:00",
                             "2023-02-29T10:00:00",
                             "2024-13-01T00:00:00",
                             "2024-01-15T24:00:00",
                             "2024-01-15T10:60:00",
                             "2024-01-15T10:00:00+15:00",
                             "2024-01-15T10:00:00.",
                             "15/01/2024 10:00:00"}) {
        SCOPED_TRACE(text);
        try {
            soap::TXSDateTime::fromXml(QString::fromLatin1(text));
            // This line is reached only when fromXml returned instead of throwing.
            ADD_FAILURE() << "accepted";
        } catch (const soap::SoapError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(text)))
                    << e.message().toStdString();
        }
    }
}

// A TXSDateTime built from a QDateTime writes that value's zone. UTC writes Z, fixed offsets and
// named zones write their offset at that instant, and local time writes no zone. The local row
// uses a time without milliseconds and so expects no fraction.
TEST(TXSDateTime, TakesTheZoneOfAQDateTime)
{
    const SaoPauloLocalTime saoPaulo;
    const QDate day(2024, 1, 15);
    const QTime time(10, 0, 0, 250);
    struct Row
    {
        QDateTime value;
        const char *xml;
    };
    const Row rows[] = {
            {QDateTime(day, time, Qt::UTC), "2024-01-15T10:00:00.250Z"},
            {QDateTime(day, time, QTimeZone(-3 * 3600)), "2024-01-15T10:00:00.250-03:00"},
            {QDateTime(day, time, QTimeZone("Asia/Kolkata")), "2024-01-15T10:00:00.250+05:30"},
            {QDateTime(day, QTime(10, 0), Qt::LocalTime), "2024-01-15T10:00:00"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(soap::TXSDateTime(row.value).toXml(), QLatin1String(row.xml));
}

// A whole SOAP answer is read by a registered client. The date that falls in the São Paulo gap
// keeps its seven fraction digits, the enumerator the model lacks leaves StatusMDFe unset, and the
// other fields still read.
TEST(Answers, ReadUnderDaylightSavingGapAndUnknownEnumerators)
{
    const SaoPauloLocalTime saoPaulo;
    const soap::SoapClient mdfe = registeredClient(WSMDFe::info::IMDFe());
    const QByteArray answer
            = R"(<s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Body>)"
              R"(<BuscarMDFePorProtocoloResponse xmlns="http://tempuri.org/">)"
              R"(<BuscarMDFePorProtocoloResult xmlns:a="http://schemas.datacontract.org/2004/07/SGT.WebService">)"
              R"(<a:Objeto xmlns:b="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe">)"
              R"(<b:DataAutorizacao>2018-11-04T00:30:00.1234567</b:DataAutorizacao><b:Numero>981</b:Numero>)"
              R"(<b:StatusMDFe>EmProcessamento</b:StatusMDFe><b:UFOrigem>SP</b:UFOrigem></a:Objeto>)"
              R"(<a:Status>true</a:Status></BuscarMDFePorProtocoloResult></BuscarMDFePorProtocoloResponse>)"
              R"(</s:Body></s:Envelope>)";

    // Started just before the read so that only the read's own warnings are counted.
    const LoggedWarnings warnings;
    const auto read
            = mdfe.readRecordResponse<WSMDFe::RetornoOfMDFeUBGeyIFJ2>(answer,
                                                                      "BuscarMDFePorProtocolo");

    ASSERT_TRUE(read && read->Objeto());
    const WSMDFe::MDFe2 &document = *read->Objeto();
    ASSERT_TRUE(document.DataAutorizacao());
    EXPECT_EQ(document.DataAutorizacao()->toXml(), "2018-11-04T00:30:00.1234567");
    EXPECT_EQ(document.Numero(), 981);
    EXPECT_EQ(document.UFOrigem(), "SP");
    EXPECT_FALSE(document.StatusMDFe_Specified()) << "an unknown enumerator leaves the field unset";
    EXPECT_TRUE(read->Status());
    // There is exactly one warning, for the unknown enumerator, so the date in the gap must not
    // log anything.
    ASSERT_EQ(warnings.messages().size(), 1);
    EXPECT_TRUE(warnings.messages()[0].contains(
            "\"EmProcessamento\" is not a value of the enumeration StatusMDFe"))
            << warnings.messages()[0].toStdString();
}

// The record is read straight from XML, without a SOAP envelope.
TEST(Answers, UnknownEnumeratorsInArraysAreLeftOutAndNilScalarsStayUnset)
{
    const LoggedWarnings warnings;
    const auto carga = recordFromXml<WSCargas::CargaIntegracao2>(
            R"(<root xmlns:i="http://www.w3.org/2001/XMLSchema-instance">)"
            R"(<DiasRestricaoEntrega><DiaSemana>Segunda</DiaSemana><DiaSemana>Feriado</DiaSemana>)"
            R"(<DiaSemana>Sexta</DiaSemana></DiasRestricaoEntrega>)"
            R"(<ExecaoCab i:nil="true"/><FormaAverbacaoCTE i:nil="true"/><NumeroCarga i:nil="true"/>)"
            R"(<TipoPedido>Coleta</TipoPedido></root>)");

    // Feriado matches no DiaSemana enumerator. The array keeps Segunda and Sexta in their order
    // and drops only the middle item, instead of failing or storing a default.
    EXPECT_EQ(carga->DiasRestricaoEntrega(),
              QList<int>({int(WSCargas::DiaSemana::Segunda), int(WSCargas::DiaSemana::Sexta)}));
    // The dropped array item is the only warning; the nil elements raise none.
    EXPECT_EQ(warnings.messages().size(), 1);
    EXPECT_FALSE(carga->ExecaoCab_Specified()) << "nil is no false";
    EXPECT_FALSE(carga->FormaAverbacaoCTE_Specified()) << "nil is no first enumerator";
    // NumeroCarga can hold a null, so nil marks it as specified with a null value. The boolean and
    // enum fields above have no null and stay unset instead.
    EXPECT_TRUE(carga->NumeroCarga_Specified());
    EXPECT_TRUE(carga->NumeroCarga().isNull());
    EXPECT_EQ(carga->TipoPedido(), WSCargas::TipoPedido::Coleta);
}
