#pragma once

#include "framework/datasetview.h"

namespace korva::framework {

// The classic data grid. Enter selects the next column (wrapping from the
// last to the first) instead of leaving the grid. View-only mode recognises
// it by this exact class and makes it read-only.
class DbGrid : public DatasetView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // The next column of the current row becomes the selected one.
    void selectNextColumn();

private:
    bool m_readOnly = false;
};

} // namespace korva::framework
