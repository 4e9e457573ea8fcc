// The item model behind the game list: a thin view of the RowList shown,
// through the record's filter, four columns (three marks and the
// description), never a copy of the rows.
#pragma once

#include <QAbstractItemModel>

#include "catalogue/rom_list.h"

struct GameAudit;
struct GameFacts;
struct RowFilter;
struct WindowImages;

class RomListModel : public QAbstractItemModel {
  public:
    // The game's set name, of the description column.
    static constexpr int SetNameRole = Qt::UserRole + 1;
    // What MAME says of the game, of the description column: its driver
    // status (DriverStatus) with cloneFlag for a clone; nothing without
    // facts.
    static constexpr int FactsRole = Qt::UserRole + 2;
    static constexpr int cloneFlag = 0x100;
    // What MAME's audit says of the game's set, of the description column:
    // an AuditMark; nothing without an audit.
    static constexpr int AuditRole = Qt::UserRole + 3;
    enum AuditMark { AuditStarts = 0, AuditFilesBad = 1, AuditNoFiles = 2 };

    enum Column {
        PreferredColumn,
        WorkingColumn,
        OwnSettingsColumn,
        DescriptionColumn,
        ColumnCount
    };

    RomListModel(const WindowImages& images, QObject* parent = nullptr);

    // The record's filter, which the model only reads; until it is given,
    // lists are shown whole.
    void setFilter(const RowFilter* filter);

    // Shows another list (nullptr: none), or the same one filtered anew,
    // in one reset. The record's filter must be applied to the list.
    void setList(const RowList* list);
    const RowList* list() const { return list_; }
    RomListNode* rowAt(int row) const;
    // The model row of a row of the list, or -1 when it is not shown.
    int modelRowOf(const RomListNode* row) const;
    // The marks of every row may have changed.
    void marksChanged();
    // The record's facts (nullptr: none), which the rows show.
    void setFacts(const GameFacts* facts);
    // The record's audit (nullptr: none), whose bad sets the rows mark.
    void setAudit(const GameAudit* audit);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    const WindowImages& images_;
    const RowFilter* filter_;
    const RowList* list_ = nullptr;
    const GameFacts* facts_ = nullptr;
    const GameAudit* audit_ = nullptr;
};
