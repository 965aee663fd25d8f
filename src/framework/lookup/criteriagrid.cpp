/*
 * Shows each row of the data source's criteria dataset as a panel of three lists and two line
 * edits. All panels are rebuilt when rows are reset, inserted or removed, and one panel is
 * refreshed when its row changes. A user change in a panel makes that row current, edits one field
 * and posts at once. While a panel is filled from its row, m_refreshing is set and writes return
 * early. The operator word decides which value edits are open, and an event filter on every editor
 * moves the current row to the panel the user enters.
 */
#include "framework/lookup/criteriagrid.h"

#include "db/dataset.h"
#include "db/datasource.h"
#include "framework/core/actionguard.h"
#include "framework/lookup/filterstatement.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace korva::framework {

namespace {

// Field indexes of the criteria dataset, used both for valueAt and for Fields.
enum Column { Conector, Campo, Operador, Valor1, Valor2 };

const QString entre = QStringLiteral("ENTRE");
const QString nulo = QStringLiteral("NULO");

void showText(QComboBox *list, const QString &text)
{
    // A text missing from the list gives index -1, which leaves the combo with no selection.
    list->setCurrentIndex(list->findText(text.trimmed()));
}

void showText(QLineEdit *edit, const QString &text)
{
    // Setting only a different text keeps the cursor where it is when the row comes back with the
    // text just typed.
    if (edit->text() != text)
        edit->setText(text);
}

void setClosed(QLineEdit *edit, bool closed)
{
    edit->setReadOnly(closed);
    edit->setCursor(closed ? Qt::ForbiddenCursor : Qt::IBeamCursor);
    // Unpolish and polish apply the stylesheet's readOnly rule again to the new state.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

} // namespace

CriteriaGrid::CriteriaGrid(db::DataSource *source, QWidget *parent)
    : QFrame(parent)
    , m_source(source)
    , m_scroll(new QScrollArea(this))
    , m_rows(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rows))
{
    setObjectName(QStringLiteral("DBCtrlGrid1"));
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The stretch keeps panels packed at the top; addPanel inserts each panel before it.
    m_rowsLayout->addStretch();
    m_scroll->setWidget(m_rows);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Exactly VisibleRows panels fit; further rows scroll.
    m_scroll->setFixedHeight(VisibleRows * RowHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral(
            "QFrame#CriterionPanel { background: #ffffff; border-bottom: 1px solid #e3e7ec; }"
            "QFrame#CriterionPanel[current=\"true\"] { background: #e8f0fb; }"
            "QLineEdit[readOnly=\"true\"] { background: #eef0f3; color: #8a919c; }"));

    // Changes in row count rebuild every panel, so each panel's captured row number stays equal to
    // its dataset row.
    connect(m_source, &db::DataSource::dataSetReset, this, [this] { rebuild(); });
    connect(m_source, &db::DataSource::rowInserted, this, [this] { rebuild(); });
    connect(m_source, &db::DataSource::rowRemoved, this, [this] { rebuild(); });
    // An edit of one row refreshes only that panel.
    connect(m_source, &db::DataSource::rowChanged, this, [this](int row) { refresh(row); });
    connect(m_source, &db::DataSource::currentRowChanged, this, [this] { highlightCurrent(); });
    rebuild();
}

db::DataSet *CriteriaGrid::dataSet() const
{
    return m_source->dataSet();
}

void CriteriaGrid::setColumns(const QStringList &columns)
{
    m_columns = columns;
    rebuild();
}

QWidget *CriteriaGrid::panel(int row) const
{
    // Null for a row outside the panels.
    return row >= 0 && row < int(m_panels.size()) ? m_panels[row].frame : nullptr;
}

void CriteriaGrid::rebuild()
{
    // Later, since the signal that asks for the rebuild may come from a panel.
    for (const Panel &panel : m_panels) {
        m_rowsLayout->removeWidget(panel.frame);
        // Hidden at once, so the old panel is gone from view before deleteLater removes it.
        panel.frame->hide();
        panel.frame->deleteLater();
    }
    m_panels.clear();
    const db::DataSet *criteria = dataSet();
    // A missing or inactive dataset leaves the grid with no panels.
    const int rows = criteria && criteria->Active() ? criteria->RecordCount() : 0;
    for (int row = 0; row < rows; ++row) {
        addPanel(row);
        refresh(row);
    }
    highlightCurrent();
}

