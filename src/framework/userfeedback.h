#pragma once

class QString;
class QWidget;

namespace korva::framework {

// Message boxes and focus moves shared by a screen's checks on leaving a
// control and before saving.
struct UserFeedback
{
    static void warning(QWidget *parent, const QString &text);
    static void information(QWidget *parent, const QString &text);
    // A Yes/No question whose default is No; true for Yes.
    static bool confirm(QWidget *parent, const QString &text);

    // A control on a hidden page, a disabled one or one of a hidden form
    // cannot take the focus.
    static bool canTakeFocus(const QWidget *control);
    // Whether the control is its window's focused control (also while a
    // message box has the keyboard).
    static bool holdsFocus(const QWidget *control);
    static void focusIfPossible(QWidget *control);
    // Shows the pages of the page controls that hold the control.
    static void bringForward(QWidget *control);
};

} // namespace korva::framework
