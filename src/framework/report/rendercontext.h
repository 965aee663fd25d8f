#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

class QPainter;

namespace korva::db {
class DataSet;
}

namespace korva::framework::report {

// What the items of a band see while a page is drawn: the painter (its
// units are band pixels), the page number, the moment of printing and, in
// the detail band, the row being printed.
class RenderContext
{
public:
    RenderContext(QPainter &painter, const db::DataSet *dataSet, const QDateTime &printedAt);

    QPainter &painter() const { return m_painter; }
    const QDateTime &printedAt() const { return m_printedAt; }

    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page) { m_pageNumber = page; }

    // Row of the data set being printed; -1 outside the detail band.
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    // Display text of a field on the current row; empty without a row or
    // when the data set has no such field.
    QString fieldText(const QString &fieldName) const;

    // A font given in points drawn at its size in band pixels, whatever
    // the resolution of the device. Pixel-sized fonts need no change.
    QFont deviceFont(const QFont &font) const;

private:
    QPainter &m_painter;
    const db::DataSet *m_dataSet;
    QDateTime m_printedAt;
    int m_pageNumber = 1;
    int m_row = -1;
};

} // namespace korva::framework::report
