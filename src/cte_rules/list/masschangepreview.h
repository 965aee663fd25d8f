#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace korva::cte_rules {

class MassChange;

// The preview of a mass change, one row per rule: whether it is included
// (a check box the user unticks), its number and description, per changed
// field the value in force on the start day and the new one, and what the
// checks of its new version found.
class MassChangePreview : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MassChangePreview(QObject *parent = nullptr);

    // Shows `change` (prepared), or nothing.
    void show(MassChange *change, const QStringList &fieldCaptions);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int kIncludeColumn = 0;

signals:
    void inclusionChanged();

private:
    QString text(int row, int column) const;
    int findingsColumn() const { return columnCount() - 1; }

    MassChange *m_change = nullptr;
    QStringList m_captions;
};

} // namespace korva::cte_rules
