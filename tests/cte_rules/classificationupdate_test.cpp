// The classifications brought up to date from the official table saved as
// CSV: codes added, changed and ended are listed with the rule versions they
// touch, and written all at once; a bad line names itself and writes nothing.
#include "cte_rules/list/regrascte_tools.h"
#include "cte_rules/rule/classificationupdate.h"
#include "cte_rules/rule/ibscbsschema.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/taxtables/tf_atualizacaoclassificacoes.h"
#include "framework/menuaction.h"
#include "rulescreens.h"

#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

using korva::cte_rules::ClassificationChange;
using korva::cte_rules::ClassificationFileError;
using korva::cte_rules::ClassificationUpdate;
using Kind = korva::cte_rules::ClassificationChange::Kind;

namespace {

// The twelve columns every file read in these tests starts with;
// ABadFileNamesItsLineAndWritesNothing drops one of them to reach the header error.
const QString kHeader = "codigo_classificacao,codigo_situacao_ibs_cbs,descricao,perc_reducao_ibs,"
                        "perc_reducao_cbs,tipo_aliquota,tributacao_regular,credito_presumido,"
                        "estorno_credito,documentos,data_inicio_vigencia,data_fim_vigencia";
// As the 2026 table has them.
const QString k000001 = "000001,000,Situações tributadas integralmente pelo IBS e CBS.,0,0,Padrão,"
                        "N,N,N,\"NFe,NFCe,CTe,CTeOS,BPe,NF3e,NFCom,NFSE,BPeTA,NFAg,NFGas,DIR,"
                        "DUIMP\",2025-05-05,";
const QString k410004 = "410004,410,\"Exportações de bens e serviços, observado o art. 8º da Lei "
                        "Complementar nº 214, de 2025.\",0,0,Sem Alíquota,N,N,N,\"NFe,CTe,CTeOS,"
                        "BPe,NF3e,NFCom,NFSE,BPeTA\",2025-05-05,";
const QString k200050 = "200050,200,\"Serviços de transporte aéreo regional coletivo de "
                        "passageiros ou de carga, observado o art. 287 da Lei Complementar nº 214, "
                        "de 2025.\",40,40,Padrão,N,N,N,\"CTe,CTeOS,BPeTA\",2025-05-05,";

class ClassificationUpdateTest : public ScreenFixture
{
public:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The server's day: 17/12/2026.
        const qint64 minutes = (QDateTime::currentDateTime().secsTo(
                                        QDateTime(QDate(2026, 12, 17), QTime(12, 0)))
                                + 30)
                               / 60;
        // The offset moves the database's day to 17/12/2026. Adding 30 before dividing by 60
        // rounds to the nearest minute while the target lies ahead: 89 s gives 1 minute, 90 s
        // gives 2.
        m_host->execute("UPDATE KORVA.KORVA_CLOCK SET OFFSET_MINUTES = :M", {{"M", minutes}});
    }

    QString file(const QStringList &lines)
    {
        // Each call writes the same file name, so the name the update records is always
        // cclasstrib.csv.
        const QString path = m_dir.filePath("cclasstrib.csv");
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The header is prepended and lines end with CR LF; the bad files below end theirs with a
        // bare LF, so the reader is given both endings.
        out.write((QStringList{kHeader} + lines).join("\r\n").toUtf8());
        return path;
    }
    // Each row as "value|value".
    QStringList texts(const QString &sql)
    {
        QStringList rows;
        // Every value goes through QVariant::toString, so dates come out as "yyyy-MM-dd hh:mm:ss"
        // and a null as an empty string.
        for (const QVariantList &row : m_host->execute(sql).rows) {
            QStringList values;
            for (const QVariant &value : row)
                values << value.toString();
            rows << values.join('|');
        }
        return rows;
    }
    // The table as text, to see that nothing changed.
    QStringList tableText()
    {
        // Ordered by the first column so two reads of an unchanged table compare equal.
        return texts("select * from korva_fis.classificacao_trib_ibs_cbs order by 1");
    }
    int updatesRecorded()
    {
        return m_host.scalar("select count(*) from korva_fis.classificacao_trib_atualizacao").toInt();
    }

    // The directory is removed with the fixture, taking the written files with it.
    QTemporaryDir m_dir;
};

QString changed(QString line, int column, const QString &value)
{
    // The columns before the quoted ones: code, situation; the last two: dates.
    QStringList fields = line.split(',');
    // A negative column counts from the end: -1 is the last field. The split is on every comma, so
    // quoted descriptions break into several pieces; only columns before the first quoted field,
    // or counted from the end, are reached reliably. For k000001, whose last field is empty, -1 is
    // data_fim_vigencia.
    const int index = column < 0 ? int(fields.size()) + column : column;
    fields[index] = value;
    return fields.join(',');
}

