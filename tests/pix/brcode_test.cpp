/*
 * Checks the BR Code payloads built by TPixCDLoc and the brcode helpers: the CRC-16, static
 * payloads carrying a Pix key, dynamic payloads pointing at a location, folding of free text, the
 * validation messages, and refusal of values that do not fit. The fixture's host holds a merchant
 * whose name, city and CEP need trimming, folding and cutting. Results are read back with
 * pixtest::parseTlv, which maps two-digit field ids to values; templates 26 and 62 are parsed a
 * second time for their subfields.
 */
#include "pixtestsupport.h"

#include "pix/brcode.h"
#include "pix/pixexception.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"

#include <gtest/gtest.h>

using namespace korva::pix;

namespace {

TEST(BrCodeCrc, matchesTheStandardCheckValue)
{
    // CRC-16/CCITT-FALSE of "123456789" is 0x29B1.
    EXPECT_EQ(brcode::crc16("123456789"), 0x29B1);
    // The test helper must give the same value as the library, so the hasValidCrc checks below
    // rest on a second computation of the same CRC.
    EXPECT_EQ(pixtest::crcOf("123456789"), 0x29B1);
}

// One row per static payload: the key, amount, txid and info passed in, and the amount and txid
// expected back.
struct StaticCase
{
    const char *key;
    double amount;
    const char *expectedAmount; // nullptr: no amount field
    const char *txid;
    const char *expectedTxid;
    const char *info;
};

class BrCodeTest : public ::testing::Test
{
protected:
    // The expected results are the name trimmed, folded and cut to 25 characters ("Padaria Sao
    // Joao da Esqui"), the city cut to 15 ("Sao Jose dos Ca"), and the CEP reduced to its 8
    // digits.
    void SetUp() override
    {
        host.Recebedor.setNome(QStringLiteral("  Padaria São João da Esquina Ltda  "));
        host.Recebedor.setCidade(QStringLiteral("São José dos Campos"));
        host.Recebedor.setCEP(QStringLiteral("12.245-000"));
    }
    TPixCDLoc host;
};

TEST_F(BrCodeTest, staticPayloadsCarryKeyAmountTxidAndAValidCrc)
{
    // An empty txid becomes "***", amount 0 omits field 54, and 1234.5678 is rounded to "1234.57".
    // The keys cover e-mail, CPF, CNPJ, phone and UUID forms.
    const StaticCase cases[] = {
            {"fulano.de.tal@example.com", 0, nullptr, "", "***", ""},
            {"52998224725", 10.5, "10.50", "PEDIDO123", "PEDIDO123", ""},
            {"11222333000181",
             1234.5678,
             "1234.57",
             "A1B2C3D4E5F6G7H8I9J0K1L2M",
             "A1B2C3D4E5F6G7H8I9J0K1L2M",
             "Pedido 42"},
            {"+5561999998888", 0.01, "0.01", "x", "x", ""},
            {"123e4567-e89b-42d3-a456-426614174000", 99999.99, "99999.99", "", "***", "Obrigado"},
    };
    for (const StaticCase &c : cases) {
        SCOPED_TRACE(c.key);
        const QString payload = host.GerarQRCodeEstatico(QString::fromUtf8(c.key),
                                                         c.amount,
                                                         QString::fromUtf8(c.info),
                                                         QString::fromUtf8(c.txid));
        EXPECT_TRUE(pixtest::hasValidCrc(payload)) << payload.toStdString();
        bool ok = false;
        const auto fields = pixtest::parseTlv(payload, &ok);
        ASSERT_TRUE(ok) << payload.toStdString();
        EXPECT_TRUE(payload.startsWith(QLatin1String("000201")));
        // Field 01 is "11" for a static payload; the dynamic test below expects "12" through its
        // 010212 prefix.
        EXPECT_EQ(fields.value("01"), "11");
        const auto account = pixtest::parseTlv(fields.value("26"));
        EXPECT_EQ(account.value("00"), "br.gov.bcb.pix");
        EXPECT_EQ(account.value("01"), QString::fromUtf8(c.key));
        // The info text lands in subfield 02 of template 26, next to the key in 01.
        EXPECT_EQ(account.value("02"), QString::fromUtf8(c.info));
        EXPECT_EQ(fields.value("52"), "0000");
        EXPECT_EQ(fields.value("53"), "986");
        EXPECT_EQ(fields.contains("54"), c.expectedAmount != nullptr);
        if (c.expectedAmount) {
            EXPECT_EQ(fields.value("54"), QString::fromUtf8(c.expectedAmount));
        }
        EXPECT_EQ(fields.value("58"), "BR");
        EXPECT_EQ(fields.value("59"), "Padaria Sao Joao da Esqui");
        EXPECT_EQ(fields.value("60"), "Sao Jose dos Ca");
        EXPECT_EQ(fields.value("61"), "12245000");
        EXPECT_EQ(pixtest::parseTlv(fields.value("62")).value("05"),
                  QString::fromUtf8(c.expectedTxid));
        // The CRC field 63 must be the last field of the payload.
        EXPECT_EQ(fields.lastKey(), "63");
    }
}

TEST_F(BrCodeTest, dynamicPayloadPointsAtTheLocationWithoutScheme)
{
    const QString payload = host.GerarQRCodeDinamico(
            QStringLiteral("https://pix.example.com/qr/v2/2353c790eefb11eaadc10242ac120002"),
            QStringLiteral("TX123"),
            37.0);
    EXPECT_TRUE(pixtest::hasValidCrc(payload));
    const auto fields = pixtest::parseTlv(payload);
    // The scheme is stripped from the location before it goes into 26/25, and a dynamic payload
    // carries no key in 01.
    EXPECT_TRUE(payload.startsWith(QLatin1String("000201010212")));
    const auto account = pixtest::parseTlv(fields.value("26"));
    EXPECT_EQ(account.value("00"), "br.gov.bcb.pix");
    EXPECT_EQ(account.value("25"), "pix.example.com/qr/v2/2353c790eefb11eaadc10242ac120002");
    EXPECT_FALSE(account.contains("01"));
    EXPECT_EQ(fields.value("54"), "37.00");
    EXPECT_EQ(pixtest::parseTlv(fields.value("62")).value("05"), "TX123");

    const auto withoutAmount = pixtest::parseTlv(
            host.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/1")));
    // Without an amount or txid, field 54 is omitted and the txid defaults to "***", as in static
    // payloads.
    EXPECT_FALSE(withoutAmount.contains("54"));
    EXPECT_EQ(pixtest::parseTlv(withoutAmount.value("62")).value("05"), "***");
}

TEST_F(BrCodeTest, freeTextIsFoldedSoThatStrictReadersCountOneByteACharacter)
{
    struct Case
    {
        const char *name;
        const char *city;
        const char *info;
        const char *expectedName;
        const char *expectedCity;
        const char *expectedInfo;
    };
    // Each row pairs raw text with its ASCII folding: ß becomes ss, Æ becomes AE, ø and ó become
    // o, and Ł becomes L. In the last row the folded name "Weisswurst Grossmarkt Koln GmbH" is cut
    // to 25 characters and the city to 15. The tab becomes a space, the cup is dropped and leaves
    // two spaces, and curly quotes become straight ones.
    const Case cases[] = {
            {"Padaria São João Ltda",
             "São Paulo",
             "Pão de queijo e café",
             "Padaria Sao Joao Ltda",
             "Sao Paulo",
             "Pao de queijo e cafe"},
            {"Großhandel Straße GmbH",
             "Gießen",
             "Maß für Maß",
             "Grosshandel Strasse GmbH",
             "Giessen",
             "Mass fur Mass"},
            {"Øresund Ærø Fisk", "Tromsø", "Smørrebrød", "Oresund AEro Fisk", "Tromso", "Smorrebrod"},
            {"Łódź Żurawia Spółka",
             "Wrocław",
             "Zażółć gęślą jaźń",
             "Lodz Zurawia Spolka",
             "Wroclaw",
             "Zazolc gesla jazn"},
            // Folding first, cutting after: ß and ö grow or keep the length before the cut.
            {"Weißwurst Großmarkt Köln GmbH",
             "Garmisch-Partenkirchen",
             "Tab\tand ☕ “aspas”",
             "Weisswurst Grossmarkt Kol",
             "Garmisch-Parten",
             "Tab and  \"aspas\""},
    };
    const QString key = QStringLiteral("fulano@example.com");
    const QString location = QStringLiteral(
            "pix.example.com/qr/v2/9d36b84fc70b478fb95c12729b90ca25");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPixCDLoc pix;
        pix.Recebedor.setNome(QString::fromUtf8(c.name));
        pix.Recebedor.setCidade(QString::fromUtf8(c.city));
        const QString info = QString::fromUtf8(c.info);
        const QString staticPayload = pix.GerarQRCodeEstatico(key,
                                                              12.5,
                                                              info,
                                                              QStringLiteral("TX1"));
        const QString dynamicPayload = pix.GerarQRCodeDinamico(location, QStringLiteral("TX1"));
        // The builder folds raw text itself, whoever calls it.
        const brcode::Merchant raw{QString::fromUtf8(c.name), QString::fromUtf8(c.city), {}};
        // buildStatic takes the amount as an integer. Matching the 12.5 above needs 125000, which
        // is the amount scaled by 10000.
        EXPECT_EQ(brcode::buildStatic(raw, key, 125000, info, QStringLiteral("TX1")), staticPayload);

        // Static and dynamic payloads must fold the name and city the same way.
        for (const QString &payload : {staticPayload, dynamicPayload}) {
            bool ok = false;
            const auto fields = pixtest::parseTlv(payload, &ok);
            ASSERT_TRUE(ok) << payload.toStdString();
            EXPECT_TRUE(pixtest::hasValidCrc(payload)) << payload.toStdString();
            EXPECT_EQ(fields.value("59"), QString::fromUtf8(c.expectedName));
            EXPECT_EQ(fields.value("60"), QString::fromUtf8(c.expectedCity));
            EXPECT_EQ(fields.lastKey(), "63");
        }
        const auto account = pixtest::parseTlv(pixtest::parseTlv(staticPayload).value("26"));
        // The info text is folded too, but only static payloads carry it.
        EXPECT_EQ(account.value("02"), QString::fromUtf8(c.expectedInfo));
    }
}

// Every missing piece is reported in one message, one line each. The dynamic check has no key line
// because it takes no key.
TEST_F(BrCodeTest, checksListEveryMissingPieceOnItsOwnLine)
{
    TPixCDLoc empty;
    try {
        empty.GerarQRCodeEstatico(QString(), 1.0);
        FAIL() << "no error";
    } catch (const EPixException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Nome do Recebedor não informado\n"
                                 "Cidade do Recebedor não informada\n"
                                 "Chave Pix não informada"));
    }
    try {
        // An 11-digit key that fails validation gives a single-line message.
        host.GerarQRCodeEstatico(QStringLiteral("12345678900"), 1.0);
        FAIL() << "no error";
    } catch (const EPixException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Chave Pix inválida"));
    }
    try {
        empty.GerarQRCodeDinamico(QStringLiteral("pix.example.com/qr/1"));
        FAIL() << "no error";
    } catch (const EPixException &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Nome do Recebedor não informado\n"
                                 "Cidade do Recebedor não informada"));
    }
}

