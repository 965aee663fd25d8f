#pragma once

#include <QHash>
#include <QString>

namespace korva::plugin {

// The grids' own texts from the optional translation file beside the host's
// executable. Each [section] of the ini is one language, in file order; its
// keys are the texts' ids.
class GridLibraryTranslation
{
public:
    static constexpr char kFileName[] = "traducaodevexpress.ini";

    // The texts of the language at `languageIndex` (counted from 0); empty
    // when the file or the language is missing.
    static QHash<QString, QString> load(const QString &path, int languageIndex);
};

} // namespace korva::plugin
