#pragma once

#include <QByteArray>
#include <QString>

namespace korva::pix {

// A credential kept scrambled in memory so that it does not sit in the clear in
// a memory dump. Each value is scrambled under its own key taken from the clock
// ("hhmmsszzz") at the moment it is set, mixed with random salt.
class ScrambledText
{
public:
    ScrambledText() = default;
    ~ScrambledText();
    ScrambledText(const ScrambledText &) = delete;
    ScrambledText &operator=(const ScrambledText &) = delete;

    // Returns false, changing nothing, when the value is the one already held.
    bool set(const QString &value);
    QString value() const;
    bool isEmpty() const { return m_scrambled.isEmpty(); }

private:
    QByteArray keyStream(qsizetype length) const;
    void wipe();

    QByteArray m_key;
    QByteArray m_scrambled;
};

} // namespace korva::pix
