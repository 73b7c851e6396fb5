// The file dialog's view of a folder with the files Qt cannot list: those
// whose names are not UTF-8. Placed between the dialog's file system model
// and its views, it passes every row through and adds one row per such file
// after the rows of the folder shown, named in its readable form
// (filenamebytes.h) and filtered by the dialog's name filters.
#pragma once

#include <QIdentityProxyModel>
#include <QPersistentModelIndex>
#include <QStringList>

#include "platform/ui/filenamebytes.h"

class QFileSystemModel;

namespace tovali {

class ByteNamesModel : public QIdentityProxyModel {
public:
    explicit ByteNamesModel(QObject* parent = nullptr) : QIdentityProxyModel(parent) {}

    // Lists the files of the folder at source index folder anew under the
    // name filters in force (none: every file); an invalid index lists none.
    void ShowFolder(const QModelIndex& folder, const QStringList& nameFilters, bool hidden);

    // The listing of the folder shown, also for the names that the filters
    // hide: what a typed name is looked up in.
    const ByteNamedFiles& Files() const { return files_; }
    // The file an added row shows, or null for a row of the source model.
    const ByteNamedFiles::Entry* EntryAt(const QModelIndex& index) const;
    // The added row showing a file of that name, or an invalid index.
    QModelIndex IndexOf(const QString& shown) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Over the rows shown, added ones included: the source knows only its
    // own.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override;

private:
    bool IsAdded(const QModelIndex& index) const;
    int SourceRows() const;
    QFileSystemModel* FileSystem() const;
    QVariant AddedData(const ByteNamedFiles::Entry& entry, int column, int role) const;

    QPersistentModelIndex folder_;  // in the source model
    ByteNamedFiles files_;
    std::vector<const ByteNamedFiles::Entry*> shown_;  // the files passing the filters
};

}  // namespace tovali
