// The module's own statements, in the host's dialect, on the embedded database.
#include "hostdatabasefixture.h"

#include "db/dialect/sqldialect.h"

#include <QSqlQuery>

using korva::db::SqlDialect;

namespace {

// The list statement closes its derived table with ")\n" so a generated WHERE and ORDER BY tail
// can be appended outside it, and the outer SELECT gives that sub-query no alias. The two inner
// joins keep a rule only if its ICMS situation and CFOP exist. The two left joins keep rules that
// have no entry situation or collection instruction. DECODE turns REGIME_SIMPLES_ICMS 0 and 1 into
// text.
const QString listQuery = QStringLiteral(
        "SELECT /*PRG# 9105*/ * FROM (\n"
        "SELECT CTE.*, SIT.DESCRICAO DESC_SIT_TRIB_ICMS,\n"
        "       DECODE(CTE.REGIME_SIMPLES_ICMS, 0, 'Não', 1, 'Sim') DESC_REGIME_SIMPLES_ICMS,\n"
        "       NOP.NOME DESC_CFOP, SIC.DESCRICAO DESC_SIT_TRIB_ICMS_ENT,\n"
        "       IC.DESCRICAO DESC_INSTRUCAO_COBRANCA\n"
        "  FROM KORVA_FIS.CTE_REGRA CTE\n"
        "  JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIT ON CTE.SITUACAO_TRIBUTARIA_ICMS = "
        "SIT.CODIGO_SITUACAO_TRIBUTARIA\n"
        "  JOIN KORVA_MAT.NATUREZA_OPERACAO NOP ON CTE.CFOP = NOP.CODIGO_NATUREZA_OPERACAO\n"
        "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA SIC ON CTE.ENT_SIT_TRIBUTARIA_ICMS = "
        "SIC.CODIGO_SITUACAO_TRIBUTARIA\n"
        "  LEFT JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON CTE.CODIGO_INSTRUCAO_COBRANCA = "
        "IC.CODIGO_INSTRUCAO_COBRANCA\n"
        " ORDER BY CTE.ID_CTE_REGRA)\n");

// The insert names its table through an alias in both the target and the column list. NVL defaults
// a null ENT_ALIQ_PIS_FORA to 0 and a null FORMA_CALCULO_DIFAL to 'U'. ALIQUOTA_PIS is inserted as
// bound, so a null stays null; the write test reads all three columns back to check this split.
const QString insertRule = QStringLiteral(
        "insert /*PRG# 9105*/ into KORVA_FIS.CTE_REGRA C\n"
        "  (C.ID_CTE_REGRA, C.DESCRICAO, C.SITUACAO_TRIBUTARIA_ICMS, C.CFOP, "
        "C.SITUACAO_TRIBUTARIA_PIS_COFINS,\n"
        "   C.ALIQUOTA_PIS, C.ENT_ALIQ_PIS_FORA, C.ATIVA, C.FORMA_CALCULO_DIFAL)\n"
        "values (:ID_CTE_REGRA, :DESCRICAO, :SITUACAO_TRIBUTARIA_ICMS, :CFOP, "
        ":SITUACAO_TRIBUTARIA_PIS_COFINS,\n"
        "   :ALIQUOTA_PIS, NVL(:ENT_ALIQ_PIS_FORA, 0), :ATIVA, NVL(:FORMA_CALCULO_DIFAL, 'U'))");

// The WHERE uses OLD_ID_CTE_REGRA while SET writes ID_CTE_REGRA, so the key itself can change.
// Unlike the insert, this statement wraps ALIQUOTA_PIS in NVL, which turns a null rate into 0.
const QString modifyRule = QStringLiteral(
        "update /*PRG# 9105*/ KORVA_FIS.CTE_REGRA\n"
        "   set ID_CTE_REGRA = :ID_CTE_REGRA, DESCRICAO = :DESCRICAO,\n"
        "       ALIQUOTA_PIS = NVL(:ALIQUOTA_PIS, 0), FORMA_CALCULO_DIFAL = "
        "NVL(:FORMA_CALCULO_DIFAL, 'U')\n"
        " where ID_CTE_REGRA = :OLD_ID_CTE_REGRA");

// Deletes by the old key only. Run again on the same key, it matches nothing and reports 0
// affected rows instead of failing.
const QString deleteRule = QStringLiteral(
        "delete /*PRG# 9105*/ from KORVA_FIS.CTE_REGRA where ID_CTE_REGRA = :OLD_ID_CTE_REGRA");

// Builds one bind map whose keys are the insert's parameter names without the colon. The three
// null QVariants are the values the NVL defaults act on. ALIQUOTA_PIS is included though the
// insert never binds it, so the same map also serves the modify statement.
QVariantMap newRule(int id)
{
    return {{QStringLiteral("ID_CTE_REGRA"), id},
            {QStringLiteral("DESCRICAO"), QStringLiteral("REGRA DE TESTE")},
            {QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"), QStringLiteral("00")},
            {QStringLiteral("CFOP"), 5353},
            {QStringLiteral("SITUACAO_TRIBUTARIA_PIS_COFINS"), QStringLiteral("01")},
            {QStringLiteral("ALIQUOTA_PIS"), QVariant()},
            {QStringLiteral("ENT_ALIQ_PIS_FORA"), QVariant()},
            {QStringLiteral("ATIVA"), 1},
            {QStringLiteral("FORMA_CALCULO_DIFAL"), QVariant()}};
}

} // namespace

TEST_F(HostDatabaseTest, ListQueryJoinsDescriptionsAndTakesGeneratedClauses)
{
    // Every seeded rule has the codes the list joins.
    auto rows = run(listQuery).rows;
    // The list's row count must equal a plain count of the table. This holds only while every
    // seeded rule has a matching ICMS situation and CFOP for the inner joins.
    ASSERT_EQ(rows.size(),
              value(QStringLiteral("select count(*) from korva_fis.cte_regra")).toInt());

    // The tail mimics the generated clauses: quoted upper-case names refer to columns of the
    // unnamed derived table, and the outer ORDER BY replaces the inner key order. LIKE
    // '%ESTADUAL%' also matches "INTERESTADUAL", so three active rules come back in descending
    // description order.
    const auto filtered = run(
            listQuery
            + QStringLiteral(
                    "/* Clausula WHERE */\nWHERE \n  \"DESCRICAO\" LIKE '%ESTADUAL%'\n"
                    "AND  \"ATIVA\" = 1\n/* Clausula ORDER BY */\nORDER BY \"DESCRICAO\" DESC"));
    QStringList descriptions;
    // Columns are found by name because CTE.* comes before the joined descriptions. indexOf gives
    // -1 when the name is absent, and the ASSERT stops the test before row.at could use that.
    const int column = int(filtered.columns.indexOf(QStringLiteral("DESCRICAO")));
    ASSERT_GE(column, 0);
    for (const auto &row : filtered.rows)
        descriptions.append(row.at(column).toString());
    EXPECT_EQ(descriptions,
              (QStringList{QStringLiteral("TRANSPORTE INTERESTADUAL TRIBUTADO"),
                           QStringLiteral("TRANSPORTE ESTADUAL ESTAB. INDUSTRIAL"),
                           QStringLiteral("TRANSPORTE ESTADUAL ESTAB. COMERCIAL")}));

    // The rows come back in key order from the inner ORDER BY, so the first is rule 1 and the
    // second is rule 6. The expected 'Não' then 'Sim' means rule 1 has regime 0 and rule 6 has
    // regime 1.
    const auto regime = run(listQuery + QStringLiteral("WHERE \"ID_CTE_REGRA\" IN (1, 6)"));
    const int regimeColumn = int(
            regime.columns.indexOf(QStringLiteral("DESC_REGIME_SIMPLES_ICMS")));
    EXPECT_EQ(regime.rows.at(0).at(regimeColumn).toString(), QStringLiteral("Não"));
    EXPECT_EQ(regime.rows.at(1).at(regimeColumn).toString(), QStringLiteral("Sim"));
}

// Unquoted aliases are reported upper-cased, while a quoted alias keeps its exact case and accent.
TEST_F(HostDatabaseTest, ResultColumnsAreUpperCaseUnlessQuoted)
{
    // The :situacao_pis_cofins parameter is bound from a map key without the colon. Code '06' is
    // expected to match exactly one row, with tipo_tributacao 1.
    const auto result
            = run(QStringLiteral("select /*PRG#9106*/ cf.codigo_tipo_tributacao "
                                 "tipo_tributacao_pis_cofins, descricao \"Descrição\"\n"
                                 "   from korva_fis.situacao_tributaria_pis_cofins cf \n"
                                 "  where cf.codigo_situacao_pis_cofins = :situacao_pis_cofins "),
                  {{QStringLiteral("situacao_pis_cofins"), QStringLiteral("06")}});
    EXPECT_EQ(result.columns,
              (QStringList{QStringLiteral("TIPO_TRIBUTACAO_PIS_COFINS"),
                           QStringLiteral("Descrição")}));
    ASSERT_EQ(result.rows.size(), 1);
    EXPECT_EQ(result.rows.first().first().toInt(), 1);
}

TEST_F(HostDatabaseTest, WriteStatementsInsertModifyAndDeleteOneRule)
{
    // The sequence's first value must be one past the seeded maximum key; for example, a seeded
    // maximum of 19 gives 20.
    const int seeded = value(QStringLiteral("select max(id_cte_regra) from korva_fis.cte_regra"))
                               .toInt();
    const int id = value(QStringLiteral(
                                 "SELECT KORVA_FIS.SQ_CTE_REGRA.NEXTVAL SEQUENCIAL FROM DUAL"))
                           .toInt();
    EXPECT_EQ(id, seeded + 1);
    EXPECT_EQ(run(insertRule, newRule(id)).rowsAffected, 1);
    const QString stored = QStringLiteral(
            "select aliquota_pis, ent_aliq_pis_fora, forma_calculo_difal from korva_fis.cte_regra "
            "where id_cte_regra = :id");
    // rows.value(0) yields an empty list when no row matches. The size check below then fails
    // cleanly instead of indexing past the end.
    auto row = run(stored, {{QStringLiteral("id"), id}}).rows.value(0);
    ASSERT_EQ(row.size(), 3);
    // The three checks show the insert's split: the null rate passes through as given, while the
    // other two nulls take their NVL defaults of 0 and 'U'.
    EXPECT_TRUE(row.at(0).isNull()) << "the insert keeps a null issuing rate";
    EXPECT_EQ(row.at(1).toInt(), 0);
    EXPECT_EQ(row.at(2).toString(), QStringLiteral("U"));

    // The modify needs OLD_ID_CTE_REGRA on top of the insert's keys. Setting it to the same id
    // leaves the key as it was.
    QVariantMap modified = newRule(id);
    modified.insert(QStringLiteral("OLD_ID_CTE_REGRA"), id);
    EXPECT_EQ(run(modifyRule, modified).rowsAffected, 1);
    row = run(stored, {{QStringLiteral("id"), id}}).rows.value(0);
    EXPECT_EQ(row.at(0).toInt(), 0) << "the modify turns the null rate into 0";

    EXPECT_EQ(run(deleteRule, {{QStringLiteral("OLD_ID_CTE_REGRA"), id}}).rowsAffected, 1);
    // The repeat delete shows the first one removed the row, and that a missing key gives 0
    // affected rows rather than an error.
    EXPECT_EQ(run(deleteRule, {{QStringLiteral("OLD_ID_CTE_REGRA"), id}}).rowsAffected, 0);
}

TEST_F(HostDatabaseTest, SequenceNeverGivesAKeyTwiceAndNamesAMissingOne)
{
    const QString next = QStringLiteral(
            "SELECT korva_fis.sq_cte_regra.nextval SEQUENCIAL FROM DUAL");
    const int seeded = value(QStringLiteral("select max(id_cte_regra) from korva_fis.cte_regra"))
                               .toInt();
    // Each nextval advances the sequence: the first read gives seeded + 1 and the second gives
    // seeded + 2, so no key repeats. The lower-case sequence name resolves to the same sequence.
    EXPECT_EQ(value(next).toInt(), seeded + 1);
    EXPECT_EQ(value(next).toInt(), seeded + 2);
    // failure() returns the error text. Here that text must carry the unknown sequence's qualified
    // name.
    EXPECT_THAT(failure(QStringLiteral("SELECT KORVA_FIS.SQ_NADA.NEXTVAL SEQUENCIAL FROM DUAL"))
                        .toStdString(),
                ::testing::HasSubstr("KORVA_FIS.SQ_NADA"));
}

TEST_F(HostDatabaseTest, AnonymousBlocksRunStepByStep)
{
    // Seeds one pending inconsistency. After the record block the accounting table is expected to
    // hold one row, and after the clear block both tables are expected to be empty.
    run(QStringLiteral("insert into korva_fis.inconsistencia_contabil_pendente (codigo_empresa, "
                       "data, documento) "
                       "values (1, '2024-03-05 10:00:00', 'CT-e 123')"));
    const QString record = QStringLiteral(
            "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    const QString clear = QStringLiteral(
            "BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
            "  DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    // The clear block splits into two executable steps, the procedure call and the DELETE; BEGIN
    // and END do not count as steps.
    EXPECT_EQ(SqlDialect::statements(clear, connection()).size(), 2);
    run(record);
    EXPECT_EQ(value(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao"))
                      .toInt(),
              1);
    // run executes every step of the block, in order.
    run(clear);
    EXPECT_EQ(value(QStringLiteral("select count(*) from korva_fis.inconsistencia_contabilizacao"))
                      .toInt(),
              0);
    EXPECT_EQ(value(QStringLiteral(
                            "select count(*) from korva_fis.inconsistencia_contabil_pendente"))
                      .toInt(),
              0);

    // A step's semicolon inside a literal or a CASE does not end the step.
    const auto steps = SqlDialect::statements(
            QStringLiteral(
                    "BEGIN UPDATE korva.korva_session SET c_value = 'a;b' WHERE n_value = "
                    "CASE WHEN 1 = 1 THEN 1 END; DELETE korva.korva_session WHERE 1 = 0; END;"),
            connection());
    ASSERT_EQ(steps.size(), 2);
    // The quoted 'a;b' survives whole inside the first step.
    EXPECT_TRUE(steps.first().contains(QStringLiteral("'a;b'")));
    // A block whose only step is NULL yields no statements at all.
    EXPECT_TRUE(SqlDialect::statements(QStringLiteral("BEGIN NULL; END;"), connection()).isEmpty());
}

// As one call on the server: a failing step leaves nothing of the block,
// and the translation keeps its steps apart even after a line comment.
TEST_F(HostDatabaseTest, ABlockRunsAllOrNothingAndItsTranslationKeepsItsSteps)
{
    const QString count = QStringLiteral("select count(*) from korva.korva_session");
    // The first insert is valid and the second breaks NOT NULL on name. The count of 0 afterwards
    // shows the first insert was undone as well. The "-- primeiro" comment sits before the
    // semicolon, so the splitter must end the comment at its newline to find that semicolon.
    const QString failing = QStringLiteral(
            "BEGIN insert into korva.korva_session (name) values ('um') -- primeiro\n;"
            " insert into korva.korva_session (name) values (NULL); END;");
    EXPECT_THAT(failure(failing).toStdString(), ::testing::HasSubstr("NOT NULL"));
    EXPECT_EQ(value(count).toInt(), 0);

    const QString twoSteps = QStringLiteral(
            "BEGIN insert into korva.korva_session (name) values ('um') -- primeiro\n;"
            " insert into korva.korva_session (name) values ('dois') -- segundo\nEND;");
    // The translation must keep the comment's newline before the semicolon and start the next step
    // on its own line. Without that newline, the semicolon and the second INSERT would fall inside
    // the comment.
    EXPECT_THAT(SqlDialect::translate(twoSteps, connection()).toStdString(),
                ::testing::HasSubstr("-- primeiro\n;\nINSERT"));

    run(twoSteps);
    EXPECT_EQ(value(count).toInt(), 2);
    // After the block's writes, the embedded file's integrity check must still report ok.
    EXPECT_EQ(value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(HostDatabaseTest, ProcedureParametersStayNamedInEachStep)
{
    const QString setCompany = QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    const auto steps = SqlDialect::statements(setCompany, connection());
    ASSERT_EQ(steps.size(), 1);
    // The bind name survives into the single step, so the caller's map can still bind :empresa.
    EXPECT_EQ(SqlDialect::parameterNames(steps.first()), QStringList{QStringLiteral("empresa")});
    // The company is bound as the double 2.0 and expected back from Get_Empresa as the integer 2.
    run(setCompany, {{QStringLiteral("empresa"), 2.0}});
    EXPECT_EQ(value(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")).toInt(),
              2);
}

TEST_F(HostDatabaseTest, UnknownRoutinesFailNamingThem)
{
    // Inside a block, an unknown routine must fail with its full qualified name. In a SELECT, only
    // some error text is required.
    EXPECT_THAT(failure(QStringLiteral("BEGIN KORVA.PKG_KORVA.NAO_EXISTE(1); END;")).toStdString(),
                ::testing::HasSubstr("KORVA.PKG_KORVA.NAO_EXISTE"));
    EXPECT_FALSE(failure(QStringLiteral("select korva.pkg_korva.nao_existe from dual")).isEmpty());
}

TEST_F(HostDatabaseTest, SetRoleIsAcceptedAndDoesNothing)
{
    const QString statement = QStringLiteral(
            "SET ROLE KORVA_USER IDENTIFIED BY ABCDEFGHIJKLMNOPQRSTUVWXYZ123");
    // SET ROLE yields no steps, and running it reports no error. The NLS procedure block below is
    // accepted in the same way.
    EXPECT_TRUE(SqlDialect::statements(statement, connection()).isEmpty());
    EXPECT_TRUE(failure(statement).isEmpty());
    EXPECT_TRUE(failure(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;")).isEmpty());
}

TEST_F(HostDatabaseTest, LookupSearchAndSortOnQuotedAliases)
{
    // The outer WHERE applies Upper to the quoted alias, and the outer ORDER BY on that alias
    // replaces the inner order by code.
    const QString lookup = QStringLiteral(
            "SELECT * FROM (\n"
            "select /*PRG#9106*/ codigo_situacao_ipi \"Código\", descricao \"Descrição\"\n"
            "  from korva_fis.situacao_tributaria_ipi where operacao = 'E' order by "
            "codigo_situacao_ipi\n"
            ")\n/* Clausula WHERE */\nWHERE Upper(\"Descrição\") LIKE '%ENTRADA%'\n/* Clausula "
            "ORDER BY */\n"
            "ORDER BY \"Descrição\"");
    const auto result = run(lookup);
    // Seven entry situations match, and code 04 sorts first by description.
    ASSERT_EQ(result.rows.size(), 7);
    EXPECT_EQ(result.rows.first().first().toString(), QStringLiteral("04"))
            << "\"Entrada Imune\" sorts first";

    // Identical case: LIKE tells upper from lower case, as on the host.
    const auto identical = run(
            QString(lookup).replace(QStringLiteral("Upper(\"Descrição\") LIKE '%ENTRADA%'"),
                                    QStringLiteral("\"Descrição\" LIKE '%entrada%'")));
    EXPECT_TRUE(identical.rows.isEmpty());
}

TEST_F(HostDatabaseTest, FilterWithDatesAndRanges)
{
    // Two rows fall on consecutive days, both at midnight and both for company 1.
    run(QStringLiteral("insert into korva_fis.inconsistencia_contabilizacao (codigo_empresa, data, "
                       "descricao_erro) "
                       "values (1, '2024-03-05 00:00:00', 'x'), (1, '2024-03-06 00:00:00', 'y')"));
    const QString base = QStringLiteral(
            "SELECT * FROM (select i.*, substr(i.descricao_erro, 1, 250) descricao "
            "from KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO i order by i.data, i.especie)\n"
            "/* Clausula WHERE */\nWHERE \n");
    // The value uses slashes while the format uses dashes. Equality matches only the 5 March row
    // because both stored times are midnight.
    EXPECT_EQ(run(base + QStringLiteral("  \"DATA\" = TO_DATE('05/03/2024','DD-MM-YYYY')"))
                      .rows.size(),
              1);
    // Both rows fall inside the March range, so BETWEEN must be inclusive at least at the start.
    EXPECT_EQ(run(base
                  + QStringLiteral("  \"DATA\" BETWEEN TO_DATE('01/03/2024','DD-MM-YYYY') AND "
                                   "TO_DATE('31/03/2024','DD-MM-YYYY')"))
                      .rows.size(),
              2);
    // Both rows belong to company 1, so the OR gives 2 whatever the description holds.
    EXPECT_EQ(run(base + QStringLiteral("  \"CODIGO_EMPRESA\" IN (1,2)\nOR  \"DESCRICAO\" IS NULL"))
                      .rows.size(),
              2);
    // Day 32 of month 13 must raise an error, not simply match no rows.
    EXPECT_FALSE(failure(base + QStringLiteral("  \"DATA\" = TO_DATE('32/13/2024','DD-MM-YYYY')"))
                         .isEmpty());
}

TEST_F(HostDatabaseTest, DeclaredTypesReachTheDataLayerThroughDerivedTables)
{
    QSqlQuery query(connection());
    // The statement is translated and then run directly on QSqlQuery, so run is not involved.
    // WHERE 1 = 0 returns no rows, which leaves only the result's metadata to inspect.
    ASSERT_TRUE(query.exec(SqlDialect::translate(
            QStringLiteral(
                    "SELECT * FROM (select id_cte_regra, descricao, aliquota_pis, 1 + 1 calc "
                    "from korva_fis.cte_regra) WHERE 1 = 0"),
            connection())));
    // Plain columns keep their declared types through the derived table. The computed 1 + 1 column
    // has no declared type, so its entry is an empty QString.
    EXPECT_EQ(SqlDialect::declaredTypes(query),
              (QStringList{QStringLiteral("NUMBER(10)"),
                           QStringLiteral("VARCHAR2(40)"),
                           QStringLiteral("NUMBER(7,4)"),
                           QString()}));
}

TEST(SqlDialectOtherDrivers, StatementsPassUnchanged)
{
    const QString sql = QStringLiteral("delete korva.korva_session where name like '*BDE*%'");
    {
        // The QOCI connection is only added to carry the driver and is never opened. The inner
        // braces end this handle's scope before removeDatabase runs.
        QSqlDatabase oracle = QSqlDatabase::addDatabase(QStringLiteral("QOCI"),
                                                        QStringLiteral("dialect-oracle"));
        // For this driver, statements returns the text as its only element and translate returns
        // it unchanged, '*BDE*%' literal included.
        EXPECT_EQ(SqlDialect::statements(sql, oracle), QStringList{sql});
        EXPECT_EQ(SqlDialect::translate(sql, oracle), sql);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dialect-oracle"));
}

TEST(SqlDialectParameters, NamesOutsideLiteralsAndComments)
{
    // Names inside a string literal, a block comment or a line comment are skipped. :b, which
    // appears twice, is listed once. Numeric and mixed-case names are kept, in order of first
    // appearance.
    EXPECT_EQ(
            SqlDialect::parameterNames(QStringLiteral(
                    "select ':a' x, :b, /* :c */ :1 -- :d\n from t where y = :b and z = :OLD_ID")),
            (QStringList{QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("OLD_ID")}));
}
