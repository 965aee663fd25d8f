// Rule files under faults and hostile input: a write the disk refuses keeps
// the file that was there, a cell a spreadsheet would run comes back exact,
// a value no column holds is named, an absurd file is refused by its size,
// a long reading can be cancelled, and two imports never both write.
#include "cte_rules/ruleexport.h"
#include "cte_rules/rulefile.h"
#include "cte_rules/ruleimport.h"
#include "db/memtable.h"
#include "filesizelimit.h"
#include "lockholder.h"
#include "rulefilesfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using korva::cte_rules::IbsCbs;
using korva::cte_rules::RuleExport;
using korva::cte_rules::RuleFile;
using korva::cte_rules::RuleFileError;
using korva::cte_rules::RuleImport;
using korva::host::HostDatabase;
using Status = RuleImport::Status;

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file never
// equals the non-empty contents it is compared with.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(RuleFiles, AnExportTheDiskRefusesKeepsThePreviousFileByteForByte)
{
    const QStringList committed = rulesOf(*m_host);
    const auto listed = listedRules();
    const korva::db::Query &rules = listed->query;
    const std::vector<int> &rows = listed->rows;
    // Each line is 31 bytes, so 20 of them make 620 bytes. That is under the 1024-byte cap used
    // below, so the old file fits the cap while the full export must not.
    const QByteArray previous = QByteArray("the rules exported last month\r\n").repeated(20);
    struct Case
    {
        const char *name;
        QByteArray newFileStart;
    };
    // newFileStart holds the leading bytes each format is checked for once the export without the
    // cap has replaced the old file.
    const Case cases[] = {{"rules.csv", "\xEF\xBB\xBFID_CTE_REGRA;"}, {"rules.xlsx", "PK"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir folder(m_host.filePath(QStringLiteral("exports-%1").arg(c.name)));
        ASSERT_TRUE(folder.mkpath("."));
        const QString path = folder.filePath(c.name);
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(previous);
        }
        // The run must end cleanly, the export must have raised, and its message must name the
        // path it could not write.
        const LimitedRun run = underFileSizeLimit(1024, [&] {
            RuleExport::write(path, rules, rows, RuleFile::columns(IbsCbs::Present));
        });
        ASSERT_TRUE(run.exitedCleanly);
        EXPECT_TRUE(run.raised);
        EXPECT_TRUE(run.message.startsWith(
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(path)))
                << run.message.toStdString();
        // Old bytes unchanged and a listing of exactly one name, hidden files included, show the
        // failed export left no partial or side file in the folder.
        EXPECT_EQ(contentsOf(path), previous);
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
        // A failed file write must also leave the database's rules as they were captured at the
        // start.
        expectIntact(*m_host, committed);

        // Without the limit the same export takes the old file's place.
        RuleExport::write(path, rules, rows, RuleFile::columns(IbsCbs::Present));
        EXPECT_TRUE(contentsOf(path).startsWith(c.newFileStart));
        // Still a single name, so replacing the old file leaves nothing beside it.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{c.name});
    }
}

