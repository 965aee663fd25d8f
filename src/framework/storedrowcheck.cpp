/*
 * Implements the check a detail save runs before writing. It rereads the stored row by the edited
 * row's original key under a row lock, then compares every column the edited query also has with
 * the value that column was read with.
 */
#include "framework/storedrowcheck.h"

#include "db/modulequery.h"

namespace korva::framework {

namespace {

bool same(const QVariant &stored, const QVariant &read)
{
    // Null matches only null, so a null against an empty or zero value is a difference. Otherwise
    // QVariant equality decides.
    if (stored.isNull() || read.isNull())
        return stored.isNull() == read.isNull();
    return stored == read;
}

} // namespace

std::optional<QString> StoredRowCheck::conflict(const db::Query &edited) const
{
    const db::Field *key = edited.FindField(keyField);
    // A missing key field or a null old key means the row was never stored, so there is nothing to
    // compare.
    if (!key || key->OldValue().isNull())
        return std::nullopt;
    db::ModuleQuery stored({QStringLiteral("SELECT * FROM %1").arg(table),
                            QStringLiteral(" WHERE %1 = :KEY").arg(keyField),
                            QStringLiteral("   FOR UPDATE")});
    stored.ParamByName(QStringLiteral("KEY")).setValue(key->OldValue());
    stored.Open();
    if (stored.IsEmpty())
        return describe(key->OldValue(), true);
    for (int column = 0; column < stored.FieldCount(); ++column) {
        const db::Field &now = stored.Fields(column);
        const db::Field *read = edited.FindField(now.FieldName());
        // The stored value goes through the edited field's typed() before the comparison. Columns
        // the edited query lacks are skipped.
        if (read && !same(read->typed(now.Value()), read->OldValue()))
            return describe(key->OldValue(), false);
    }
    return std::nullopt;
}

} // namespace korva::framework
