#pragma once

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

namespace brenmoor::presentation {

class LicenceRegistry;

// A row of the licence page: a package name and every notice text registered for it.
struct LicencePackage {
    QString name;
    QStringList texts;
};

// The licence page's list: one row per package name, sorted without regard to letter case, with
// every notice text registered for it. Empty until load() runs the registry's producers.
class LicenceModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application for its licence page")
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

  public:
    enum Role { PackageNameRole = Qt::UserRole + 1, NoticeTextsRole };

    // The registry outlives the model.
    explicit LicenceModel(LicenceRegistry* registry, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loaded() const { return loaded_; }
    // The notices that could not be read, one line each; empty when all were.
    QString errorText() const { return errorText_; }

    // Runs the producers and lists what they yield; later calls do nothing.
    Q_INVOKABLE void load();

  signals:
    void loadedChanged();
    void errorTextChanged();

  private:
    LicenceRegistry* registry_;
    std::vector<LicencePackage> packages_;
    bool loaded_ = false;
    QString errorText_;
};

}  // namespace brenmoor::presentation
