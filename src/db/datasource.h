#pragma once

#include "db/dataset.h"

#include <QObject>
#include <QPointer>

namespace korva::db {

// Links a dataset to the widgets and grid models bound to it and tells
// them what changed. Several data sources may watch one dataset. Row
// numbers count from 0. Signals are notifications only: a slot must not
// change the dataset's state.
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(DataSet *dataSet = nullptr, QObject *parent = nullptr);
    ~DataSource() override;

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_dataSet; }

signals:
    // Everything may have changed: opened, closed, re-read, updates cancelled.
    void dataSetReset();
    void stateChanged(korva::db::DataSet::State state);
    // The cursor moved (scrolling).
    void currentRowChanged(int row);
    // A field of the current row changed while editing.
    void fieldChanged(int fieldIndex);
    // Stored values of a row changed (post, cancel of an edit).
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    // Display label, width or visibility of a field changed.
    void fieldLayoutChanged();

private:
    QPointer<DataSet> m_dataSet;
};

} // namespace korva::db
