/*
 * Builds the preview of a rule's CT-e `imp` tax group for one sample service, together with
 * readable lines that show each value and how it was computed. simularCTe runs a Preview, which
 * checks the input ranges, then builds the ICMS group for the regime or CST, the DIFAL group for
 * an interstate service to a non-contributor, the IBS/CBS group when the rule has one, and the
 * document total. Each field goes through a Group, which adds the XML child and its line together.
 * Amounts carries earlier results into later deductions, so the build order matters. A refusal
 * replaces every line with one finding; warnings come only after a clean build.
 */
#include "cte_rules/preview/simulacaocte.h"

#include "cte_rules/rule/healthchecktexts.h"
#include "cte_rules/preview/interstaterate.h"
#include "cte_rules/rule/simulationtexts.h"

#include <QXmlStreamWriter>

namespace korva::cte_rules {

namespace {

constexpr Cents kNoAmount = 0;

// The text of a product, for example "1.000,00 × 12,00%".
QString times(Cents amount, Rate rate)
{
    return QStringLiteral("%1 × %2").arg(shownMoney(amount), shownRate(rate));
}

// An amount the document would write beyond the layout's digits, named by its field.
struct AmountOutOfRange
{
    // Thrown by Group::money and by difalGroup's base check, and turned into a finding by
    // Preview::run.
    QString field;
};

// The first value the preview reads that it cannot take, in words; nothing
// when all are within range, so that no product of them can overflow.
std::optional<QString> outOfRange(const SimulacaoRegra &rule, const SimulacaoPrestacao &service)
{
    // The service value must lie between zero and kMaxMoney, and every rate between zero and one
    // hundred percent. They are checked in list order, so the first failure is the one reported.
    // Rule rates are named by their column names, service values by translated texts.
    if (service.valor < 0 || service.valor > kMaxMoney)
        return simulationText(SimulationText::MoneyOutOfRange)
                .arg(simulationText(SimulationText::ServiceValue));
    std::vector<std::pair<Rate, QString>> rates
            = {{service.aliquotaIcms, simulationText(SimulationText::IcmsRate)},
               {service.reducaoBase, simulationText(SimulationText::BaseReduction)},
               {rule.aliquotaPis, QStringLiteral("ALIQUOTA_PIS")},
               {rule.aliquotaCofins, QStringLiteral("ALIQUOTA_COFINS")},
               {rule.aliquotaInternaDestino, QStringLiteral("ALIQUOTA_INTERNA_DEST_DIFAL")},
               {rule.reducaoInternaDestino, QStringLiteral("ALIQ_INT_REDUCAO_DEST_DIFAL")},
               {rule.fundoPobreza, QStringLiteral("ALIQUOTA_FUNDO_POBREZA_DIFAL")}};
    // IBS/CBS rates are checked only when the rule carries that group.
    if (const auto &taxes = rule.ibsCbs)
        rates.insert(rates.end(),
                     {{taxes->aliquotaUf, QStringLiteral("ALIQUOTA_IBS_UF")},
                      {taxes->aliquotaMun, QStringLiteral("ALIQUOTA_IBS_MUN")},
                      {taxes->aliquotaCbs, QStringLiteral("ALIQUOTA_CBS")},
                      {taxes->diferimentoUf, QStringLiteral("PERC_DIFERIMENTO_IBS_UF")},
                      {taxes->diferimentoMun, QStringLiteral("PERC_DIFERIMENTO_IBS_MUN")},
                      {taxes->diferimentoCbs, QStringLiteral("PERC_DIFERIMENTO_CBS")},
                      {taxes->reducaoIbs, QStringLiteral("PERC_REDUCAO_IBS")},
                      {taxes->reducaoCbs, QStringLiteral("PERC_REDUCAO_CBS")}});
    for (const auto &[rate, name] : rates)
        if (rate < 0 || rate > kHundredPercent)
            return simulationText(SimulationText::RateOutOfRange).arg(name);
    return std::nullopt;
}

// Fills one group of the `imp` group and the readable lines beside it.
class Group
{
public:
    // Each Group appends to the one shared line vector, so lines appear in the order fields are
    // added, whatever the nesting.
    Group(const QString &name, std::vector<SimulacaoLinha> &lines)
        : m_element{name, {}, {}}
        , m_lines(lines)
    {}