void CriteriaGrid::addPanel(int row)
{
    Panel panel;
    panel.frame = new QFrame(m_rows);
    panel.frame->setObjectName(QStringLiteral("CriterionPanel"));
    panel.frame->setFixedHeight(RowHeight);
    auto *layout = new QHBoxLayout(panel.frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    const auto list = [&](const QString &name, const QStringList &items, int width) {
        auto *combo = new QComboBox(panel.frame);
        combo->setObjectName(name);
        combo->setEditable(false);
        combo->addItems(items);
        combo->setFixedWidth(width);
        layout->addWidget(combo);
        return combo;
    };
    const auto edit = [&](const QString &name, int field) {
        auto *line = new QLineEdit(panel.frame);
        line->setObjectName(name);
        // Edits take at most the field's Size characters, or 40 when the field reports no size.
        line->setMaxLength(dataSet()->Fields(field).Size() > 0 ? dataSet()->Fields(field).Size()
                                                               : 40);
        layout->addWidget(line, 1);
        return line;
    };
    panel.conector = list(QStringLiteral("DBComboBox3"),
                          {QStringLiteral("E"), QStringLiteral("OU")},
                          50);
    panel.campo = list(QStringLiteral("DBComboBox1"), m_columns, 150);
    panel.operador = list(QStringLiteral("DBComboBox2"), FilterStatement::operatorWords(), 112);
    panel.valor1 = edit(QStringLiteral("DBEdit1"), Valor1);
    panel.valor2 = edit(QStringLiteral("DBEdit2"), Valor2);

    // Each handler captures row by value, which is valid only because panels are rebuilt whenever
    // rows are inserted or removed.
    connectGuarded(panel.conector,
                   &QComboBox::textActivated,
                   this,
                   [this, row](const QString &text) { writeField(row, Conector, text); });
    connectGuarded(panel.campo, &QComboBox::textActivated, this, [this, row](const QString &text) {
        writeField(row, Campo, text);
    });
    connectGuarded(panel.operador,
                   &QComboBox::textActivated,
                   this,
                   [this, row](const QString &text) { changeOperator(row, text); });
    // Every keystroke is posted to the row at once.
    connectGuarded(panel.valor1, &QLineEdit::textEdited, this, [this, row](const QString &text) {
        writeField(row, Valor1, text);
    });
    connectGuarded(panel.valor2, &QLineEdit::textEdited, this, [this, row](const QString &text) {
        writeField(row, Valor2, text);
    });
    for (QWidget *editor : {static_cast<QWidget *>(panel.conector),
                            static_cast<QWidget *>(panel.campo),
                            static_cast<QWidget *>(panel.operador),
                            static_cast<QWidget *>(panel.valor1),
                            static_cast<QWidget *>(panel.valor2)}) {
        // eventFilter reads this property to learn which row the editor belongs to.
        editor->setProperty("criterionRow", row);
        editor->installEventFilter(this);
    }
    // Rows are added in order, so index row is where the stretch sits: with panels 0 and 1 in
    // place, panel 2 goes to index 2 and the stretch moves to 3.
    m_rowsLayout->insertWidget(row, panel.frame);
    panel.frame->show();
    m_panels.push_back(panel);
}

void CriteriaGrid::refresh(int row)
{
    if (row < 0 || row >= int(m_panels.size()))
        return;
    const db::DataSet *criteria = dataSet();
    const Panel &panel = m_panels[row];
    m_refreshing = true;
    showText(panel.conector, criteria->valueAt(row, Conector).toString());
    showText(panel.campo, criteria->valueAt(row, Campo).toString());
    showText(panel.operador, criteria->valueAt(row, Operador).toString());
    showText(panel.valor1, criteria->valueAt(row, Valor1).toString());
    showText(panel.valor2, criteria->valueAt(row, Valor2).toString());
    m_refreshing = false;
    // Edit rules follow the operator just shown.
    applyEditRules(panel);
}

void CriteriaGrid::applyEditRules(const Panel &panel) const
{
    // The rules read the operator list, not the dataset, so they match what the panel shows.
    const QString word = panel.operador->currentText();
    setClosed(panel.valor1, word == nulo);
    setClosed(panel.valor2, word != entre);
}

void CriteriaGrid::writeField(int row, int field, const QString &value)
{
    if (m_refreshing)
        return;
    db::DataSet *criteria = dataSet();
    // The row is made current before Edit, so the write lands in the panel's own row.
    makeCurrent(row);
    criteria->Edit();
    criteria->Fields(field).setAsString(value);
    criteria->Post();
}

void CriteriaGrid::changeOperator(int row, const QString &word)
{
    if (m_refreshing)
        return;
    db::DataSet *criteria = dataSet();
    makeCurrent(row);
    criteria->Edit();
    criteria->Fields(Operador).setAsString(word);
    // Values the new operator does not use are cleared: switching from ENTRE to IGUAL clears
    // Valor2, and switching to NULO clears both.
    if (word == nulo)
        criteria->Fields(Valor1).Clear();
    if (word != entre)
        criteria->Fields(Valor2).Clear();
    criteria->Post();
    // Shows the cleared values and applies the edit rules again.
    refresh(row);
}

void CriteriaGrid::makeCurrent(int row)
{
    db::DataSet *criteria = dataSet();
    // RecNo counts from 1, so panel 0 is record 1; the row moves only when it differs.
    if (criteria->RecNo() != row + 1)
        criteria->setRecNo(row + 1);
}

void CriteriaGrid::highlightCurrent()
{
    const db::DataSet *criteria = dataSet();
    // -1 for an inactive or missing dataset, so no panel is highlighted.
    const int current = criteria && criteria->Active() ? criteria->RecNo() - 1 : -1;
    for (int row = 0; row < int(m_panels.size()); ++row) {
        QFrame *frame = m_panels[row].frame;
        // Only frames whose state changes are repolished, so the current="true" style rule is
        // applied again.
        if (frame->property("current").toBool() != (row == current)) {
            frame->setProperty("current", row == current);
            frame->style()->unpolish(frame);
            frame->style()->polish(frame);
        }
    }
    if (current >= 0 && current < int(m_panels.size()))
        m_scroll->ensureWidgetVisible(m_panels[current].frame, 0, 0);
}

bool CriteriaGrid::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const int row = watched->property("criterionRow").toInt();
        // Guards against a row number beyond the panels.
        if (row < int(m_panels.size())) {
            // Moving the row runs under ActionGuard, so a failure is handled there and does not
            // escape the event filter; the edit rules are applied either way.
            ActionGuard::run(this, [&] { makeCurrent(row); });
            applyEditRules(m_panels[row]);
        }
        break;
    }
    default:
        break;
    }
    // Returns the base result, so the editor still receives the event.
    return QFrame::eventFilter(watched, event);
}

} // namespace korva::framework
