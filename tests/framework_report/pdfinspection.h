#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// A PDF as poppler's command-line tools read it: page sizes, the words of
// each page with their boxes (points, origin top left) and the pictures.
// Texts come back as a reader sees them: ligatures as their letters, and a
// page's text with every run of blanks and line breaks as one blank.
class PdfInspection
{
public:
    struct Word
    {
        int page; // from 1
        QString text;
        double xMin, yMin, xMax, yMax;
    };

    explicit PdfInspection(const QString &path);

    int pageCount() const { return int(m_pageSizes.size()); }
    QSizeF pageSize(int page) const { return m_pageSizes.value(page - 1); }
    bool isLandscape(int page) const;

    const QList<Word> &words() const { return m_words; }
    // First word equal to `text` on a page (0: any page); nullptr when none.
    const Word *find(const QString &text, int page = 0) const;
    // The page's text in reading order, as pdftotext -layout gives it,
    // blanks and line breaks folded to single blanks.
    QString pageText(int page) const;
    bool contains(const QString &text, int page = 0) const;
    int imageCount() const;

    // Writes page `page` as PNG next to the PDF (for looking at it); returns the path.
    QString renderPng(int page, int dpi = 110) const;

private:
    QString m_path;
    QList<QSizeF> m_pageSizes;
    QList<Word> m_words;
};

inline constexpr double pointsPerBandPixel = 72.0 / 96.0;
