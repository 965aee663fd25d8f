#pragma once

#include "framework/lookup/wordlookupdialog.h"

class QPushButton;

namespace korva::framework {

// The wider lookup with its own search button on the search panel.
class TF_PesquisaGlobal2 : public WordLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    QPushButton *B_Pesquisa;
    QAction *Localizar1;

    // Value of column `ResultField` of the chosen row; Null when cancelled.
    QVariant Open(const QString &SQL,
                  int ResultField,
                  int DefaultField,
                  int DefaultOperator,
                  pgStyle Style);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace korva::framework
