#pragma once

#include "db/fielddef.h"

#include <QDateTime>
#include <QVariant>

namespace korva::db {

class DataSet;

// One column of a dataset, read and written on the dataset's current row
// (or on its edit buffer while the dataset edits or inserts). Owned by the
// dataset; the same Field object survives a reopen of the dataset when the
// column keeps its name, so its display settings and pointers held by
// widgets stay valid.
//
// Setting a value converts it to the field's type; a value that does not
// convert, or a text longer than the field's size, raises DbError. An empty
// text sets the field to null, as the server stores it; so does a blank
// text given to a number or date field.
// Text conversions follow the module's Brazilian conventions: decimal
// comma, dates as "dd/mm/yyyy".
class Field
{
public:
    Field(DataSet &dataSet, const FieldDef &def, int index);

    DataSet &dataSet() { return *m_dataSet; }
    const DataSet &dataSet() const { return *m_dataSet; }
    const QString &FieldName() const { return m_def.name; }
    FieldType DataType() const { return m_def.type; }
    int Size() const { return m_def.size; }
    int Index() const { return m_index; }

    // Current value (edit buffer while editing), typed by DataType();
    // a null QVariant when the field is null.
    QVariant Value() const;
    void setValue(const QVariant &value);
    // The value as read from the database (null for an inserted row).
    QVariant OldValue() const;
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void setAsString(const QString &text);
    double AsFloat() const;
    void setAsFloat(double value);
    qint64 AsInteger() const;
    void setAsInteger(qint64 value);
    QDateTime AsDateTime() const;
    void setAsDateTime(const QDateTime &value);
    QByteArray AsBytes() const;

    // Value formatted with DisplayFormat() (",0.00,%", "dd/mm/yyyy", ...);
    // empty for null.
    QString DisplayText() const;

    // Settings that grids and listings read.
    const QString &DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    QString DisplayLabel() const;
    void setDisplayLabel(const QString &label);
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);
    int DisplayWidth() const;
    void setDisplayWidth(int characters);

    // A stored value as Value() would give it (lenient: keeps what does not convert).
    QVariant typed(const QVariant &stored) const;
    // Converts a value to this field's type; raises DbError when it does not fit.
    QVariant convert(const QVariant &value) const;
    // Formats a value of this field's type as DisplayText() would.
    QString displayTextOf(const QVariant &value) const;

private:
    friend class DataSet;
    void redefine(const FieldDef &def, int index);

    DataSet *m_dataSet;
    FieldDef m_def;
    int m_index;
    QString m_displayFormat;
    QString m_displayLabel;
    bool m_visible = true;
    int m_displayWidth = 0;
};

} // namespace korva::db
