/*
 * Checks a rule row without a screen by running the detail screen's before-save steps through
 * UnattendedSteps, which turns each failure into a thrown Finding instead of focusing a control.
 * RuleValuesCheck::check works out which rates the row's codes close, runs the steps, and on
 * success adds the codes' registration check and a search for values the screen would have
 * cleared. The first finding ends the check. RuleLookups caches every database answer under its
 * full key, so checking many rows with the same codes asks the database once per distinct key.
 * Checks and steps hold the lookups by reference, so the lookups must outlive them.
 */
#include "cte_rules/rule/rulevaluescheck.h"

#include "cte_rules/rule/regractebeforepost.h"
#include "cte_rules/rule/rulecodes.h"
#include "cte_rules/rule/ruletooltexts.h"
#include "cte_rules/rule/taxrates.h"
#include "routines/rotinas.h"

namespace korva::cte_rules {

namespace {

// What a failed step says, instead of a box on a screen.
struct Finding
{
    QString message;
};

// The steps of the check before saving without a screen: a failure is the
// row's finding; a rate the code's tax situation closes counts as read-only,
// as its edit would be; the question about IBS/CBS is asked once for all
// the rules.
class UnattendedSteps : public BeforePostSteps
{
public:
    // Holds references only: the lookups and the closed set must outlive the steps, and check
    // keeps that rule by building both before the steps.
    UnattendedSteps(db::DataSet &row, RuleLookups &lookups, const QSet<QString> &closed)
        : BeforePostSteps(row)
        , m_lookups(lookups)
        , m_closed(closed)
    {}

    bool unconfirmed() const { return m_unconfirmed; }

    QVariant lookUp(const QString &table,
                    const QString &column,
                    const QString &keyColumn,
                    const QString &filter,
                    const QVariant &key) const override
    {
        return m_lookups.lookUp(table, column, keyColumn, filter, key);
    }
    IbsCbsClassification classification(const QString &code) const override
    {
        return m_lookups.classification(code);
    }