    // Codes appear unchanged in the XML and on screen, with no calculation.
    void code(const QString &field, const QString &value) { add(field, value, value, QString()); }
    void money(const QString &field, Cents value, const QString &calculation)
    {
        // Negative amounts are allowed here down to -kMaxMoney; the limit is the layout's width,
        // not the sign.
        if (value < -kMaxMoney || value > kMaxMoney)
            throw AmountOutOfRange{field};
        add(field, xmlMoney(value), shownMoney(value), calculation);
    }
    // No range check here: the nominal rates were checked in outOfRange, and the effective ones
    // are derived from them.
    void rate(const QString &field, Rate value, const QString &calculation = QString())
    {
        add(field, xmlRate(value), shownRate(value), calculation);
    }
    // Only the XML element moves; the inner group's lines are already in the shared vector.
    void group(Group &&inner) { m_element.children.push_back(std::move(inner.m_element)); }
    // Leaves the Group with an empty element, so take is the last call on it.
    XmlElement take() { return std::move(m_element); }

private:
    void add(const QString &field,
             const QString &xml,
             const QString &shown,
             const QString &calculation)
    {
        m_element.children.push_back({field, xml, {}});
        // A line's label names the group and the field, for example "ICMS00 vBC – " followed by
        // the field's text.
        m_lines.push_back(
                {QStringLiteral("%1 %2 – %3").arg(m_element.name, field, simulationFieldText(field)),
                 shown,
                 calculation});
    }

    XmlElement m_element;
    std::vector<SimulacaoLinha> &m_lines;
};

// The amounts later groups deduct.
struct Amounts
{
    // All start at zero, so a group that is not built deducts nothing. Example: an intrastate
    // service has no DIFAL, so icmsUfFim and fcpUfFim stay 0 in the IBS/CBS base.
    Cents icms = kNoAmount;
    Cents icmsUfFim = kNoAmount;
    Cents fcpUfFim = kNoAmount;
    Cents ibs = kNoAmount;
    Cents cbs = kNoAmount;
};

// PIS and COFINS are extinct from 2027 on: the IBS/CBS base keeps them only
// in 2026, and from 2027 the document's total adds the IBS and the CBS.
constexpr int kFirstYearWithoutPisCofins = 2027;

class Preview
{
public:
    Preview(const SimulacaoRegra &rule,
            const SimulacaoPrestacao &service,
            SimulacaoResultado &result)
        : m_rule(rule)
        , m_service(service)
        , m_result(result)
    {}

    void run()
    {
        // Range problems are refused before any arithmetic, so no line is built from an unchecked
        // input.
        if (const std::optional<QString> finding = outOfRange(m_rule, m_service)) {
            refuse(*finding);
            return;
        }
        try {
            build();
        } catch (const AmountOutOfRange &amount) {
            refuse(simulationText(SimulationText::MoneyOutOfRange).arg(amount.field));
            return;
        }
        // A finding set during build (a missing or unaccepted CST, or a double base at 100%)
        // suppresses the warnings.
        if (m_result.finding.isEmpty())
            warn();
    }

private:
    // The order is ICMS, DIFAL, IBS/CBS, total: ibsCbsBase reads the ICMS and DIFAL amounts, and
    // documentTotal reads the IBS and CBS amounts. The chosen ICMS group is wrapped in an element
    // named ICMS inside imp. An early return after a refusal leaves m_result.imp unset.
    void build()
    {
        Group imp(QStringLiteral("imp"), m_result.linhas);
        std::optional<Group> icms = icmsGroup();
        if (!icms)
            return;
        Group wrapper(QStringLiteral("ICMS"), m_result.linhas);
        wrapper.group(std::move(*icms));
        imp.group(std::move(wrapper));
        // DIFAL applies only when the service crosses states and the taker is not a contributor.
        if (m_service.ufInicio != m_service.ufFim && !m_service.tomadorContribuinte) {
            std::optional<Group> difal = difalGroup();
            if (!difal)
                return;
            imp.group(std::move(*difal));
        }
        if (m_rule.ibsCbs)
            imp.group(ibsCbsGroup(*m_rule.ibsCbs));
        documentTotal(imp);
        m_result.imp = imp.take();
    }

