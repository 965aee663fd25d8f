/*
 * Builds the SQL text of the lookup dialogs on the rule detail screen. Each statement selects a
 * code and a description under the headings "Código" and "Descrição", with an optional filter and
 * order. codeLookups pairs each lookup button and its edit with one such statement, built once;
 * several pairs share the same ICMS, IPI or PIS/COFINS entry list. The other functions build the
 * IBS/CBS situation and classification lists and a list of the substitution fields.
 */
#include "cte_rules/rule/codelookups.h"

#include "cte_rules/rule/ibscbsfacts.h"
#include "cte_rules/rule/substitutionfields.h"
#include "framework/lookup/sqlliteral.h"

#include <QStringList>

namespace korva::cte_rules {

namespace {

QString list(const char *codeColumn,
             const char *descriptionColumn,
             const char *table,
             const QString &where,
             const char *order,
             bool tagged = true)
{
    QString sql = QStringLiteral("select %1%2 \"Código\", %3 \"Descrição\" from %4")
                          .arg(tagged ? QStringLiteral("/*PRG#9106*/ ") : QString(),
                               QLatin1String(codeColumn),
                               QLatin1String(descriptionColumn),
                               QLatin1String(table));
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where;
    if (*order)
        sql += QStringLiteral(" order by ") + QString::fromUtf8(order);
    return sql;
}

} // namespace

const std::vector<CodeLookup> &codeLookups()
{
    // The entry side within and outside the state offers the same lists.
    static const QString icms = list("codigo_situacao_tributaria",
                                     "descricao",
                                     "korva_fis.situacao_tributaria",
                                     "",
                                     "");
    static const QString ipiEntrada = list("codigo_situacao_ipi",
                                           "descricao",
                                           "korva_fis.situacao_tributaria_ipi",
                                           "operacao = 'E'",
                                           "codigo_situacao_ipi");
    static const QString pisCofinsEntrada = list("codigo_situacao_pis_cofins",
                                                 "descricao",
                                                 "korva_fis.situacao_tributaria_pis_cofins",
                                                 "operacao = 'E'",
                                                 "codigo_situacao_pis_cofins");
    // Built on the first call. The button name comes first, then the edit, then the statement. The
    // PIS/COFINS exit list orders by its "Código" heading, and the collection instruction list is
    // untagged and ordered descending.
    static const std::vector<CodeLookup> lookups = {
            {"btnSitTributaria", "edtSitTritutaria", icms},
            {"btnCfop",
             "edtCfop",
             list("codigo_natureza_operacao",
                  "nome",
                  "korva_mat.natureza_operacao",
                  "operacao = 'S'",
                  "nome")},
            {"btnSitTribPis",
             "edtSitTribPis",
             list("codigo_situacao_pis_cofins",
                  "descricao",
                  "korva_fis.situacao_tributaria_pis_cofins",
                  "operacao = 'S'",
                  "\"Código\"")},
            {"btnCstIcms", "edtCstIcms", icms},
            {"btnCstIpi", "edtCstIpi", ipiEntrada},
            {"btnCstPisCofins", "edtCstPisCofins", pisCofinsEntrada},
            {"btnIcmsFora", "DBEditCSTICMSFora", icms},
            {"b_pesqIPIFORA", "DBEditCSTIPIFora", ipiEntrada},
            {"b_PISCOFINSFora", "DBEditCSTPISCOFINSFora", pisCofinsEntrada},
            {"btnInstCobranca",
             "edtInstCobranca",
             list("codigo_instrucao_cobranca",
                  "descricao",
                  "korva_fin.instrucao_cobranca",
                  "campo_modificacao = 'A'",
                  "codigo_instrucao_cobranca desc",
                  false)},
    };
    return lookups;
}

QString ibsCbsSituationsStatement()
{
    // An empty condition, so every situation is listed.
    return list("codigo_situacao_ibs_cbs",
                "descricao",
                "korva_fis.situacao_tributaria_ibs_cbs",
                {},
                "codigo_situacao_ibs_cbs");
}

// The trimmed situation is turned into a literal by SqlLiteral::text and joined with the CT-e
// usability condition.
QString ibsCbsClassificationsStatement(const QString &situation, const QDate &validOn)
{
    // The situation is typed by the user: a literal, never statement text.
    QString condition = QStringLiteral("codigo_situacao_ibs_cbs = %1 and %2")
                                .arg(framework::SqlLiteral::text(situation.trimmed()),
                                     QLatin1String(IbsCbsTables::kUsableInCte));
    // With a valid day, a missing start or end date leaves that side open. An invalid day adds no
    // date condition at all.
    if (validOn.isValid())
        condition += QStringLiteral(" and (data_inicio_vigencia is null or data_inicio_vigencia "
                                    "<= %1) and (data_fim_vigencia is null or data_fim_vigencia "
                                    ">= %1)")
                             .arg(framework::SqlLiteral::date(validOn));
    return list("codigo_classificacao",
                "descricao",
                "korva_fis.classificacao_trib_ibs_cbs",
                condition,
                "codigo_classificacao");
}

// One select from dual per substitution field, joined with union all and sorted by "Campo". Each
// field and meaning is placed between single quotes exactly as given.
QString substitutionFieldsStatement()
{
    QStringList selects;
    for (const SubstitutionField &field : substitutionFields())
        selects << QStringLiteral(
                           "select /*PRG#9106*/ '%1' \"Campo\", '%2' \"Significado\" from dual")
                           .arg(QString::fromUtf8(field.field), QString::fromUtf8(field.meaning));
    return QStringLiteral("select * from (") + selects.join(QStringLiteral(" union all "))
           + QStringLiteral(") order by \"Campo\"");
}

} // namespace korva::cte_rules
