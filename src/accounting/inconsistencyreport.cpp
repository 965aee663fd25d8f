/*
 * Builds the accounting-inconsistency report on an A4 portrait page. The page header carries a
 * title, company and period captions with labels callers fill through lblEmpresa and lblPeriodo,
 * and the column headings. The detail band has one memo per column bound to its field.
 * columnPlaces is computed once from the bold title font, and both headings and values use its
 * result so every value sits under its heading.
 */
#include "accounting/inconsistencyreport.h"

#include "framework/report/reportlabel.h"
#include "framework/report/reportline.h"
#include "framework/report/reportmemo.h"
#include "framework/report/textwidth.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

// A column's heading, the data field its memo shows, its design left edge and width in band
// pixels, and its alignment.
struct Column
{
    const char *title;
    const char *field;
    int left;
    int width;
    Qt::Alignment alignment;
};

// Band pixels as drawn; the band is 746 pixels wide between the side
// margins. A title that needs more room in the face installed widens its
// column and moves the later ones right; the description takes what is left.
constexpr int columnsWidth = 746;
constexpr Column columns[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 50, Qt::AlignRight},
        {"Data", "DATA", 62, 70, Qt::AlignLeft},
        {"Chave", "CHAVE", 136, 96, Qt::AlignRight},
        {"Espécie", "ESPECIE", 244, 80, Qt::AlignLeft},
        {"Documento", "DOCUMENTO", 330, 92, Qt::AlignLeft},
        {"Descrição", "DESCRICAO_ERRO", 430, 316, Qt::AlignLeft},
};

// Zero width with alignment to the band makes the line span the band. `top` is in band pixels.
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

constexpr int padding = 4;

// Left edge and width of each column, wide enough for its title.
QList<std::pair<int, int>> columnPlaces(const QFont &titleFont)
{
    QList<std::pair<int, int>> places;
    int firstFree = 0;
    int designRight = 0;
    for (const Column &column : columns) {
        const int left = std::max(column.left, firstFree + (column.left - designRight));
        // The last column is found by address, since titles and fields need not be unique.
        const bool last = &column == &columns[std::size(columns) - 1];
        const int width = last ? columnsWidth - left
                               : std::max(column.width,
                                          textWidth(titleFont, QString::fromUtf8(column.title))
                                                  + padding);
        places.append({left, width});
        firstFree = left + width;
        designRight = column.left + column.width;
    }
    return places;
}
} // namespace

InconsistencyReport::InconsistencyReport(QObject *parent)
    : Report(parent)
{
    setObjectName(QStringLiteral("Relatorio"));
    setDocumentName(QStringLiteral("Inconsistências Contábeis"));
    page().paper = QPageSize::A4;
    page().orientation = QPageLayout::Portrait;
    // The bottom margin is three times the others.
    page().marginsMm = QMarginsF(6.35, 6.35, 6.35, 19.05);
    QFont base = arial(8);
    setBaseFont(base);

    auto *header = new ReportBand(this, ReportBand::Kind::PageHeader, millimetresToPixels(38.1));
    header->setObjectName(QStringLiteral("HeaderBand"));
    auto *title = label(header,
                        QStringLiteral("Relação Inconsistências Contabilização"),
                        QRect(0, 4, 0, 28),
                        arial(14, true));
    title->setAlignToBand(true);
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rule(header, 38, 1.5);

    const QFont italic = arial(9, false, true);
    const QString company = QStringLiteral("Empresa:");
    const QString period = QStringLiteral("Período:");
    // The caption column is at least 58 pixels, or wider for whichever caption needs more. Values
    // start 2 pixels after it.
    const int captionWidth = std::max(
            {58, textWidth(italic, company) + padding, textWidth(italic, period) + padding});
    const QRect valueBox(captionWidth + 2, 0, columnsWidth - captionWidth - 2, 18);
    label(header, company, QRect(0, 48, captionWidth, 18), italic);
    lblEmpresa = label(header, QString(), valueBox.translated(0, 48), italic);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    label(header, period, QRect(0, 68, captionWidth, 18), italic);
    lblPeriodo = label(header, QString(), valueBox.translated(0, 68), italic);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));

    // The rules at 112 and 138 bracket the headings drawn from 116 to 136.
    rule(header, 112, 1);
    const QFont titleFont = arial(8, true);
    const auto places = columnPlaces(titleFont);
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const auto [left, width] = places.at(qsizetype(i));
        auto *heading = label(header,
                              QString::fromUtf8(columns[i].title),
                              QRect(left, 116, width, 20),
                              titleFont);
        heading->setAlignment(columns[i].alignment | Qt::AlignVCenter);
    }
    rule(header, 138, 1);

    // Every value wraps within its column and the row grows, so a long key
    // or document, or a wider face, never cuts a value.
    auto *detail = new ReportBand(this, ReportBand::Kind::Detail, 17);
    detail->setObjectName(QStringLiteral("DetailBand"));
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const auto [left, width] = places.at(qsizetype(i));
        auto *value = new ReportMemo(detail, QString::fromLatin1(columns[i].field));
        value->setGeometry(QRect(left, 3, width, 13));
        value->setAlignment(columns[i].alignment | Qt::AlignTop);
    }
    // A faint rule between rows keeps long error texts apart.
    auto *separator = rule(detail, 0, 0.5, QColor(0xC8, 0xC8, 0xC8));
    separator->setObjectName(QStringLiteral("RowSeparator"));
}

} // namespace korva::accounting