    void warn()
    {
        const QString cst = m_rule.cstIcms.trimmed();
        // Zero rate on a taxed CST warns unless the rule is Simples or forces a zero base, where a
        // zero rate is expected.
        const bool taxedIcms = cst == QLatin1String("00") || cst == QLatin1String("20")
                               || cst == QLatin1String("90");
        if (taxedIcms && !m_rule.regimeSimples && !m_rule.baseCalculoZero
            && m_service.aliquotaIcms == 0)
            addWarning(simulationText(SimulationText::IcmsWithoutRate).arg(cst));
        const QString cfop = m_rule.cfop.trimmed();
        const QString &from = m_service.ufInicio;
        const QString &to = m_service.ufFim;
        // Only the CFOP's first digit is checked against the states. Example: CFOP "5353" from SP
        // to RJ warns that a within-state CFOP is used across states; "7…" always warns, naming
        // the destination.
        if (cfop.startsWith(QLatin1Char('5')) && from != to)
            addWarning(simulationText(SimulationText::CfopWithinState).arg(cfop, from, to));
        else if (cfop.startsWith(QLatin1Char('6')) && from == to)
            addWarning(simulationText(SimulationText::CfopBetweenStates).arg(cfop, from));
        else if (cfop.startsWith(QLatin1Char('7')))
            addWarning(simulationText(SimulationText::CfopAbroad).arg(cfop, to));
    }

    void addWarning(const QString &warning)
    {
        // A warning appears both in avisos and as a line among the values.
        m_result.avisos.push_back(warning);
        m_result.linhas.push_back({simulationText(SimulationText::Warning), QString(), warning});
    }

    void refuse(const QString &finding)
    {
        m_result.finding = finding;
        // Discards every line built so far, so a refused preview shows the finding alone.
        m_result.linhas = {{QStringLiteral("ICMS"), QString(), finding}};
    }

    std::optional<Group> icmsGroup()
    {
        const QString cst = m_rule.cstIcms.trimmed();
        const Cents value = m_service.valor;
        // Simples overrides the rule's CST: the group is always ICMSSN with CST 90 and indSN 1,
        // and no ICMS amount is recorded.
        if (m_rule.regimeSimples) {
            Group group(QStringLiteral("ICMSSN"), m_result.linhas);
            group.code(QStringLiteral("CST"), QStringLiteral("90"));
            group.code(QStringLiteral("indSN"), QStringLiteral("1"));
            return group;
        }
        if (cst.isEmpty()) {
            refuse(simulationText(SimulationText::MissingIcmsCst));
            return std::nullopt;
        }
        const QString zeroBase = simulationText(SimulationText::BaseZero);
        if (cst == QLatin1String("00")) {
            Group group(QStringLiteral("ICMS00"), m_result.linhas);
            group.code(QStringLiteral("CST"), cst);
            taxedBase(group,
                      m_rule.baseCalculoZero ? 0 : value,
                      m_rule.baseCalculoZero ? zeroBase : shownMoney(value));
            return group;
        }
        if (cst == QLatin1String("20") || cst == QLatin1String("90")) {
            Group group(QStringLiteral("ICMS") + cst, m_result.linhas);
            group.code(QStringLiteral("CST"), cst);
            const Rate reduction = m_service.reducaoBase;
            // CST 90 writes a reduction only when there is one: the layout
            // takes none of zero there.
            if (cst == QLatin1String("20") || reduction > 0)
                group.rate(QStringLiteral("pRedBC"), reduction);
            // Example: a value of 1.000,00 with a 20% reduction gives a base of 1.000,00 × 80% =
            // 800,00, rounded to the cent.
            const Cents base = m_rule.baseCalculoZero
                                       ? 0
                                       : roundedQuotient(__int128(value)
                                                                 * (kHundredPercent - reduction),
                                                         kHundredPercent);
            taxedBase(group,
                      base,
                      m_rule.baseCalculoZero
                              ? zeroBase
                              : QStringLiteral("%1 × (1 − %2)")
                                        .arg(shownMoney(value), shownRate(reduction)));
            return group;
        }
        if (cst == QLatin1String("40") || cst == QLatin1String("41") || cst == QLatin1String("51")) {
            // CSTs 40, 41 and 51 share one group that carries the CST only.
            Group group(QStringLiteral("ICMS45"), m_result.linhas);
            group.code(QStringLiteral("CST"), cst);
            return group;
        }
        if (cst == QLatin1String("60")) {
            Group group(QStringLiteral("ICMS60"), m_result.linhas);
            group.code(QStringLiteral("CST"), cst);
            // Retained ST is computed on the full value or on zero; only taxedBase records
            // m_amounts.icms, so this group deducts no ICMS from the IBS/CBS base.
            const Cents base = m_rule.baseCalculoZero ? 0 : value;
            group.money(QStringLiteral("vBCSTRet"),
                        base,
                        m_rule.baseCalculoZero ? zeroBase : shownMoney(value));
            group.money(QStringLiteral("vICMSSTRet"),
                        percentOf(base, m_service.aliquotaIcms),
                        times(base, m_service.aliquotaIcms));
            group.rate(QStringLiteral("pICMSSTRet"), m_service.aliquotaIcms);
            return group;
        }
        refuse(healthCheckText(HealthCheckText::IcmsCstNotAccepted).arg(cst));
        return std::nullopt;
    }