TEST_F(RuleFiles, CellsASpreadsheetWouldRunGoOutBehindAnApostropheAndComeBackExact)
{
    // Rules 1 to 10 each get one observation: six start with a character a spreadsheet may run,
    // two already start with apostrophes before such a character, and two are controls with an
    // ordinary apostrophe or an '=' that is not first.
    const QStringList observations = {"=1+2",
                                      "+55 11 5555-0000",
                                      "-frete pago",
                                      "@SUM(A1:A2)",
                                      "\tcom tabulação",
                                      "\rcom retorno",
                                      "'=já protegida",
                                      "''+duas",
                                      "'apóstrofo comum",
                                      "sem nada =1"};
    QSqlQuery update(m_host->connection());
    ASSERT_TRUE(update.prepare(
            "UPDATE KORVA_FIS__CTE_REGRA SET OBSERVACAO = ? WHERE ID_CTE_REGRA = ?"));
    for (int i = 0; i < observations.size(); ++i) {
        update.addBindValue(observations[i]);
        update.addBindValue(i + 1);
        ASSERT_TRUE(update.exec());
    }
    const QStringList source = rulesOf(*m_host);
    const QString path = exportRules("rules.csv");
    const QString text = QString::fromUtf8(contentsOf(path));
    // A leading risky character gains one apostrophe, and apostrophes already before one gain
    // another, so '=já becomes ''=já and ''+duas becomes '''+duas. An apostrophe before plain text
    // is left as it is. The carriage-return cell is also quoted, hence its leading double quote.
    for (const char *cell : {"'=1+2",
                             "'+55 11",
                             "'-frete",
                             "'@SUM",
                             "'\tcom",
                             "\"'\rcom",
                             "''=já",
                             "'''+duas",
                             ";'apóstrofo comum;",
                             ";sem nada =1;"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(cell))) << cell;

    HostDatabase &target = emptyTarget();
    RuleImport import(IbsCbs::Present);
    import.read(path);
    // All 12 rules must read back as Ok, and equal rules in the target prove each added apostrophe
    // was stripped and no original one was lost.
    ASSERT_EQ(import.count(Status::Ok), 12)
            << (import.firstError() ? import.firstError()->finding.toStdString() : "");
    EXPECT_EQ(import.write(false), 12);
    EXPECT_EQ(rulesOf(target), source);
}

TEST_F(RuleFiles, AValueNoColumnHoldsIsRefusedWithItsLineAndColumn)
{
    const QStringList committed = rulesOf(*m_host);
    struct Case
    {
        const char *column;
        const char *value;
        const char *finding; // whole, or its start where another check may word it
        bool whole;
    };
    // 999,99995 is over the top by only half a unit in the last place, so it must be refused
    // rather than rounded into range.
    const Case cases[] = {
            {"ALIQUOTA_PIS",
             "-1",
             "Coluna ALIQUOTA_PIS: -1 está fora do intervalo de 0 a 999,9999.",
             true},
            {"ALIQUOTA_COFINS",
             "1000",
             "Coluna ALIQUOTA_COFINS: 1000 está fora do intervalo de 0 a 999,9999.",
             true},
            {"ENTRADA_ALIQUOTA_ICMS",
             "999,99995",
             "Coluna ENTRADA_ALIQUOTA_ICMS: 999,99995 está fora do intervalo de 0 a 999,9999.",
             true},
            {"CFOP", "53530", "Coluna CFOP: 53530 está fora do intervalo de 0 a 9999.", true},
            {"ALIQUOTA_PIS", "1e3", "Coluna ALIQUOTA_PIS: ", false},
            {"ALIQUOTA_COFINS", "1e20", "Coluna ALIQUOTA_COFINS: ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        RuleImport import(IbsCbs::Present);
        import.read(ruleOneWith({{ c.column, c.value }}));
        ASSERT_EQ(import.lines().size(), 1u);
        const RuleImport::Line &line = import.lines()[0];
        EXPECT_EQ(line.status, Status::Error);
        EXPECT_EQ(line.line, 2);
        if (c.whole)
            EXPECT_EQ(line.finding, QString::fromUtf8(c.finding));
        else
            EXPECT_TRUE(line.finding.startsWith(QString::fromUtf8(c.finding)))
                    << line.finding.toStdString();
        // A file holding a line in error must refuse the whole write.
        EXPECT_THROW(import.write(false), RuleImport::WriteFailure);
        expectIntact(*m_host, committed);
    }
}

TEST_F(RuleFiles, AFileOfTooManyLinesIsRefusedByItsCountBeforeItIsParsed)
{
    const QStringList committed = rulesOf(*m_host);
    // A quote never closed: parsing would refuse the file for that.
    QByteArray bytes = "DESCRICAO;CFOP\n\"" + QByteArray("x;1\n").repeated(RuleImport::kMaxLines);
    // The header plus kMaxLines rule lines is one line too many: 200001 against 200000 in the
    // expected message. Because the quote is never closed, the message proves the count was
    // checked before any parsing.
    const QString path = file("lines.csv", bytes);
    RuleImport import(IbsCbs::Present);
    try {
        import.read(path);
        ADD_FAILURE() << "read as rules";
    } catch (const RuleFileError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("O arquivo %1 tem 200001 linhas; o máximo é 200000: não é um "
                                 "arquivo de regras.")
                          .arg(path));
    }
    // A refused read keeps no lines.
    EXPECT_TRUE(import.lines().empty());
    expectIntact(*m_host, committed);
}

