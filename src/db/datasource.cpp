/*
 * Registers the source with at most one dataset: switching detaches from the old dataset, attaches
 * to the new one and announces a reset.
 */
#include "db/datasource.h"

namespace korva::db {

DataSource::DataSource(DataSet *dataSet, QObject *parent)
    : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->detachDataSource(this);
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->detachDataSource(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->attachDataSource(this);
    emit dataSetReset();
}

} // namespace korva::db