TEST_F(ClassificationUpdateTest, ListsAddedChangedAndEndedCodesAndTheRulesTheyTouchThenWritesAll)
{
    // A version of rule 1 for 2027 moves to 410004: named too, as a version to come.
    auto values = korva::cte_rules::RuleVersions::valuesOn(1,
                                                           QDate(2026, 12, 17),
                                                           korva::cte_rules::IbsCbs::Present);
    // Rule 1 gets a 2027 version on situation 410 and code 410004, so the ended code touches a
    // version that is not yet in force.
    values["SITUACAO_TRIBUTARIA_IBS_CBS"] = "410";
    values["CLASSIFICACAO_TRIB_IBS_CBS"] = "410004";
    korva::cte_rules::RuleVersions::schedule(1,
                                             QDate(2027, 1, 1),
                                             values,
                                             korva::cte_rules::IbsCbs::Present);

    // Against the table: 410004 gains an end date, 000001 is unchanged, 200050 gets a shorter
    // description and 200099 is new.
    const QString path = file(
            {changed(k410004, -1, "2026-12-31"),
             k000001,
             QString(k200050).replace("regional coletivo", "regional"),
             "200099,200,Serviço novo de transporte.,60,60,Padrão,N,N,N,CTe,2027-01-01,"});
    m_host->writeSessionUser("ANA.FISCAL");
    // Reading only compares the file with the table; nothing is written until apply, as the zero
    // count of recorded updates below shows.
    const ClassificationUpdate update = ClassificationUpdate::read(path);
    std::vector<std::tuple<QString, Kind, QStringList>> seen;
    for (const ClassificationChange &change : update.changes())
        seen.emplace_back(change.code, change.kind, change.columns);
    // 000001 matches the table and is left out; the rest come sorted by code, each with the
    // columns it changes.
    EXPECT_EQ(seen,
              (std::vector<std::tuple<QString, Kind, QStringList>>{
                      {"200050", Kind::Changed, {"DESCRICAO"}},
                      {"200099", Kind::Added, {}},
                      {"410004", Kind::Ended, {"DATA_FIM_VIGENCIA"}}}));

    // Every version in force today or later that uses 410004, and no other.
    QStringList affected;
    for (const auto &rule : update.affectedRules())
        affected << QStringLiteral("%1|%2|%3")
                            .arg(rule.rule)
                            .arg(rule.start.toString("yyyy-MM-dd"), rule.code);
    QStringList expected;
    for (const QVariantList &row :
         m_host->execute("select id_cte_regra from korva_fis.cte_regra where "
                         "classificacao_trib_ibs_cbs = '410004' order by 1")
                 .rows)
        expected << QStringLiteral("%1|2000-01-01|410004").arg(row[0].toInt());
    // Rule 1's 2027 version comes first, ahead of the versions of every rule that uses 410004
    // today. Requiring at least two entries makes sure some existing rule uses the code, so the
    // check is not met by rule 1 alone.
    expected.insert(0, "1|2027-01-01|410004");
    ASSERT_GE(expected.size(), 2);
    EXPECT_EQ(affected, expected);
    EXPECT_EQ(updatesRecorded(), 0);

    update.apply();
    // The count after apply includes the added 200099.
    EXPECT_EQ(m_host.scalar("select count(*) from korva_fis.classificacao_trib_ibs_cbs").toInt(),
              174);
    EXPECT_EQ(texts("select codigo_classificacao, descricao, data_inicio_vigencia, "
                    "data_fim_vigencia from korva_fis.classificacao_trib_ibs_cbs where "
                    "codigo_classificacao in ('200099', '410004') order by 1"),
              (QStringList{"200099|Serviço novo de transporte.|2027-01-01 00:00:00|",
                           "410004|Exportações de bens e serviços, observado o art. 8º da Lei "
                           "Complementar nº 214, de 2025.|2025-05-05 00:00:00|2026-12-31 "
                           "00:00:00"}));
    // The record holds the file name without its directory, one code of each kind, and the user
    // written to the session above.
    EXPECT_EQ(texts("select nome_arquivo, incluidos, alterados, encerrados, usuario from "
                    "korva_fis.classificacao_trib_atualizacao"),
              QStringList{"cclasstrib.csv|1|1|1|ANA.FISCAL"});

    // The same file again: nothing left to change.
    EXPECT_TRUE(ClassificationUpdate::read(path).changes().empty());
}

