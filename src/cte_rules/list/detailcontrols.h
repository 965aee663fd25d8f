#pragma once

#include <QString>

class QGridLayout;
class QGroupBox;
class QLabel;
class QToolButton;
class QWidget;

namespace korva::framework {
class DbCheckBox;
class DbEdit;
class DbText;
} // namespace korva::framework

// The controls the pages of the rule detail screen are built of, so that
// every page looks alike.
namespace korva::cte_rules {

template<typename Widget>
Widget *named(Widget *widget, const QString &name, const QString &field = {})
{
    widget->setObjectName(name);
    if (!field.isEmpty())
        widget->setProperty("dataField", field);
    return widget;
}

framework::DbEdit *codeEdit(const QString &name, const QString &field, int width = 64);
framework::DbEdit *rateEdit(const QString &name, const QString &field);
QToolButton *lookupButton(const QString &name, const QString &hint = {});
// Read-only values are navy and bold.
void navyBold(QWidget &text);
// A description: a text longer than its place ends in an ellipsis and shows
// whole in its tooltip.
framework::DbText *description(const QString &name, const QString &field);
framework::DbCheckBox *checkBox(const QString &name, const QString &caption, const QString &field);
QLabel *caption(const QString &text);

// Group titles are bold; what a group holds is not.
void boldTitle(QGroupBox &box);
QGroupBox *group(const QString &name, const QString &title);

// The edits of the groups of one page start on one line: every label column
// takes the width of the page's widest label.
void alignLabelColumns(QWidget &page);

// Fills a grid row by row, as the screen reads: a right-aligned label, then
// a code with its lookup button and description, or a rate, or a line of
// its own. Inside a group, whose title is bold, the rows use the plain font.
class FieldRows
{
public:
    explicit FieldRows(QWidget &owner);

    QGridLayout &grid() { return *m_grid; }

    // Each returns the row's label.
    QLabel *code(const QString &label,
                 framework::DbEdit *edit,
                 QToolButton *button,
                 framework::DbText *text);
    QLabel *rate(const QString &label, framework::DbEdit *edit);

    // A line without a label, from the code column to the right edge.
    void line(QWidget *widget);

private:
    QWidget *plain(QWidget *widget);

    QGridLayout *m_grid;
    QWidget &m_owner;
    int m_row = 0;
};

} // namespace korva::cte_rules
