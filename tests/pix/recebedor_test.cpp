/*
 * Google Test cases for the payee record, Pix key detection and the link between a Pix host and
 * its PSP. Each case builds its objects on the stack and checks the stored text, the exceptions
 * thrown and the log lines written, so a change to trimming, length limits, messages or the order
 * of link steps shows up here.
 */
#include "pix/pixexception.h"
#include "pix/pixkey.h"
#include "pix/tpixcdloc.h"
#include "pix/tpixcdpspitau.h"

#include <gtest/gtest.h>

using namespace korva::pix;

namespace {

TEST(TPixRecebedorTest, namesAreTrimmedCutAndStrippedOfAccents)
{
    TPixRecebedor recebedor;
    recebedor.setNome(QStringLiteral("  ") + QString(30, QLatin1Char('N')) + QStringLiteral("  "));
    EXPECT_EQ(recebedor.Nome(), QString(25, QLatin1Char('N')));
    recebedor.setCidade(QString(20, QLatin1Char('C')));
    EXPECT_EQ(recebedor.Cidade(), QString(15, QLatin1Char('C')));
    // Trimming and accent folding both apply: " Florianópolis " keeps 13 letters, which is under
    // the 15-character limit.
    recebedor.setCidade(QStringLiteral(" Florianópolis "));
    EXPECT_EQ(recebedor.Cidade(), "Florianopolis");
    // ß becomes two letters and Ł and Ø lose their marks, which gives 30 characters. Only after
    // that is the name cut to 25, so it ends in "Orste".
    recebedor.setNome(QStringLiteral("Großhändler Łukasz Ørsted ABC"));
    EXPECT_EQ(recebedor.Nome(), "Grosshandler Lukasz Orste") << "folded, then cut";
    // The dots and the dash are dropped from the postal code, leaving only the digits.
    recebedor.setCEP(QStringLiteral("88.010-000"));
    EXPECT_EQ(recebedor.CEP(), "88010000");
}

TEST(TPixRecebedorTest, stateAndMerchantCategoryAreChecked)
{
    TPixRecebedor recebedor;
    recebedor.setUF(QStringLiteral(" sc "));
    EXPECT_EQ(recebedor.UF(), "SC");
    recebedor.setUF(QString());
    EXPECT_EQ(recebedor.UF(), "");
    // An unknown state throws instead of being stored.
    EXPECT_THROW(recebedor.setUF(QStringLiteral("XX")), EPixException);

    for (int valid : {0, 100, 5411, 9999})
        EXPECT_NO_THROW(recebedor.setCodCategoriaComerciante(valid)) << valid;
    // 1 and 99 fall between the allowed 0 and 100, so the accepted values are 0 or 100 to 9999.
    // Each rejection must carry the same message.
    for (int invalid : {1, 99, 10000, -5}) {
        try {
            recebedor.setCodCategoriaComerciante(invalid);
            ADD_FAILURE() << invalid;
        } catch (const EPixException &error) {
            EXPECT_EQ(error.message(), QStringLiteral("MCC fora da Faixa, 0100-9999"));
        }
    }
    // None of the rejected calls changed the stored value, so the last accepted one, 9999, is
    // still in place.
    EXPECT_EQ(recebedor.CodCategoriaComerciante(), 9999);
}

TEST(PixKeyTest, keyKindsFollowTheDirectoryFormat)
{
    // The same digits with a changed last digit, all-equal digits, or a phone number without the
    // leading +55 must all come out as no kind.
    const std::pair<const char *, TPixTipoChave> cases[] = {
            {"fulano@example.com", TPixTipoChave::tchEmail},
            {"52998224725", TPixTipoChave::tchCPF},
            {"52998224726", TPixTipoChave::tchNenhuma},
            {"11111111111", TPixTipoChave::tchNenhuma},
            {"11222333000181", TPixTipoChave::tchCNPJ},
            {"11222333000182", TPixTipoChave::tchNenhuma},
            {"+5561999998888", TPixTipoChave::tchCelular},
            {"61999998888", TPixTipoChave::tchNenhuma},
            {"123e4567-e89b-42d3-a456-426614174000", TPixTipoChave::tchAleatoria},
            {"not a key", TPixTipoChave::tchNenhuma},
    };
    for (const auto &[key, kind] : cases)
        EXPECT_EQ(detectKeyType(QString::fromUtf8(key)), kind) << key;

    TPixCDPSPItau psp;
    try {
        psp.setChavePIX(QStringLiteral("invalida"));
        FAIL() << "no error";
    } catch (const EPSPException &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Chave Inválida: invalida"));
    }
    // A rejected key leaves the PSP with no key kind.
    EXPECT_EQ(psp.TipoChave(), TPixTipoChave::tchNenhuma);
}

TEST(PspLinkTest, linkHoldsOnBothSidesAndIsClearedByDestruction)
{
    TPixCDLoc first;
    TPixCDLoc second;
    QStringList lines;
    // Only first has a log handler, so every line checked below comes from it.
    first.QuandoGravarLog = [&lines](const QString &line, bool &) { lines << line; };
    {
        TPixCDPSPItau psp;
        psp.Nome = QStringLiteral("PSPItau1");
        first.setPSP(&psp);
        EXPECT_EQ(psp.PixCD(), &first);
        EXPECT_EQ(lines.last(), "Atribuindo PSP: TPixCDPSPItau, Nome: PSPItau1");

        // first logs the removal before the null assignment, so the null line is the last one.
        psp.setPixCD(&second); // the previous host lets go
        EXPECT_EQ(first.PSP(), nullptr);
        EXPECT_EQ(second.PSP(), &psp);
        EXPECT_EQ(lines.last(), "Atribuindo PSP: Nil");
        EXPECT_TRUE(lines.contains("Removendo PSP: TPixCDPSPItau, Nome: PSPItau1"));
    }
    // Destroying the PSP clears the host's pointer to it.
    EXPECT_EQ(second.PSP(), nullptr);

    auto psp = std::make_unique<TPixCDPSPItau>();
    {
        TPixCDLoc host;
        host.setPSP(psp.get());
    }
    // The link is also cleared from the other side when the host is destroyed first.
    EXPECT_EQ(psp->PixCD(), nullptr);
}

} // namespace
