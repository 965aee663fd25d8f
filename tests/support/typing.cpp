/*
 * Replaces a line edit's text through real key events, then tabs away from it.
 */
#include "typing.h"

#include <QLineEdit>
#include <QTest>

void enterText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}
