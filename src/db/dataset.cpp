/*
 * Holds a dataset's rows in memory, filled by readRows, with a cursor, a browse/edit/insert state
 * and an edit buffer, and signals each change to its attached DataSources. Edits go into m_buffer.
 * Post either writes them through to the database at once or, with cached updates on, leaves them
 * pending in the row store for ApplyUpdates to send in a transaction. Every move of the cursor
 * first posts an open edit through checkBrowseMode. Event hooks such as BeforePost and AfterInsert
 * run at fixed points, and an exception from a hook stops the step it runs in.
 */
#include "db/dataset.h"

#include "db/datasource.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/transactionguard.h"

#include <optional>
#include <utility>

namespace korva::db {

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{}

DataSet::~DataSet() = default;

template<typename Signal, typename... Args>
void DataSet::notify(Signal signal, Args... args)
{
    // Sources destroyed meanwhile read as null through QPointer and are skipped.
    const auto sources = m_dataSources; // a slot may detach a source
    for (const QPointer<DataSource> &source : sources)
        if (source)
            (source.data()->*signal)(args...);
}

void DataSet::run(const Event &event)
{
    if (event)
        event(*this);
}

void DataSet::checkActive() const
{
    if (!Active())
        throw DbError(QStringLiteral("Cannot perform this operation on a closed dataset (%1)")
                              .arg(objectName()));
}

void DataSet::setState(State state)
{
    // An unchanged state sends no stateChanged.
    if (m_state == state)
        return;
    m_state = state;
    notify(&DataSource::stateChanged, state);
}

void DataSet::setCurrent(int row, bool notifyMove)
{
    const int count = m_rows.count();
    // Clamped into the rows: with 3 rows, 7 gives 2 and -1 gives 0; with no rows the cursor is -1.
    m_current = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    if (notifyMove)
        notify(&DataSource::currentRowChanged, m_current);
}

void DataSet::buildFields(const std::vector<FieldDef> &defs)
{
    std::vector<std::unique_ptr<Field>> fields;
    fields.reserve(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // A field whose name matches an earlier one, ignoring case, is redefined in place and
        // moved over, so Field objects held elsewhere survive a reopen. Fields whose columns are
        // gone are destroyed when m_fields is replaced.
        auto kept = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto &f) {
            return f && f->FieldName().compare(defs[i].name, Qt::CaseInsensitive) == 0;
        });
        if (kept != m_fields.end()) {
            (*kept)->redefine(defs[i], int(i));
            fields.push_back(std::move(*kept));
        } else {
            fields.push_back(std::make_unique<Field>(*this, defs[i], int(i)));
        }
    }
    m_fields = std::move(fields);
}

void DataSet::Open()
{
    if (Active()) {
        // An active dataset reopens only when needsReopen asks for it; otherwise Open does
        // nothing.
        if (!needsReopen())
            return;
        Close();
    }
    std::vector<FieldDef> defs;
    m_rows.clear();
    try {
        readRows(defs, m_rows);
    } catch (...) {
        // If reading fails, the rows are emptied and the dataset stays closed.
        m_rows.clear();
        throw;
    }
    buildFields(defs);
    m_buffer.clear();
    m_modified = false;
    m_insertedRow = -1;
    // No move signal yet: reset, state and row are sent together below, once the state is set.
    setCurrent(0, false);
    m_bof = true;
    m_eof = m_rows.count() == 0;
    m_state = State::Browse;
    notify(&DataSource::dataSetReset);
    notify(&DataSource::stateChanged, m_state);
    notify(&DataSource::currentRowChanged, m_current);
    run(AfterOpen);
}

void DataSet::Close()
{
    if (!Active())
        return;
    m_rows.clear();
    m_buffer.clear();
    m_modified = false;
    m_insertedRow = -1;
    m_current = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    notify(&DataSource::dataSetReset);
    notify(&DataSource::stateChanged, m_state);
}

void DataSet::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

const Field &DataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw DbError(
                QStringLiteral("Field index %1 out of range (%2)").arg(index).arg(objectName()));
    return *m_fields[std::size_t(index)];
}

Field &DataSet::Fields(int index)
{
    return const_cast<Field &>(std::as_const(*this).Fields(index));
}

