/*
 * Binds a plain-text edit to one field through a FieldLink and keeps its text within the field's
 * size. showField caches that size and loads the text with m_showing set, so the load is not noted
 * as typing. Keystrokes, pastes and input-method commits are each cut to room(). When the focus
 * moves to another control of the form, the text is committed through the link.
 */
#include "framework/dbmemo.h"

#include "framework/dbedit.h"
#include "framework/fieldinput.h"
#include "framework/fieldlink.h"

#include "db/field.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <limits>

namespace korva::framework {

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this, [this] { showField(); }))
{
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_link->noteTyped();
    });
}

void DbMemo::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

QString DbMemo::dataField() const
{
    return m_link->fieldName();
}

void DbMemo::setDataField(const QString &name)
{
    m_link->setFieldName(name);
}

void DbMemo::showField()
{
    const db::Field *definition = m_link->field();
    m_maximumLength = definition ? framework::maximumLength(*definition) : 0;
    // Keeps the textChanged handler from noting this programmatic load as typing.
    m_showing = true;
    setPlainText(m_link->text());
    m_showing = false;
}

int DbMemo::room() const
{
    if (m_maximumLength <= 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = textCursor();
    const int selected = cursor.selectionEnd() - cursor.selectionStart();
    // The selection will be replaced, so it adds back room: limit 10, text 9 and 3 selected gives
    // 4. The floor of 0 covers a text already longer than the limit.
    return std::max(0, m_maximumLength - int(toPlainText().size()) + selected);
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    // Enter adds a line break, one character like any other.
    const bool addsText = (!event->text().isEmpty() && event->text().at(0).isPrint())
                          || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A full field swallows the key. Keys that add no printable text, such as Backspace, still
    // pass.
    if (addsText && !isReadOnly() && room() < 1) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData *source)
{
    // No limit, or no text in the data: the default handling inserts everything.
    if (!source->hasText() || m_maximumLength <= 0) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // What fits, as a single-line edit takes a paste.
    QMimeData fitting;
    fitting.setText(source->text().left(room()));
    QPlainTextEdit::insertFromMimeData(&fitting);
}

void DbMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed part is cut; the preedit string and its attributes are kept as they are.
    if (event->commitString().size() > room()) {
        QInputMethodEvent fitting(event->preeditString(), event->attributes());
        fitting.setCommitString(event->commitString().left(room()),
                                event->replacementStart(),
                                event->replacementLength());
        QPlainTextEdit::inputMethodEvent(&fitting);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DbMemo::commitText()
{
    m_link->commitTyped(toPlainText());
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (leavesControl(event->reason()))
        m_link->commitLeaving(toPlainText());
}

} // namespace korva::framework
