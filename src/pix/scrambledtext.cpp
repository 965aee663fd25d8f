/*
 * Holds a string XORed with a keystream of SHA-256 blocks derived from a key made for that value;
 * value() regenerates the same stream to undo the XOR. set replaces both the key and the scrambled
 * bytes. wipe zeroes both buffers before releasing them, and the destructor runs it as well.
 */
#include "pix/scrambledtext.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTime>

namespace korva::pix {

ScrambledText::~ScrambledText()
{
    wipe();
}

void ScrambledText::wipe()
{
    // Zeroed before clear so the old bytes are overwritten, not just released.
    m_scrambled.fill('\0');
    m_key.fill('\0');
    m_scrambled.clear();
    m_key.clear();
}

QByteArray ScrambledText::keyStream(qsizetype length) const
{
    QByteArray stream;
    // Each block hashes the key plus the block number as decimal text, giving 32 bytes. Forty
    // bytes need blocks 0 and 1, cut to 40.
    for (quint32 block = 0; stream.size() < length; ++block) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(m_key);
        hash.addData(QByteArray::number(block));
        stream.append(hash.result());
    }
    return stream.left(length);
}

bool ScrambledText::set(const QString &value)
{
    // Compared by unscrambling the current value, so setting an empty value while already empty
    // returns false.
    if (value == this->value())
        return false;
    wipe();
    // An empty value leaves both buffers empty, so isEmpty() reports true.
    if (value.isEmpty())
        return true;
    m_key = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toLatin1();
    m_key.append(QByteArray::number(QRandomGenerator::system()->generate64()));
    const QByteArray plain = value.toUtf8();
    const QByteArray stream = keyStream(plain.size());
    m_scrambled.resize(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i)
        m_scrambled[i] = static_cast<char>(plain[i] ^ stream[i]);
    return true;
}

QString ScrambledText::value() const
{
    if (m_scrambled.isEmpty())
        return {};
    const QByteArray stream = keyStream(m_scrambled.size());
    QByteArray plain(m_scrambled.size(), '\0');
    for (qsizetype i = 0; i < m_scrambled.size(); ++i)
        plain[i] = static_cast<char>(m_scrambled[i] ^ stream[i]);
    return QString::fromUtf8(plain);
}

} // namespace korva::pix
