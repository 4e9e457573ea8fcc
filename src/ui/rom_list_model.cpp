// The game list's item model: rows are read from the RowList on demand, so
// showing another list costs one reset whatever its length.
#include "ui/rom_list_model.h"

#include <QPixmap>

#include "catalogue/game_facts.h"
#include "catalogue/row_filter.h"
#include "catalogue/set_audit.h"
#include "ui/images.h"
#include "ui/main_window.h"

namespace {

// Stands in wherever no filter is given, so filter_ is never null and the methods below
// dereference it without a test.
const RowFilter noFilter;

} // namespace

RomListModel::RomListModel(const WindowImages& images, QObject* parent)
    : QAbstractItemModel(parent), images_(images), filter_(&noFilter) {}

// Compares pointers only: a filter whose contents changed in place returns early here, and its new
// rows are shown through setList, which resets even for the same list.
void RomListModel::setFilter(const RowFilter* filter) {
    const RowFilter* given = filter != nullptr ? filter : &noFilter;
    if (given == filter_)
        return;
    // Without a list the model has no rows, so views need no reset.
    if (list_ == nullptr) {
        filter_ = given;
        return;
    }
    beginResetModel();
    filter_ = given;
    endResetModel();
}

// The pointer is kept, not the rows, so the list must outlive its stay here or be detached with
// nullptr first.
void RomListModel::setList(const RowList* list) {
    beginResetModel();
    list_ = list;
    endResetModel();
}

// A filter made for another list shows nothing of this one rather than
// rows at positions that mean nothing here.
static bool filterFits(const RowFilter& filter, const RowList* list) {
    return !filter.active() || filter.list == list;
}

// Takes a row as the view counts it, after filtering. Negative rows are refused before the cast,
// which would turn -1 into a huge unsigned position.
RomListNode* RomListModel::rowAt(int row) const {
    if (list_ == nullptr || row < 0 || !filterFits(*filter_, list_))
        return nullptr;
    return shownRow(*filter_, *list_, static_cast<std::size_t>(row));
}

// The inverse of rowAt: the result counts shown rows only, so it can be smaller than the row's
// position in the list.
int RomListModel::modelRowOf(const RomListNode* row) const {
    if (list_ == nullptr || !filterFits(*filter_, list_))
        return -1;
    const std::size_t place = placeOfRow(*filter_, *list_, row);
    return place == notShown ? -1 : static_cast<int>(place);
}

void RomListModel::marksChanged() {
    const int rows = rowCount();
    // An empty model would give index(-1, ...), an invalid corner for dataChanged. The range
    // relies on the three mark columns standing side by side in Column.
    if (rows > 0)
        emit dataChanged(index(0, PreferredColumn), index(rows - 1, OwnSettingsColumn));
}

void RomListModel::setFacts(const GameFacts* facts) {
    facts_ = facts;
    const int rows = rowCount();
    // Naming the role tells views that the description text itself is unchanged.
    if (rows > 0)
        emit dataChanged(index(0, DescriptionColumn), index(rows - 1, DescriptionColumn),
                         {FactsRole});
}

void RomListModel::setAudit(const GameAudit* audit) {
    audit_ = audit;
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, DescriptionColumn), index(rows - 1, DescriptionColumn),
                         {AuditRole});
}

QModelIndex RomListModel::index(int row, int column, const QModelIndex& parent) const {
    // Asking rowAt ties valid indexes to rows that exist now. The index carries numbers only, so
    // one kept across a change of list means whatever row stands there later.
    if (parent.isValid() || column < 0 || column >= ColumnCount || rowAt(row) == nullptr)
        return {};
    return createIndex(row, column);
}

QModelIndex RomListModel::parent(const QModelIndex&) const {
    return {};
}

int RomListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent has none. The filter test matches rowAt's, keeping
    // count and rows in agreement.
    if (parent.isValid() || list_ == nullptr || !filterFits(*filter_, list_))
        return 0;
    return static_cast<int>(shownCount(*filter_, *list_));
}

int RomListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool RomListModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0;
}

static const QPixmap* markImage(const WindowImages& images, CellImage image) {
    switch (image) {
    case CellImage::PreferSmall:
        return &images.preferSmall;
    case CellImage::WorkingSmall:
        return &images.workingSmall;
    case CellImage::BrokenSmall:
        return &images.brokenSmall;
    case CellImage::PrefsSmall:
        return &images.prefsSmall;
    case CellImage::None:
        break;
    }
    // Reached for None and for a value outside the enum; data() then leaves the cell blank.
    return nullptr;
}

QVariant RomListModel::data(const QModelIndex& index, int role) const {
    // The core may change the list's rows between two paints only while it
    // is detached; the bounds check keeps a stray paint harmless anyway.
    const RomListNode* row = index.isValid() ? rowAt(index.row()) : nullptr;
    if (row == nullptr)
        return {};
    if (index.column() == DescriptionColumn) {
        // The set name beside the description: the delegate draws it,
        // right-aligned and dimmed, and the tool tip of a cut row shows both.
        if (role == Qt::DisplayRole)
            return displayText(row->sortKey);
        if (role == SetNameRole)
            return displayText(row->entry ? row->entry->name() : std::string_view());
        if (role == FactsRole) {
            const MachineFacts* m = facts_ ? facts_->of(row->entry) : nullptr;
            if (m == nullptr || !m->has(FactInListing))
                return {};
            // The flag sits above the status, so both fit one int: status 2 of a clone gives
            // 0x102. A status of 0x100 or more would collide with it.
            return static_cast<int>(m->status) | (m->cloneOf.size > 0 ? cloneFlag : 0);
        }
        if (role == AuditRole) {
            if (audit_ == nullptr || !audit_->table)
                return {};
            const SetAudit* a = audit_->of(row->entry);
            // A set the audit has no entry for counts as starting, so it is not marked bad.
            if (a == nullptr || a->starts())
                return static_cast<int>(AuditStarts);
            return static_cast<int>(a->status == AuditStatus::NotFound ? AuditNoFiles
                                                                       : AuditFilesBad);
        }
        return {};
    }
    if (role == Qt::DecorationRole) {
        // The description column has returned above, so the column is 0 to 2 here and picks the
        // mark directly; reordering Column would change which mark is drawn where.
        const QPixmap* image =
            markImage(images_, row->marks[static_cast<std::size_t>(index.column())]);
        if (image != nullptr && !image->isNull())
            return *image;
    }
    return {};
}

Qt::ItemFlags RomListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
