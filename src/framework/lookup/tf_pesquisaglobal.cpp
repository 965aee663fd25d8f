/*
 * The lookup the caller prepares: the caller supplies Query's statement, ResultField and
 * WordSearch, and showEvent reopens the query each time the dialog appears. When the search is
 * offered, the text box and the chosen radio button build a pattern with % wildcards into the
 * WordSearch parameter, and the query is reopened. A title click rewrites the statement's ordering
 * around the clicked column and restores parameter values by name. On OK, confirmed copies the
 * whole current row into Results, which GetResults reads by 1-based index.
 */
#include "framework/lookup/tf_pesquisaglobal.h"

#include "db/param.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/core/actionguard.h"
#include "framework/lookup/asciicase.h"
#include "framework/lookup/sqlliteral.h"
#include "framework/lookup/waitcursor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace korva::framework {

namespace {

QRadioButton *mode(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    radio->setToolTip(hint);
    return radio;
}

// The trailing comments make the ascending clause unique text, so OrdenaColuna can recognise its
// own clause on the next click of the same column.
const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
const QString descending = QStringLiteral(" DESC /* ORDER DESC */");

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : LookupDialog(QStringLiteral("F_PesquisaGlobal"),
                   QSize(426, 336),
                   QStringLiteral("&Pesquisar"),
                   KeyScope::Grid,
                   parent)
    , Label1(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1))
    , RadioButton1(mode(Panel1,
                        QStringLiteral("RadioButton1"),
                        QStringLiteral("Conteúdo"),
                        QStringLiteral("Considera o conteúdo do campo para executar a pesquisa")))
    , RadioButton2(mode(Panel1,
                        QStringLiteral("RadioButton2"),
                        QStringLiteral("Iniciado por"),
                        QStringLiteral("Considera o início do campo para executar a pesquisa")))
    , RadioButton3(mode(Panel1,
                        QStringLiteral("RadioButton3"),
                        QStringLiteral("Finalizado por"),
                        QStringLiteral("Considera o final do campo para executar a pesquisa")))
    , Word_Search(new QLineEdit(QStringLiteral("%"), Panel1))
    , B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1))
{
    Label1->setObjectName(QStringLiteral("Label1"));
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    // With autoDefault off, this button never becomes the dialog's default button, and Enter is
    // left to the Pesquisar2 action.
    B_Pesquisa->setAutoDefault(false);
    // Conteúdo is the starting mode; later choices persist across shows of the same dialog.
    RadioButton1->setChecked(true);

    auto *modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    searchRow->addWidget(Word_Search, 1);
    searchRow->addWidget(B_Pesquisa);
    panelLayout()->addLayout(modes);
    panelLayout()->addLayout(searchRow);

    // With this shortcut context the action's key works while focus is anywhere inside Panel1.
    Pesquisar2 = addSearchOnEnter(Panel1,
                                  QStringLiteral("Pesquisar2"),
                                  QStringLiteral("&Localizar"),
                                  Qt::WidgetWithChildrenShortcut);
    connectGuarded(B_Pesquisa, &QPushButton::clicked, this, [this](bool) { Search(); });
}

QVariant TF_PesquisaGlobal::Open()
{
    return runModal(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // Index 1 maps to Results[0]. value() yields an invalid QVariant for 0, negatives, indexes
    // past the end, and before any confirm.
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::confirmed()
{
    // Rebuilt only on OK, while the query is still open; a cancel leaves the previous confirm's
    // values in place.
    Results.clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
        Results << Query->Fields(i).Value();
}

void TF_PesquisaGlobal::showEvent(QShowEvent *event)
{
    LookupDialog::showEvent(event);
    // The Pesquisar1 action and the panel are available only when the search is offered; the text
    // box is emptied on every show.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The parameter is set before the reopen below. With empty text and Conteúdo it becomes
        // "%%".
        setSearchParameter();
    } else {
        DBGrid1->setFocus();
    }
    ActionGuard::run(this, [this] { reopen(); });
}

void TF_PesquisaGlobal::setSearchParameter()
{
    // The text is upper-cased with asciiUpper and trimmed. For " ana ", Iniciado por gives "ANA%",
    // Finalizado por gives "%ANA", and Conteúdo gives "%ANA%".
    const QString text = asciiUpper(Word_Search->text()).trimmed();
    QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    if (RadioButton2->isChecked())
        pattern = text + QLatin1Char('%');
    else if (RadioButton3->isChecked())
        pattern = QLatin1Char('%') + text;
    Query->ParamByName(QStringLiteral("WordSearch")).setAsString(pattern);
}

void TF_PesquisaGlobal::Search()
{
    setSearchParameter();
    reopen();
}

void TF_PesquisaGlobal::OrdenaColuna(const QString &fieldName)
{
    WaitCursor waiting;
    const QStringList previous = Query->SQL();
    // Parameter values are saved by name before the rewrite so they can be put back onto the new
    // statement's parameters, matched case-insensitively.
    std::vector<std::pair<QString, QVariant>> parameters;
    for (int i = 0; i < Query->ParamCount(); ++i)
        parameters.emplace_back(Query->ParamAt(i).Name(), Query->ParamAt(i).Value());

    const QString text = previous.join(QLatin1Char('\n'));
    const qsizetype where = text.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype orderBy = text.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    qsizetype headEnd = text.size();
    if (where >= 0)
        headEnd = where;
    else if (orderBy >= 0)
        headEnd = orderBy;
    QString condition;
    if (where >= 0) {
        const qsizetype conditionEnd = orderBy >= 0 ? orderBy : text.size();
        // The offset of 6 skips "where" plus one following character; the 9 below skips "order by"
        // plus one.
        condition = text.mid(where + 6, qMax<qsizetype>(conditionEnd - where - 6, 0)).trimmed();
    }
    const QString currentOrder = orderBy >= 0 ? text.mid(orderBy + 9).trimmed() : QString();

    const QString column = SqlLiteral::identifier(fieldName);
    QString sorted = text.left(headEnd);
    if (!condition.isEmpty())
        sorted += QStringLiteral(" where ") + condition;
    const QString direction = text.contains(QStringLiteral(" order by ") + column + ascending)
                                      ? descending
                                      : ascending;
    if (currentOrder != column)
        sorted += QStringLiteral(" order by ") + column + direction;

    const auto reopenWith = [&](const QStringList &lines) {
        Query->Close();
        Query->SQL() = lines;
        for (int i = 0; i < Query->ParamCount(); ++i) {
            db::Param &param = Query->ParamAt(i);
            for (const auto &[name, value] : parameters) {
                if (name.compare(param.Name(), Qt::CaseInsensitive) == 0)
                    param.setValue(value);
            }
        }
        Query->Open();
    };
    // If the new statement fails, the message is shown, the previous statement and its parameter
    // values are restored, and SilentAbort is thrown instead of returning normally; a failure
    // while restoring propagates instead.
    try {
        reopenWith(sorted.split(QLatin1Char('\n')));
    } catch (const std::exception &) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("Erro no filtro!"));
        reopenWith(previous);
        throw SilentAbort();
    }
}

} // namespace korva::framework