TEST_F(BrCodeTest, staticPayloadUsesTheKeyOfTheLinkedPsp)
{
    // With no key passed, the static payload takes the key from the linked PSP, trimmed. The PSP
    // also recognizes that key as a CPF.
    TPixCDPSPItau psp;
    host.setPSP(&psp);
    psp.setChavePIX(QStringLiteral("  52998224725 "));
    EXPECT_EQ(psp.TipoChave(), TPixTipoChave::tchCPF);
    const auto account = pixtest::parseTlv(
            pixtest::parseTlv(host.GerarQRCodeEstatico(5.0)).value("26"));
    EXPECT_EQ(account.value("01"), "52998224725");
}

TEST_F(BrCodeTest, valuesThatDoNotFitAreRefusedInsteadOfBreakingThePayload)
{
    // Each call here would produce a field that cannot go into the payload as given: a
    // 90-character info, a txid with hyphens, a negative amount, a blank location, or a location
    // with non-ASCII letters.
    EXPECT_THROW(host.GerarQRCodeEstatico(QStringLiteral("fulano@example.com"),
                                          1.0,
                                          QString(90, QLatin1Char('i'))),
                 EPixException);
    EXPECT_THROW(host.GerarQRCodeEstatico(QStringLiteral("fulano@example.com"),
                                          1.0,
                                          QString(),
                                          QStringLiteral("TXID-COM-HIFEN")),
                 EPixException);
    EXPECT_THROW(host.GerarQRCodeEstatico(QStringLiteral("fulano@example.com"), -1.0),
                 EPixException);
    EXPECT_THROW(host.GerarQRCodeDinamico(QStringLiteral("  ")), EPixException);
    // An address is no free text: changing a letter would lead elsewhere.
    EXPECT_THROW(host.GerarQRCodeDinamico(QStringLiteral("pix.exemplo.com.br/qr/açaí")),
                 EPixException);
}

} // namespace
