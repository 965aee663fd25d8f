/*
 * Renders an observation for one freight case in two passes. First, every known mark, and the
 * whole span of any pair whose mark does not apply, is masked out of the text. Then each `<field>`
 * placeholder that has a sample is replaced by it. Marks and samples both come from
 * substitutionFields, which separates the two by isMark.
 */
#include "cte_rules/preview/observationpreview.h"

#include "cte_rules/rule/substitutionfields.h"

#include <QHash>
#include <QRegularExpression>

#include <vector>

namespace korva::cte_rules {

namespace {

bool applies(const QString &mark, ObservationCase kind)
{
    if (mark == QLatin1String("<<sub_mensagem_pessoa_fisica>>"))
        return kind == ObservationCase::SubcontratadoPF;
    if (mark == QLatin1String("<<sub_mensagem_pessoa_juridica>>"))
        return kind == ObservationCase::SubcontratadoPJ;
    if (mark == QLatin1String("<<sub_mensagem>>"))
        return kind == ObservationCase::SubcontratadoPF || kind == ObservationCase::SubcontratadoPJ;
    if (mark == QLatin1String("<<frota_mensagem>>"))
        return kind == ObservationCase::Frota;
    // Any mark not matched above is treated as the subcontractor mark.
    return kind == ObservationCase::Subcontratante; // <<subcontratante_mensagem>>
}

struct Span
{
    qsizetype from;
    qsizetype to;
};

} // namespace

QString renderObservation(const QString &observation, ObservationCase kind)
{
    QHash<QString, QString> samples;
    QStringList marks;
    for (const SubstitutionField &field : substitutionFields()) {
        if (field.isMark())
            marks << QString::fromUtf8(field.field);
        else
            samples.insert(QString::fromUtf8(field.field), QString::fromUtf8(field.sample));
    }

    // Each known mark's occurrences pair up in order: first with second, …
    std::vector<Span> removed;
    QHash<QString, qsizetype> opened;
    static const QRegularExpression markPattern(QStringLiteral("<<\\w+>>"));
    for (const QRegularExpressionMatch &found : markPattern.globalMatch(observation)) {
        const QString mark = found.captured();
        if (!marks.contains(mark))
            continue;
        // Every known mark is removed from the text, whether or not its span is kept.
        removed.push_back({found.capturedStart(), found.capturedEnd()});
        if (!opened.contains(mark)) {
            opened.insert(mark, found.capturedStart());
            continue;
        }
        // The second occurrence closes the pair and clears it, so a third occurrence opens a new
        // pair. Example: "<<frota_mensagem>>own fleet<<frota_mensagem>>" becomes "own fleet" for
        // Frota and "" for the other cases.
        const qsizetype start = opened.take(mark);
        if (!applies(mark, kind))
            removed.push_back({start, found.capturedEnd()});
    }

    // A per-character mask lets overlapping spans, such as a mark inside a removed pair, combine
    // without offsets shifting.
    std::vector<bool> kept(size_t(observation.size()), true);
    for (const Span &span : removed)
        std::fill(kept.begin() + span.from, kept.begin() + span.to, false);
    QString text;
    for (qsizetype i = 0; i < observation.size(); ++i)
        if (kept[size_t(i)])
            text += observation[i];

    static const QRegularExpression placeholder(QStringLiteral("<\\w+>"));
    QString rendered;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &found : placeholder.globalMatch(text)) {
        const auto sample = samples.constFind(found.captured());
        // A placeholder with no sample is left as typed, since `copied` does not advance past it.
        if (sample == samples.constEnd())
            continue;
        rendered += text.mid(copied, found.capturedStart() - copied) + *sample;
        copied = found.capturedEnd();
    }
    return rendered + text.mid(copied);
}

} // namespace korva::cte_rules
