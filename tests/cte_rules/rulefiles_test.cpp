// CT-e rules moved between databases as files: what is exported reads back
// as the same rules elsewhere, a line the save would refuse stops the whole
// import and is named, and a file that is not a rule file writes nothing.
#include "cte_rules/ruleexport.h"
#include "cte_rules/rulefile.h"
#include "cte_rules/ruleimport.h"
#include "rulefilesfixture.h"
#include "zipentry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleExport;
using korva::cte_rules::RuleFile;
using korva::cte_rules::RuleFileError;
using korva::cte_rules::RuleImport;
using korva::host::HostDatabase;
using Status = RuleImport::Status;

namespace {

TEST_F(RuleFiles, ExportedRulesReadBackEqualInAnEmptyDatabase)
{
    const QStringList source = rulesOf(*m_host);
    ASSERT_EQ(source.size(), 12);
    const QString path = exportRules("rules.csv");

    HostDatabase &target = emptyTarget();
    RuleImport import(IbsCbs::Present);
    import.read(path);
    // On failure, the first line in error is printed to explain the count.
    EXPECT_EQ(import.count(Status::Ok), 12)
            << (import.firstError() ? import.firstError()->finding.toStdString() : "");
    EXPECT_EQ(import.write(false), 12);
    EXPECT_EQ(rulesOf(target), source);
    // New keys from the target's sequence, each insert in the history.
    EXPECT_EQ(target.execute("select min(id_cte_regra), max(id_cte_regra) from korva_fis.cte_regra")
                      .rows[0],
              (QVariantList{13, 24}));
    EXPECT_EQ(target.execute("select count(*) from korva_fis.cte_regra_historico where tipo = 'I'")
                      .rows[0][0],
              12);
}

TEST_F(RuleFiles, TheFileKeepsCodesAsTextAndRatesWithADecimalComma)
{
    QFile exported(exportRules("rules.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // The header must begin with these columns in this order.
    EXPECT_TRUE(bytes.startsWith(
            "\xEF\xBB\xBFID_CTE_REGRA;DESCRICAO;OBSERVACAO;SITUACAO_TRIBUTARIA_ICMS;"));
    const QString rule = QString::fromUtf8(bytes).split("\r\n").at(1);
    // Rule 1's codes keep their leading zeros, such as 00 and 01, and its rates use a comma, as in
    // 1,65 and 7,6.
    EXPECT_TRUE(rule.startsWith(
            "1;TRANSPORTE ESTADUAL ESTAB. COMERCIAL;;00;0;5353;01;1,65;7,6;50;00;03;18;"))
            << rule.toStdString();
}

TEST_F(RuleFiles, AFileWithABadLineWritesNothingAndNamesTheLine)
{
    QFile exported(exportRules("rules.csv"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromUtf8(exported.readAll()).split("\r\n");
    // The fifth line of the file is rule 4: its issuing ICMS code is not registered anywhere.
    lines[4].replace(";20;0;5353;", ";99;0;5353;");
    const QString path = file("bad.csv", lines.join("\r\n").toUtf8());

    HostDatabase &target = emptyTarget();
    RuleImport import(IbsCbs::Present);
    import.read(path);
    ASSERT_NE(import.firstError(), nullptr);
    EXPECT_EQ(import.firstError()->line, 5);
    EXPECT_EQ(import.firstError()->finding,
              "Situação Tributária do ICMS inválida ou não cadastrada.");
    EXPECT_EQ(import.count(Status::Error), 1);
    try {
        import.write(false);
        FAIL() << "a file with a bad line was written";
    } catch (const RuleImport::WriteFailure &failure) {
        // The write refuses at the same line the read flagged.
        EXPECT_EQ(failure.line, 5);
    }
    // Nothing reached the target, including the rules on the lines before.
    EXPECT_EQ(target.execute("select count(*) from korva_fis.cte_regra").rows[0][0], 0);
}

TEST_F(RuleFiles, ALineTheDatabaseRefusesUndoesTheLinesBeforeIt)
{
    const QString path = exportRules("rules.csv");
    HostDatabase &target = emptyTarget();
    // Something of the target's own refuses the seventh rule.
    ASSERT_TRUE(QSqlQuery(target.connection())
                        .exec("CREATE TRIGGER REFUSE_ONE BEFORE INSERT ON KORVA_FIS__CTE_REGRA "
                              "WHEN NEW.DESCRICAO LIKE 'SUBSTITUICAO%' BEGIN SELECT RAISE(ABORT, "
                              "'recusada aqui'); END"));
    RuleImport import(IbsCbs::Present);
    import.read(path);
    // The read still passes all 12 rules, because the trigger acts only on insert.
    ASSERT_EQ(import.count(Status::Ok), 12);
    try {
        import.write(false);
        FAIL() << "the refused rule went unnoticed";
    } catch (const RuleImport::WriteFailure &failure) {
        EXPECT_EQ(failure.line, 8);
        EXPECT_TRUE(failure.message.contains("recusada aqui")) << failure.message.toStdString();
    }
    EXPECT_EQ(target.execute("select count(*) from korva_fis.cte_regra").rows[0][0], 0);
    EXPECT_EQ(target.execute("select count(*) from korva_fis.cte_regra_historico where tipo = 'I'")
                      .rows[0][0],
              0);
}

TEST_F(RuleFiles, EveryCheckOfTheSaveRunsOnEachLine)
{
    struct Case
    {
        QMap<QString, QString> changes;
        const char *finding;
    };
    // Each case changes only the listed columns of rule one, and the resulting single line must be
    // in error with exactly this finding.
    const Case cases[] = {
            {{{"DESCRICAO", "   "}},
             "ATENÇÃO! É necessário informar a Descrição, por favor verifique."},
            {{{"CFOP", ""}}, "ATENÇÃO! É necessário informar o CFOP, por favor verifique."},
            {{{"ENTRADA_ALIQUOTA_ICMS", "0"}},
             "A Alíquota do ICMS de Entrada precisa ser informada."},
            {{{"ALIQUOTA_INTERNA_DEST_DIFAL", "100,01"}},
             "O valor do campo alíquota interna destino deve ser entre 0 e 100!"},
            {{{"DEDUZIR_VALOR_ICMS_RECEBER", "1"}}, "Instrução de Cobranca precisa ser informada."},
            {{{"CLASSIFICACAO_TRIB_IBS_CBS", "410004"}},
             "A Classificação Tributária não pertence à Situação Tributária do IBS/CBS informada."},
            // The codes' own checks, where the save leaves them.
            {{{"ENT_SIT_TRIB_IPI_FORA", "99"}},
             "Situação Tributária IPI inválida ou não cadastrada. (ENT_SIT_TRIB_IPI_FORA: 99)"},
            // What the screen would have cleared is not cleared silently.
            {{{"ENTRADA_ALIQUOTA_IPI", "5"}},
             "O campo ENTRADA_ALIQUOTA_IPI deve ser 0: a Situação Tributária 03 não o admite."},
            {{{"ICMS_BASE_ZERO", "1"}},
             "O campo ICMS_BASE_ZERO deve ser 0: a Situação Tributária 00 não o admite."},
            {{{"CODIGO_INSTRUCAO_COBRANCA", "3"}},
             "O campo CODIGO_INSTRUCAO_COBRANCA deve ficar vazio quando DEDUZIR_VALOR_ICMS_RECEBER "
             "é 0."},
            // Values that are not what their column holds.
            {{{"CFOP", "53a3"}}, "Coluna CFOP: \"53a3\" não é um número."},
            {{{"CFOP", "5353,5"}}, "Coluna CFOP: \"5353,5\" não é um número inteiro."},
            {{{"ATIVA", "sim"}}, "Coluna ATIVA: \"sim\" não é 0 nem 1."},
            {{{"FORMA_CALCULO_DIFAL", "X"}}, "Coluna FORMA_CALCULO_DIFAL: \"X\" não é U nem D."},
            {{{"DESCRICAO", QString(41, 'A')}},
             "Coluna DESCRICAO: o texto tem 41 caracteres; o máximo é 40."},
    };
    for (const Case &c : cases) {
        // Each case changes one column, so its key names the case in a failure.
        SCOPED_TRACE(c.changes.firstKey().toStdString());
        RuleImport import(IbsCbs::Present);
        import.read(ruleOneWith(c.changes));
        ASSERT_EQ(import.lines().size(), 1u);
        EXPECT_EQ(import.lines()[0].status, Status::Error);
        EXPECT_EQ(import.lines()[0].finding, QString::fromUtf8(c.finding));
    }
}

TEST_F(RuleFiles, ARuleWithoutIbsCbsOutsideTheSimplesIsFlaggedForTheQuestion)
{
    RuleImport import(IbsCbs::Present);
    import.read(ruleOneWith({{"SITUACAO_TRIBUTARIA_IBS_CBS", ""},
                             {"CLASSIFICACAO_TRIB_IBS_CBS", ""},
                             {"ALIQUOTA_IBS_UF", "0"},
                             {"ALIQUOTA_CBS", "0"},
                             { "DESCRICAO",
                               "SEM IBS" }}));
    ASSERT_EQ(import.lines().size(), 1u);
    // Empty IBS/CBS codes with zero rates are still a valid line.
    EXPECT_EQ(import.lines()[0].status, Status::Ok) << import.lines()[0].finding.toStdString();
    EXPECT_EQ(import.linesWithoutIbsCbs(false), QList<int>{2});
}

TEST_F(RuleFiles, RepeatedRulesAreReportedAndWrittenOnlyWhenAsked)
{
    // The same file again into the database it came from.
    RuleImport again(IbsCbs::Present);
    again.read(exportRules("rules.csv"));
    // Every rule matches one already in the database it came from. lines()[3] is the fourth rule,
    // so it names rule 4.
    EXPECT_EQ(again.count(Status::Repeated), 12);
    EXPECT_EQ(again.lines()[3].finding, "Repetida: igual à regra 4");
    // With false, repeated lines are not written and the count stays 12.
    EXPECT_EQ(again.write(false), 0);
    EXPECT_EQ(ruleCount(), 12);

    // Another name with the same taxes is the same rule; a line repeating
    // an earlier one is named.
    RuleImport renamed(IbsCbs::Present);
    const QString one = ruleOneWith({{"DESCRICAO", "OUTRO NOME"}, {"OBSERVACAO", "outra"}});
    QFile read(one);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(read.readAll());
    const QString twice = text + "\r\n" + text.section("\r\n", 1, 1);
    renamed.read(file("twice.csv", twice.toUtf8()));
    ASSERT_EQ(renamed.lines().size(), 2u);
    // Differing only in description and observation, both lines match rule 1, so those two columns
    // take no part in the comparison.
    EXPECT_EQ(renamed.lines()[0].finding, "Repetida: igual à regra 1");
    EXPECT_EQ(renamed.lines()[1].finding, "Repetida: igual à regra 1");
    // With true, both repeated lines are written, taking 12 rules to 14.
    EXPECT_EQ(renamed.write(true), 2);
    EXPECT_EQ(ruleCount(), 14);
}

TEST_F(RuleFiles, HostileTextIsReadLiterallyAndNeverRun)
{
    // The observation holds a line feed, a CRLF, quotes and semicolons, so the file must quote and
    // escape it. It must come back character for character and be stored unchanged.
    const QString observation
            = "=cmd|' /C calc'!A0\n+HYPERLINK(\"http://x\";\"y\")\r\n@SUM(1;2) \"aspas\"; fim";
    const QString description = "-2+3; \"DESC\" =1";
    const QString path = ruleOneWith({{"OBSERVACAO", observation}, {"DESCRICAO", description}});
    HostDatabase &target = emptyTarget();
    RuleImport import(IbsCbs::Present);
    import.read(path);
    ASSERT_EQ(import.lines().size(), 1u);
    EXPECT_EQ(import.lines()[0].status, Status::Ok) << import.lines()[0].finding.toStdString();
    EXPECT_EQ(import.write(false), 1);
    const auto stored = target.execute("select observacao, descricao from korva_fis.cte_regra");
    ASSERT_EQ(stored.rows.size(), 1);
    EXPECT_EQ(stored.rows[0][0].toString(), observation);
    EXPECT_EQ(stored.rows[0][1].toString(), description);
}

TEST_F(RuleFiles, AFileThatIsNoRuleFileIsRefusedAsAWhole)
{
    QByteArray randomBytes(10 * 1024 * 1024, '\0');
    // A fixed seed makes the 10 MiB of random bytes the same on every run.
    QRandomGenerator generator(19);
    for (char &byte : randomBytes)
        byte = char(generator.bounded(256));
    QByteArray asciiJunk;
    // Each line is 24 bytes. 10485760 / 24 is 436906.67, so the loop stops after 436907 lines, the
    // count the refusal must name.
    while (asciiJunk.size() < 10 * 1024 * 1024)
        asciiJunk += "lorem;ipsum;\"dolor\";sit\n";
    const QByteArray header = RuleFile::columns(IbsCbs::Present).join(';').toUtf8();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *message; // after "<file>" where the message names it
    };
    // Each message is matched as a substring, because where the text names the file its path comes
    // first.
    const Case cases[] = {
            {"random.csv", randomBytes, "não está em UTF-8 (linha "},
            // 10 MiB of short lines: too many to be rules, refused before parsing.
            {"junk.csv", asciiJunk, "tem 436907 linhas; o máximo é 200000"},
            {"junk-header.csv",
             asciiJunk.left(asciiJunk.indexOf('\n') + 1).repeated(10),
             "Linha 1: \"lorem\" não é uma coluna da regra CT-e."},
            {"latin1.csv", header + "\n1;C\xD3PIA;;00", "não está em UTF-8 (linha 2)."},
            {"nul.csv", header + QByteArray("\n1;A\0B;;00", 10), "não está em UTF-8 (linha 2)."},
            {"open-quote.csv",
             header + "\n1;\"never closed;;00\n",
             "the quoted field opened on line 2 is never closed"},
            {"header-only.csv", header + "\r\n", "não tem regras."},
            {"empty.csv", "", "não tem regras."},
            {"twice.csv",
             "DESCRICAO;CFOP;descricao\nA;1;B\n",
             "Linha 1: a coluna DESCRICAO aparece mais de uma vez."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RuleImport import(IbsCbs::Present);
        try {
            import.read(file(c.name, c.bytes));
            ADD_FAILURE() << "read as rules";
        } catch (const RuleFileError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.message)))
                    << error.message().toStdString();
        }
    }
    // A line with a field too many or too few is a line in error.
    RuleImport fields(IbsCbs::Present);
    // Unlike the cases above, a field-count mismatch fails only its own line, and the database
    // still holds its 12 rules.
    fields.read(file("fields.csv", "DESCRICAO;CFOP\nA;5353;x\n"));
    EXPECT_EQ(fields.lines()[0].finding, "A linha tem 3 campo(s) e o cabeçalho, 2.");
    EXPECT_EQ(ruleCount(), 12);
}

TEST_F(RuleFiles, AWorkbookHoldsTextsAsTextCellsAndNumbersAsNumbers)
{
    // Doubled apostrophes inside the SQL literal store a single apostrophe in each place.
    m_host->execute("update korva_fis.cte_regra set observacao = '=cmd|'' /C calc''!A0' where "
                    "id_cte_regra = 1");
    const QString path = exportRules("rules.xlsx");
    const QString sheet = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    // No cell in the sheet is a formula.
    EXPECT_FALSE(sheet.contains("<f>"));
    // Unlike the CSV, the workbook keeps a risky text exactly as it is, with no apostrophe, inside
    // an inline string cell.
    EXPECT_TRUE(
            sheet.contains("<c r=\"C2\" t=\"inlineStr\"><is><t>=cmd|' /C calc'!A0</t></is></c>"))
            << sheet.left(3000).toStdString();
    // A code stays text with its zeros; a rate is a number.
    EXPECT_TRUE(sheet.contains("<c r=\"D2\" t=\"inlineStr\"><is><t>00</t></is></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"F2\" t=\"inlineStr\"><is><t>5353</t></is></c>"));
    // The rate is a numeric cell written with a decimal point, not the CSV's comma.
    EXPECT_TRUE(sheet.contains("<c r=\"H2\"><v>1.65</v></c>"));

    // A file that cannot be written leaves nothing behind.
    const QString nowhere = m_host.filePath("no/such/folder/rules.xlsx");
    // An export whose folder does not exist throws RuleFileError and leaves no file at that path.
    EXPECT_THROW(exportRules("no/such/folder/rules.xlsx"), RuleFileError);
    EXPECT_FALSE(QFile::exists(nowhere));
}

} // namespace
