#pragma once

#include <QPlainTextEdit>

namespace korva::db {
class DataSource;
}

namespace korva::framework {

class FieldLink;

// Multi-line data-aware text. Enter makes a new line; typing and pasting
// stop at the field's size; the text goes into the row when the focus moves
// to another control of the form, and a text the row refuses keeps the focus.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);
    // The field's size; 0 while it sets no limit.
    int maximumLength() const { return m_maximumLength; }

    // As DbEdit::commitText.
    void commitText();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void showField();
    // How many characters may replace the selection.
    int room() const;

    FieldLink *m_link;
    bool m_showing = false;
    int m_maximumLength = 0;
};

} // namespace korva::framework
