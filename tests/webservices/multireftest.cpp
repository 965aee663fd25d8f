// RPC answers that share values by reference (SOAP encoding): every reference read as
// the value it points to, or the answer refused; never a record left empty.
#include "testclient.h"

#include "webservices/models/ws_cep.h"
#include "webservices/models/ws_mde.h"
#include "webservices/soap/soaperror.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korva::webservices;

namespace {

// Wraps a body in a SOAP envelope whose Body declares the SOAP encoding style, with the prefixes
// the answers below use for xsi:type, SOAP-ENC:Array and xsd values; under that style an accessor
// may carry href="#id" and point at an element elsewhere in the Body.
QByteArray envelope(const QByteArray &body)
{
    return R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" )"
           R"(xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" )"
           R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
           R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema">)"
           R"(<SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">)"
           + body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The answer of ConsultaCep with its result's accessors, and the independent values
// the server placed after (or before) it.
QByteArray cepAnswer(const QByteArray &result,
                     const QByteArray &after = {},
                     const QByteArray &before = {})
{
    // The before and after values end up as siblings of the response element inside Body, which is
    // where the shared values of the rows below are placed; with both empty the answer holds only
    // the response.
    return envelope(before + R"(<NS1:ConsultaCepResponse xmlns:NS1="urn:U_SDM-ISDMCep">)" + result
                    + "</NS1:ConsultaCepResponse>" + after);
}

// Each record read as "cep|bairro|nome_munic", or "nil".
std::vector<std::string> readCeps(const QByteArray &answer)
{
    // Reads a bare answer with no transport: readResponse parses it as the ConsultaCep answer and
    // fills found, and throws soap::SoapError when it refuses the answer, which the last test
    // relies on.
    const soap::SoapClient cep = registeredClient(WS_CEP::info::ISDMCep());
    WS_CEP::CepStructArray found;
    cep.readResponse(answer, QStringLiteral("ConsultaCep"), soap::result(found));
    std::vector<std::string> read;
    for (qsizetype i = 0; i < found.size(); ++i) {
        // An item read as xsi:nil stays a null pointer in the array, so it is printed as "nil"
        // rather than skipped.
        const WS_CEP::CepStruct *item = found[i];
        // Joining three fields with '|' lets one string comparison show whether the district
        // behind a reference was resolved, as in "01001000|Sé|São Paulo".
        read.push_back(item ? (item->cep() + u'|' + item->bairro() + u'|' + item->nome_munic())
                                       .toStdString()
                            : "nil");
    }
    return read;
}

// Two records; the first one's district is a value of its own.
const QByteArray SharedRecords
        = R"(<NS2:CepStruct id="c1" xsi:type="NS2:CepStruct" xmlns:NS2="urn:ActionWebService">)"
          R"(<cep>01001000</cep><bairro href="#d1"/><nome_munic>São Paulo</nome_munic></NS2:CepStruct>)"
          R"(<NS2:CepStruct id="c2" xsi:type="NS2:CepStruct" xmlns:NS2="urn:ActionWebService">)"
          R"(<cep>20010000</cep><bairro>Centro</bairro><nome_munic>Rio de Janeiro</nome_munic>)"
          R"(</NS2:CepStruct><xsd:string id="d1" xsi:type="xsd:string">Sé</xsd:string>)";

} // namespace

TEST(MultiRefs, ReferencesAreReadAsTheValuesTheyPointTo)
{
    struct Row
    {
        const char *name;
        QByteArray answer;
        std::vector<std::string> expected;
    };
    // The first and third items both point at c1, so that record must be read at both positions,
    // each time with the district taken from d1.
    const std::vector<std::string> saoPauloTwice = {"01001000|Sé|São Paulo",
                                                    "20010000|Centro|Rio de Janeiro",
                                                    "01001000|Sé|São Paulo"};
    const QByteArray threeItems = R"(<item href="#c1"/><item href="#c2"/><item href="#c1"/>)";
    // In the second row the array itself is a reference to a1 and declares anyType items while
    // each record still carries xsi:type NS2:CepStruct; in the third, r1 is itself a reference to
    // c1, and the chain is followed to its end.
    const Row rows[] = {
            {"array in place, records by reference after the answer",
             cepAnswer(R"(<return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[3]" )"
                       R"(xmlns:NS2="urn:ActionWebService">)"
                               + threeItems + "</return>",
                       SharedRecords),
             saoPauloTwice},
            {"the array by reference too, all values before the answer",
             cepAnswer(R"(<return href="#a1"/>)",
                       {},
                       SharedRecords
                               + R"(<SOAP-ENC:Array id="a1" SOAP-ENC:arrayType="xsd:anyType[3]">)"
                               + threeItems + "</SOAP-ENC:Array>"),
             saoPauloTwice},
            {"a reference to a reference, beside a nil item and one in place",
             cepAnswer(R"(<return><item href="#r1"/><item xsi:nil="true"/><item><cep>30110000</cep>)"
                       R"(<bairro>Centro</bairro><nome_munic>Belo Horizonte</nome_munic></item></return>)",
                       R"(<ref id="r1" href="#c1"/>)" + SharedRecords),
             {"01001000|Sé|São Paulo", "nil", "30110000|Centro|Belo Horizonte"}},
    };
    for (const Row &row : rows) {
        // Adds the row's name to any failure reported inside this iteration.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readCeps(row.answer), row.expected);
    }
}

