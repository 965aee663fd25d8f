#pragma once

#include <QObject>

class QWidget;

namespace korva::framework {

// Enter moves the focus to the next control as Tab would, except where Enter
// has a meaning of its own: a multi-line text keeps its new line, a classic
// grid (DbGrid) selects its next column, and - where the form says so - a
// table view (DbTableView) keeps its grid meaning.
class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    enum class TableView { KeepsEnter, MovesFocus };

    // Sees every key of the form before its controls do (key preview).
    EnterAsTab(QWidget *form, TableView tableView);

    // Handles Enter for the focused control; true when the key was swallowed.
    static bool handle(QWidget *focused, TableView tableView);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    TableView m_tableView;
};

} // namespace korva::framework
