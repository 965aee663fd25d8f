/*
 * Converts ASCII letters between cases by flipping bit 0x20 of characters inside one letter range;
 * every other character is copied unchanged.
 */
#include "framework/lookup/asciicase.h"

namespace korva::framework {

namespace {

QString shifted(const QString &text, char16_t from, char16_t to)
{
    QString result = text;
    for (QChar &c : result) {
        // Within a to z and A to Z the two cases differ only by 0x20, so 'a' (0x61) becomes 'A'
        // (0x41).
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(c.unicode() ^ 0x20);
    }
    return result;
}

} // namespace

QString asciiUpper(const QString &text)
{
    return shifted(text, u'a', u'z');
}

QString asciiLower(const QString &text)
{
    return shifted(text, u'A', u'Z');
}

} // namespace korva::framework
