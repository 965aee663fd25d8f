/*
 * Reads an exported PDF back through poppler's command-line tools. The constructor runs pdftotext
 * -bbox once and keeps each page's size and each word with its page and box. pageText, contains,
 * imageCount and renderPng run a tool again on every call, against the stored path. Every tool
 * call goes through run(), which throws when the tool fails, so a broken PDF stops a test instead
 * of reading as empty.
 */
#include "pdfinspection.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {
// Waits up to 60 seconds. A timeout, a failed start or a nonzero exit code all throw
// std::runtime_error carrying the tool's stderr; otherwise the tool's stdout is returned.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error((program + QStringLiteral(" failed: ")
                                  + QString::fromLocal8Bit(process.readAllStandardError()))
                                         .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text as a reader sees it, whatever the face: a ligature the face drew
// (ﬁ, ﬂ) reads as its letters.
QString readable(const QString &text)
{
    // Compatibility normalisation also folds other compatibility forms, such as full-width
    // letters, into their plain equivalents.
    return text.normalized(QString::NormalizationForm_KC);
}
} // namespace

PdfInspection::PdfInspection(const QString &path)
    : m_path(path)
{
    QXmlStreamReader xml(
            run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    // Pages are numbered from 1 in the order of the <page> elements. Each word takes the number of
    // the last page opened before it.
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++page;
            m_pageSizes.append(QSizeF(attributes.value(QLatin1String("width")).toDouble(),
                                      attributes.value(QLatin1String("height")).toDouble()));
        } else if (xml.name() == QLatin1String("word")) {
            // The text is left empty here and filled below. readElementText() moves the reader
            // past the word's end tag, so the coordinates are taken from the attribute copy first.
            Word word{page,
                      {},
                      attributes.value(QLatin1String("xMin")).toDouble(),
                      attributes.value(QLatin1String("yMin")).toDouble(),
                      attributes.value(QLatin1String("xMax")).toDouble(),
                      attributes.value(QLatin1String("yMax")).toDouble()};
            word.text = readable(xml.readElementText());
            m_words.append(word);
        }
    }
    if (xml.hasError())
        throw std::runtime_error("pdftotext -bbox gave unreadable output");
}

// A page outside the document has a default QSizeF of -1 by -1, so it counts as portrait.
bool PdfInspection::isLandscape(int page) const
{
    const QSizeF size = pageSize(page);
    return size.width() > size.height();
}

// Returns the first exact match in document order, so a text printed twice always gives its first
// occurrence. The pointer stays valid as long as this object lives.
const PdfInspection::Word *PdfInspection::find(const QString &text, int page) const
{
    for (const Word &word : m_words) {
        if (word.text == text && (page == 0 || word.page == page))
            return &word;
    }
    return nullptr;
}

// Runs pdftotext for just that page on each call. simplified() turns line breaks and runs of
// blanks into single blanks, so a phrase split over spacing still matches.
QString PdfInspection::pageText(int page) const
{
    return readable(run(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"),
                         QStringLiteral("-f"),
                         QString::number(page),
                         QStringLiteral("-l"),
                         QString::number(page),
                         m_path,
                         QStringLiteral("-")}))
            .simplified();
}

// Unlike find(), this matches substrings across words, so a multi-word caption can be checked.
// With page 0 it scans pages in order and stops at the first hit.
bool PdfInspection::contains(const QString &text, int page) const
{
    if (page != 0)
        return pageText(page).contains(text);
    for (int p = 1; p <= pageCount(); ++p) {
        if (pageText(p).contains(text))
            return true;
    }
    return false;
}

// With no pictures, only the two heading lines remain, giving 0. std::max keeps the result at 0
// for shorter output.
int PdfInspection::imageCount() const
{
    // Two heading lines, then one line per picture.
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_path})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::max(0, int(lines.size()) - 2);
}

// The PNG goes next to the PDF, named after it with a "-pageN" suffix. -singlefile makes pdftoppm
// write exactly prefix + ".png", which is the path returned.
QString PdfInspection::renderPng(int page, int dpi) const
{
    const QFileInfo pdf(m_path);
    const QString prefix = pdf.absolutePath() + QLatin1Char('/') + pdf.completeBaseName()
                           + QStringLiteral("-page") + QString::number(page);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"),
         QStringLiteral("-singlefile"),
         QStringLiteral("-r"),
         QString::number(dpi),
         QStringLiteral("-f"),
         QString::number(page),
         QStringLiteral("-l"),
         QString::number(page),
         m_path,
         prefix});
    return prefix + QStringLiteral(".png");
}
