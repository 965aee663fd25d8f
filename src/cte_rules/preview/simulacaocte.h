#pragma once

#include "cte_rules/preview/fixedpoint.h"
#include "cte_rules/preview/observationpreview.h"

#include <QString>

#include <optional>
#include <vector>

namespace korva::cte_rules {

// What a preview takes from the rule: its issuing ICMS, PIS and COFINS, its
// DIFAL and its IBS/CBS, with what the IBS/CBS tables say of its codes.
struct SimulacaoRegra
{
    QString cstIcms;
    QString cfop;
    bool regimeSimples = false;
    bool baseCalculoZero = false;
    Rate aliquotaPis = 0;
    Rate aliquotaCofins = 0;
    Rate aliquotaInternaDestino = 0;
    Rate reducaoInternaDestino = 0;
    Rate fundoPobreza = 0;
    QString formaDifal = QStringLiteral("U");
    QString observacao;

    // Nothing when the rule has no IBS/CBS situation (or the host's schema
    // has no IBS/CBS at all).
    struct IbsCbs
    {
        QString cst;
        QString classificacao;
        bool tributado = false; // the situation's "tributacao" is S
        bool diferido = false;  // its "diferimento" is S
        Rate aliquotaUf = 0, aliquotaMun = 0, aliquotaCbs = 0;
        Rate diferimentoUf = 0, diferimentoMun = 0, diferimentoCbs = 0;
        Rate reducaoIbs = 0, reducaoCbs = 0; // the classification's
    };
    std::optional<IbsCbs> ibsCbs;
};

// The document the preview imagines.
struct SimulacaoPrestacao
{
    Cents valor = 0; // vTPrest
    QString ufInicio;
    QString ufFim;
    bool tomadorContribuinte = false;
    Rate aliquotaIcms = 0;
    Rate reducaoBase = 0;
    ObservationCase caso = ObservationCase::Frota;
    // The ICMS, PIS and COFINS leave the IBS/CBS base from 2026 to 2032.
    int ano = 2026;
};

// One element of the `imp` group: a value, or the elements it holds.
struct XmlElement
{
    QString name;
    QString value;
    std::vector<XmlElement> children;

    // Indented, as the read-only XML shows it.
    QString indented() const;
};

// One line of the readable side: what, how much, and how it was reached.
struct SimulacaoLinha
{
    QString item;
    QString valor;
    QString calculo;
};

struct SimulacaoResultado
{
    // The `imp` group; empty when `finding` tells why there is none.
    XmlElement imp;
    QString finding;
    std::vector<SimulacaoLinha> linhas;
    QString observacao;
    // What the group cannot be right with, though it is written: a taxed
    // ICMS without a rate, a CFOP that does not fit the states.
    std::vector<QString> avisos;
};

// The `imp` group a CT-e would carry under `rule` for `service`. Money
// rounds half up to the cent at each value the document writes; every later
// value is reached from the written one.
SimulacaoResultado simularCTe(const SimulacaoRegra &rule, const SimulacaoPrestacao &service);

} // namespace korva::cte_rules
