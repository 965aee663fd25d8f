#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

#include <array>

class QAbstractItemView;
class QHeaderView;

namespace korva::framework {

// The "Windows Standard" look of the grids: colours and fonts per role.
// `Default` styles table views; `Default2` adds the band header of banded views.
class GridStyle
{
public:
    enum class Role {
        Content,
        ContentEven,
        ContentOdd,
        Inactive,
        Selection,
        Footer,
        Group,
        GroupByBox,
        Header,
        Indicator,
        Preview,
        BandHeader,
    };
    static constexpr int RoleCount = static_cast<int>(Role::BandHeader) + 1;

    struct Look
    {
        QColor background;
        QColor text; // invalid: the palette's window text
        QFont font;
        bool present = false;
    };

    static GridStyle Default();
    static GridStyle Default2();
    // The same colours with one font in every role, as a screen's own sheet.
    GridStyle withFont(const QFont &font) const;

    QString name() const { return m_name; }
    QString caption() const { return QStringLiteral("Windows Standard"); }
    bool has(Role role) const { return look(role).present; }
    const Look &look(Role role) const { return m_looks[static_cast<size_t>(role)]; }

    // Background of a data row: even rows (counted from 0) are shaded.
    QColor rowBackground(int row) const;

    // Colours, fonts, alternating rows, selection and header of a view.
    void apply(QAbstractItemView *view) const;

    // The grids' own texts ("no data", menu captions, …) in the language the
    // data module chose; the fallback while none was loaded.
    static void setTexts(QHash<QString, QString> texts);
    static QString text(const QString &id, const QString &fallback);

private:
    explicit GridStyle(QString name)
        : m_name(std::move(name))
    {}
    void set(Role role, QColor background, QColor text, QFont font);
    static void paint(QHeaderView *header, const Look &look);

    QString m_name;
    std::array<Look, RoleCount> m_looks;
};

} // namespace korva::framework
