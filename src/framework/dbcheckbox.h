#pragma once

#include <QCheckBox>

namespace korva::db {
class DataSource;
}

namespace korva::framework {

class FieldLink;

// Data-aware check box: checked when the field holds ValueChecked; a click
// stores ValueChecked or ValueUnchecked at once.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString valueChecked MEMBER ValueChecked)
    Q_PROPERTY(QString valueUnchecked MEMBER ValueUnchecked)

public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);

    QString ValueChecked = QStringLiteral("1");
    QString ValueUnchecked = QStringLiteral("0");

private:
    void showField();
    void store(bool checked);

    FieldLink *m_link;
};

} // namespace korva::framework
