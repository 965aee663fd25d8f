#pragma once

#include <QFrame>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace korva::db {
class DataSet;
class DataSource;
} // namespace korva::db

namespace korva::framework {

// The filter's control grid (`DBCtrlGrid1`): one panel per criterion row of
// the data source's dataset, eight visible at a time, each with the
// connector list `DBComboBox3`, the column list `DBComboBox1`, the operator
// list `DBComboBox2` and the value edits `DBEdit1` and `DBEdit2`. The lists
// take no free typing; edits take no more than the column's width. Every
// change is posted to the row at once.
class CriteriaGrid : public QFrame
{
    Q_OBJECT
public:
    static constexpr int VisibleRows = 8;
    static constexpr int RowHeight = 29;

    CriteriaGrid(db::DataSource *source, QWidget *parent);

    void setColumns(const QStringList &columns);
    // Editors of one criterion panel, for the row counted from 0.
    QWidget *panel(int row) const;

private:
    struct Panel
    {
        QFrame *frame;
        QComboBox *conector;
        QComboBox *campo;
        QComboBox *operador;
        QLineEdit *valor1;
        QLineEdit *valor2;
    };

    db::DataSet *dataSet() const;
    void rebuild();
    void refresh(int row);
    void addPanel(int row);
    void writeField(int row, int field, const QString &value);
    void changeOperator(int row, const QString &word);
    void makeCurrent(int row);
    void applyEditRules(const Panel &panel) const;
    void highlightCurrent();
    bool eventFilter(QObject *watched, QEvent *event) override;

    db::DataSource *m_source;
    QScrollArea *m_scroll;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    std::vector<Panel> m_panels;
    QStringList m_columns;
    bool m_refreshing = false;
};

} // namespace korva::framework
