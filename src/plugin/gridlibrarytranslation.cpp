/*
 * Loads one language's texts from an ini file whose sections are languages, picked by their
 * position in the file. The order comes from scanning the file's section headers, because
 * `QSettings` sorts groups. The chosen group is then read through `QSettings`.
 */
#include "plugin/gridlibrarytranslation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

namespace korva::plugin {

namespace {
// QSettings lists groups sorted; the language list follows the file.
QStringList sectionsInFileOrder(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression header(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s*$"));
    QStringList sections;
    while (!file.atEnd()) {
        const QRegularExpressionMatch match = header.match(QString::fromUtf8(file.readLine()));
        // A header that appears twice counts once, at its first position, so later indexes do not
        // shift.
        if (match.hasMatch() && !sections.contains(match.captured(1)))
            sections << match.captured(1);
    }
    return sections;
}
} // namespace

QHash<QString, QString> GridLibraryTranslation::load(const QString &path, int languageIndex)
{
    const QStringList sections = sectionsInFileOrder(path);
    // An unreadable file gives no sections, so every index returns an empty table, as does an
    // index out of range.
    if (languageIndex < 0 || languageIndex >= sections.size())
        return {};
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(sections.at(languageIndex));
    QHash<QString, QString> texts;
    for (const QString &key : ini.childKeys()) {
        const QVariant value = ini.value(key);
        // An unquoted text with commas comes back from QSettings as a list.
        texts.insert(key,
                     value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString());
    }
    return texts;
}

} // namespace korva::plugin
