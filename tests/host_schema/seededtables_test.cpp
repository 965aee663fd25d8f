// The tax tables and demonstration rules a new host database starts with.
#include "freshhostdatabase.h"

#include <gtest/gtest.h>

namespace {

class SeededDatabase : public ::testing::Test
{
protected:
    QList<QVariantList> rows(const QString &sql) { return m_host->execute(sql).rows; }
    QVariant value(const QString &sql) { return m_host.scalar(sql); }
    // Each row as "value|value", a null as "null".
    QStringList texts(const QString &sql)
    {
        QStringList lines;
        for (const QVariantList &row : rows(sql)) {
            QStringList values;
            for (const QVariant &value : row)
                values << (value.isNull() ? QStringLiteral("null") : value.toString());
            lines << values.join(QLatin1Char('|'));
        }
        return lines;
    }

    FreshHostDatabase m_host;
};

TEST_F(SeededDatabase, IbsCbsTablesHoldTheNationalCodesAsText)
{
    EXPECT_EQ(value("select count(*) from korva_fis.situacao_tributaria_ibs_cbs").toInt(), 18);
    EXPECT_EQ(value("select count(*) from korva_fis.classificacao_trib_ibs_cbs").toInt(), 173);
    // Leading zeros stay: the codes are text, also in the file's own storage.
    EXPECT_EQ(value("select count(*) from korva_fis.situacao_tributaria_ibs_cbs "
                    "where typeof(codigo_situacao_ibs_cbs) = 'text' and "
                    "length(codigo_situacao_ibs_cbs) = 3")
                      .toInt(),
              18);
    EXPECT_EQ(value("select count(*) from korva_fis.classificacao_trib_ibs_cbs "
                    "where typeof(codigo_classificacao) = 'text' and length(codigo_classificacao) "
                    "= 6 "
                    "and substr(codigo_classificacao, 1, 3) = codigo_situacao_ibs_cbs")
                      .toInt(),
              173);
    EXPECT_EQ(texts("select descricao, tributacao, diferimento from "
                    "korva_fis.situacao_tributaria_ibs_cbs "
                    "where codigo_situacao_ibs_cbs = '510'"),
              QStringList{"Diferimento|S|S"});
    EXPECT_EQ(texts("select perc_reducao_ibs, perc_reducao_cbs, documentos from "
                    "korva_fis.classificacao_trib_ibs_cbs "
                    "where codigo_classificacao = '200050'"),
              QStringList{"40|40|CTe,CTeOS,BPeTA"});
    // The official file ends some descriptions in a line break; the table does not.
    EXPECT_EQ(value("select count(*) from korva_fis.classificacao_trib_ibs_cbs "
                    "where descricao <> trim(descricao, ' ' || char(10) || char(13))")
                      .toInt(),
              0);
}

TEST_F(SeededDatabase, ANewDatabaseHasThe2026ClassificationsWithTheirDatesAndTheRatePeriods)
{
    // The 2026 table supersedes the 2025 one: 200001 is now the transport to
    // and from export processing zones, allowed on a CT-e.
    EXPECT_EQ(texts("select documentos, data_inicio_vigencia, data_fim_vigencia from "
                    "korva_fis.classificacao_trib_ibs_cbs where codigo_classificacao in "
                    "('200001', '220001') order by 1"),
              (QStringList{"CTe,NFSE|2025-05-05 00:00:00|null",
                           "NFABI|2025-05-05 00:00:00|2026-01-01 00:00:00"}));
    EXPECT_EQ(value("select count(*) from korva_fis.classificacao_trib_ibs_cbs "
                    "where data_inicio_vigencia is null")
                      .toInt(),
              0);
    // The CBS rate of 2027 is left for the user: it was not fixed by law yet.
    EXPECT_EQ(texts("select data_inicio, data_fim, aliquota_ibs_uf, aliquota_ibs_mun, "
                    "aliquota_cbs from korva_fis.aliquota_ibs_cbs_periodo order by 1"),
              (QStringList{"2026-01-01 00:00:00|2026-12-31 00:00:00|0.1|0|0.9",
                           "2027-01-01 00:00:00|2028-12-31 00:00:00|0.05|0.05|null"}));
    EXPECT_EQ(value("select count(*) from korva_fis.aliquota_ibs_cbs_periodo "
                    "where fundamento like 'LC 214/2025%' or fundamento like 'IBS: LC 214/2025%'")
                      .toInt(),
              2);
}

// The demo rules but those planted for the health check, named "FALHA: ...".
const char kSound[] = "descricao not like 'FALHA:%'";

TEST_F(SeededDatabase, EveryDemoRuleKeepsCodesACarrierUsesOnTheCte)
{
    ASSERT_EQ(value(QStringLiteral("select count(*) from korva_fis.cte_regra where %1").arg(kSound))
                      .toInt(),
              12);
    // No Simples Nacional CSOSN: a Simples carrier states CST 90 with "Regime Simples".
    EXPECT_EQ(value(QStringLiteral("select count(*) from korva_fis.cte_regra where %1 and "
                                   "(length(situacao_tributaria_icms) = 3 "
                                   "or length(ent_sit_tributaria_icms) = 3 or "
                                   "length(ent_sit_trib_icms_fora) = 3)")
                            .arg(kSound))
                      .toInt(),
              0);
    EXPECT_EQ(texts(QStringLiteral("select situacao_tributaria_icms, "
                                   "situacao_tributaria_pis_cofins, aliquota_pis "
                                   "from korva_fis.cte_regra where regime_simples_icms = 1 and %1")
                            .arg(kSound)),
              QStringList{"90|49|0"});
    // Freight has no PIS/COFINS substitution or suspension.
    EXPECT_EQ(value(QStringLiteral(
                            "select count(*) from korva_fis.cte_regra where %1 and "
                            "(situacao_tributaria_pis_cofins "
                            "in ('05', '09') or ent_sit_tributaria_pis_cofins in ('72', '75') "
                            "or ent_sit_trib_pis_cofins_fora in ('72', '75'))")
                            .arg(kSound))
                      .toInt(),
              0);
    // A reduced in-state entry base comes with the full internal rate.
    EXPECT_EQ(value("select count(*) from korva_fis.cte_regra where entrada_reducao_icms > 0 "
                    "and entrada_aliquota_icms < 17")
                      .toInt(),
              0);
    EXPECT_EQ(value("select count(*) from korva_mat.natureza_operacao "
                    "where codigo_natureza_operacao in (5932, 6932) and operacao = 'S'")
                      .toInt(),
              2);
}

TEST_F(SeededDatabase, EveryDemoRuleHasASoundIbsCbsSettingButTheSimplesOne)
{
    // A situation, one of its classifications allowed in the CT-e, and rates
    // that the situation lets through.
    const auto unsound = rows(
            "select r.id_cte_regra from korva_fis.cte_regra r "
            "  left join korva_fis.situacao_tributaria_ibs_cbs s "
            "    on s.codigo_situacao_ibs_cbs = r.situacao_tributaria_ibs_cbs "
            "  left join korva_fis.classificacao_trib_ibs_cbs c "
            "    on c.codigo_classificacao = r.classificacao_trib_ibs_cbs "
            " where r.regime_simples_icms = 0 and r.descricao not like 'FALHA:%' "
            "   and (s.codigo_situacao_ibs_cbs is null or c.codigo_situacao_ibs_cbs is null "
            "        or c.codigo_situacao_ibs_cbs <> s.codigo_situacao_ibs_cbs "
            "        or instr(',' || c.documentos || ',', ',CTe,') = 0 "
            "        or (s.tributacao <> 'S' and r.aliquota_ibs_uf + r.aliquota_ibs_mun + "
            "r.aliquota_cbs > 0) "
            "        or (s.diferimento <> 'S' and r.perc_diferimento_ibs_uf + "
            "r.perc_diferimento_ibs_mun "
            "                                     + r.perc_diferimento_cbs > 0))");
    EXPECT_TRUE(unsound.isEmpty())
            << unsound.size() << " rules, the first " << unsound.value(0).value(0).toInt();
    // Taxed freight at the rates of 2026.
    EXPECT_EQ(
            texts("select situacao_tributaria_ibs_cbs, classificacao_trib_ibs_cbs, "
                  "aliquota_ibs_uf, "
                  "aliquota_ibs_mun, aliquota_cbs from korva_fis.cte_regra where id_cte_regra = 1"),
            QStringList{"000|000001|0.1|0|0.9"});
    EXPECT_EQ(texts("select situacao_tributaria_ibs_cbs, classificacao_trib_ibs_cbs from "
                    "korva_fis.cte_regra "
                    "where cfop = 7358"),
              QStringList{"410|410004"});
    EXPECT_EQ(texts(QStringLiteral("select situacao_tributaria_ibs_cbs, classificacao_trib_ibs_cbs "
                                   "from korva_fis.cte_regra where regime_simples_icms = 1 and %1")
                            .arg(kSound)),
              QStringList{"null|null"});
}

// The CNPJ's two check digits (modulo 11, weights 5..2 and 9..2).
bool validCnpj(const QString &cnpj)
{
    if (cnpj.size() != 14)
        return false;
    const auto digit = [&cnpj](int length) {
        int sum = 0;
        for (int i = 0; i < length; ++i)
            sum += cnpj.at(i).digitValue() * ((length - 1 - i) % 8 + 2);
        const int rest = sum % 11;
        return rest < 2 ? 0 : 11 - rest;
    };
    return digit(12) == cnpj.at(12).digitValue() && digit(13) == cnpj.at(13).digitValue();
}

TEST(CnpjCheckDigits, KnownNumbers)
{
    EXPECT_TRUE(validCnpj(QStringLiteral("11222333000181")));
    EXPECT_FALSE(validCnpj(QStringLiteral("11222333000182")));
    EXPECT_FALSE(validCnpj(QStringLiteral("98765432000110")));
}

TEST_F(SeededDatabase, CompaniesHaveValidCnpjs)
{
    for (const QVariantList &company : rows("select codigo_empresa, cnpj from korva_fis.empresa"))
        EXPECT_TRUE(validCnpj(company.at(1).toString())) << "company " << company.at(0).toInt();
}

} // namespace
