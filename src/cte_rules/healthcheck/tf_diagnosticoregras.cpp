/*
 * Shows the health-check findings in a read-only grid of a TF_EntryGrid5 list window whose main
 * query is the statement HealthCheckSql builds. The constructor sets that statement for today and
 * hides the commands that create and delete rows, and buildGrid puts a reference-date row above
 * the grid. A date change swaps in a fresh statement head but keeps the list's filter and sort,
 * then clicks Find. Find's handler closes and reopens MainTable. Edit opens the finding's rule
 * through the shared RuleList, then runs the checks again and moves back to that rule.
 */
#include "cte_rules/healthcheck/tf_diagnosticoregras.h"

#include "cte_rules/healthcheck/healthchecksql.h"
#include "cte_rules/rule/healthchecktexts.h"
#include "cte_rules/rule/rulelist.h"
#include "cte_rules/rule/ruleversions.h"
#include "cte_rules/rule/rulewindows.h"
#include "framework/userfeedback.h"
#include "db/field.h"
#include "db/query.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"
#include "framework/dbtableview.h"
#include "framework/menuaction.h"
#include "framework/toolbarbutton.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace korva::cte_rules {

namespace {

// One grid column: the statement's field it shows, the text id of its title and its width.
struct Column
{
    const char *field;
    HealthCheckText title;
    int width;
};

// Together as wide as a landscape listing's row, so that it prints them all.
const Column kColumns[] = {
        {"ID_CTE_REGRA", HealthCheckText::CodeColumn, 45},
        {"DESCRICAO", HealthCheckText::DescriptionColumn, 215},
        {"GRAVIDADE", HealthCheckText::SeverityColumn, 65},
        {"CAMPO", HealthCheckText::FieldColumn, 160},
        {"MENSAGEM", HealthCheckText::MessageColumn, 500},
};

} // namespace

// ShowModal blocks until the form closes, so the form can live on the stack while it borrows the
// list.
void showHealthCheck(RuleList &list)
{
    TF_DiagnosticoRegras F_DiagnosticoRegras(list);
    F_DiagnosticoRegras.ShowModal();
}

TF_DiagnosticoRegras::TF_DiagnosticoRegras(RuleList &rules)
    : TF_EntryGrid5(&rules.listWindow())
    , m_rules(rules)
{
    setObjectName(QStringLiteral("F_DiagnosticoRegras"));
    siLang_F_EntryGrid5->addCaption(this, healthCheckTexts(HealthCheckText::Caption));
    resize(1022, 480);
    // Uses today, the same default that buildReferenceDate gives the date edit, so the first run
    // and the shown date agree.
    MainTable->SQL() = HealthCheckSql::statement(rules.ibsCbs(), RuleVersions::today());
    // Findings are looked at, not made or removed here.
    for (QWidget *button : {static_cast<QWidget *>(B_Novo), static_cast<QWidget *>(B_Exclui)})
        button->hide();
    for (QAction *item : {static_cast<QAction *>(Novo1), static_cast<QAction *>(Exclui1), N1})
        item->setVisible(false);
    // Runs after the SQL is set and the buttons are hidden, and builds every widget in the client
    // area.
    buildGrid();
}

void TF_DiagnosticoRegras::buildReferenceDate()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(6, 4, 6, 4);
    auto *label = new QLabel(clientArea());
    siLang_F_EntryGrid5->addCaption(label, healthCheckTexts(HealthCheckText::ReferenceDate));
    edtDataReferencia = new QDateEdit(RuleVersions::today(), clientArea());
    edtDataReferencia->setObjectName(QStringLiteral("edtDataReferencia"));
    edtDataReferencia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataReferencia->setCalendarPopup(true);
    label->setBuddy(edtDataReferencia);
    row->addWidget(label);
    row->addWidget(edtDataReferencia);
    row->addStretch();
    // Assumes the client area's layout is the QVBoxLayout that buildGrid creates before it calls
    // here; calling this first would cast a null or foreign layout.
    static_cast<QVBoxLayout *>(clientArea()->layout())->addLayout(row);
    framework::connectGuarded(edtDataReferencia,
                              &QDateEdit::dateChanged,
                              this,
                              [this](const QDate &) { checkAsOfReferenceDate(); });
}

