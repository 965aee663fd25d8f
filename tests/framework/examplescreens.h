#pragma once

#include "framework/tf_detailgrid5.h"
#include "framework/tf_entrygrid5.h"

#include <QStringList>

namespace korva::framework {
class DbCheckBox;
class DbEdit;
class DbMemo;
class DbRadioGroup;
class DbText;
} // namespace korva::framework

namespace korva::framework::test {

// A detail screen over KORVA_FIS.EXEMPLO: name (upper case, checked on exit),
// active flag, type, notes.
class ExampleDetail : public TF_DetailGrid5
{
    Q_OBJECT
public:
    ExampleDetail(db::DataSource *source, QWidget *parent);

    DbText *txtCodigo;
    DbEdit *edtNome;
    DbCheckBox *cbxAtivo;
    DbRadioGroup *rgTipo;
    DbMemo *memObs;

    // Names the exit check of edtNome saw, one per run.
    QStringList exitChecks;
    int commits = 0;
};

// A list screen over KORVA_FIS.EXEMPLO with a classic grid (or, on request,
// a table view), opening ExampleDetail from New, Edit and Delete.
class ExampleList : public TF_EntryGrid5
{
    Q_OBJECT
public:
    enum class GridKind { Classic, TableView };
    explicit ExampleList(GridKind kind = GridKind::Classic, bool withMarkers = true);

    ExampleDetail *detail;

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
};

} // namespace korva::framework::test
