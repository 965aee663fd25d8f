#pragma once

#include <QByteArray>
#include <QString>

// The unpacked bytes of one entry of a zip file (a workbook is one), found
// through the archive's central directory; empty when there is no such entry
// or the archive cannot be read.
QByteArray zipEntry(const QString &archivePath, const QString &entryName);