    // Writes base, rate and tax, and keeps the tax for the IBS/CBS deduction. Example: base 800,00
    // at 12% gives vICMS 96,00.
    void taxedBase(Group &group, Cents base, const QString &baseCalculation)
    {
        group.money(QStringLiteral("vBC"), base, baseCalculation);
        group.rate(QStringLiteral("pICMS"), m_service.aliquotaIcms);
        m_amounts.icms = percentOf(base, m_service.aliquotaIcms);
        group.money(QStringLiteral("vICMS"), m_amounts.icms, times(base, m_service.aliquotaIcms));
    }

    std::optional<Group> difalGroup()
    {
        // The optional holds a value here, because build calls this only when the two states
        // differ.
        const Rate inter = *senateInterstateRate(m_service.ufInicio, m_service.ufFim);
        const Rate internal = m_rule.aliquotaInternaDestino;
        const Rate fund = m_rule.fundoPobreza;
        const Cents value = m_service.valor;
        const bool doubleBase = m_rule.formaDifal.trimmed() == QLatin1String("D");
        // The double base divides by (100% − internal rate), which is zero or negative from 100%
        // on.
        if (doubleBase && internal >= kHundredPercent) {
            refuse(simulationText(SimulationText::DoubleBaseAtHundred));
            return std::nullopt;
        }
        Group group(QStringLiteral("ICMSUFFim"), m_result.linhas);
        Cents base = value;
        QString baseCalculation = shownMoney(value);
        // Single base example: 1.000,00 with internal 18% and interstate 12% gives 1.000,00 × 6% =
        // 60,00.
        __int128 difference = __int128(value) * (internal - inter);
        QString differenceCalculation = QStringLiteral("%1 × (%2 − %3)")
                                                .arg(shownMoney(value),
                                                     shownRate(internal),
                                                     shownRate(inter));
        if (doubleBase) {
            // Near 100% the double base grows past any amount the layout takes.
            if (__int128(value) * (kHundredPercent - inter)
                > __int128(kMaxMoney) * (kHundredPercent - internal))
                throw AmountOutOfRange{QStringLiteral("vBCUFFim")};
            // Example: 1.000,00 × 88% / 82% = 1.073,17. The difference is then 1.073,17 × 18% −
            // 1.000,00 × 12%, which is 73,17 after rounding.
            base = roundedQuotient(__int128(value) * (kHundredPercent - inter),
                                   kHundredPercent - internal);
            baseCalculation = QStringLiteral("%1 × (1 − %2) / (1 − %3)")
                                      .arg(shownMoney(value), shownRate(inter), shownRate(internal));
            difference = __int128(base) * internal - __int128(value) * inter;
            differenceCalculation = QStringLiteral("%1 − %2").arg(times(base, internal),
                                                                  times(value, inter));
        }
        // The destination's ICMS is what its rate adds to the start state's; never less than nothing.
        m_amounts.icmsUfFim = std::max<Cents>(0, roundedQuotient(difference, kHundredPercent));
        // The poverty fund is charged on the same base as the DIFAL, single or double.
        m_amounts.fcpUfFim = percentOf(base, fund);
        group.money(QStringLiteral("vBCUFFim"), base, baseCalculation);
        group.rate(QStringLiteral("pFCPUFFim"), fund);
        group.rate(QStringLiteral("pICMSUFFim"), internal);
        group.rate(QStringLiteral("pICMSInter"),
                   inter,
                   QStringLiteral("%1 → %2").arg(m_service.ufInicio, m_service.ufFim));
        group.money(QStringLiteral("vFCPUFFim"), m_amounts.fcpUfFim, times(base, fund));
        group.money(QStringLiteral("vICMSUFFim"),
                    m_amounts.icmsUfFim,
                    QStringLiteral("max(0; %1)").arg(differenceCalculation));
        // The start state's share is always written as zero.
        group.money(QStringLiteral("vICMSUFIni"), 0, QString());
        // The destination's internal reduction is only shown as a line; no field of the group uses
        // it.
        m_result.linhas.push_back({simulationText(SimulationText::DestinationReductionShown),
                                   shownRate(m_rule.reducaoInternaDestino),
                                   QString()});
        return group;
    }