TEST_F(RuleFiles, AReadingShowsItsProgressAndCanBeCancelled)
{
    const QStringList committed = rulesOf(*m_host);
    QByteArray bytes = contentsOf(ruleOneWith({}));
    // Takes the first rule line after the header and its line break. The 999 copies appended below
    // make 1000 rules, or 1001 lines with the header, and that is the total each report must
    // carry.
    const QByteArray rule = bytes.mid(bytes.indexOf("\r\n") + 2) + "\r\n";
    bytes += "\r\n" + rule.repeated(999);
    const QString path = file("thousand.csv", bytes);

    std::vector<qsizetype> seen;
    RuleImport cancelled(IbsCbs::Present);
    // Returning false once done reaches 256 cancels the read, and read then returns false.
    EXPECT_FALSE(cancelled.read(path, [&](qsizetype done, qsizetype total) {
        EXPECT_EQ(total, 1001);
        seen.push_back(done);
        return done < 256;
    }));
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0);
    // The last report seen is the one whose false return stopped the read, so it is at least 256.
    EXPECT_GE(seen.back(), 256);
    // Cancelling keeps neither lines nor rows, and the later write has nothing to write.
    EXPECT_TRUE(cancelled.lines().empty());
    EXPECT_EQ(cancelled.rows().RecordCount(), 0);
    EXPECT_EQ(cancelled.write(false), 0);
    expectIntact(*m_host, committed);

    seen.clear();
    RuleImport whole(IbsCbs::Present);
    EXPECT_TRUE(whole.read(path, [&](qsizetype done, qsizetype) {
        seen.push_back(done);
        return true;
    }));
    EXPECT_EQ(whole.lines().size(), 1000u);
    // Reports never go backwards and the last one reaches the full 1001.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 1001);
}

TEST_F(RuleFiles, TwoImportsOfOneFileNeverBothWrite)
{
    const QString path = exportRules("rules.csv");
    HostDatabase &target = emptyTarget();
    RuleImport first(IbsCbs::Present);
    RuleImport second(IbsCbs::Present);
    first.read(path);
    second.read(path);
    // Both read before either writes, so each finds all 12 rules new.
    ASSERT_EQ(second.count(Status::Ok), 12);
    EXPECT_EQ(first.write(false), 12);
    const QStringList committed = rulesOf(target);

    // The second waits for another writer's lock, then finds the first's
    // rules and writes nothing.
    LockHolder writer;
    // Another connection takes an Immediate lock on the target's file. The second import's write
    // has to get past that lock before it can check against the first import's rules.
    ASSERT_TRUE(writer.start(m_host.filePath("target.db"), LockHolder::Kind::Immediate, 1500))
            << writer.error().toStdString();
    try {
        second.write(false);
        ADD_FAILURE() << "both imports wrote";
    } catch (const RuleImport::WriteFailure &failure) {
        EXPECT_EQ(failure.line, 2);
        EXPECT_EQ(failure.message, "Repetida: igual à regra 13");
    }
    // After the refusal every line of the second import is Repeated. A further write writes none,
    // and the history still holds only the first import's 12 rows.
    EXPECT_EQ(second.count(Status::Repeated), 12);
    EXPECT_EQ(second.write(false), 0);
    expectIntact(target, committed);
    EXPECT_EQ(target.execute("select count(*) from korva_fis.cte_regra_historico").rows[0][0], 12);
}

} // namespace
