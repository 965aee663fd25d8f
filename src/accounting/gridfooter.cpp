/*
 * Shows one label lined up under one column of a QTableView. The constructor styles the strip from
 * the grid style's footer look and connects header resizes, header geometry changes and horizontal
 * scrolling to place(). place() recomputes the label's position and width each time, and setText
 * calls it too because the width depends on the text.
 */
#include "accounting/gridfooter.h"

#include "framework/core/gridstyle.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace korva::accounting {

GridFooter::GridFooter(QTableView *view, int column, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_column(column)
    , m_label(new QLabel(this))
{
    const framework::GridStyle style = framework::GridStyle::Default();
    const auto &look = style.look(framework::GridStyle::Role::Footer);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look.background);
    colours.setColor(QPalette::WindowText, look.text.isValid() ? look.text : QColor(Qt::black));
    setPalette(colours);
    m_label->setFont(look.font);
    m_label->setObjectName(QStringLiteral("FooterText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line of the footer font plus 8 pixels.
    setFixedHeight(QFontMetrics(look.font).height() + 8);

    QHeaderView *header = view->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &GridFooter::place);
    connect(header, &QHeaderView::geometriesChanged, this, &GridFooter::place);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridFooter::place);
}

void GridFooter::setText(const QString &text)
{
    m_label->setText(text);
    place();
}

QString GridFooter::text() const
{
    return m_label->text();
}

void GridFooter::place()
{
    const QHeaderView *header = m_view->horizontalHeader();
    // Puts the column's viewport position into the footer's coordinates through the view's
    // position. This holds when the footer and the view share a parent. The value goes negative
    // when the column is scrolled off to the left.
    const int left = m_view->viewport()->mapTo(m_view, QPoint(0, 0)).x() + m_view->x() - x()
                     + header->sectionViewportPosition(m_column);
    // At least the column's width, and wider when the text needs it, so a long text runs past the
    // column instead of being cut.
    const int width = std::max(header->sectionSize(m_column), m_label->sizeHint().width());
    m_label->setGeometry(left + 2, 0, width, height());
}

} // namespace korva::accounting
