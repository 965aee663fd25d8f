#pragma once

class QWidget;

namespace korva::db {
class DataSet;
}

namespace korva::cte_rules {

class BeforePostSteps;

// The list's check of a rule before it is written, and the completion of
// the row once it passes. A failed step tells the user, may move the focus
// to a control of the detail screen and ends the save with SilentAbort.
// The detail screen is the one of the list that owns the row.
class RegraCTeBeforePost
{
public:
    // Defined beside the detail screen's steps (ScreenBeforePostSteps).
    static void run(db::DataSet &row, QWidget &detail);
    // The same steps, failing as `steps` says.
    static void run(const BeforePostSteps &steps);
};

} // namespace korva::cte_rules
