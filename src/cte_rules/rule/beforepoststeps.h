#pragma once

#include "cte_rules/rule/ibscbsfacts.h"
#include "db/dataset.h"
#include "db/field.h"

#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

namespace korva::cte_rules {

// The steps of the check of a rule before it is written: the row's values,
// the look-ups in the code tables, and what a failed step does with its
// message. On the detail screen a failure tells the user, may move the focus
// and ends the save with SilentAbort (ScreenBeforePostSteps); a file's rows
// are checked the same way without a screen (see ImportRowSteps). A field the rule's query lacks or
// a control the screen lacks is a bug: std::logic_error.
class BeforePostSteps
{
public:
    explicit BeforePostSteps(db::DataSet &row)
        : m_row(row)
    {}
    virtual ~BeforePostSteps() = default;

    db::DataSet &row() const { return m_row; }

    db::Field &field(const char *name) const
    {
        db::Field *found = m_row.FindField(QLatin1String(name));
        if (!found)
            throw std::logic_error(std::string("The rule has no field ") + name);
        return *found;
    }
    QString code(const char *name) const { return field(name).AsString().trimmed(); }
    bool isBlank(const char *name) const { return code(name).isEmpty(); }
    bool isZero(const char *name) const { return field(name).AsFloat() == 0; }
    bool outOfRange(const char *name) const
    {
        const db::Field &rate = field(name);
        return !rate.IsNull() && (rate.AsFloat() < 0 || rate.AsFloat() > 100);
    }
    // What BuscaCampo finds for the row's code.
    virtual QVariant lookUp(const QString &table,
                            const QString &column,
                            const QString &keyColumn,
                            const QString &filter,
                            const QVariant &key) const;
    bool unregistered(const char *table,
                      const char *keyColumn,
                      const char *filter,
                      const char *codeField) const
    {
        return lookUp(QLatin1String(table),
                      QStringLiteral("DESCRICAO"),
                      QLatin1String(keyColumn),
                      QLatin1String(filter),
                      field(codeField).Value())
                .isNull();
    }
    virtual IbsCbsClassification classification(const QString &code) const;

    // F1: focus first, then always tell.
    [[noreturn]] virtual void failFocusing(const QString &message,
                                           const char *controlName) const = 0;
    // F2: an edit holding the focus has just told the user through its own
    // exit check.
    [[noreturn]] virtual void failUnlessFocused(const QString &message,
                                                const char *controlName) const = 0;
    // F3: a read-only rate is one the tax situation keeps at 0.
    virtual void failUnlessReadOnly(const QString &message,
                                    const char *controlName,
                                    const char *rateField) const = 0;
    // F4, with an information box.
    [[noreturn]] virtual void failInRange(const QString &message, const char *controlName) const = 0;
    [[noreturn]] virtual void failHere(const QString &message) const = 0;
    // A Yes/No question; No takes the user to the control, on its page.
    virtual void unlessConfirmed(const QString &question, const char *controlName) const = 0;

private:
    db::DataSet &m_row;
};

} // namespace korva::cte_rules
