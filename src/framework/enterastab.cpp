/*
 * Turns Enter into Tab for one form through an application-wide event filter owned by the form.
 * The filter passes only Return or Enter with no modifier but the keypad flag, pressed in the
 * form's focused widget, to handle. handle lets grids, multi-line texts and, where asked, table
 * views keep the key. Otherwise it sends a synthetic Tab to the focused widget.
 */
#include "framework/enterastab.h"

#include "framework/dbgrid.h"
#include "framework/dbtableview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korva::framework {

EnterAsTab::EnterAsTab(QWidget *form, TableView tableView)
    : QObject(form)
    , m_form(form)
    , m_tableView(tableView)
{
    qApp->installEventFilter(this);
}

bool EnterAsTab::handle(QWidget *focused, TableView tableView)
{
    if (!focused)
        return false;
    if (auto *grid = qobject_cast<DbGrid *>(focused)) {
        grid->selectNextColumn();
        // The key is not swallowed, so the grid still receives Enter after its column moves.
        return false;
    }
    if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused))
        return false;
    if (tableView == TableView::KeepsEnter && qobject_cast<DbTableView *>(focused))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focused, &tab);
    return true;
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift, Ctrl or any modifier other than the keypad flag leaves Enter alone.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The key reaches the focused control first; its parents see it only
    // when the control passed it on, and must not handle it twice.
    if (widget->window() != m_form || widget != m_form->focusWidget())
        return false;
    return handle(widget, m_tableView);
}

} // namespace korva::framework
