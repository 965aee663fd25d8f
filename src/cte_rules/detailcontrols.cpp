/*
 * Factory functions for the widgets of a rule's detail screen, each passed through named with its
 * name and, for data widgets, its field, plus FieldRows, which lays them out on a grid of caption,
 * edit, lookup button and description. Descriptions are navy and bold, and they elide text that
 * does not fit while the tooltip shows all of it. Group boxes get bold titles. FieldRows sets the
 * captions, edits and lines it places back to a regular font, because children take on the group's
 * bold font. After a page is built, alignLabelColumns gives every grid on it the same caption
 * column width.
 */
#include "cte_rules/detailcontrols.h"

#include "framework/dbcheckbox.h"
#include "framework/dbedit.h"
#include "framework/dbtext.h"
#include "framework/toolbarbutton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

namespace korva::cte_rules {

using framework::DbCheckBox;
using framework::DbEdit;
using framework::DbText;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// A description longer than its place ends in an ellipsis and shows whole
// in its tooltip; the text itself stays complete.
class Description : public DbText
{
public:
    using DbText::DbText;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // Elided to the contents width on every paint, so resizing shows more or less of the same
        // complete text.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        // Drawn through the style with the widget's own alignment, palette, enabled state and
        // foreground role.
        style()->drawItemText(&painter,
                              area,
                              int(alignment()),
                              palette(),
                              isEnabled(),
                              shown,
                              foregroundRole());
    }

    bool event(QEvent *event) override
    {
        // Only when no tooltip was set explicitly; a set tooltip goes to DbText's own handling.
        if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
            if (fontMetrics().horizontalAdvance(text()) > contentsRect().width())
                // Escaped inside a paragraph: a tooltip reads any markup.
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                                   QStringLiteral("<p>%1</p>").arg(text().toHtmlEscaped()),
                                   this);
            else
                QToolTip::hideText();
            // The event is consumed in both branches, so it never reaches the base handling.
            return true;
        }
        return DbText::event(event);
    }
};

} // namespace

DbEdit *codeEdit(const QString &name, const QString &field, int width)
{
    auto *edit = named(new DbEdit, name, field);
    // Codes are typed in capitals.
    edit->setUpperCase(true);
    edit->setFixedWidth(width);
    return edit;
}

DbEdit *rateEdit(const QString &name, const QString &field)
{
    auto *edit = named(new DbEdit, name, field);
    edit->setFixedWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QToolButton *lookupButton(const QString &name, const QString &hint)
{
    auto *button = named(new QToolButton, name);
    button->setIcon(framework::ToolBarButton::picture(QStringLiteral("icon_pesquisa")));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(26, 24);
    // NoFocus keeps the button out of the tab order, so tabbing moves from one edit to the next.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    return button;
}

void navyBold(QWidget &text)
{
    QFont bold = text.font();
    bold.setBold(true);
    text.setFont(bold);
    QPalette colours = text.palette();
    // The font and the palette are copied, changed and set back, so the widget's other settings
    // stay as they were; only WindowText changes colour.
    colours.setColor(QPalette::WindowText, kNavy);
    text.setPalette(colours);
}

DbText *description(const QString &name, const QString &field)
{
    auto *text = named(new Description, name, field);
    navyBold(*text);
    text->setMinimumWidth(40);
    // Ignored horizontally: a long description neither widens the grid nor claims its text's
    // width. The 40 pixel minimum keeps part of it visible, and the paint elides the rest.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return text;
}

DbCheckBox *checkBox(const QString &name, const QString &caption, const QString &field)
{
    auto *box = named(new DbCheckBox, name, field);
    box->setText(caption);
    return box;
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void boldTitle(QGroupBox &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    box.setFont(bold);
}

QGroupBox *group(const QString &name, const QString &title)
{
    auto *box = named(new QGroupBox(title), name);
    // Qt passes the bold font down to the box's children; FieldRows::plain undoes that for the
    // widgets it places.
    boldTitle(*box);
    return box;
}

void alignLabelColumns(QWidget &page)
{
    // Layouts are child objects of the widgets they manage, so this finds the grid of every group
    // on the page.
    const QList<QGridLayout *> grids = page.findChildren<QGridLayout *>();
    int widest = 0;
    // Takes the widest caption in column 0 across all the grids. For example, captions 80 and 120
    // pixels wide give every grid a first column of at least 120, so the edits line up across
    // groups.
    for (QGridLayout *grid : grids)
        for (int row = 0; row < grid->rowCount(); ++row)
            if (QLayoutItem *item = grid->itemAtPosition(row, 0))
                widest = std::max(widest, item->sizeHint().width());
    for (QGridLayout *grid : grids)
        grid->setColumnMinimumWidth(0, widest);
}

FieldRows::FieldRows(QWidget &owner)
    : m_grid(new QGridLayout(&owner))
    , m_owner(owner)
{
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(4);
    m_grid->setContentsMargins(8, 4, 8, 6);
    // Column 3 holds the descriptions and is the only stretching column, so it takes the spare
    // width.
    m_grid->setColumnStretch(3, 1);
}

QLabel *FieldRows::code(const QString &label, DbEdit *edit, QToolButton *button, DbText *text)
{
    auto *shown = caption(label);
    m_grid->addWidget(plain(shown), m_row, 0);
    m_grid->addWidget(plain(edit), m_row, 1);
    m_grid->addWidget(button, m_row, 2);
    // A column span of -1 runs the description to the grid's last column. The button and the
    // description are not passed through plain, so the description keeps the bold font that
    // navyBold set.
    m_grid->addWidget(text, m_row, 3, 1, -1);
    ++m_row;
    return shown;
}

QLabel *FieldRows::rate(const QString &label, DbEdit *edit)
{
    auto *shown = caption(label);
    m_grid->addWidget(plain(shown), m_row, 0);
    // The edit spans the edit and button columns, aligned left, because a rate row has no lookup.
    m_grid->addWidget(plain(edit), m_row, 1, 1, 2, Qt::AlignLeft);
    ++m_row;
    return shown;
}

void FieldRows::line(QWidget *widget)
{
    // Spans from column 1 to the end, leaving the caption column empty.
    m_grid->addWidget(plain(widget), m_row, 1, 1, -1);
    ++m_row;
}

QWidget *FieldRows::plain(QWidget *widget)
{
    // The owner's font with bold removed, set explicitly so the widget no longer follows the
    // owner's bold font.
    QFont regular = m_owner.font();
    regular.setBold(false);
    widget->setFont(regular);
    return widget;
}

} // namespace korva::cte_rules
