#pragma once

#include <QFont>
#include <QObject>
#include <QRect>

namespace korva::framework::report {

class RenderContext;
class ReportBand;

// Something printed inside a band, placed in band pixels. A disabled item
// is kept but not printed. An item aligned to the band spans its whole
// width, so it follows the band when the page turns to landscape.
class ReportItem : public QObject
{
    Q_OBJECT
public:
    explicit ReportItem(ReportBand *band);

    const QRect &geometry() const { return m_geometry; }
    void setGeometry(const QRect &geometry) { m_geometry = geometry; }
    void moveBy(int dx) { m_geometry.translate(dx, 0); }
    int left() const { return m_geometry.left(); }
    int top() const { return m_geometry.top(); }
    int width() const { return m_geometry.width(); }
    // First pixel right of the item.
    int rightEdge() const { return m_geometry.left() + m_geometry.width(); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    bool alignsToBand() const { return m_alignToBand; }
    void setAlignToBand(bool align) { m_alignToBand = align; }

    const QFont &font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    // Where the item lands in a band of the given width.
    QRect placedRect(int bandWidth) const;

    // Height the item needs on the current row; only stretching items need
    // more than their geometry.
    virtual int neededHeight(const RenderContext &context, int bandWidth) const;
    virtual void paint(RenderContext &context, const QRect &rect) const = 0;

private:
    QRect m_geometry;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_enabled = true;
    bool m_alignToBand = false;
};

} // namespace korva::framework::report
