#pragma once

#include "webservices/soap/tremotable.h"

#include <QByteArray>

#include <memory>

// Writes one record as the root element <root> (document/literal style).
QByteArray recordToXml(const korva::webservices::soap::TRemotable *record);
// Reads the fields of <root> into a new record of type T.
void readRecordXml(const QByteArray &xml, korva::webservices::soap::TRemotable &record);

template<typename T>
std::unique_ptr<T> recordFromXml(const QByteArray &xml)
{
    auto record = std::make_unique<T>();
    readRecordXml(xml, *record);
    return record;
}
