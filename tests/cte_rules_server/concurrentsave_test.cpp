// Two sessions, two users, one rule: the second save of a rule the other
// session changed or deleted after it was opened is refused, says who did it
// and when, writes nothing and keeps the screen open; on the embedded file
// and on the server alike.
#include "rulescreens.h"

#include "hostdb/hostdatabase.h"

#include <QDateTime>
#include <QDir>

using Where = FreshHostDatabase::Where;

namespace {

class ConcurrentSave : public RegrasCTeScreens, public ::testing::WithParamInterface<Where>
{
public:
    ConcurrentSave()
        : RegrasCTeScreens(GetParam())
    {}

    void SetUp() override
    {
        RegrasCTeScreens::SetUp();
        m_host->writeSessionUser(QStringLiteral("MARIA"));
        m_other = m_host.openSession(QStringLiteral("JOAO"));
    }
    void TearDown() override
    {
        m_other.reset();
        RegrasCTeScreens::TearDown();
    }

    // Opens rule 1, lets the other session do `change` meanwhile, types a new
    // description and saves; a refused save leaves the screen without saving.
    // Returns the messages the user read, the refusal first.
    QStringList saveAfterTheOther(const QString &change, bool refused = true)
    {
        EXPECT_TRUE(m_list->MainTable->Locate(QStringLiteral("ID_CTE_REGRA"), {1}));
        ModalAnswerer script;
        script.whenModal("F_RegrasCTeDetalhe", [this, change](QWidget *) {
            // The file keeps one session user: the other's change is his.
            m_other->writeSessionUser(QStringLiteral("JOAO"));
            m_other->execute(change);
            enterText(control("edtDescricao"), "DA MARIA");
            ModalAnswerer::clickQueued(m_detail->B_Grava);
        });
        if (!refused) {
            run(script, m_list->B_Altera);
            return script.texts();
        }
        script.then([](QWidget *modal) { return qobject_cast<QMessageBox *>(modal) != nullptr; },
                    [this](QWidget *modal) {
                        m_refusal = static_cast<QMessageBox *>(modal)->text();
                        // Kept in the build folder, to be looked at.
                        const QString picture = QStringLiteral("concurrent-save-%1.png")
                                                        .arg(QString::fromStdString(
                                                                whereName(GetParam())));
                        modal->grab().save(
                                QDir(qEnvironmentVariable("KORVA_BUILD_DIR")).filePath(picture));
                        static_cast<QMessageBox *>(modal)->accept();
                    });
        script.then([this](QWidget *modal) { return detailUp(modal); },
                    [this](QWidget *) {
                        // Still open, in edit, with what the user typed.
                        m_stillOpen = m_detail->isVisible();
                        m_typed = control("edtDescricao")->text();
                        ModalAnswerer::clickQueued(m_detail->B_Sair);
                    });
        script.then(isQuestion, [](QWidget *modal) {
            static_cast<QMessageBox *>(modal)->button(QMessageBox::No)->click();
        });
        run(script, m_list->B_Altera);
        return QStringList{m_refusal} + script.texts();
    }

    // What the history says of the other's latest change of rule 1.
    QString whenTheOtherChanged()
    {
        return m_host
                .scalar(QStringLiteral("SELECT DATA_HORA FROM KORVA_FIS.CTE_REGRA_HISTORICO "
                                       "WHERE ID_CTE_REGRA = 1 AND USUARIO = 'JOAO' "
                                       "ORDER BY NUMERO_ALTERACAO DESC"))
                .toDateTime()
                .toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    int changesBy(const char *user)
    {
        return m_host
                .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_REGRA_HISTORICO "
                                       "WHERE USUARIO = :U"),
                        {{QStringLiteral("U"), QString::fromLatin1(user)}})
                .toInt();
    }

    std::unique_ptr<korva::host::HostDatabase> m_other;
    QString m_refusal;
    bool m_stillOpen = false;
    QString m_typed;
};

TEST_P(ConcurrentSave, AChangeByTheOtherUserIsNotOverwritten)
{
    const int mariasBefore = changesBy("MARIA");
    const QStringList messages = saveAfterTheOther(
            QStringLiteral("update korva_fis.cte_regra set descricao = 'DO JOAO', aliquota_pis = 2 "
                           "where id_cte_regra = 1"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(),
              QStringLiteral("A regra 1 foi alterada por JOAO em %1 depois que você a abriu. "
                             "Suas alterações não foram gravadas; feche e abra a regra para "
                             "ver a versão atual.")
                      .arg(whenTheOtherChanged()));
    EXPECT_TRUE(m_stillOpen);
    EXPECT_EQ(m_typed, QStringLiteral("DA MARIA"));
    EXPECT_EQ(stored(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("DO JOAO"));
    EXPECT_DOUBLE_EQ(stored(1, QStringLiteral("ALIQUOTA_PIS")).toDouble(), 2);
    EXPECT_EQ(changesBy("MARIA"), mariasBefore);
}

TEST_P(ConcurrentSave, ARuleTheOtherUserDeletedIsNotWrittenBack)
{
    const int before = ruleCount();
    const QStringList messages = saveAfterTheOther(
            QStringLiteral("delete korva_fis.cte_regra where id_cte_regra = 1"));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(),
              QStringLiteral("A regra 1 foi excluída por JOAO em %1 depois que você a abriu. "
                             "Suas alterações não foram gravadas; feche a tela para ver a "
                             "lista atual.")
                      .arg(whenTheOtherChanged()));
    EXPECT_TRUE(m_stillOpen);
    EXPECT_EQ(ruleCount(), before - 1);
    EXPECT_EQ(stored(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("<no row>"));
}

TEST_P(ConcurrentSave, AChangeOfAnotherRuleLetsTheSaveThrough)
{
    EXPECT_TRUE(saveAfterTheOther(QStringLiteral("update korva_fis.cte_regra set descricao = "
                                                 "'DO JOAO' where id_cte_regra = 2"),
                                  false)
                        .isEmpty());
    EXPECT_EQ(stored(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("DA MARIA"));
    EXPECT_EQ(stored(2, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("DO JOAO"));
}

INSTANTIATE_TEST_SUITE_P(OnEither,
                         ConcurrentSave,
                         ::testing::Values(Where::File, Where::Server),
                         [](const ::testing::TestParamInfo<Where> &where) {
                             return whereName(where.param);
                         });

} // namespace
