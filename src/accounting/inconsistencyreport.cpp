#include "accounting/inconsistencyreport.h"

#include "framework/report/reportdatafield.h"
#include "framework/report/reportlabel.h"
#include "framework/report/reportline.h"
#include "framework/report/reportmemo.h"

namespace korva::accounting {

using namespace framework::report;

namespace {
QFont arial(double points, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct Column
{
    const char *title;
    const char *field;
    int left;
    int width;
    Qt::Alignment alignment;
};

// Band pixels; the band is 746 pixels wide between the side margins.
constexpr Column columns[] = {
    {"Empresa", "CODIGO_EMPRESA", 0, 50, Qt::AlignRight},
    {"Data", "DATA", 62, 70, Qt::AlignLeft},
    {"Chave", "CHAVE", 136, 96, Qt::AlignRight},
    {"Espécie", "ESPECIE", 244, 80, Qt::AlignLeft},
    {"Documento", "DOCUMENTO", 330, 92, Qt::AlignLeft},
    {"Descrição", "DESCRICAO_ERRO", 430, 316, Qt::AlignLeft},
};

ReportLine *rule(ReportBand *band, int top, double width, const QColor &color = Qt::black)
{
    auto *line = new ReportLine(band);
    line->setGeometry(QRect(0, top, 0, 1));
    line->setAlignToBand(true);
    line->setPenWidth(width);
    line->setColor(color);
    return line;
}

ReportLabel *label(ReportBand *band, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *item = new ReportLabel(band, text);
    item->setGeometry(geometry);
    item->setFont(font);
    return item;
}
} // namespace

InconsistencyReport::InconsistencyReport(QObject *parent) : Report(parent)
{
    setObjectName(QStringLiteral("Relatorio"));
    setDocumentName(QStringLiteral("Inconsistências Contábeis"));
    page().paper = QPageSize::A4;
    page().orientation = QPageLayout::Portrait;
    page().marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    QFont base = arial(8);
    setBaseFont(base);

    auto *header = new ReportBand(this, ReportBand::Kind::PageHeader, millimetresToPixels(38.1));
    header->setObjectName(QStringLiteral("HeaderBand"));
    auto *title = label(header, QStringLiteral("Relação Inconsistências Contabilização"),
                        QRect(0, 4, 0, 28), arial(14, true));
    title->setAlignToBand(true);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rule(header, 38, 1.5);

    const QFont italic = arial(9, false, true);
    label(header, QStringLiteral("Empresa:"), QRect(0, 48, 58, 18), italic);
    lblEmpresa = label(header, QString(), QRect(60, 48, 600, 18), italic);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    label(header, QStringLiteral("Período:"), QRect(0, 68, 58, 18), italic);
    lblPeriodo = label(header, QString(), QRect(60, 68, 600, 18), italic);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));

    rule(header, 112, 1);
    for (const Column &column : columns) {
        auto *heading = label(header, QString::fromUtf8(column.title),
                              QRect(column.left, 116, column.width, 20), arial(8, true));
        heading->setAlignment(column.alignment | Qt::AlignVCenter);
    }
    rule(header, 138, 1);

    auto *detail = new ReportBand(this, ReportBand::Kind::Detail, 17);
    detail->setObjectName(QStringLiteral("DetailBand"));
    for (const Column &column : columns) {
        const QString field = QString::fromLatin1(column.field);
        ReportDataField *value = field == QLatin1String("DESCRICAO_ERRO")
                                     ? new ReportMemo(detail, field)
                                     : new ReportDataField(detail, field);
        value->setGeometry(QRect(column.left, 3, column.width, 13));
        value->setAlignment(column.alignment | Qt::AlignTop);
    }
    // A faint rule between rows keeps long error texts apart.
    auto *separator = rule(detail, 0, 0.5, QColor(0xC8, 0xC8, 0xC8));
    separator->setObjectName(QStringLiteral("RowSeparator"));
}

} // namespace korva::accounting
