#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QLineEdit;
class QWidget;

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

struct RuleCode;
struct TaxRateRule;

// The checks that run when a code edit of the rule detail screen is left:
// look the code up, show its description or report it, and open or close
// the rate fields of its tax. The controls are found by objectName under
// the form; the row is the list query's current row being edited.
class TaxCodeChecks
{
public:
    explicit TaxCodeChecks(QWidget &form);

    void setRow(db::DataSet *row) { m_row = row; }
    db::DataSet *row() const { return m_row; }

    // The ten code edits, in the order of the screen.
    static const QStringList &codeEdits();
    // The record field a code edit holds.
    static QString codeFieldOf(const QString &editName);

    // The exit check of one code edit.
    void ExitCheck(const QString &editName);

    // Rate rules; "D" selects the issuing (pis/cofins) or in-state entry side,
    // any other letter the outside-the-state entry side.
    void verifica_situacao_pis_cofins(const QString &situacao_pis_cofins, const QString &tipoCST);
    void verifica_situacao_icms_entrada(const QString &situacao_icms, const QString &tipoCST);
    void verifica_situacao_ipi_entrada(const QString &situacao_ipi, const QString &TipoCST);
    void verifica_situacao_pis_cofins_entrada(const QString &situacao_pis_cofins,
                                              const QString &TipoCST);

private:
    struct CodeCheck;
    static const std::vector<CodeCheck> &checks();
    static const CodeCheck *findCheck(const QString &editName);

    // Opens or closes the rates of one code by its tax type.
    void applyRateRule(const TaxRateRule &rule, const QString &code);
    void baseZeroRule(const QString &code, bool registered);
    void clearDescription(const CodeCheck &check);

    QLineEdit &edit(const QString &name) const;
    QWidget &control(const QString &name) const;
    db::DataSet &currentRow() const;

    QWidget &m_form;
    db::DataSet *m_row = nullptr;
};

} // namespace korva::cte_rules