    void documentTotal(Group &imp)
    {
        const Cents value = m_service.valor;
        // Before 2027 the total is the service value. From 2027 the IBS and CBS are added.
        // Example: 1.000,00 + 50,00 + 30,00 = 1.080,00. Without an IBS/CBS group, both amounts
        // stay 0.
        if (m_service.ano < kFirstYearWithoutPisCofins) {
            imp.money(QStringLiteral("vTotDFe"),
                      value,
                      simulationText(SimulationText::TotalIsServiceValue));
            return;
        }
        imp.money(QStringLiteral("vTotDFe"),
                  value + m_amounts.ibs + m_amounts.cbs,
                  QStringLiteral("vTPrest + vIBS + vCBS = %1 + %2 + %3")
                          .arg(shownMoney(value),
                               shownMoney(m_amounts.ibs),
                               shownMoney(m_amounts.cbs)));
    }

    Group ibsCbsGroup(const SimulacaoRegra::IbsCbs &taxes)
    {
        Group group(QStringLiteral("IBSCBS"), m_result.linhas);
        group.code(QStringLiteral("CST"), taxes.cst);
        group.code(QStringLiteral("cClassTrib"), taxes.classificacao);
        // An untaxed rule writes only the CST and the classification, and leaves the IBS and CBS
        // amounts at zero for the total.
        if (!taxes.tributado)
            return group;
        Group taxed(QStringLiteral("gIBSCBS"), m_result.linhas);
        QString baseCalculation;
        // Called before any tax part, so the base's lines come right after the CST lines.
        const Cents base = ibsCbsBase(baseCalculation);
        taxed.money(QStringLiteral("vBC"), base, baseCalculation);
        Cents ibsUf = 0;
        Cents ibsMun = 0;
        taxed.group(taxPart(QStringLiteral("gIBSUF"),
                            QStringLiteral("pIBSUF"),
                            QStringLiteral("vIBSUF"),
                            base,
                            taxes.aliquotaUf,
                            taxes.diferido,
                            taxes.diferimentoUf,
                            taxes.reducaoIbs,
                            ibsUf));
        taxed.group(taxPart(QStringLiteral("gIBSMun"),
                            QStringLiteral("pIBSMun"),
                            QStringLiteral("vIBSMun"),
                            base,
                            taxes.aliquotaMun,
                            taxes.diferido,
                            taxes.diferimentoMun,
                            taxes.reducaoIbs,
                            ibsMun));
        taxed.money(QStringLiteral("vIBS"),
                    ibsUf + ibsMun,
                    QStringLiteral("%1 + %2").arg(shownMoney(ibsUf), shownMoney(ibsMun)));
        Cents cbs = 0;
        taxed.group(taxPart(QStringLiteral("gCBS"),
                            QStringLiteral("pCBS"),
                            QStringLiteral("vCBS"),
                            base,
                            taxes.aliquotaCbs,
                            taxes.diferido,
                            taxes.diferimentoCbs,
                            taxes.reducaoCbs,
                            cbs));
        // Kept for documentTotal; vIBS is the UF and municipal parts together.
        m_amounts.ibs = ibsUf + ibsMun;
        m_amounts.cbs = cbs;
        group.group(std::move(taxed));
        return group;
    }

