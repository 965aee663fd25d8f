/*
 * A word-search lookup whose Localizar tool button acts as a quick find. Search runs the base
 * search and accepts the dialog at once when exactly one row matches, leaving the grid to the user
 * when several do. A ROWID column, in any letter case, is hidden after every open and dropped from
 * the column list. Open records whether the search is offered, which decides the button's
 * visibility and where focus lands on show.
 */
#include "framework/lookup/tf_pesquisaglobal5.h"

#include "db/query.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "framework/lookup/sqlliteral.h"
#include "framework/lookup/toolbarpanel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace korva::framework {

namespace {

const QString rowId = QStringLiteral("ROWID");

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : WordLookupDialog(QStringLiteral("F_PesquisaGlobal5"),
                       QSize(540, 438),
                       QStringLiteral("&Localizar"),
                       {QStringLiteral("Iniciado"),
                        QStringLiteral("Finalizado"),
                        QStringLiteral("Contendo"),
                        QStringLiteral("="),
                        QStringLiteral("<"),
                        QStringLiteral("<="),
                        QStringLiteral(">"),
                        QStringLiteral(">="),
                        QStringLiteral("<>")},
                       parent)
{
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"),
                                          QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // The button starts disabled and is enabled whenever the text box is not empty.
    B_Localiza->setEnabled(false);
    Localizar1 = addSearchOnEnter(Word_Search,
                                  QStringLiteral("Localizar1"),
                                  QStringLiteral("Localizar"),
                                  Qt::WidgetShortcut);

    connectGuarded(B_Localiza, &QToolButton::clicked, this, [this](bool) { Search(); });
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &text) {
        B_Localiza->setEnabled(!text.isEmpty());
    });
    // AfterOpen fires after each open of Query, so ROWID stays hidden through every search and
    // reopen.
    Query->AfterOpen = [this](db::DataSet &) { hideRowId(); };
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL,
                                  int ResultField,
                                  int DefaultField,
                                  int DefaultOperator,
                                  pgStyle Style,
                                  const QString &OrderField)
{
    m_searchOffered = Style == pgWordSearch;
    B_Localiza->setVisible(m_searchOffered);
    const QString order = OrderField.trimmed();
    // OrderField is trimmed, and blank text adds no clause. " nome " becomes ORDER BY "nome",
    // since identifier quoting keeps the letter case.
    return openLookup(SQL,
                      ResultField,
                      DefaultField,
                      DefaultOperator,
                      Style,
                      order.isEmpty()
                              ? QString()
                              : QStringLiteral("ORDER BY ") + SqlLiteral::identifier(order));
}

void TF_PesquisaGlobal5::columnsListed()
{
    // The loop keeps the last match, so only one ROWID entry is removed if several exist.
    int position = -1;
    for (int i = 0; i < ComboBox1->count(); ++i) {
        if (ComboBox1->itemText(i).toUpper() == rowId)
            position = i;
    }
    if (position >= 0)
        ComboBox1->removeItem(position);
}

void TF_PesquisaGlobal5::hideRowId()
{
    for (int i = 0; i < Query->FieldCount(); ++i) {
        db::Field &field = Query->Fields(i);
        if (field.FieldName().toUpper() == rowId)
            field.setVisible(false);
    }
}

void TF_PesquisaGlobal5::Search()
{
    WordLookupDialog::Search();
    // When there are no rows the dialog stays open.
    if (Query->IsEmpty())
        return;
    Query->First();
    // With several rows, throwing SilentAbort instead of returning keeps the cursor on the first
    // row and the dialog open; exactly one row accepts it.
    if (Query->RecordCount() > 1)
        throw SilentAbort();
    accept();
}

void TF_PesquisaGlobal5::showEvent(QShowEvent *event)
{
    WordLookupDialog::showEvent(event);
    if (m_searchOffered) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

} // namespace korva::framework
