#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <vector>

namespace korva::framework {

// A form's texts in Portuguese, Spanish and English: captions and hints of
// its components, and message texts by id ("IDS_0"). Follows the active
// language of the dispatcher from construction on. Its objectName is the
// form's translation component name (siLang_F_…).
class FormTranslation : public QObject
{
    Q_OBJECT
public:
    using Texts = std::array<QString, 3>; // Portuguese, Spanish, English

    FormTranslation(const QString &name, QObject *form);

    // Caption of a widget (window title for a top-level, text otherwise) or action.
    void addCaption(QObject *target, const Texts &texts);
    void addHint(QObject *target, const Texts &texts);
    void addText(const QString &id, const Texts &texts);

    // A message text in the active language; the id itself when unknown.
    QString text(const QString &id) const;
    // Texts of no form in the module's active language.
    static QString inActiveLanguage(const Texts &texts);
    int language() const { return m_language; }

    void apply(int language);

signals:
    void languageApplied(int language);

private:
    struct Binding
    {
        QPointer<QObject> target;
        Texts texts;
        bool hint;
    };
    void applyBinding(const Binding &binding) const;
    static const QString &pick(const Texts &texts, int language);

    std::vector<Binding> m_bindings;
    QHash<QString, Texts> m_texts;
    int m_language = 1;
};

} // namespace korva::framework