    // V less the ICMS, DIFAL, PIS and COFINS of the document, each on its own line.
    Cents ibsCbsBase(QString &calculation)
    {
        std::vector<SimulacaoLinha> &lines = m_result.linhas;
        const Cents value = m_service.valor;
        lines.push_back(
                {simulationText(SimulationText::ServiceValue), shownMoney(value), QString()});
        // Outside 2026 to 2032 nothing is deducted and the base is the service value.
        if (m_service.ano < 2026 || m_service.ano > 2032) {
            lines.push_back({simulationText(SimulationText::NoDeductionOutsideTransition),
                             QString(),
                             QString()});
            calculation = shownMoney(value);
            return value;
        }
        struct Deduction
        {
            SimulationText item;
            Cents amount;
            QString calculation;
        };
        std::vector<Deduction> deductions
                = {{SimulationText::DeductIcms, m_amounts.icms, QString()},
                   {SimulationText::DeductIcmsUfFim, m_amounts.icmsUfFim, QString()},
                   {SimulationText::DeductFcpUfFim, m_amounts.fcpUfFim, QString()}};
        // PIS and COFINS are deducted only in 2026, at the rule's rates. Example: 1.000,00 − ICMS
        // 120,00 − PIS 1,65% (16,50) − COFINS 7,6% (76,00) = 787,50.
        if (m_service.ano < kFirstYearWithoutPisCofins) {
            deductions.push_back({SimulationText::DeductPis,
                                  percentOf(value, m_rule.aliquotaPis),
                                  times(value, m_rule.aliquotaPis)});
            deductions.push_back({SimulationText::DeductCofins,
                                  percentOf(value, m_rule.aliquotaCofins),
                                  times(value, m_rule.aliquotaCofins)});
        } else {
            lines.push_back(
                    {simulationText(SimulationText::PisCofinsExtinct), QString(), QString()});
        }
        Cents base = value;
        calculation = shownMoney(value);
        for (const auto &deduction : deductions) {
            lines.push_back({simulationText(deduction.item),
                             shownMoney(deduction.amount),
                             deduction.calculation});
            base -= deduction.amount;
            calculation += QStringLiteral(" − ") + shownMoney(deduction.amount);
        }
        // Deductions larger than the value give a base of zero, never a negative one.
        return std::max<Cents>(0, base);
    }

    Group taxPart(const QString &name,
                  const QString &rateField,
                  const QString &valueField,
                  Cents base,
                  Rate rate,
                  bool deferred,
                  Rate deferral,
                  Rate reduction,
                  Cents &due)
    {
        Group part(name, m_result.linhas);
        part.rate(rateField, rate);
        // The reduction scales the rate, not the base. Example: 10% reduced by 40% gives an
        // effective 6%; on 1.000,00 that is 60,00.
        const Rate effective = roundedQuotient(__int128(rate) * (kHundredPercent - reduction),
                                               kHundredPercent);
        const Cents full = percentOf(base, effective);
        Cents deferredAmount = 0;
        if (deferred) {
            Group dif(QStringLiteral("gDif"), m_result.linhas);
            // The deferral is a share of the full tax. Example: 50% of 60,00 defers 30,00, leaving
            // 30,00 due.
            deferredAmount = percentOf(full, deferral);
            dif.rate(QStringLiteral("pDif"), deferral);
            dif.money(QStringLiteral("vDif"), deferredAmount, times(full, deferral));
            part.group(std::move(dif));
        }
        // gRed is written only for a positive reduction, after any gDif; the group's own rate
        // field keeps the nominal rate.
        if (reduction > 0) {
            Group reduced(QStringLiteral("gRed"), m_result.linhas);
            reduced.rate(QStringLiteral("pRedAliq"), reduction);
            reduced.rate(QStringLiteral("pAliqEfet"),
                         effective,
                         QStringLiteral("%1 × (1 − %2)").arg(shownRate(rate), shownRate(reduction)));
            part.group(std::move(reduced));
        }
        due = full - deferredAmount;
        part.money(valueField,
                   due,
                   deferred ? QStringLiteral("%1 − %2").arg(times(base, effective),
                                                            shownMoney(deferredAmount))
                            : times(base, effective));
        return part;
    }

    // References only: a Preview must not outlive the rule, service and result it was given, as in
    // simularCTe, where all three live through run.
    const SimulacaoRegra &m_rule;
    const SimulacaoPrestacao &m_service;
    SimulacaoResultado &m_result;
    Amounts m_amounts;
};

// An element with no children is written as a text element holding its value. Otherwise its value
// is ignored and only its children are written.
void write(QXmlStreamWriter &xml, const XmlElement &element)
{
    if (element.children.empty()) {
        xml.writeTextElement(element.name, element.value);
        return;
    }
    xml.writeStartElement(element.name);
    for (const XmlElement &child : element.children)
        write(xml, child);
    xml.writeEndElement();
}

} // namespace

QString XmlElement::indented() const
{
    // An element with no name, such as the imp of a refused preview, renders as empty text.
    if (name.isEmpty())
        return {};
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    write(xml, *this);
    // No document declaration is written, so the text starts with the root's start tag; trimmed
    // drops the writer's final newline.
    return text.trimmed();
}

SimulacaoResultado simularCTe(const SimulacaoRegra &rule, const SimulacaoPrestacao &service)
{
    SimulacaoResultado result;
    Preview(rule, service, result).run();
    // The observation is rendered even when the tax preview was refused.
    result.observacao = renderObservation(rule.observacao, service.caso);
    return result;
}

} // namespace korva::cte_rules
