#pragma once

#include "framework/lookup/lookupdialog.h"

#include <QStringList>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;

namespace korva::framework {

// Lookups driven by `Open` with the SQL as an argument (variants 5 and 2):
// the caller's statement is wrapped as a derived table followed by the
// filter and ordering markers; the search replaces the part between the
// markers and a title click the part after the ordering marker.
class WordLookupDialog : public LookupDialog
{
    Q_OBJECT
public:
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;

    // Right-hand side of the search condition; the value is trimmed and
    // always written as one string literal.
    static QString Predicado(const QString &operador, const QString &valor);

protected:
    WordLookupDialog(const QString &objectName,
                     const QSize &clientSize,
                     const QString &searchCaption,
                     const QStringList &operators,
                     QWidget *parent);

    // Steps shared by both `Open`s; `orderBy` is an extra last line or empty.
    QVariant openLookup(const QString &sql,
                        int resultField,
                        int defaultField,
                        int defaultOperator,
                        pgStyle style,
                        const QString &orderBy);
    // Lets variant 5 take ROWID out of the column list once it is filled.
    virtual void columnsListed() {}

    void Search() override;
    void sortByTitle(const QString &fieldName) override;

    // The row holding the column list, operators and search text.
    QHBoxLayout *searchRow() const { return m_searchRow; }

private:
    QHBoxLayout *m_searchRow;
};

} // namespace korva::framework
