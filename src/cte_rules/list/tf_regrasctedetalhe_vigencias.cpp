// The versions of a rule on its detail screen: the day an edit takes effect
// and the page "Vigências". A version that has started is history: it can be
// looked at, never opened for change nor deleted.
#include "cte_rules/list/tf_regrasctedetalhe.h"

#include "cte_rules/list/detailcontrols.h"
#include "cte_rules/rule/codelookups.h"
#include "cte_rules/rule/versiontexts.h"
#include "db/datasource.h"
#include "db/field.h"
#include "db/memtable.h"
#include "db/query.h"
#include "db/transactionguard.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"
#include "framework/dbedit.h"
#include "framework/dbtableview.h"
#include "framework/userfeedback.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::cte_rules {

using framework::connectGuarded;

namespace {

using State = db::DataSet::State;

// One column of the versions grid: the field created in Q_Vigencias, its type, the key of its
// translated title and the display format it gets. The columns are addressed by position
// elsewhere: loadVersions writes Fields(0) to Fields(3) in this order, and currentVersion reads
// the start date from Fields(0).
struct VersionColumn
{
    const char *field;
    db::FieldType type;
    VersionText title;
    const char *format;
};

// The array's order fixes each field's index in Q_Vigencias. Reordering it without changing the
// positional Fields(n) calls in loadVersions and currentVersion would put dates into the wrong
// columns or match versions on the wrong value.
const VersionColumn kVersionColumns[] = {
        {"DATA_INICIO_VIGENCIA", db::FieldType::DateTime, VersionText::StartColumn, "dd/mm/yyyy"},
        {"DATA_FIM_VIGENCIA", db::FieldType::DateTime, VersionText::EndColumn, "dd/mm/yyyy"},
        {"USUARIO_CRIACAO", db::FieldType::String, VersionText::CreatedByColumn, ""},
        {"DATA_HORA_CRIACAO",
         db::FieldType::DateTime,
         VersionText::CreatedOnColumn,
         "dd/mm/yyyy hh:nn"},
};

// Day/month/year text of a start date, used in the delete question and in the message after
// scheduling.
QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The core's word on a version the user may not write or delete.
[[noreturn]] void refuse(QWidget *screen, const RuleVersionRefusal &refusal)
{
    // The warning comes first because the SilentAbort that follows ends the action that called
    // refuse; [[noreturn]] marks that control never comes back here.
    framework::UserFeedback::warning(screen, refusal.message());
    throw framework::SilentAbort();
}

} // namespace

// Puts the label and the date editor into one row widget, right-aligned by the stretch and
// spanning columns 3 and 4 of `row`. Whether it shows is fixed here, at build time, by
// m_versionsKept.
void TF_RegrasCTeDetalhe::buildVersionStart(QGridLayout &header, int row)
{
    lblVigenciaInicio = named(new QLabel, QStringLiteral("lblVigenciaInicio"));
    edtVigenciaInicio = named(new QDateEdit, QStringLiteral("edtVigenciaInicio"));
    edtVigenciaInicio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtVigenciaInicio->setCalendarPopup(true);
    auto *start = new QWidget;
    auto *line = new QHBoxLayout(start);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    line->addWidget(lblVigenciaInicio);
    line->addWidget(edtVigenciaInicio);
    header.addWidget(start, row, 3, 1, 2);
    start->setVisible(m_versionsKept);
}

