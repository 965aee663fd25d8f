/*
 * The wider word-search lookup. WordLookupDialog supplies the search panel, the operator list and
 * the query handling. This class adds a Pesquisar push button to the search row and an Enter
 * action on the panel, and both run Search. Open passes straight through to openLookup.
 */
#include "framework/lookup/tf_pesquisaglobal2.h"

#include "framework/core/actionguard.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korva::framework {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : WordLookupDialog(QStringLiteral("F_PesquisaGlobal2"),
                       QSize(705, 440),
                       QStringLiteral("&Pesquisar"),
                       {QStringLiteral("Contendo"),
                        QStringLiteral("Iniciado"),
                        QStringLiteral("Finalizado"),
                        QStringLiteral("="),
                        QStringLiteral("<"),
                        QStringLiteral("<="),
                        QStringLiteral(">"),
                        QStringLiteral(">="),
                        QStringLiteral("<>")},
                       parent)
    , B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1))
{
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    searchRow()->addWidget(B_Pesquisa);
    Localizar1 = addSearchOnEnter(Panel1,
                                  QStringLiteral("Localizar1"),
                                  QStringLiteral("&Localizar"),
                                  Qt::WidgetWithChildrenShortcut);
    connectGuarded(B_Pesquisa, &QPushButton::clicked, this, [this](bool) { Search(); });
}

QVariant TF_PesquisaGlobal2::Open(
        const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    // An empty QString goes in the ordering argument, where TF_PesquisaGlobal5 passes an ORDER BY
    // clause.
    return openLookup(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}

void TF_PesquisaGlobal2::showEvent(QShowEvent *event)
{
    WordLookupDialog::showEvent(event);
    // The base showEvent runs first. Focus moves to the text box only when the box is visible and
    // enabled; otherwise it stays where the base left it.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
        Word_Search->setFocus();
}

} // namespace korva::framework
