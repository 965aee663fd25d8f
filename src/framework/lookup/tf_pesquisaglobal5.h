#pragma once

#include "framework/lookup/wordlookupdialog.h"

namespace korva::framework {

// The lookup behind the code fields' search buttons: searches by a typed
// value, confirms a single match at once and never shows a ROWID column.
class TF_PesquisaGlobal5 : public WordLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    QToolButton *B_Localiza;
    QAction *Localizar1;

    // Value of column `ResultField` of the chosen row; Null when cancelled.
    QVariant Open(const QString &SQL,
                  int ResultField,
                  int DefaultField,
                  int DefaultOperator,
                  pgStyle Style,
                  const QString &OrderField);

protected:
    void columnsListed() override;
    void Search() override;
    void showEvent(QShowEvent *event) override;

private:
    void hideRowId();

    bool m_searchOffered = false;
};

} // namespace korva::framework