    // Each hook that fails unconditionally throws a Finding, which unwinds out of
    // RegraCTeBeforePost::run into check; the field name that would pick a control to focus is
    // ignored.
    [[noreturn]] void failFocusing(const QString &message, const char *) const override
    {
        throw Finding{message};
    }
    [[noreturn]] void failUnlessFocused(const QString &message, const char *) const override
    {
        throw Finding{message};
    }
    // Returns normally, so the steps go on, only when rateField is in the closed set for this row.
    void failUnlessReadOnly(const QString &message,
                            const char *,
                            const char *rateField) const override
    {
        if (!m_closed.contains(QLatin1String(rateField)))
            throw Finding{message};
    }
    [[noreturn]] void failInRange(const QString &message, const char *) const override
    {
        throw Finding{message};
    }
    [[noreturn]] void failHere(const QString &message) const override { throw Finding{message}; }
    // The question is not asked here; the flag is set, the steps continue, and check reports it as
    // Result::withoutIbsCbs.
    void unlessConfirmed(const QString &, const char *) const override { m_unconfirmed = true; }

private:
    RuleLookups &m_lookups;
    const QSet<QString> &m_closed;
    // Mutable because the hooks are const overrides, yet they must record that the question came
    // up.
    mutable bool m_unconfirmed = false;
};

// The parts are joined with newlines, so table T, column C, key column K, an empty filter and key
// 5 give "T\nC\nK\n\n5": an empty filter still holds its place in the key.
QString keyOf(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(QLatin1Char('\n'));
}

QString codeOf(const db::DataSet &row, const QString &field)
{
    // Codes are looked up without surrounding blanks, so " 10 " and "10" share one cache entry.
    return row.FieldByName(field).AsString().trimmed();
}

} // namespace

QVariant RuleLookups::lookUp(const QString &table,
                             const QString &column,
                             const QString &keyColumn,
                             const QString &filter,
                             const QVariant &key)
{
    // The filter and the key value as text are part of the key, so the same code under another
    // filter is a separate entry. A null answer is cached too, so an unregistered code is asked
    // about only once.
    const QString id = keyOf({table, column, keyColumn, filter, key.toString()});
    const auto known = m_values.constFind(id);
    if (known != m_values.constEnd())
        return *known;
    return *m_values.insert(id, routines::BuscaCampo(table, column, keyColumn, filter, key));
}

TaxType RuleLookups::taxType(const TaxRateRule &rule, const QString &code)
{
    // The type query's lines, joined by spaces, identify the rule, so two rules that read the type
    // with the same query share their cached answers.
    const QString id = keyOf({rule.typeQuery.join(QLatin1Char(' ')), code});
    const auto known = m_taxTypes.constFind(id);
    if (known != m_taxTypes.constEnd())
        return TaxType{known->first, known->second};
    const TaxType type = rule.readType(code);
    // Stored as the pair of type and second, from which a later hit rebuilds the TaxType.
    m_taxTypes.insert(id, {type.type, type.second});
    return type;
}

IbsCbsClassification RuleLookups::classification(const QString &code)
{
    const auto known = m_classifications.constFind(code);
    if (known != m_classifications.constEnd())
        return *known;
    // Cached by the exact code string the steps pass in.
    return *m_classifications.insert(code, IbsCbsClassification::read(code));
}

RuleValuesCheck::Result RuleValuesCheck::check(db::DataSet &row)
{
    Result result;
    // Worked out before the steps run, because UnattendedSteps keeps a reference to it and
    // consults it while they run.
    const QSet<QString> closed = closedRates(row);
    UnattendedSteps steps(row, m_lookups, closed);
    try {
        RegraCTeBeforePost::run(steps);
    } catch (const Finding &finding) {
        result.finding = finding.message;
        return result;
    }
    // Reached only when no step failed, so a row with a finding never reports the IBS/CBS
    // question.
    result.withoutIbsCbs = steps.unconfirmed();
    result.finding = unregisteredCode(row);
    // The clearing check runs only when every code is registered, so a row gets at most one
    // finding.
    if (!result.finding)
        result.finding = valueTheScreenWouldClear(row, closed);
    return result;
}

QSet<QString> RuleValuesCheck::closedRates(const db::DataSet &row)
{
    QSet<QString> closed;
    for (const TaxRateRule &rule : taxRateRules(m_ibsCbs)) {
        // A rate is closed when its opensWhen condition does not hold for the type of the rule's
        // code. The set is a union, so a rate named by two rules is closed if either rule closes
        // it.
        const TaxType type = m_lookups.taxType(rule, codeOf(row, QLatin1String(rule.codeField)));
        for (const GovernedRate &rate : rule.rates)
            if (!TaxRateRule::opens(rate.opensWhen, type))
                closed.insert(QLatin1String(rate.field));
    }
    return closed;
}

// The codes' own checks, for the codes the check before saving leaves to
// them (outside the state, the collection instruction).
std::optional<QString> RuleValuesCheck::unregisteredCode(const db::DataSet &row)
{
    // Codes are checked in ruleCodes order, and the first non-empty code whose lookup comes back
    // null is the finding. It reads as the code's own message followed by the field and value in
    // parentheses, as in "message (FIELD: 10)".
    for (const RuleCode &code : ruleCodes()) {
        const QString value = codeOf(row, code.field);
        if (!value.isEmpty()
            && m_lookups
                       .lookUp(code.table, code.descriptionColumn, code.keyColumn, code.filter, value)
                       .isNull())
            return QStringLiteral("%1 (%2: %3)").arg(code.unregistered, code.field, value);
    }
    return std::nullopt;
}

std::optional<QString> RuleValuesCheck::valueTheScreenWouldClear(const db::DataSet &row,
                                                                 const QSet<QString> &closed)
{
    for (const TaxRateRule &rule : taxRateRules(m_ibsCbs)) {
        for (const GovernedRate &rate : rule.rates) {
            const db::Field &value = row.FieldByName(QLatin1String(rate.field));
            // A null or zero rate passes; any other value in a closed rate is reported together
            // with the code that closes it.
            if (closed.contains(QLatin1String(rate.field)) && !value.IsNull()
                && value.AsFloat() != 0)
                return ruleToolText(RuleToolText::RateMustBeZero)
                        .arg(QLatin1String(rate.field), codeOf(row, QLatin1String(rule.codeField)));
        }
    }
    // "Base Cálculo Zero" only for a registered issuing ICMS code not taxed in full.
    if (row.FieldByName(QStringLiteral("ICMS_BASE_ZERO")).AsInteger() == 1) {
        // Depends on the ICMS code being the first entry of ruleCodes.
        const RuleCode &icms = ruleCodes().front();
        const QString code = codeOf(row, icms.field);
        bool isInteger = false;
        // The empty filter makes this a separate cache entry from the registration lookup of the
        // same code.
        const int type = m_lookups
                                 .lookUp(icms.table,
                                         QStringLiteral("CODIGO_TIPO_TRIBUTACAO"),
                                         icms.keyColumn,
                                         {},
                                         code)
                                 .toString()
                                 .trimmed()
                                 .toInt(&isInteger);
        // A null answer for an unregistered code trims to "", which is not an integer, so it is
        // refused; " 1 " trims to 1 and is refused; 2 passes.
        if (!isInteger || type == 1)
            return ruleToolText(RuleToolText::RateMustBeZero)
                    .arg(QStringLiteral("ICMS_BASE_ZERO"), code);
    }
    // Any deduction value other than 1 counts as off, and then any non-null instruction is the
    // finding.
    if (row.FieldByName(QStringLiteral("DEDUZIR_VALOR_ICMS_RECEBER")).AsInteger() != 1
        && !row.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).IsNull())
        return ruleToolText(RuleToolText::InstructionWithoutDeduction);
    return std::nullopt;
}

} // namespace korva::cte_rules
