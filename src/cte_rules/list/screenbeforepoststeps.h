/*
 * Declares BeforePostSteps overrides that report on the detail widget held in m_detail; the
 * [[noreturn]] ones always end by throwing, while failUnlessReadOnly and unlessConfirmed may
 * return and let the check go on.
 */
#pragma once

#include "cte_rules/rule/beforepoststeps.h"

class QWidget;

namespace korva::cte_rules {

// The steps on the detail screen of the list that owns the row.
class ScreenBeforePostSteps : public BeforePostSteps
{
public:
    ScreenBeforePostSteps(db::DataSet &row, QWidget &detail)
        : BeforePostSteps(row)
        , m_detail(detail)
    {}

    [[noreturn]] void failFocusing(const QString &message, const char *controlName) const override;
    [[noreturn]] void failUnlessFocused(const QString &message,
                                        const char *controlName) const override;
    void failUnlessReadOnly(const QString &message,
                            const char *controlName,
                            const char *rateField) const override;
    [[noreturn]] void failInRange(const QString &message, const char *controlName) const override;
    [[noreturn]] void failHere(const QString &message) const override;
    void unlessConfirmed(const QString &question, const char *controlName) const override;

private:
    QWidget *control(const char *name) const;

    // Referenced, not owned: the widget must outlive these steps, which holds for the temporary
    // built in RegraCTeBeforePost::run.
    QWidget &m_detail;
};

} // namespace korva::cte_rules
