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
// that matches no item leaves every button unchecked. The items fill their
// columns one after the other, top to bottom, in columns of equal width.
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
    int columns() const { return m_columns; }
    // Fewer than one column counts as one.
    void setColumns(int columns);
    const QStringList &values() const { return m_values; }
    // Index of the checked item, -1 for none.
    int itemIndex() const;

private:
    void showField();
    void store(int index);
    void arrange();

    FieldLink *m_link;
    QButtonGroup *m_buttons;
    QStringList m_values;
    int m_columns = 1;
};

} // namespace korva::framework
