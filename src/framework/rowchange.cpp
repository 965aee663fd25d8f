/*
 * Walks the current row's fields in order and returns true at the first one that shows unsaved
 * data.
 */
#include "framework/rowchange.h"

#include "db/dataset.h"
#include "db/field.h"

namespace korva::framework {

bool rowChanged(const db::DataSet &dataSet)
{
    using State = db::DataSet::State;
    // An empty dataset is still checked while inserting, because the insert row is the one to
    // inspect.
    if (!dataSet.Active() || (dataSet.IsEmpty() && dataSet.state() != State::Insert))
        return false;
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const db::Field &field = dataSet.Fields(i);
        if (field.DataType() == db::FieldType::Blob) {
            // In Insert or Edit, a blob counts when its bytes differ from its old value's bytes.
            // The text and null tests below never apply to it.
            if (dataSet.state() != State::Browse
                && field.AsBytes() != field.OldValue().toByteArray())
                return true;
            continue;
        }
        if (dataSet.state() == State::Edit
            && field.Value().toString() != field.OldValue().toString())
            return true;
        if (dataSet.state() == State::Insert && !field.IsNull())
            return true;
    }
    return false;
}

} // namespace korva::framework
