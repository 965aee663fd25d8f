/*
 * Builds the grids' colour and font sets per role and applies them to Qt views through the view's
 * and headers' palettes and fonts. Default fills every role but the band header; Default2 copies
 * it and adds that role. withFont replaces the font in each role. The grids' own texts live in one
 * process-wide table that setTexts replaces and text() reads.
 */
#include "framework/core/gridstyle.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

namespace korva::framework {

namespace {
QFont verdana8()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11); // 8 point on a 96 dpi screen
    return font;
}

QHash<QString, QString> &loadedTexts()
{
    static QHash<QString, QString> texts;
    return texts;
}

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kNavy = 0x0A246A;
constexpr QRgb kFace = 0xD4D0C8; // the classic button face
} // namespace

GridStyle GridStyle::Default()
{
    GridStyle style(QStringLiteral("Default"));
    const QFont font = verdana8();
    style.set(Role::Content, kWhite, kBlack, font);
    style.set(Role::ContentEven, QColor(0xF1, 0xF0, 0xED), kBlack, font);
    style.set(Role::ContentOdd, kWhite, kBlack, font);
    style.set(Role::Inactive, kNavy, kWhite, font);
    style.set(Role::Selection, kNavy, kWhite, font);
    style.set(Role::Footer, kFace, kBlack, font);
    style.set(Role::Group, QColor(0x80, 0x80, 0x80), kFace, font);
    style.set(Role::GroupByBox, QColor(0x3A, 0x6E, 0xA5), kWhite, font);
    // An invalid text colour makes paint leave the header's text colour as it is.
    style.set(Role::Header, QColor(0xDE, 0xDE, 0xBC), QColor(), font);
    style.set(Role::Indicator, kFace, kBlack, font);
    style.set(Role::Preview, kWhite, kNavy, font);
    return style;
}

GridStyle GridStyle::Default2()
{
    // Default2 differs from Default only in its name and the band header.
    GridStyle style = Default();
    style.m_name = QStringLiteral("Default2");
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13); // 10 point
    style.set(Role::BandHeader, kFace, kBlack, tahoma);
    return style;
}

GridStyle GridStyle::withFont(const QFont &font) const
{
    GridStyle style = *this;
    // Every role gets the font, even ones never set; those stay absent because present is
    // untouched.
    for (Look &look : style.m_looks)
        look.font = font;
    return style;
}

void GridStyle::set(Role role, QColor background, QColor text, QFont font)
{
    // Setting a role marks it present, which is what has() reports.
    m_looks[static_cast<size_t>(role)] = {background, text, font, true};
}

QColor GridStyle::rowBackground(int row) const
{
    // Row 0 takes ContentEven and row 1 ContentOdd, so the first data row is the shaded one.
    return look(row % 2 == 0 ? Role::ContentEven : Role::ContentOdd).background;
}

void GridStyle::apply(QAbstractItemView *view) const
{
    const Look &content = look(Role::Content);
    const Look &selection = look(Role::Selection);
    const Look &inactive = look(Role::Inactive);
    QPalette palette = view->palette();
    // The empty part of a view stays white. Qt shades every second row from
    // the second; a model that wants the shaded first row of the grids
    // answers BackgroundRole with rowBackground().
    palette.setColor(QPalette::Base, content.background);
    palette.setColor(QPalette::AlternateBase, look(Role::ContentEven).background);
    palette.setColor(QPalette::Text, content.text);
    // Active and inactive highlights are set apart, so a view without focus shows its selection in
    // the Inactive role's colours.
    palette.setColor(QPalette::Active, QPalette::Highlight, selection.background);
    palette.setColor(QPalette::Active, QPalette::HighlightedText, selection.text);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, inactive.background);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, inactive.text);
    view->setPalette(palette);
    view->setFont(content.font);
    view->setAlternatingRowColors(true);

    // Tables also get a row header painted from the Indicator role; trees have only the column
    // header.
    if (auto *table = qobject_cast<QTableView *>(view)) {
        paint(table->horizontalHeader(), look(Role::Header));
        paint(table->verticalHeader(), look(Role::Indicator));
    } else if (auto *tree = qobject_cast<QTreeView *>(view)) {
        paint(tree->header(), look(Role::Header));
    }
}

void GridStyle::paint(QHeaderView *header, const Look &look)
{
    QPalette colours = header->palette();
    colours.setColor(QPalette::Button, look.background);
    colours.setColor(QPalette::Window, look.background);
    // Default's Header role has an invalid text colour, so column headers keep the text colour
    // they had.
    if (look.text.isValid())
        colours.setColor(QPalette::ButtonText, look.text);
    header->setPalette(colours);
    header->setFont(look.font);
}

void GridStyle::setTexts(QHash<QString, QString> texts)
{
    // The whole table is replaced; ids missing from the new one fall back again.
    loadedTexts() = std::move(texts);
}

QString GridStyle::text(const QString &id, const QString &fallback)
{
    // Before setTexts runs, every id returns the caller's fallback.
    return loadedTexts().value(id, fallback);
}

} // namespace korva::framework
