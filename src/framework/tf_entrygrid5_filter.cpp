#include "framework/tf_entrygrid5.h"

#include "db/memtable.h"
#include "db/query.h"
#include "db/updatesql.h"
#include "framework/lookup/tf_filtroglobal2.h"

namespace korva::framework {

namespace {

// The dialog lives only for one use of the filter, also when it fails.
struct ReleaseDialog
{
    TF_FiltroGlobal2 *&dialog;
    ~ReleaseDialog()
    {
        dialog->deleteLater();
        dialog = nullptr;
    }
};

} // namespace

void TF_EntryGrid5::B_FiltroClick()
{
    F_FiltroGlobal2 = new TF_FiltroGlobal2(this);
    ReleaseDialog release{F_FiltroGlobal2};
    CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(*MainTable);
    if (F_FiltroGlobal2->OK)
        CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
}

} // namespace korva::framework