const Field *DataSet::FindField(const QString &name) const
{
    // Names are mostly asked as they were defined; comparing exactly first
    // spares the case folding on the rows of a long loop.
    for (const auto &field : m_fields)
        if (field->FieldName() == name)
            return field.get();
    for (const auto &field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field *DataSet::FindField(const QString &name)
{
    return const_cast<Field *>(std::as_const(*this).FindField(name));
}

const Field &DataSet::FieldByName(const QString &name) const
{
    if (const Field *field = FindField(name))
        return *field;
    throw DbError(QStringLiteral("Field '%1' not found (%2)").arg(name, objectName()));
}

Field &DataSet::FieldByName(const QString &name)
{
    return const_cast<Field &>(std::as_const(*this).FieldByName(name));
}

QStringList DataSet::FieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names.append(field->FieldName());
    return names;
}

void DataSet::checkBrowseMode()
{
    checkActive();
    // An open edit or insert is posted before any move; if Post throws, the move does not happen.
    if (m_state == State::Edit || m_state == State::Insert)
        Post();
}

void DataSet::First()
{
    checkBrowseMode();
    setCurrent(0);
    m_bof = true;
    m_eof = m_rows.count() == 0;
}

void DataSet::Last()
{
    checkBrowseMode();
    // On an empty dataset this gives -1, and both bof and eof end up true.
    setCurrent(m_rows.count() - 1);
    m_eof = true;
    m_bof = m_rows.count() == 0;
}

void DataSet::Next()
{
    checkBrowseMode();
    // At the last row the cursor stays put and only eof is set: with 2 rows at index 1, Next just
    // sets eof.
    if (m_current + 1 < m_rows.count()) {
        setCurrent(m_current + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::Prior()
{
    checkBrowseMode();
    if (m_current > 0) {
        setCurrent(m_current - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void DataSet::setRecNo(int recNo)
{
    // RecNo counts from 1, rows from 0, so setRecNo(1) goes to row 0.
    moveTo(recNo - 1);
}

void DataSet::moveTo(int row)
{
    checkBrowseMode();
    setCurrent(row);
    // A direct move clears bof and eof, even at the first or last row, unless there are no rows.
    m_bof = m_eof = m_rows.count() == 0;
}

int DataSet::RecordCount() const
{
    return Active() ? m_rows.count() : 0;
}

bool DataSet::Locate(const QString &fieldNames,
                     const QVariantList &values,
                     bool caseInsensitive,
                     bool partialKey)
{
    checkBrowseMode();
    // Names are separated by ';' with empty parts skipped and each trimmed, so "A; B" needs two
    // values.
    const QStringList names = fieldNames.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw DbError(QStringLiteral("Locate: %1 fields but %2 values")
                              .arg(names.size())
                              .arg(values.size()));
    std::vector<Field *> fields;
    std::vector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        fields.push_back(&FieldByName(names.at(i).trimmed()));
        // Wanted values are converted to the field's type once, so each row compares like with
        // like; a null matches only a null.
        wanted.push_back(values.at(i).isNull() ? QVariant() : fields.back()->typed(values.at(i)));
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto matches = [&](int row) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const QVariant have = fields[i]->typed(m_rows.value(row, fields[i]->Index()));
            const QVariant &want = wanted[i];
            if (have.isNull() || want.isNull()) {
                if (have.isNull() != want.isNull())
                    return false;
                continue;
            }
            // If either side is text, both compare as strings, honouring the case option;
            // partialKey applies only here, so "Sm" finds "Smith".
            if (have.metaType().id() == QMetaType::QString
                || want.metaType().id() == QMetaType::QString) {
                const QString h = have.toString(), w = want.toString();
                if (partialKey ? !h.startsWith(w, cs) : h.compare(w, cs) != 0)
                    return false;
            } else if (QVariant::compare(have, want) != QPartialOrdering::Equivalent) {
                return false;
            }
        }
        return true;
    };
    // The first matching row from the top wins; with no match the cursor does not move.
    for (int row = 0; row < m_rows.count(); ++row) {
        if (matches(row)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void DataSet::startInsert(int row)
{
    checkBrowseMode();
    checkCanModify();
    // Cancel returns the cursor here.
    m_rowBeforeInsert = m_current;
    // One null per field; a blank row goes into the store so views show it while it is being
    // filled.
    m_buffer.assign(m_fields.size(), QVariant());
    notify(&DataSource::rowAboutToBeInserted, row);
    m_rows.insertRow(row, m_buffer);
    notify(&DataSource::rowInserted, row);
    m_insertedRow = row;
    m_modified = false;
    m_bof = m_eof = false;
    setCurrent(row);
    setState(State::Insert);
    try {
        run(AfterInsert);
    } catch (...) {
        // A row whose defaults (its key, say) could not be set is no row to
        // edit or save: the dataset is left as it was before the insert.
        Cancel();
        throw;
    }
}

void DataSet::Append()
{
    checkActive();
    startInsert(m_rows.count());
}

void DataSet::Insert()
{
    checkActive();
    // The new row takes the cursor's place and pushes the current row down; on an empty dataset it
    // goes at 0.
    startInsert(m_current < 0 ? 0 : m_current);
}

void DataSet::Edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.count() == 0) {
        Insert();
        return;
    }
    checkCanModify();
    m_buffer = m_rows.values(m_current);
    // Sized to the field count, so every field index has a slot even if the stored row is shorter.
    m_buffer.resize(m_fields.size());
    m_modified = false;
    setState(State::Edit);
    run(AfterEdit);
}

void DataSet::Post()
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    run(BeforePost);
    const bool inserting = m_state == State::Insert;
    // The database is written before the row store changes. If that write throws, the state and
    // buffer are kept, so the edit can be corrected and posted again.
    if (!m_cachedUpdates)
        writeThrough(inserting ? UpdateKind::Insert : UpdateKind::Modify,
                     m_buffer,
                     inserting ? RowStore::Values() : m_rows.oldValues(m_current));
    m_rows.updateRow(m_current, m_buffer, m_cachedUpdates);
    m_buffer.clear();
    m_insertedRow = -1;
    m_modified = false;
    m_state = State::Browse;
    notify(&DataSource::rowChanged, m_current);
    notify(&DataSource::stateChanged, m_state);
    run(AfterPost);
}

void DataSet::Cancel()
{
    checkActive();
    // Removes the blank row and returns the cursor to where it was before the insert.
    if (m_state == State::Insert) {
        // Back in browse mode before anyone looks at the rows again.
        const int row = m_insertedRow;
        m_insertedRow = -1;
        m_buffer.clear();
        m_modified = false;
        m_state = State::Browse;
        notify(&DataSource::rowAboutToBeRemoved, row);
        m_rows.removeRow(row, false);
        notify(&DataSource::rowRemoved, row);
        setCurrent(m_rowBeforeInsert);
        m_bof = m_eof = m_rows.count() == 0;
    } else if (m_state == State::Edit) {
        m_buffer.clear();
        m_modified = false;
        m_state = State::Browse;
        notify(&DataSource::rowChanged, m_current);
    } else {
        // In browse mode Cancel does nothing, and AfterCancel does not run.
        return;
    }
    notify(&DataSource::stateChanged, m_state);
    run(AfterCancel);
}

void DataSet::Delete()
{
    checkActive();
    if (m_state == State::Insert) {
        // Deleting a row being inserted just discards it.
        Cancel();
        return;
    }
    if (m_rows.count() == 0)
        throw DbError(QStringLiteral("Cannot delete from an empty dataset (%1)").arg(objectName()));
    checkCanModify();
    run(BeforeDelete);
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
    }
    // Without cached updates the database delete comes first; if it throws, the row stays.
    if (!m_cachedUpdates)
        writeThrough(UpdateKind::Delete, m_rows.values(m_current), m_rows.oldValues(m_current));
    const int row = m_current;
    notify(&DataSource::rowAboutToBeRemoved, row);
    m_rows.removeRow(row, m_cachedUpdates);
    notify(&DataSource::rowRemoved, row);
    // The cursor keeps its index, landing on the next row, or is clamped to the new last row:
    // deleting index 2 of 3 leaves the cursor at 1.
    setCurrent(row);
    m_bof = m_rows.count() == 0;
    m_eof = m_rows.count() == 0;
    run(AfterDelete);
}

void DataSet::setCachedUpdates(bool cached)
{
    if (cached == m_cachedUpdates)
        return;
    // Changes pending would be lost on switching modes, so the switch is refused.
    if (Active() && UpdatesPending())
        throw DbError(QStringLiteral("Cannot leave cached updates with changes pending (%1)")
                              .arg(objectName()));
    m_cachedUpdates = cached;
}

bool DataSet::UpdatesPending() const
{
    return Active() && m_rows.hasPendingUpdates(m_state == State::Insert ? m_insertedRow : -1);
}

UpdateStatus DataSet::updateStatus() const
{
    if (m_current < 0)
        return UpdateStatus::Unmodified;
    return m_rows.status(m_current);
}

// The base version has no target and always throws.
void DataSet::applyRow(UpdateKind, const RowStore::Values &, const RowStore::Values &)
{
    throw DbError(QStringLiteral("Dataset %1 has nowhere to apply its updates").arg(objectName()));
}

void DataSet::ApplyUpdates()
{
    checkBrowseMode();
    if (!m_cachedUpdates)
        throw DbError(QStringLiteral("Cached updates are not enabled (%1)").arg(objectName()));
    const std::vector<int> pending = m_rows.pendingRows();
    if (pending.empty())
        return;
    std::optional<TransactionGuard> transaction;
    if (Database *database = transactionDatabase())
        transaction.emplace(*database, TransactionGuard::Joined::LeaveToOwner);
    for (const int row : pending) {
        if (row < 0) {
            // Negative entries are deleted rows; -1 - row indexes the deleted list, so -1 is 0 and
            // -3 is 2.
            const RowStore::Values old = m_rows.deletedValues(-1 - row);
            applyRow(UpdateKind::Delete, old, old);
        } else if (m_rows.status(row) == UpdateStatus::Inserted) {
            applyRow(UpdateKind::Insert, m_rows.values(row), {});
        } else {
            applyRow(UpdateKind::Modify, m_rows.values(row), m_rows.oldValues(row));
        }
    }
    // Commit and CommitUpdates happen only when the guard began the transaction. Without a
    // database, or when the guard began none, the rows stay marked pending.
    if (transaction && transaction->began()) {
        transaction->commit();
        CommitUpdates();
    }
}

void DataSet::CommitUpdates()
{
    checkActive();
    m_rows.commitUpdates();
}

void DataSet::CancelUpdates()
{
    checkActive();
    Cancel();
    m_rows.cancelUpdates();
    // The restored rows may differ in count, so the cursor is clamped again silently; the reset
    // and move signals follow.
    setCurrent(m_current, false);
    m_bof = m_eof = m_rows.count() == 0;
    notify(&DataSource::dataSetReset);
    notify(&DataSource::currentRowChanged, m_current);
}

QVariant DataSet::valueAt(int row, int field) const
{
    if (!Active() || row < 0 || row >= m_rows.count() || field < 0 || field >= FieldCount())
        return {};
    // The current row in edit or insert mode reads from the buffer, so views show values not yet
    // posted.
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert)
        && std::size_t(field) < m_buffer.size())
        return m_buffer[std::size_t(field)];
    return m_rows.value(row, field);
}

QString DataSet::displayTextAt(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return {};
    return m_fields[std::size_t(field)]->displayTextOf(valueAt(row, field));
}

QVariant DataSet::fieldValue(int field) const
{
    return valueAt(m_current, field);
}

QVariant DataSet::fieldOldValue(int field) const
{
    if (!Active() || m_current < 0)
        return {};
    const RowStore::Values old = m_rows.oldValues(m_current);
    // An out-of-range index, negative ones included through the unsigned cast, gives a null value.
    return std::size_t(field) < old.size() ? old[std::size_t(field)] : QVariant();
}

void DataSet::setFieldValue(int field, const QVariant &value)
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Dataset %1 is not in edit or insert mode").arg(objectName()));
    m_buffer[std::size_t(field)] = value;
    // Marks the row modified even when the new value equals the old.
    m_modified = true;
    notify(&DataSource::fieldChanged, field);
}

void DataSet::fieldSettingsChanged()
{
    notify(&DataSource::fieldLayoutChanged);
}

void DataSet::attachDataSource(DataSource *source)
{
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void DataSet::detachDataSource(DataSource *source)
{
    m_dataSources.removeAll(source);
}

} // namespace korva::db
