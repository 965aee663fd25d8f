#pragma once

#include <QPlainTextEdit>

namespace korva::db {
class DataSource;
}

namespace korva::framework {

class FieldLink;

// Multi-line data-aware text. Enter makes a new line; the text goes into the
// row when the focus moves to another control of the form.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);

    void commitText();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();

    FieldLink *m_link;
    bool m_showing = false;
};

} // namespace korva::framework