// Builds the page the caller places among the tabs: an in-memory table with one field per
// kVersionColumns entry, a data source over it, a read-only grid, and the Open and Delete buttons
// under it. The table is opened here so that loadVersions can later Close, Open and Append to it.
QWidget *TF_RegrasCTeDetalhe::buildVersionsPage()
{
    tabVigencias = named(new QWidget, QStringLiteral("tabVigencias"));
    auto *page = new QVBoxLayout(tabVigencias);

    Q_Vigencias = named(new db::MemTable(this), QStringLiteral("Q_Vigencias"));
    for (const VersionColumn &column : kVersionColumns)
        Q_Vigencias->addFieldDef(QLatin1String(column.field), column.type);
    DS_Vigencias = named(new db::DataSource(Q_Vigencias, this), QStringLiteral("DS_Vigencias"));
    grdVigencias = named(new framework::DbTableView(tabVigencias), QStringLiteral("grdVigencias"));
    grdVigencias->setDataSource(DS_Vigencias);
    // The grid never edits. Versions change only through the two buttons, which carry the rules on
    // which versions may change.
    grdVigencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVigencias->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdVigencias->horizontalHeader()->setStretchLastSection(true);
    framework::GridStyle::Default().apply(grdVigencias);
    page->addWidget(grdVigencias, 1);

    btnAbrirVigencia = named(new QToolButton(tabVigencias), QStringLiteral("btnAbrirVigencia"));
    btnExcluirVigencia = named(new QToolButton(tabVigencias), QStringLiteral("btnExcluirVigencia"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QToolButton *button : {btnAbrirVigencia, btnExcluirVigencia}) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(90);
        buttons->addWidget(button);
    }
    page->addLayout(buttons);

    connectGuarded(btnAbrirVigencia, &QToolButton::clicked, this, [this](bool) {
        btnAbrirVigenciaClick();
    });
    connectGuarded(btnExcluirVigencia, &QToolButton::clicked, this, [this](bool) {
        btnExcluirVigenciaClick();
    });
    // A double click acts as Open only while the button is enabled, so it obeys the same rules
    // enableVersionButtons sets.
    connectGuarded(grdVigencias,
                   &QAbstractItemView::doubleClicked,
                   this,
                   [this](const QModelIndex &) {
                       if (btnAbrirVigencia->isEnabled())
                           btnAbrirVigencia->click();
                   });
    // Each move of the grid's current row sets the buttons again for the version now selected.
    connect(DS_Vigencias, &db::DataSource::currentRowChanged, this, [this](int) {
        enableVersionButtons();
    });
    Q_Vigencias->Open();
    return tabVigencias;
}

// Registers the label's and buttons' captions and hints with the form's translation. The tab text
// and the column titles are not registered that way, so captionPage sets them now and again after
// every languageApplied. The display formats do not depend on the language and are set once.
void TF_RegrasCTeDetalhe::translateVersions()
{
    framework::FormTranslation &t = *siLang_F_DetailGrid5;
    t.addCaption(lblVigenciaInicio, versionTexts(VersionText::StartLabel));
    t.addCaption(btnAbrirVigencia, versionTexts(VersionText::OpenCaption));
    t.addHint(btnAbrirVigencia, versionTexts(VersionText::OpenHint));
    t.addCaption(btnExcluirVigencia, versionTexts(VersionText::DeleteCaption));
    t.addHint(btnExcluirVigencia, versionTexts(VersionText::DeleteHint));
    const auto captionPage = [this] {
        pgcImpostos->setTabText(pgcImpostos->indexOf(tabVigencias),
                                versionText(VersionText::VersionsPage));
        for (std::size_t i = 0; i < std::size(kVersionColumns); ++i)
            Q_Vigencias->Fields(int(i)).setDisplayLabel(versionText(kVersionColumns[i].title));
    };
    captionPage();
    connect(&t, &framework::FormTranslation::languageApplied, this, captionPage);
    for (std::size_t i = 0; i < std::size(kVersionColumns); ++i)
        Q_Vigencias->Fields(int(i)).setDisplayFormat(QLatin1String(kVersionColumns[i].format));
    // The versions page is visible only when versions are kept, matching the start-date row in
    // buildVersionStart.
    pgcImpostos->setTabVisible(pgcImpostos->indexOf(tabVigencias), m_versionsKept);
}

qint64 TF_RegrasCTeDetalhe::ruleId() const
{
    // The rule's key, read from the row being edited. Every RuleVersions call on this screen uses
    // it.
    return MainTable->FieldByName(QStringLiteral("ID_CTE_REGRA")).AsInteger();
}

