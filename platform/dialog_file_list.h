#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

namespace brenmoor::platform {

// The file list of Qt's widget dialog in the program's words: sizes as the screen writes them
// ("1,5 КиБ"), folders called folders, modification times in the program's Russian short form,
// not the system locale's.
class LocalisedFileList : public QIdentityProxyModel {
    Q_OBJECT

  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;

    // The columns of QFileSystemModel that this list writes itself.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDateColumn = 3;
};

// Gives Qt's widget dialog a size that shows its columns whole, within the screen, and its
// file list in the program's words. Does nothing to a native dialog.
void fitWidgetDialog(QFileDialog& dialog);

}  // namespace brenmoor::platform
