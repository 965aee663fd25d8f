#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>

namespace korva::framework::report {

class RenderContext;
class Report;
class ReportItem;

// A horizontal strip of a page: page header and column header at the top
// of every page, one detail band per row, page footer at the bottom of
// every page. Its items are its children, printed in creation order.
class ReportBand : public QObject
{
    Q_OBJECT
public:
    enum class Kind { PageHeader, ColumnHeader, Detail, PageFooter };

    ReportBand(Report *report, Kind kind, int height);

    Kind kind() const { return m_kind; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    const QColor &background() const { return m_background; }
    void setBackground(const QColor &color) { m_background = color; }
    // Font that new items start with.
    const QFont &font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    QList<ReportItem *> items() const;

    // Height on the current row: the band's own, or more when an item stretches.
    int neededHeight(const RenderContext &context, int bandWidth) const;
    void paint(RenderContext &context, int top, int bandWidth, int height) const;

private:
    Kind m_kind;
    int m_height;
    bool m_enabled = true;
    QColor m_background; // invalid: transparent
    QFont m_font;
};

} // namespace korva::framework::report
