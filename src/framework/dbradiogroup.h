#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace korva::db {
class DataSource;
}

namespace korva::framework {

class FieldLink;

// Data-aware radio group: one button per item; the field stores the value of
// the chosen item (the item's caption when no values were given). A value
// that matches no item leaves every button unchecked.
class DbRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)

public:
    explicit DbRadioGroup(QWidget *parent = nullptr);

    void setDataSource(db::DataSource *source);
    QString dataField() const;
    void setDataField(const QString &name);

    void setItems(const QStringList &captions, const QStringList &values = {});
    const QStringList &values() const { return m_values; }
    // Index of the checked item, -1 for none.
    int itemIndex() const;

private:
    void showField();
    void store(int index);

    FieldLink *m_link;
    QButtonGroup *m_buttons;
    QStringList m_values;
};

} // namespace korva::framework