void TF_DiagnosticoRegras::checkAsOfReferenceDate()
{
    // Must match exactly the marker line that HealthCheckSql::statement emits, because the split
    // below looks for that whole line.
    const QString marker = QStringLiteral("/* Clausula WHERE */");
    const QStringList fresh = HealthCheckSql::statement(m_rules.ibsCbs(), edtDataReferencia->date());
    QStringList &current = MainTable->SQL();
    // Takes the fresh lines up to the marker and current's lines from the marker on. A filter or
    // sort the list wrote after the marker therefore survives the date change.
    current = fresh.mid(0, fresh.indexOf(marker)) + current.mid(current.indexOf(marker));
    // Find closes and reopens the query, so the new statement runs.
    B_Localiza->click();
}

void TF_DiagnosticoRegras::buildGrid()
{
    auto *area = new QVBoxLayout(clientArea());
    area->setContentsMargins(0, 0, 0, 0);
    buildReferenceDate();
    grdDiagnostico = new framework::DbTableView(clientArea());
    grdDiagnostico->setObjectName(QStringLiteral("grdDiagnostico"));
    grdDiagnostico->setDataSource(DS_MainTable);
    grdDiagnostico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDiagnostico->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    framework::GridStyle::Default().apply(grdDiagnostico);
    area->addWidget(grdDiagnostico);
    cxGridTV = grdDiagnostico;
    framework::connectGuarded(grdDiagnostico,
                              &framework::DbTableView::titleClicked,
                              this,
                              [this](int column) {
                                  grdDiagnostico->setFocusedColumn(column);
                                  CliqueTituloCxGrid(grdDiagnostico, column);
                              });
    // A double click does what Edit does.
    framework::connectGuarded(grdDiagnostico,
                              &QAbstractItemView::doubleClicked,
                              this,
                              [this](const QModelIndex &) { B_Altera->click(); });
}

void TF_DiagnosticoRegras::MainTableAfterOpen()
{
    TF_EntryGrid5::MainTableAfterOpen();
    // Titles in the active language; the layouts point into these.
    std::vector<QByteArray> titles;
    // A language change shows here because the titles are read again on every open.
    for (const Column &column : kColumns)
        titles.push_back(healthCheckText(column.title).toUtf8());
    std::vector<framework::GridColumnLayout> layouts;
    // Index i pairs each kColumns entry with its own title in titles.
    for (size_t i = 0; i < std::size(kColumns); ++i)
        layouts.push_back({kColumns[i].field, titles[i].constData(), kColumns[i].width});
    grdDiagnostico->arrangeColumns(layouts);
}

void TF_DiagnosticoRegras::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    // With no finding selected there is no rule to open.
    if (MainTable->IsEmpty())
        return;
    const QVariant rule = MainTable->FieldByName(QStringLiteral("ID_CTE_REGRA")).Value();
    // The finding's rule may be hidden from the rules list by that list's filter; the user is then
    // told its id and nothing opens.
    if (!m_rules.shownRules().Locate(QStringLiteral("ID_CTE_REGRA"), {rule})) {
        framework::UserFeedback::information(this,
                                             healthCheckText(HealthCheckText::RuleNotListed)
                                                     .arg(rule.toString()));
        return;
    }
    // Passes the finding's column so that the rule's screen brings that field to the front.
    m_rules.editCurrentRule(MainTable->FieldByName(QStringLiteral("COLUNA")).AsString());
    // What the user mended there is no finding any more.
    B_Localiza->click();
    // The requery moves the cursor, so it goes back to the first finding of the same rule, if that
    // rule still has one.
    MainTable->Locate(QStringLiteral("ID_CTE_REGRA"), {rule});
}

void TF_DiagnosticoRegras::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    MainTable->Close();
    // Closing before opening makes the statement run again rather than keep the rows already
    // fetched.
    MainTable->Open();
}

} // namespace korva::cte_rules
