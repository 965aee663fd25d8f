/*
 * Runs the criteria dialog that narrows a list query. Criteria rows live in an in-memory table
 * holding connector, field, operator and two values; the grid edits them, and the navigator
 * buttons append or delete rows. Filtro loads the list's column names and parameter values, then
 * shows the dialog modally. On OK, apply turns the rows into a FilterStatement and tries its probe
 * on a separate query; only after that does it rewrite and reopen the list. ParametersValues holds
 * values only while Filtro runs, and they are copied into both queries by position.
 */
#include "framework/lookup/tf_filtroglobal2.h"

#include "db/databasealias.h"
#include "db/datasource.h"
#include "db/memtable.h"
#include "db/param.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "framework/lookup/criteriagrid.h"
#include "framework/lookup/filterstatement.h"
#include "framework/lookup/toolbarpanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

QLabel *caption(const QString &text, QWidget *parent, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The buttons take no focus, so a click leaves the keyboard focus where it was.
QToolButton *navigatorButton(const QString &name,
                             const QString &symbol,
                             const QString &hint,
                             QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(symbol);
    button->setToolTip(hint);
    button->setFixedSize(24, 22);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint)
    , Q_Criterio(new db::MemTable(this))
    , DS_Criterio(new db::DataSource(Q_Criterio, this))
    , QryTeste(new db::Query(this))
    , Panel_ToolBar(new ToolBarPanel(this))
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    setFixedSize(602, 309);

    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    // insertCriterion and apply reach columns 0 to 4 by position, so reordering these definitions
    // breaks both.
    Q_Criterio->setFieldDefs({{QStringLiteral("CONECTOR"), db::FieldType::String, 2},
                              {QStringLiteral("CAMPO"), db::FieldType::String, 30},
                              {QStringLiteral("OPERADOR"), db::FieldType::String, 15},
                              {QStringLiteral("VALOR1"), db::FieldType::String, 40},
                              {QStringLiteral("VALOR2"), db::FieldType::String, 40}});
    // Opened once, here; nothing clears the rows, so the criteria carry over between calls to
    // Filtro on the same dialog.
    Q_Criterio->Open();
    QryTeste->setObjectName(QStringLiteral("QryTeste"));
    QryTeste->setDatabaseName(db::kDatabaseAlias);

    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("Panel_Header"));
    header->setStyleSheet(QStringLiteral("QFrame#Panel_Header { background: #f4f6f9; }"));
    auto *navigator = new QWidget(header);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    InsertCriterion = navigatorButton(QStringLiteral("InsertCriterion"),
                                      QStringLiteral("+"),
                                      QStringLiteral("Inserir critério"),
                                      navigator);
    DeleteCriterion = navigatorButton(QStringLiteral("DeleteCriterion"),
                                      QStringLiteral("−"),
                                      QStringLiteral("Excluir critério"),
                                      navigator);
    auto *navigatorLayout = new QHBoxLayout(navigator);
    navigatorLayout->setContentsMargins(0, 0, 0, 0);
    navigatorLayout->setSpacing(2);
    navigatorLayout->addWidget(InsertCriterion);
    navigatorLayout->addWidget(DeleteCriterion);

    // Captions sit over the editors of the panels below.
    auto *headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(9, 4, 9, 2);
    headerLayout->setHorizontalSpacing(4);
    headerLayout->setVerticalSpacing(0);
    headerLayout->addWidget(caption(QStringLiteral("Critério de Seleção"), header, true), 0, 0, 1, 3);
    // The navigator spans both header rows and sits at the right edge.
    headerLayout->addWidget(navigator, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(4);
    // These spacings line each caption up with an editor in the grid: 54 pixels for the connector,
    // then 150 and 112 pixels minus each caption's own text width. A wider font therefore shrinks
    // the gap instead of shifting the next caption.
    columns->addSpacing(54);
    columns->addWidget(caption(QStringLiteral("Campo"), header), 0);
    columns->addSpacing(150 - header->fontMetrics().horizontalAdvance(QStringLiteral("Campo")));
    columns->addWidget(caption(QStringLiteral("Operador"), header), 0);
    columns->addSpacing(112 - header->fontMetrics().horizontalAdvance(QStringLiteral("Operador")));
    columns->addWidget(caption(QStringLiteral("Valor"), header), 1);
    headerLayout->addLayout(columns, 1, 0, 1, 3);

    DBCtrlGrid1 = new CriteriaGrid(DS_Criterio, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(header);
    auto *gridLayout = new QVBoxLayout;
    gridLayout->setContentsMargins(6, 2, 6, 6);
    gridLayout->addWidget(DBCtrlGrid1);
    layout->addLayout(gridLayout, 1);

    // OK only closes the dialog as Accepted. Checks happen afterwards in apply, so a rejected
    // criterion still closes the dialog, leaving OK false.
    connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    connectGuarded(InsertCriterion, &QToolButton::clicked, this, [this](bool) {
        insertCriterion();
    });
    connectGuarded(DeleteCriterion, &QToolButton::clicked, this, [this](bool) {
        deleteCriterion();
    });
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

void TF_FiltroGlobal2::insertCriterion()
{
    // New criteria go to the end so they read in the order entered.
    Q_Criterio->Append();
    // A new row starts with connector "E", the list's first column and operator "IGUAL", and both
    // values empty. CampoDefault is empty until Filtro has run.
    Q_Criterio->Fields(0).setAsString(QStringLiteral("E"));
    Q_Criterio->Fields(1).setAsString(CampoDefault);
    Q_Criterio->Fields(2).setAsString(QStringLiteral("IGUAL"));
    Q_Criterio->Post();
}

void TF_FiltroGlobal2::deleteCriterion()
{
    // On an empty table nothing is deleted.
    if (!Q_Criterio->IsEmpty())
        Q_Criterio->Delete();
}

void TF_FiltroGlobal2::Filtro(db::Query &MTable)
{
    // fields.value(0) yields an empty string when the query has no fields, so new rows then get an
    // empty column name.
    const QStringList fields = MTable.FieldNames();
    DBCtrlGrid1->setColumns(fields);
    CampoDefault = fields.value(0);
    // The values are captured by position before the dialog runs, so the probe and the rewritten
    // statement receive the same values the list used.
    ParametersValues.clear();
    for (int i = 0; i < MTable.ParamCount(); ++i)
        ParametersValues << MTable.ParamAt(i).Value();

    Q_Criterio->First();
    // Reset before exec so that a cancelled or failed run reports false.
    OK = false;
    if (exec() == QDialog::Accepted)
        apply(MTable);
    ParametersValues.clear();
}

void TF_FiltroGlobal2::apply(db::Query &MTable)
{
    QList<FilterCriterion> criteria;
    // Every row is read by index, in table order, whatever the cursor position.
    for (int row = 0; row < Q_Criterio->RecordCount(); ++row) {
        criteria << FilterCriterion{Q_Criterio->valueAt(row, 0).toString(),
                                    Q_Criterio->valueAt(row, 1).toString(),
                                    Q_Criterio->valueAt(row, 2).toString(),
                                    Q_Criterio->valueAt(row, 3).toString(),
                                    Q_Criterio->valueAt(row, 4).toString()};
    }
    // The lambda lets FilterStatement look up a column's type by its exact name; a name the list
    // lacks yields nullopt.
    const FilterStatement statement(MTable.SQL(),
                                    criteria,
                                    [&MTable](const QString &name) -> std::optional<db::FieldType> {
                                        // Exact names only: the list offers nothing else.
                                        for (int i = 0; i < MTable.FieldCount(); ++i) {
                                            if (MTable.Fields(i).FieldName() == name)
                                                return MTable.Fields(i).DataType();
                                        }
                                        return std::nullopt;
                                    });
    // A bad date gets its own message showing the expected format. Any other failure, or a
    // statement the database refuses, gets the generic criterion error. In both cases MTable keeps
    // its old statement and state.
    if (statement.failure() == FilterStatement::Failure::InvalidDate) {
        QMessageBox::critical(this,
                              windowTitle(),
                              QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
        return;
    }
    if (statement.failure() != FilterStatement::Failure::None || !accepts(statement.probe())) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Erro no Critério de Seleção!"));
        return;
    }
    // Close precedes the SQL change, and the captured values are set again after the new SQL is
    // assigned, matched by position rather than by name.
    MTable.Close();
    MTable.SQL() = statement.statement();
    setParameters(MTable);
    MTable.Open();
    OK = true;
}

bool TF_FiltroGlobal2::accepts(const QStringList &lines)
{
    // Closing first means a previous probe never stays open. Any std::exception from Open is
    // swallowed, and the query is closed again either way, so the result only says whether the
    // database ran the statement.
    QryTeste->Close();
    QryTeste->SQL() = lines;
    setParameters(*QryTeste);
    bool opened = false;
    try {
        QryTeste->Open();
        opened = QryTeste->Active();
    } catch (const std::exception &) {
        // Whatever the database refuses is reported as a wrong criterion.
    }
    QryTeste->Close();
    return opened;
}

void TF_FiltroGlobal2::setParameters(db::Query &query) const
{
    // With three parameters and two captured values, only the first two are set and the third
    // keeps its value; surplus captured values are ignored.
    const int count = qMin(query.ParamCount(), int(ParametersValues.size()));
    for (int i = 0; i < count; ++i)
        query.ParamAt(i).setValue(ParametersValues.at(i));
}

} // namespace korva::framework
