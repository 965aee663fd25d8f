#pragma once

#include <QLabel>

namespace korva::db {
class DataSource;
}

namespace korva::framework {

class FieldLink;

// Read-only text showing a field as the field displays it.
class DbText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DbText(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);

private:
    void showField();

    FieldLink *m_link;
};

} // namespace korva::framework
