#pragma once

#include <QWidget>

class QLabel;
class QTableView;

namespace korva::accounting {

// The summary strip under a grid: one text under one of its columns,
// following the column when it is resized or scrolled.
class GridFooter : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QTableView *view, int column, QWidget *parent);

    void setText(const QString &text);
    QString text() const;

private:
    void place();

    QTableView *m_view;
    int m_column;
    QLabel *m_label;
};

} // namespace korva::accounting
