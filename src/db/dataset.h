#pragma once

#include "db/field.h"
#include "db/fielddef.h"
#include "db/rowstore.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace korva::db {

class Database;
class DataSource;

// The row store, cursor, states and events shared by Query and MemTable.
//
// States: Inactive (closed), Browse, Edit, Insert. Edit/Insert work on an
// edit buffer; Post writes it into the row store (or, in cached-updates
// mode, into the cache with the row's UpdateStatus), Cancel drops it.
// Moving the cursor while editing posts first. Events are plain callbacks
// run in the order Before* → change → After*; an exception thrown by a
// Before* handler stops the operation and leaves the state as it was.
//
// Cached updates: Post and Delete only mark rows; ApplyUpdates writes the
// pending rows (deleted, then modified and inserted, in row order) and
// leaves them pending, so the caller, holding a transaction, either
// commits and calls CommitUpdates, or rolls back and may apply again
// later. Without a transaction of its caller, ApplyUpdates brackets the
// writes in one of its own and commits the cache itself.
//
// Row numbers in the *At methods and currentRow() count from 0; RecNo()
// counts from 1 as the screens expect.
class DataSet : public QObject
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Event = std::function<void(DataSet &)>;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Handlers the screens hook.
    Event AfterOpen;
    Event AfterInsert;
    Event AfterEdit;
    Event BeforePost;
    Event AfterPost;
    Event AfterCancel;
    Event BeforeDelete;
    Event AfterDelete;

    void Open();
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void setActive(bool active);

    // Fields (valid while open; kept across reopen by name).
    int FieldCount() const { return int(m_fields.size()); }
    Field &Fields(int index);
    const Field &Fields(int index) const;
    Field &FieldByName(const QString &name); // raises DbError when absent
    const Field &FieldByName(const QString &name) const;
    Field *FindField(const QString &name); // case-insensitive; nullptr when absent
    const Field *FindField(const QString &name) const;
    QStringList FieldNames() const;

    // Navigation.
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const { return m_current + 1; }
    void setRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // Finds the first row whose fields ("A;B") equal the values; moves there.
    bool Locate(const QString &fieldNames,
                const QVariantList &values,
                bool caseInsensitive = false,
                bool partialKey = false);

    // Editing.
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return m_modified; }

    // Cached updates.
    void setCachedUpdates(bool cached);
    bool CachedUpdates() const { return m_cachedUpdates; }
    bool UpdatesPending() const;
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    UpdateStatus updateStatus() const; // of the current row

    // Random access for grid models; the cursor does not move.
    int currentRow() const { return m_current; }
    void moveTo(int row);
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;

    // Bytes held by the rows (benchmark figure).
    std::size_t rowMemory() const { return m_rows.memoryUsed(); }

    // Data sources register themselves; see DataSource.
    void attachDataSource(DataSource *source);
    void detachDataSource(DataSource *source);

protected:
    // Whether Open() on an open dataset must read again.
    virtual bool needsReopen() const { return false; }
    // Fills field definitions and rows; called by Open.
    virtual void readRows(std::vector<FieldDef> &defs, RowStore &rows) = 0;
    // Writes one pending row; the default refuses (nothing to write to).
    virtual void applyRow(UpdateKind kind,
                          const RowStore::Values &values,
                          const RowStore::Values &oldValues);
    // Where ApplyUpdates holds a transaction of its own when the caller has
    // none; nullptr: nowhere (nothing to write to).
    virtual Database *transactionDatabase() { return nullptr; }
    // Whether a row may be changed without cached updates.
    virtual void checkCanModify() const {}
    // Writes a posted or deleted row at once when not caching updates.
    virtual void writeThrough(UpdateKind /*kind*/,
                              const RowStore::Values & /*values*/,
                              const RowStore::Values & /*oldValues*/)
    {}
    void checkActive() const;

private:
    friend class Field;

    QVariant fieldValue(int field) const;
    QVariant fieldOldValue(int field) const;
    void setFieldValue(int field, const QVariant &value);
    void fieldSettingsChanged();

    void setState(State state);
    void checkBrowseMode();
    void startInsert(int row);
    void setCurrent(int row, bool notify = true);
    void buildFields(const std::vector<FieldDef> &defs);
    void run(const Event &event);
    template<typename Signal, typename... Args>
    void notify(Signal signal, Args... args);

    State m_state = State::Inactive;
    std::vector<std::unique_ptr<Field>> m_fields;
    RowStore m_rows;
    RowStore::Values m_buffer; // values being edited
    int m_current = -1;
    int m_insertedRow = -1; // row added by Insert/Append until posted
    int m_rowBeforeInsert = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_cachedUpdates = false;
    QList<QPointer<DataSource>> m_dataSources;
};

} // namespace korva::db
