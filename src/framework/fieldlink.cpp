/*
 * Binds a control to one named field of a data source's dataset. Each dataset signal that concerns
 * the field calls the control's refresh callback, unless the change comes from this link's own
 * write. Writes go through write, which moves a browsing dataset into editing, runs the caller's
 * store function and then refreshes once. Text controls note typing with noteTyped; commitTyped
 * checks the text through refusalOf before storing it. commitLeaving wraps that check in
 * ActionGuard, so a refused text either takes the focus back or gives way to the stored value.
 * Every refresh clears the typed flag.
 */
#include "framework/fieldlink.h"

#include "framework/core/actionguard.h"
#include "framework/core/plainmessagebox.h"
#include "framework/fieldinput.h"

#include "db/dataset.h"
#include "db/datasource.h"
#include "db/dberror.h"
#include "db/field.h"

#include <QTimer>

namespace korva::framework {

using db::DataSet;

// The link is a child of the control, so it goes away with it; control() depends on that parent
// being the QWidget given here.
FieldLink::FieldLink(QWidget *control, std::function<void()> refresh)
    : QObject(control)
    , m_refresh(std::move(refresh))
{}

void FieldLink::setDataSource(db::DataSource *source)
{
    // Drops every connection from the old source to this link, so the old dataset can no longer
    // trigger refreshes.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    reconnect();
    // Refreshes at once, so the control shows the new source's field without waiting for a signal.
    refresh();
}

void FieldLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    refresh();
}

void FieldLink::refresh()
{
    // Showing the field again forgets the typing, so commitTyped does nothing until noteTyped is
    // called again.
    m_typed = false;
    m_refresh();
}

void FieldLink::reconnect()
{
    if (!m_source)
        return;
    auto follow = [this] {
        // While write is storing, the dataset's own notifications are skipped, and write refreshes
        // once at the end instead.
        if (!m_writing)
            refresh();
    };
    connect(m_source, &db::DataSource::dataSetReset, this, follow);
    connect(m_source, &db::DataSource::stateChanged, this, follow);
    connect(m_source, &db::DataSource::currentRowChanged, this, follow);
    connect(m_source, &db::DataSource::rowChanged, this, follow);
    connect(m_source, &db::DataSource::fieldLayoutChanged, this, follow);
    connect(m_source, &db::DataSource::fieldChanged, this, [this, follow](int index) {
        // Only changes to the bound field's index refresh; with no bound field (closed dataset, no
        // name) the signal is ignored.
        const db::Field *bound = field();
        if (bound && bound->Index() == index)
            follow();
    });
}

db::Field *FieldLink::field() const
{
    // Null without a source, a dataset or a name, or while the dataset is inactive; otherwise the
    // FindField result is returned as is.
    if (!m_source || !m_source->dataSet() || m_fieldName.isEmpty())
        return nullptr;
    DataSet *dataSet = m_source->dataSet();
    return dataSet->Active() ? dataSet->FindField(m_fieldName) : nullptr;
}

db::Field *FieldLink::fieldOfRow() const
{
    db::Field *bound = field();
    if (!bound)
        return nullptr;
    const DataSet &dataSet = bound->dataSet();
    // An inserting dataset counts as having a row even when it is empty; a browsing empty dataset
    // gives null, so text() shows an empty string.
    const bool hasRow = dataSet.state() == DataSet::State::Insert || !dataSet.IsEmpty();
    return hasRow ? bound : nullptr;
}

void FieldLink::write(const std::function<void(db::Field &)> &store)
{
    db::Field *bound = field();
    // Reached when field() is null: no source, no dataset, no name or an inactive dataset.
    if (!bound)
        throw db::DbError(tr("The field %1 is not open for editing.").arg(m_fieldName));
    DataSet &dataSet = bound->dataSet();
    // The dataset tells every bound control about the change; this control
    // shows the stored value once the write is complete.
    m_writing = true;
    // The flag is reset on both paths before the exception goes on; left set, follow would stop
    // refreshing the control for good.
    try {
        // Only a browsing dataset is put into editing; a dataset already inserting or editing
        // takes the value as it is.
        if (dataSet.state() == DataSet::State::Browse)
            dataSet.Edit();
        store(*bound);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    // One refresh after the store, which also clears m_typed.
    refresh();
}

QString FieldLink::text() const
{
    const db::Field *bound = fieldOfRow();
    return bound ? bound->AsString() : QString();
}

void FieldLink::commitTyped(const QString &text)
{
    // Without noted typing nothing is written, so the displayed text never overwrites the stored
    // value.
    if (!m_typed)
        return;
    // With no bound field the refusal check is skipped and write raises DbError instead.
    if (const db::Field *bound = field()) {
        const QString refusal = refusalOf(*bound, text);
        if (!refusal.isEmpty()) {
            QWidget *window = control()->window();
            showPlainMessage(window, QMessageBox::Warning, window->windowTitle(), refusal);
            // The warning has already been shown, so the action ends silently; m_typed stays set,
            // so a later commit tries again.
            throw SilentAbort();
        }
    }
    write([&text](db::Field &field) {
        // An empty text clears the field instead of storing an empty string; any other text goes
        // through storedForm first.
        if (text.isEmpty())
            field.Clear();
        else
            field.setAsString(storedForm(field, text));
    });
}

bool FieldLink::commitLeaving(const QString &text)
{
    bool stored = false;
    ActionGuard::run(control(), [&] {
        // stored becomes true only when commitTyped returns normally, so a refusal or a DbError
        // leads to the recovery below.
        commitTyped(text);
        stored = true;
    });
    if (stored)
        return true;
    QWidget *edit = control();
    // Focus is taken back only when the control can accept it.
    if (edit->isVisible() && edit->isEnabled() && edit->focusPolicy() != Qt::NoFocus)
        edit->setFocus(Qt::OtherFocusReason);
    // A page change hides the control just after the focus left it; then,
    // or when the focus could not come back, the stored value shows.
    QTimer::singleShot(0, this, [this] {
        QWidget *shown = control();
        // Checked after pending events have run: the stored value is shown again only if typing is
        // still noted and the control is hidden or did not regain focus; with focus back, the
        // typed text stays for correction.
        if (m_typed && (!shown->isVisible() || shown->window()->focusWidget() != shown))
            refresh();
    });
    return false;
}

} // namespace korva::framework
