#include "platform/dialog_file_list.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include "domain/dialog_texts.h"
#include "texts/byte_size_text.h"

namespace brenmoor::platform {
namespace {

// Wide enough for a long name beside size, type and date; never larger than most of the screen.
constexpr QSize kPreferredSize(900, 560);

}  // namespace

QVariant LocalisedFileList::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
        case kSizeColumn:
            if (files->isDir(source)) return QString();
            return QString::fromStdString(texts::format_bytes(files->size(source)));
        case kTypeColumn:
            // Qt 6.4 has no Russian word for a folder.
            if (files->isDir(source)) return QString::fromUtf8(domain::texts::kFolderType);
            break;
        case kDateColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
}

void fitWidgetDialog(QFileDialog& dialog) {
    auto* table = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (table == nullptr) return;  // the desktop's own chooser: it lays itself out
    dialog.setProxyModel(new LocalisedFileList(&dialog));
    QHeaderView* header = table->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const int column : {1, 2, 3})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    QSize size = kPreferredSize;
    if (const QScreen* screen = dialog.screen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    }
    dialog.resize(size);
}

}  // namespace brenmoor::platform