IbsCbs TF_RegrasCTeDetalhe::ibsCbs() const
{
    // Tells RuleVersions whether the rule's IBS/CBS tables apply, so that the values, columns and
    // deletions it handles include them or leave them out.
    return IbsCbsTables::appliesTo(MainTable) ? IbsCbs::Present : IbsCbs::Absent;
}

// Called to show a rule. It always clears m_versionsChanged. When versions are not kept, it stops
// there. Otherwise it records the date the screen was opened as m_shownToday, which Grava and
// enableVersionButtons compare against.
void TF_RegrasCTeDetalhe::showVersions()
{
    m_versionsChanged = false;
    if (!m_versionsKept)
        return;
    m_shownToday = RuleVersions::today();
    edtVigenciaInicio->setDate(m_shownToday);
    // A new rule exists from the day it is saved.
    edtVigenciaInicio->setEnabled(MainTable->state() == State::Edit && !NO_Update);
    loadVersions();
}

void TF_RegrasCTeDetalhe::loadVersions()
{
    // A row being inserted has no saved versions yet, so it gets an empty list instead of a query.
    m_versions = MainTable->state() == State::Insert ? std::vector<RuleVersion>()
                                                     : RuleVersions::of(ruleId());
    // Closing and reopening the in-memory table empties it before the rows are appended again.
    Q_Vigencias->Close();
    Q_Vigencias->Open();
    // Newest first: the future ones are the ones to work on.
    for (auto version = m_versions.rbegin(); version != m_versions.rend(); ++version) {
        Q_Vigencias->Append();
        Q_Vigencias->Fields(0).setAsDateTime(version->start.startOfDay());
        // A version with no end date leaves its end column blank.
        if (version->end.isValid())
            Q_Vigencias->Fields(1).setAsDateTime(version->end.startOfDay());
        Q_Vigencias->Fields(2).setAsString(version->createdBy);
        Q_Vigencias->Fields(3).setAsDateTime(version->createdOn);
        Q_Vigencias->Post();
    }
    // Moving to the first row makes it current, that is, the last entry of m_versions. That fires
    // currentRowChanged; the explicit call below also covers an empty list.
    Q_Vigencias->First();
    grdVigencias->resizeColumnsToContents();
    enableVersionButtons();
}

// Finds the grid's current row in m_versions by its start date. It returns nullptr when the grid
// is empty or no date matches. The pointer points into m_versions, so it is only good until the
// next loadVersions assigns that vector again.
const RuleVersion *TF_RegrasCTeDetalhe::currentVersion() const
{
    if (Q_Vigencias->RecordCount() == 0)
        return nullptr;
    const QDate start = Q_Vigencias->Fields(0).AsDateTime().date();
    for (const RuleVersion &version : m_versions)
        if (version.start == start)
            return &version;
    return nullptr;
}

void TF_RegrasCTeDetalhe::enableVersionButtons()
{
    const RuleVersion *version = currentVersion();
    // A version can change only if it starts strictly after the day the screen was opened, and
    // only while the rule is in Edit and updates are allowed. Example: opened on 10/03, a version
    // starting 10/03 stays locked; one starting 11/03 can be opened or deleted.
    const bool changeable = version && version->start > m_shownToday && MainTable
                            && MainTable->state() == State::Edit && !NO_Update;
    btnAbrirVigencia->setEnabled(changeable);
    btnExcluirVigencia->setEnabled(changeable);
}

// Copies the stored values of the selected version into the edited row's fields and puts its start
// date in the editor. A later Grava then schedules onto that same date instead of changing the
// rule in force. recheckRow refreshes the controls derived from the fields written directly here.
void TF_RegrasCTeDetalhe::btnAbrirVigenciaClick()
{
    const RuleVersion *version = currentVersion();
    if (!version)
        return;
    const QDate start = version->start;
    const QVariantMap values = RuleVersions::values(ruleId(), start, ibsCbs());
    for (auto value = values.begin(); value != values.end(); ++value)
        MainTable->FieldByName(value.key()).setValue(value.value());
    edtVigenciaInicio->setDate(start);
    recheckRow();
    pgcImpostos->setCurrentWidget(tabImpostoSaida);
    edtDescricao->setFocus();
}

