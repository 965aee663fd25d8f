/*
 * Builds the detail screen for one rate period: five edits and one memo, each bound to the list's
 * data source and its own field, so they show and change the list's current row. Every caption,
 * including the window's own, goes through the translation object in the active language. refuse
 * shows the refusal message, focuses any edit whose field matches the refusal's column, and throws
 * SilentAbort to end the save in progress.
 */
#include "cte_rules/taxtables/tf_aliquotasibscbsdetalhe.h"

#include "cte_rules/rule/standardrates.h"
#include "cte_rules/rule/standardratetexts.h"
#include "framework/core/actionguard.h"
#include "framework/core/formtranslation.h"
#include "framework/dbedit.h"
#include "framework/dbmemo.h"
#include "framework/userfeedback.h"

#include <QFormLayout>
#include <QLabel>

namespace korva::cte_rules {

using T = StandardRateText;

TF_AliquotasIbsCbsDetalhe::TF_AliquotasIbsCbsDetalhe(db::DataSource &listSource, QWidget *parent)
    : TF_DetailGrid5(parent)
{
    setObjectName(QStringLiteral("F_AliquotasIbsCbsDetalhe"));
    siLang_F_DetailGrid5->addCaption(this, standardRateTexts(T::DetailCaption));
    auto *form = new QFormLayout(clientArea());
    form->setContentsMargins(10, 8, 10, 10);
    // Captures listSource and form by reference; it is called only while the constructor runs, so
    // both are still alive.
    const auto edit = [&](const char *name, const char *field, T caption, int width) {
        auto *control = new framework::DbEdit(clientArea());
        control->setObjectName(QLatin1String(name));
        control->setDataSource(&listSource);
        control->setDataField(QLatin1String(field));
        control->setFixedWidth(width);
        auto *label = new QLabel(clientArea());
        siLang_F_DetailGrid5->addCaption(label, standardRateTexts(caption));
        form->addRow(label, control);
        return control;
    };
    edtDataInicio = edit("edtDataInicio", "DATA_INICIO", T::StartColumn, 90);
    edtDataFim = edit("edtDataFim", "DATA_FIM", T::EndColumn, 90);
    edtAliquotaIbsUf = edit("edtAliquotaIbsUf", "ALIQUOTA_IBS_UF", T::IbsUfColumn, 70);
    edtAliquotaIbsMun = edit("edtAliquotaIbsMun", "ALIQUOTA_IBS_MUN", T::IbsMunColumn, 70);
    edtAliquotaCbs = edit("edtAliquotaCbs", "ALIQUOTA_CBS", T::CbsColumn, 70);
    mmFundamento = new framework::DbMemo(clientArea());
    mmFundamento->setObjectName(QStringLiteral("mmFundamento"));
    mmFundamento->setDataSource(&listSource);
    mmFundamento->setDataField(QStringLiteral("FUNDAMENTO"));
    mmFundamento->setFixedHeight(120);
    auto *basis = new QLabel(clientArea());
    siLang_F_DetailGrid5->addCaption(basis, standardRateTexts(T::BasisColumn));
    form->addRow(basis, mmFundamento);
    setFixedSize(520, 320);
    // The start date edit takes the first focus when the screen opens.
    FirstTabField = edtDataInicio;
}

void TF_AliquotasIbsCbsDetalhe::refuse(const StandardRateRefusal &refusal)
{
    framework::UserFeedback::warning(this, refusal.message);
    // Only DbEdit children are searched, and the field name must equal the refusal's column
    // exactly; a refusal on FUNDAMENTO, which is a memo, moves no focus.
    for (auto *control : findChildren<framework::DbEdit *>())
        if (control->dataField() == refusal.column)
            framework::UserFeedback::focusIfPossible(control);
    // Thrown after the message so that the caller's post stops; MainTableBeforePost relies on this
    // to block the write.
    throw framework::SilentAbort();
}

} // namespace korva::cte_rules