TEST_F(ClassificationUpdateTest, ABadFileNamesItsLineAndWritesNothing)
{
    // Taken before any case runs; every bad file must leave the table exactly as it was.
    const QStringList before = tableText();
    const struct
    {
        const char *what;
        QString header;
        QStringList lines;
        QString message;
    } cases[] = {
            {"a field short",
             kHeader,
             {k000001, "410004,410,Exportações,0,0,Sem Alíquota,N,N,N,CTe,2025-05-05"},
             "Linha 3: 11 campos, mas o cabeçalho tem 12. Nada foi gravado."},
            {"a reduction in words",
             kHeader,
             {changed(k000001, 3, "dez")},
             "Linha 2, coluna perc_reducao_ibs: \"dez\" não é um percentual de 0 a 100. Nada foi "
             "gravado."},
            {"a reduction above 100",
             kHeader,
             {k000001, changed(k410004, 0, "410005").replace(",0,0,", ",0,100.5,")},
             "Linha 3, coluna perc_reducao_cbs: \"100.5\" não é um percentual de 0 a 100. Nada "
             "foi gravado."},
            {"a day as dd/mm/yyyy",
             kHeader,
             {changed(k000001, -1, "31/12/2026")},
             "Linha 2, coluna data_fim_vigencia: \"31/12/2026\" não é uma data AAAA-MM-DD. Nada "
             "foi gravado."},
            {"a code of another situation",
             kHeader,
             {changed(k000001, 1, "200")},
             "Linha 2, coluna codigo_situacao_ibs_cbs: \"200\" não é um CST cadastrado igual aos 3 "
             "primeiros dígitos do código. Nada foi gravado."},
            {"a code of five digits",
             kHeader,
             {changed(k000001, 0, "00001")},
             "Linha 2, coluna codigo_classificacao: \"00001\" não é um código de 6 dígitos. Nada "
             "foi gravado."},
            {"an end before the start",
             kHeader,
             {changed(k000001, -1, "2025-01-01")},
             "Linha 2: a data de fim vem antes da data de início. Nada foi gravado."},
            {"a code twice",
             kHeader,
             {k000001, k410004, k000001},
             "Linha 4: o código 000001 já está na linha 2. Nada foi gravado."},
            {"a column missing",
             QString(kHeader).remove(",data_fim_vigencia"),
             {},
             "O cabeçalho do arquivo não tem a coluna data_fim_vigencia."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = m_dir.filePath("bad.csv");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A valid line is appended after each bad case, so a reader that stopped only at the end
        // of the file would still meet the error first.
        out.write((QStringList{c.header} + c.lines + QStringList{k200050}).join('\n').toUtf8());
        out.close();
        try {
            ClassificationUpdate::read(path);
            // Reached only if read returns, that is, if the bad file was accepted.
            ADD_FAILURE() << "read";
        } catch (const ClassificationFileError &error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    EXPECT_EQ(tableText(), before);
    EXPECT_EQ(updatesRecorded(), 0);
}

TEST_F(ClassificationUpdateTest, TheRulesListMenuShowsTheUpdateBeforeWritingIt)
{
    auto rules = std::make_unique<korva::cte_rules::TF_RegrasCTe>();
    rules->ShowModeless();
    korva::framework::MenuAction *item = rules->Tools->AtualizarClassificacoes1;
    EXPECT_EQ(item->text(), QStringLiteral("Atualizar classificações"));
    // The file ends only 410004, so the window should show one code, of kind "Encerrado", and at
    // least one rule that uses it.
    const QString path = file({changed(k410004, -1, "2026-12-31")});

    ModalAnswerer script;
    script.answerFileDialog(path);
    script.whenModal("F_AtualizacaoClassificacoes", [](QWidget *modal) {
        auto *window = static_cast<korva::cte_rules::TF_AtualizacaoClassificacoes *>(modal);
        EXPECT_EQ(window->grdCodigos->rowCount(), 1);
        EXPECT_EQ(window->grdCodigos->item(0, 1)->text(), QStringLiteral("Encerrado"));
        EXPECT_GE(window->grdRegras->rowCount(), 1);
        EXPECT_TRUE(window->txtResumo->text().startsWith(
                QStringLiteral("cclasstrib.csv: 0 incluídos, 0 alterados, 1 encerrados;")))
                << window->txtResumo->text().toStdString();
        // Queued so the step returns before the save runs and its confirmation box, answered next,
        // opens.
        ModalAnswerer::clickQueued(window->B_Grava);
    });
    script.answerBox(QMessageBox::Ok);
    // Triggering from the event loop lets qWaitFor run the script while the file dialog and the
    // window are modal.
    QTimer::singleShot(0, item, &QAction::trigger);
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.finished(); }, 30000));
    script.stop();
    EXPECT_FALSE(script.timedOut());
    EXPECT_EQ(script.answeredTexts(),
              QStringList{"Classificações atualizadas a partir do arquivo cclasstrib.csv."});
    EXPECT_EQ(m_host.scalar("select data_fim_vigencia from korva_fis.classificacao_trib_ibs_cbs "
                            "where codigo_classificacao = '410004'"),
              QVariant("2026-12-31 00:00:00"));
    // Exactly one update is recorded, for this one save.
    EXPECT_EQ(updatesRecorded(), 1);
}

} // namespace
