/*
 * Implements the lookups opened with a typed value. openLookup wraps the caller's SQL as a derived
 * table followed by the filter and ordering markers, opens it, fills the column list and runs the
 * modal dialog. Search and sortByTitle then rewrite the statement's lines around those markers and
 * reopen the query. Predicado turns an operator name and a value into the right-hand side of the
 * condition. The case radios choose whether the column and the value are both upper-cased, both
 * lower-cased or compared as they are.
 */
#include "framework/lookup/wordlookupdialog.h"

#include "db/query.h"
#include "db/updatesql.h"
#include "framework/lookup/asciicase.h"
#include "framework/lookup/sqlliteral.h"
#include "framework/lookup/statementmarkers.h"
#include "framework/lookup/waitcursor.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

// The three options share a parent, so Qt makes them one group in which only one can be checked.
QRadioButton *caseOption(QWidget *parent, const QString &name, const QString &caption)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

} // namespace

WordLookupDialog::WordLookupDialog(const QString &objectName,
                                   const QSize &clientSize,
                                   const QString &searchCaption,
                                   const QStringList &operators,
                                   QWidget *parent)
    : LookupDialog(objectName, clientSize, searchCaption, KeyScope::Dialog, parent)
    , ComboBox1(new QComboBox(Panel1))
    , ComboBox2(new QComboBox(Panel1))
    , Word_Search(new QLineEdit(Panel1))
    , RadioMaiuscula(
              caseOption(Panel1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas")))
    , RadioMinuscula(
              caseOption(Panel1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas")))
    , RadioIdentico(caseOption(Panel1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico")))
    , m_searchRow(new QHBoxLayout)
{
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(150);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    ComboBox2->addItems(operators);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setClearButtonEnabled(false);
    // Upper case is the default, so unless the user changes it Search compares Upper(column) with
    // the upper-cased text.
    RadioMaiuscula->setChecked(true);

    m_searchRow->setSpacing(6);
    m_searchRow->addWidget(ComboBox1);
    m_searchRow->addWidget(ComboBox2);
    m_searchRow->addWidget(Word_Search, 1);
    auto *caseRow = new QHBoxLayout;
    caseRow->setSpacing(14);
    caseRow->addWidget(RadioMaiuscula);
    caseRow->addWidget(RadioMinuscula);
    caseRow->addWidget(RadioIdentico);
    caseRow->addStretch();
    panelLayout()->addLayout(m_searchRow);
    panelLayout()->addLayout(caseRow);

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenu1->popup(mapToGlobal(at));
    });
}

// Example: "Contendo" with "  ab " gives LIKE followed by the literal of "%ab%", and "Iniciado"
// gives the literal of "ab%". Any other operator name, such as "=", is written as it is before the
// literal of "ab".
QString WordLookupDialog::Predicado(const QString &operador, const QString &valor)
{
    const QString value = valor.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE ")
               + SqlLiteral::text(QLatin1Char('%') + value + QLatin1Char('%'));
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE ") + SqlLiteral::text(value + QLatin1Char('%'));
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE ") + SqlLiteral::text(QLatin1Char('%') + value);
    return operador + QLatin1Char(' ') + SqlLiteral::text(value);
}

QVariant WordLookupDialog::openLookup(const QString &sql,
                                      int resultField,
                                      int defaultField,
                                      int defaultOperator,
                                      pgStyle style,
                                      const QString &orderBy)
{
    Query->Close();
    // The caller's statement becomes a derived table, so the WHERE and ORDER BY added later work
    // on its output columns whatever clauses it has. Splitting on newlines keeps one list item per
    // line.
    QStringList lines{QStringLiteral("SELECT * FROM (")};
    lines << sql.split(QLatin1Char('\n'));
    // Both markers always follow the wrapped statement, so Search and sortByTitle find their
    // places by line.
    lines << QStringLiteral(")") << StatementMarkers::Where << StatementMarkers::OrderBy;
    if (!orderBy.isEmpty())
        lines << orderBy;
    Query->SQL() = lines;
    Query->Open();

    // Only the word-search style shows the search panel and enables Pesquisar1. Other styles open
    // with the whole result.
    const bool offered = style == pgWordSearch;
    Panel1->setVisible(offered);
    Pesquisar1->setEnabled(offered);
    if (offered) {
        ComboBox1->clear();
        ComboBox1->addItems(Query->FieldNames());
        // defaultField and defaultOperator count from 1: 1 selects the first entry, and 0 gives
        // index -1, which leaves nothing selected.
        ComboBox1->setCurrentIndex(defaultField - 1);
        ComboBox2->setCurrentIndex(defaultOperator - 1);
        // Called after the column list is filled, so a subclass can take entries out of it.
        columnsListed();
    }
    return runModal(resultField);
}

void WordLookupDialog::Search()
{
    WaitCursor waiting;
    QStringList lines = Query->SQL();
    const qsizetype orderBy = StatementMarkers::lastLine(lines, StatementMarkers::OrderBy);
    qsizetype where = StatementMarkers::lastLine(lines, StatementMarkers::Where);
    // Without a filter marker, the condition goes just before the ordering marker, or at the end
    // when there is none.
    if (where < 0)
        where = orderBy < 0 ? lines.size() : orderBy;
    const qsizetype end = orderBy < where ? lines.size() : orderBy;
    lines.remove(where, end - where);

    // The column name goes through SqlLiteral::identifier and the value through SqlLiteral::text
    // in Predicado, instead of being inserted exactly as typed.
    const QString column = SqlLiteral::identifier(ComboBox1->currentText());
    QString expression = column;
    QString value = Word_Search->text();
    // Upper and Lower change the column and the value in the same way, so the comparison ignores
    // case. Idêntico leaves both as they are.
    if (RadioMaiuscula->isChecked()) {
        expression = QStringLiteral("Upper(") + column + QLatin1Char(')');
        value = asciiUpper(value);
    } else if (RadioMinuscula->isChecked()) {
        expression = QStringLiteral("Lower(") + column + QLatin1Char(')');
        value = asciiLower(value);
    }
    // The marker is put back first so that the next Search finds this WHERE line and replaces it.
    lines.insert(where, StatementMarkers::Where);
    lines.insert(where + 1,
                 QStringLiteral("WHERE ") + expression + QLatin1Char(' ')
                         + Predicado(ComboBox2->currentText(), value));
    // The query is closed before its text changes and reopened to show the filtered rows.
    Query->Close();
    Query->SQL() = lines;
    Query->Open();
}

// Cuts the last ordering marker and everything after it, including any extra ordering line that
// openLookup added, then appends a fresh marker and ORDER BY. The filter above is kept, and
// repeated title clicks never pile up ordering lines.
void WordLookupDialog::sortByTitle(const QString &fieldName)
{
    WaitCursor waiting;
    QStringList lines = Query->SQL();
    const qsizetype orderBy = StatementMarkers::lastLine(lines, StatementMarkers::OrderBy);
    if (orderBy >= 0)
        lines.resize(orderBy);
    lines << StatementMarkers::OrderBy
          << QStringLiteral("ORDER BY ") + SqlLiteral::identifier(fieldName);
    Query->Close();
    Query->SQL() = lines;
    Query->Open();
}

} // namespace korva::framework
