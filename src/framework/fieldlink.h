#pragma once

#include <QObject>
#include <QWidget>
#include <QPointer>
#include <QString>

#include <functional>

#include "db/datasource.h"

namespace korva::db {
class Field;
} // namespace korva::db

namespace korva::framework {

// The one binder between a data-aware control and a field of the dataset of
// a data source: it tells the control to show the field again whenever the
// dataset says something changed, and writes the control's value into the
// current row, putting a browsing dataset into editing first.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    FieldLink(QWidget *control, std::function<void()> refresh);

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    void setFieldName(const QString &name);
    const QString &fieldName() const { return m_fieldName; }

    // The bound field while its dataset is open; nullptr otherwise.
    db::Field *field() const;
    // The field of an open dataset that has a current row (or is inserting).
    db::Field *fieldOfRow() const;
    // Writes through `store`; raises DbError when the dataset cannot take it.
    void write(const std::function<void(db::Field &)> &store);

    // Text controls: the field's text in the current row (empty without
    // one), and the user's typing, which goes into the row only when the
    // control commits it. Showing the field again forgets the typing.
    QString text() const;
    void noteTyped() { m_typed = true; }
    bool typed() const { return m_typed; }
    // Writes the typed text, an empty text clearing the field; nothing when
    // nothing was typed. A text the field refuses is named in a warning and
    // ends the action silently (SilentAbort); the typing stays noted.
    void commitTyped(const QString &text);
    // The same as the focus leaves the control: a refused text takes the
    // focus back for correction or, when the control cannot take it (a
    // hidden page), gives way to the stored value, so the control never
    // shows what the row will not store. Returns whether it was stored.
    bool commitLeaving(const QString &text);

private:
    QWidget *control() const { return static_cast<QWidget *>(parent()); }
    void reconnect();
    void refresh();

    QPointer<db::DataSource> m_source;
    QString m_fieldName;
    std::function<void()> m_refresh;
    bool m_writing = false;
    bool m_typed = false;
};

} // namespace korva::framework