TEST(MultiRefs, OutputParametersAndVariantsKeepTheTypeOfTheirValue)
{
    // The return and two of the three outputs are references to values placed after the response
    // element; only Params is written in place, as nil.
    const soap::SoapClient mde = registeredClient(WS_MDE::info::ISDM());
    const QByteArray answer = envelope(
            R"(<NS1:AS_GetRecordsResponse xmlns:NS1="urn:U_SDM-ISDM">)"
            R"(<return href="#p"/><Params xsi:nil="true"/><OwnerData href="#o"/><RecsOut href="#n"/>)"
            R"(</NS1:AS_GetRecordsResponse>)"
            R"(<xsd:string id="p" xsi:type="xsd:string">PACKET</xsd:string>)"
            R"(<xsd:int id="o" xsi:type="xsd:int">5</xsd:int><xsd:int id="n">42</xsd:int>)");
    QVariant packet, params, owner;
    qint32 recsOut = 0;
    // The slots follow the order of the output accessors after return: Params, OwnerData, RecsOut.
    const soap::ResultSlot outputs[] = {soap::result(params),
                                        soap::result(owner),
                                        soap::result(recsOut)};
    mde.readResponse(answer, QStringLiteral("AS_GetRecords"), soap::result(packet), outputs);
    EXPECT_EQ(packet, QVariant(QStringLiteral("PACKET")));
    // OwnerData's accessor has no type of its own; the xsd:int comes from the element it points
    // at, and the variant holds it as qint64, as the direct answer in the round-trip test also
    // expects.
    EXPECT_EQ(owner, QVariant::fromValue(qint64(5))) << "the value's xsi:type holds";
    // The value behind RecsOut has no xsi:type, so it is read by the type of its qint32 slot.
    EXPECT_EQ(recsOut, 42);
}

TEST(MultiRefs, AnswersWhoseReferencesCannotBeFollowedAreRefused)
{
    struct Row
    {
        const char *name;
        QByteArray answer;
        const char *message;
    };
    // Each record doubles the one below it: resolved, 40 levels would be 2^40 copies.
    QByteArray bomb = R"(<x id="l40"><cep>1</cep></x>)";
    // Levels 39 down to 0 are appended after l40, each pointing twice at the next level up, so
    // level 39 refers twice to l40 and l0 is the root that the item references.
    for (int level = 39; level >= 0; --level) {
        bomb += QStringLiteral(R"(<x id="l%1"><a href="#l%2"/><b href="#l%2"/></x>)")
                        .arg(level)
                        .arg(level + 1)
                        .toUtf8();
    }
    // Most rows reuse this result, whose only item points at c1, and vary only the values placed
    // after the answer.
    const QByteArray firstItem = R"(<return><item href="#c1"/></return>)";
    // Both cycle rows name c1 as the reference that leads back to itself; references that do not
    // start with '#', whether a network location or an attachment, are refused as outside the
    // message.
    const Row rows[] = {
            {"a record that holds itself",
             cepAnswer(firstItem, R"(<c id="c1"><cep href="#c1"/></c>)"),
             "reference \"#c1\" leads back to itself"},
            {"two records that hold each other",
             cepAnswer(firstItem,
                       R"(<c id="c1"><bairro href="#c2"/></c><c id="c2"><cep href="#c1"/></c>)"),
             "reference \"#c1\" leads back to itself"},
            {"a value inside the element it stands for",
             cepAnswer(R"(<return id="r"><item href="#r"/></return>)"),
             "reference \"#r\" leads back to itself"},
            {"an id no element carries",
             cepAnswer(firstItem, R"(<c id="c9"><cep>1</cep></c>)"),
             "refers to the id \"c1\", which no element carries"},
            {"an id carried twice",
             cepAnswer(firstItem, R"(<c id="c1"><cep>1</cep></c><c id="c1"><cep>2</cep></c>)"),
             "carries the id \"c1\" twice"},
            {"a reference to another document",
             cepAnswer(R"(<return><item href="http://127.0.0.1:1/cep.xml#c1"/></return>)"),
             "refers to \"http://127.0.0.1:1/cep.xml#c1\", outside the message"},
            {"a reference to an attachment",
             cepAnswer(R"(<return><item href="cid:part1@example"/></return>)"),
             "refers to \"cid:part1@example\", outside the message"},
            {"references that multiply",
             cepAnswer(R"(<return><item href="#l0"/></return>)", bomb),
             "grows beyond 16777216 bytes once its references are resolved"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            // readCeps runs while the failure message is being built, before gtest records the
            // failure, so a throw skips ADD_FAILURE and only an answer that was read is reported,
            // together with what it read.
            ADD_FAILURE() << "read as " << testing::PrintToString(readCeps(row.answer));
        } catch (const soap::SoapError &e) {
            // Each row is matched by a fragment of the message, and the full message is printed
            // when the fragment is missing.
            EXPECT_TRUE(e.message().contains(QLatin1String(row.message)))
                    << e.message().toStdString();
        }
    }
}