// Deletes the selected future version after confirmation, inside a transaction. A
// RuleVersionRefusal rolls back and leaves through refuse. The commit is reached only when remove
// returned normally.
void TF_RegrasCTeDetalhe::btnExcluirVigenciaClick()
{
    const RuleVersion *version = currentVersion();
    if (!version)
        return;
    const QDate start = version->start;
    if (!framework::UserFeedback::confirm(this,
                                          versionText(VersionText::DeleteQuestion)
                                                  .arg(shownDate(start))))
        return;
    {
        db::TransactionGuard transaction(MainTable->database());
        try {
            RuleVersions::remove(ruleId(), start, ibsCbs());
        } catch (const RuleVersionRefusal &refusal) {
            transaction.rollback();
            refuse(this, refusal);
        }
        transaction.commit();
    }
    m_versionsChanged = true;
    // The values of the version just deleted make way for the rule's.
    if (edtVigenciaInicio->date() == start) {
        MainTable->Cancel();
        Altera();
        edtVigenciaInicio->setDate(m_shownToday);
        recheckRow();
    }
    // Reloaded last, so the grid and currentVersion no longer hold the deleted version.
    loadVersions();
}

// Brings the controls derived from field values up to date after values were written straight to
// MainTable. It runs each code lookup's exit check, then the IBS/CBS display and the ICMS
// deduction checkbox handler.
void TF_RegrasCTeDetalhe::recheckRow()
{
    for (const CodeLookup &lookup : codeLookups())
        runExitCheck(lookup.edit);
    showIbsCbs();
    cbxDeduzirICMSClick();
}

void TF_RegrasCTeDetalhe::Grava()
{
    // An invalid date stands for "versions not kept". That case, an unchanged opening date and a
    // new row all save normally.
    const QDate start = m_versionsKept ? edtVigenciaInicio->date() : QDate();
    if (!start.isValid() || start == m_shownToday || MainTable->state() == State::Insert) {
        TF_DetailGrid5::Grava();
        return;
    }
    // Today is read again because the screen may have stayed open past midnight. Example: opened
    // 10/03, start 11/03, now 11/03: start equals today, so this is a normal save, not a schedule.
    const QDate today = RuleVersions::today();
    if (start < today) {
        framework::UserFeedback::warning(this, versionText(VersionText::StartsBeforeToday));
        framework::UserFeedback::focusIfPossible(edtVigenciaInicio);
        throw framework::SilentAbort();
    }
    if (start == today) {
        TF_DetailGrid5::Grava();
        return;
    }
    scheduleVersion(start);
}

// Stores the edited values as a version starting on `start` without changing the rule in force.
// Post runs the save checks, the values of RuleVersions::columns are collected and scheduled, and
// everything commits in one transaction. Both failure paths roll back and call Altera before the
// error leaves: a refusal as a warning, anything else rethrown.
void TF_RegrasCTeDetalhe::scheduleVersion(const QDate &start)
{
    {
        db::TransactionGuard transaction(MainTable->database());
        try {
            // Posting into the cache runs every check a save of the rule runs.
            if (MainTable->state() == State::Edit)
                MainTable->Post();
            QVariantMap values;
            for (const QString &column : RuleVersions::columns(ibsCbs()))
                values.insert(column, MainTable->FieldByName(column).Value());
            RuleVersions::schedule(ruleId(), start, values, ibsCbs());
            transaction.commit();
        } catch (const RuleVersionRefusal &refusal) {
            transaction.rollback();
            Altera();
            refuse(this, refusal);
        } catch (...) {
            transaction.rollback();
            Altera();
            throw;
        }
    }
    m_versionsChanged = true;
    // The rule in force keeps its values.
    MainTable->CancelUpdates();
    framework::UserFeedback::information(this,
                                         versionText(VersionText::Scheduled).arg(shownDate(start)));
}

} // namespace korva::cte_rules
