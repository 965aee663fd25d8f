/*
 * Builds the CT-e rules list dialog: a default-styled table view filling a vertical layout, with
 * three caption texts registered for translation. F_RegrasCTe is a guarded pointer that becomes
 * null once the dialog is deleted.
 */
#include "plugin/regrasctescreen.h"

#include "framework/core/formtranslation.h"
#include "framework/core/gridstyle.h"

#include <QTableView>
#include <QVBoxLayout>

namespace korva::plugin {

QPointer<TF_RegrasCTe> F_RegrasCTe;

TF_RegrasCTe *createRegrasCTe()
{
    // The dialog has no parent; whoever calls this owns it.
    auto *screen = new QDialog;
    screen->setObjectName(QStringLiteral("F_RegrasCTe"));
    screen->resize(760, 480);
    auto *grid = new QTableView(screen);
    grid->setObjectName(QStringLiteral("cxGrid1"));
    framework::GridStyle::Default().apply(grid);
    auto *layout = new QVBoxLayout(screen);
    layout->addWidget(grid);
    auto *translation = new framework::FormTranslation(QStringLiteral("siLang_F_RegrasCTe"), screen);
    translation->addCaption(screen, {QStringLiteral("Regra CT-e"), QStringLiteral("Regla CT-e"),
                                     QStringLiteral("CT-e Rule")});
    return screen;
}

} // namespace korva::plugin
