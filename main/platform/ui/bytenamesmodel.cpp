/*
 * Appends to a file system proxy, under one folder, rows for files read by ByteNamedFiles that
 * pass the name filters, after the source's own rows of that folder. An added row is told apart by
 * an internal pointer to kAddedRow, and its place in shown_ is its row less the source's row
 * count. ShowFolder sets the folder and its rows; shown_ points into files_' entries, so the two
 * are replaced together. Added rows have no children and no source index; their data follows what
 * the file system model gives for a file.
 */
#include "platform/ui/bytenamesmodel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace tovali {

namespace {

// The internal pointer of every added row. The source model's rows carry
// its own nodes there, so no passed row has it.
const char kAddedRow = 0;

// The file system model's own column order, so added cells fall under its headers.
enum Column {
    kName,
    kSize,
    kType,
    kModified
};

}  // namespace

void ByteNamesModel::ShowFolder(const QModelIndex& folder, const QStringList& nameFilters, bool hidden)
{
    // The old rows go, under the old folder, before files_ is cleared, as shown_ points into its
    // entries.
    if (!shown_.empty()) {
        // Added rows follow the source's: with 5 source rows and 3 added, rows 5 to 7 are removed.
        const int first = SourceRows();
        beginRemoveRows(mapFromSource(folder_), first, first + static_cast<int>(shown_.size()) - 1);
        shown_.clear();
        endRemoveRows();
    }
    folder_ = folder;
    files_.Clear();
    if (!folder.isValid() || !FileSystem()) return;
    // The folder's path is turned into bytes by QFile::encodeName for ByteNamedFiles to read.
    files_.Read(QFile::encodeName(FileSystem()->filePath(folder)).toStdString(), hidden);
    std::vector<const ByteNamedFiles::Entry*> passing;
    for (const ByteNamedFiles::Entry& entry : files_.Entries())
        if (nameFilters.isEmpty() || QDir::match(nameFilters, entry.shown)) passing.push_back(&entry);
    // No insertion is signalled for no rows, since beginInsertRows needs the last row to be at
    // least the first.
    if (passing.empty()) return;
    const int first = SourceRows();
    beginInsertRows(mapFromSource(folder_), first, first + static_cast<int>(passing.size()) - 1);
    shown_ = std::move(passing);
    endInsertRows();
}

const ByteNamedFiles::Entry* ByteNamesModel::EntryAt(const QModelIndex& index) const
{
    if (!IsAdded(index)) return nullptr;
    // With 5 source rows, row 6 is shown_[1]; a row outside shown_ gives null.
    const int at = index.row() - SourceRows();
    return at >= 0 && at < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(at)] : nullptr;
}

QModelIndex ByteNamesModel::IndexOf(const QString& shown) const
{
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i]->shown == shown) return createIndex(SourceRows() + static_cast<int>(i), kName, &kAddedRow);
    return QModelIndex();
}

int ByteNamesModel::rowCount(const QModelIndex& parent) const
{
    // Added rows never have children.
    if (IsAdded(parent)) return 0;
    const int rows = QIdentityProxyModel::rowCount(parent);
    return folder_.isValid() && mapToSource(parent) == folder_ ? rows + static_cast<int>(shown_.size()) : rows;
}

QModelIndex ByteNamesModel::index(int row, int column, const QModelIndex& parent) const
{
    if (IsAdded(parent)) return QModelIndex();
    // Under the shown folder, rows from the source's count on are added ones; a row or column out
    // of range gives an invalid index.
    if (folder_.isValid() && mapToSource(parent) == folder_ && row >= SourceRows()) {
        const bool inside = row < rowCount(parent) && column >= 0 && column < columnCount(parent);
        return inside ? createIndex(row, column, &kAddedRow) : QModelIndex();
    }
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex ByteNamesModel::parent(const QModelIndex& child) const
{
    // An added row's parent is the shown folder as this model gives it.
    return IsAdded(child) ? mapFromSource(folder_) : QIdentityProxyModel::parent(child);
}

// The passed rows' siblings are the source's, which knows nothing of the
// added rows after them.
QModelIndex ByteNamesModel::sibling(int row, int column, const QModelIndex& index) const
{
    return this->index(row, column, parent(index));
}

QModelIndex ByteNamesModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // Added rows have no source row, so the identity mapping is not asked for them.
    return IsAdded(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
}

QVariant ByteNamesModel::data(const QModelIndex& index, int role) const
{
    if (!IsAdded(index)) return QIdentityProxyModel::data(index, role);
    const ByteNamedFiles::Entry* entry = EntryAt(index);
    return entry ? AddedData(*entry, index.column(), role) : QVariant();
}

Qt::ItemFlags ByteNamesModel::flags(const QModelIndex& index) const
{
    if (!IsAdded(index)) return QIdentityProxyModel::flags(index);
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool ByteNamesModel::hasChildren(const QModelIndex& parent) const
{
    return !IsAdded(parent) && QIdentityProxyModel::hasChildren(parent);
}

bool ByteNamesModel::canFetchMore(const QModelIndex& parent) const
{
    return !IsAdded(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void ByteNamesModel::fetchMore(const QModelIndex& parent)
{
    if (!IsAdded(parent)) QIdentityProxyModel::fetchMore(parent);
}

QModelIndexList ByteNamesModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                      Qt::MatchFlags flags) const
{
    // The base search walks this model's own data, so added rows are found too; the identity
    // proxy's would search only the source.
    return QAbstractItemModel::match(start, role, value, hits, flags);
}

bool ByteNamesModel::IsAdded(const QModelIndex& index) const
{
    // The model is checked too, as another model's index may carry any pointer.
    return index.isValid() && index.model() == this && index.internalPointer() == &kAddedRow;
}

// No folder shown means no source rows to follow.
int ByteNamesModel::SourceRows() const { return folder_.isValid() ? sourceModel()->rowCount(folder_) : 0; }

QFileSystemModel* ByteNamesModel::FileSystem() const { return qobject_cast<QFileSystemModel*>(sourceModel()); }

// What the file system model gives for a file of its own.
QVariant ByteNamesModel::AddedData(const ByteNamedFiles::Entry& entry, int column, int role) const
{
    const QString path = FileSystem()->filePath(folder_) + QLatin1Char('/') + entry.shown;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case kName: return entry.shown;
        // The size is formatted in the system locale's units.
        case kSize: return QLocale::system().formattedDataSize(entry.size);
        case kType: return FileSystem()->iconProvider()->type(QFileInfo(path));
        case kModified:
            return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(entry.modified), QLocale::ShortFormat);
        default: return QVariant();
        }
    case Qt::DecorationRole:
        if (column != kName) return QVariant();
        // Every added file gets the generic file icon.
        return FileSystem()->iconProvider()->icon(QAbstractFileIconProvider::File);
    case Qt::TextAlignmentRole:
        if (column == kSize) return QVariant::fromValue(Qt::AlignTrailing | Qt::AlignVCenter);
        return QVariant();
    case QFileSystemModel::FilePathRole: return path;
    case QFileSystemModel::FileNameRole: return entry.shown;
    default: return QVariant();
    }
}

}  // namespace tovali
