#pragma once

#include "framework/lookup/lookupdialog.h"

#include <QVariantList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korva::framework {

// The lookup the caller prepares itself: it sets the SQL of `Query` (with a
// string parameter WordSearch when the search is offered), `ResultField`
// and `WordSearch`, then calls `Open`. The search fills the parameter; a
// title click toggles the order of that column.
class TF_PesquisaGlobal : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    int ResultField = 1;
    bool WordSearch = false;

    QLabel *Label1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QRadioButton *RadioButton3;
    QLineEdit *Word_Search;
    QPushButton *B_Pesquisa;
    QAction *Pesquisar2;

    // Value of column `ResultField` of the chosen row; Null when cancelled.
    QVariant Open();
    // Column `index` (1-based) of the row last confirmed; Null outside it.
    QVariant GetResults(int index) const;

    // Sorts by the column, ascending or, on the same column again, descending.
    void OrdenaColuna(const QString &fieldName);

protected:
    void Search() override;
    void sortByTitle(const QString &fieldName) override { OrdenaColuna(fieldName); }
    void confirmed() override;
    void showEvent(QShowEvent *event) override;

private:
    void setSearchParameter();

    QVariantList Results;
};

} // namespace korva::framework
