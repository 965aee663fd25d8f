/*
 * Lets the user pick a CSV file, reads it into a ClassificationUpdate and, when it holds changes,
 * shows them in a modal window before anything is written. updateClassifications is the entry
 * point: a cancelled dialog returns, an update with no changes only informs, and a
 * ClassificationFileError becomes a warning. The window fills two read-only grids and a summary
 * from the update, and B_Grava applies it and closes with accept. The window holds the update by
 * reference, so the update has to outlive it; updateClassifications keeps both on its stack until
 * exec returns.
 */
#include "cte_rules/taxtables/tf_atualizacaoclassificacoes.h"

#include "cte_rules/rule/classificationtexts.h"
#include "cte_rules/rule/classificationupdate.h"
#include "cte_rules/rule/rulewindows.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/toolbarbutton.h"
#include "framework/toolbarframe.h"
#include "framework/userfeedback.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korva::cte_rules {

namespace {

using T = ClassificationText;

// The column count equals the number of titles, and the headers follow the same order.
QTableWidget *table(const char *name, std::initializer_list<T> titles, QWidget *parent)
{
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    QStringList headers;
    for (T title : titles)
        headers << classificationText(title);
    grid->setHorizontalHeaderLabels(headers);
    return grid;
}

// Appends one row after the last and gives each cell its own item, in order from column 0.
void addRow(QTableWidget &grid, const QStringList &cells)
{
    const int row = grid.rowCount();
    grid.insertRow(row);
    for (int column = 0; column < cells.size(); ++column)
        grid.setItem(row, column, new QTableWidgetItem(cells[column]));
}

// A kind matched by no case gives an empty string.
QString kindText(ClassificationChange::Kind kind)
{
    switch (kind) {
    case ClassificationChange::Kind::Added:
        return classificationText(T::Added);
    case ClassificationChange::Kind::Changed:
        return classificationText(T::Changed);
    case ClassificationChange::Kind::Ended:
        return classificationText(T::Ended);
    }
    return {};
}

} // namespace

void updateClassifications(QWidget &parent)
{
    const QString path = QFileDialog::getOpenFileName(&parent,
                                                      classificationText(T::OpenTitle),
                                                      QDir::homePath(),
                                                      classificationText(T::CsvFiles));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        const ClassificationUpdate update = ClassificationUpdate::read(path);
        if (update.changes().empty()) {
            framework::UserFeedback::information(&parent,
                                                 classificationText(T::NoChanges)
                                                         .arg(update.fileName()));
            return;
        }
        // Both the update and the window live in this scope, so the window's reference stays valid
        // throughout exec.
        TF_AtualizacaoClassificacoes F_AtualizacaoClassificacoes(update, &parent);
        F_AtualizacaoClassificacoes.exec();
    } catch (const ClassificationFileError &error) {
        framework::UserFeedback::warning(&parent, error.message());
    }
}

TF_AtualizacaoClassificacoes::TF_AtualizacaoClassificacoes(const ClassificationUpdate &update,
                                                           QWidget *parent)
    : TF_Single_Form5(parent)
    , m_update(update)
{
    setObjectName(QStringLiteral("F_AtualizacaoClassificacoes"));
    B_Grava = toolBarFrame()->addButton(QStringLiteral("B_Grava"),
                                        QStringLiteral("icon_confirma"),
                                        B_Sair);
    toolBarFrame()->addSeparator(QStringLiteral("Separator_Sair"), 8, true, B_Sair);
    framework::connectGuarded(B_Grava, &QToolButton::clicked, this, [this](bool) {
        B_GravaClick();
    });

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(6, 6, 6, 6);
    txtResumo = new QLabel(clientArea());
    txtResumo->setObjectName(QStringLiteral("txtResumo"));
    txtResumo->setTextFormat(Qt::PlainText);
    txtResumo->setWordWrap(true);
    layout->addWidget(txtResumo);
    auto *codes = new QLabel(classificationText(T::ChangesLabel), clientArea());
    layout->addWidget(codes);
    grdCodigos = table("grdCodigos",
                       {T::CodeColumn, T::ChangeColumn, T::ColumnsColumn},
                       clientArea());
    layout->addWidget(grdCodigos, 2);
    auto *rules = new QLabel(classificationText(T::RulesLabel), clientArea());
    layout->addWidget(rules);
    grdRegras = table("grdRegras",
                      {T::RuleColumn, T::DescriptionColumn, T::StartColumn, T::CodeColumn},
                      clientArea());
    layout->addWidget(grdRegras, 1);

    m_translation = new framework::FormTranslation(QStringLiteral(
                                                           "siLang_F_AtualizacaoClassificacoes"),
                                                   this);
    m_translation->addCaption(this, classificationTexts(T::WindowCaption));
    m_translation->addCaption(B_Grava, classificationTexts(T::ApplyCaption));
    m_translation->addHint(B_Grava, classificationTexts(T::ApplyHint));
    // fillCodes also writes the summary, so txtResumo has to exist before this call.
    fillCodes();
    fillRules();
    resize(760, 520);
}

void TF_AtualizacaoClassificacoes::fillCodes()
{
    // The integer value of each kind indexes counts, so the summary gets the counts of kinds 0, 1
    // and 2 in that order; kinds must have values 0 to 2. For example, Added, Added, Ended gives
    // counts {2, 0, 1}.
    int counts[3] = {0, 0, 0};
    for (const ClassificationChange &change : m_update.changes()) {
        addRow(*grdCodigos,
               {change.code, kindText(change.kind), change.columns.join(QStringLiteral(", "))});
        ++counts[int(change.kind)];
    }
    grdCodigos->resizeColumnsToContents();
    // The arguments fill the file name, the three counts and the number of affected rules, in that
    // order.
    txtResumo->setText(classificationText(T::Summary)
                               .arg(m_update.fileName())
                               .arg(counts[0])
                               .arg(counts[1])
                               .arg(counts[2])
                               .arg(m_update.affectedRules().size()));
}

void TF_AtualizacaoClassificacoes::fillRules()
{
    for (const AffectedRule &rule : m_update.affectedRules())
        addRow(*grdRegras,
               {QString::number(rule.rule),
                rule.description,
                rule.start.toString(QStringLiteral("dd/MM/yyyy")),
                rule.code});
    grdRegras->resizeColumnsToContents();
}

void TF_AtualizacaoClassificacoes::B_GravaClick()
{
    // If apply throws, the message and accept are skipped and the window stays open.
    m_update.apply();
    framework::UserFeedback::information(this,
                                         classificationText(T::Applied).arg(m_update.fileName()));
    accept();
}

} // namespace korva::cte_rules
