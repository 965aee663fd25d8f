#pragma once

#include <QObject>

#include <functional>

namespace korva::framework {

// The module's one language switch. Every translated form follows the
// active language at once, including forms created after a change.
class LanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LanguageDispatcher(QObject *parent = nullptr);
    ~LanguageDispatcher() override;

    int ActiveLanguage() const { return m_active; }
    // Languages other than 1 to 3 fall back to Portuguese: the forms know no others.
    void setActiveLanguage(int language);
    static QStringList languageNames();

    // The dispatcher the forms register with; the data module installs its own.
    static LanguageDispatcher *main();
    static void setMain(LanguageDispatcher *dispatcher);
    // Language of the main dispatcher, Portuguese while there is none.
    static int currentLanguage();
    // Tells `receiver` the language now and at every later change, whichever
    // dispatcher is main at the time (forms may be created before it).
    static void follow(QObject *receiver, std::function<void(int)> apply);

signals:
    void languageChanged(int language);

private:
    int m_active = Portuguese;
};

} // namespace korva::framework
