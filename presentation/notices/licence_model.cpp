/*
 * Serves licence notices to a view as a flat list with one row per package, sorted by name.
 * Nothing is read until load(), which collects the entries of the registry's producers, regroups
 * them by package and swaps them in under a model reset.
 */
#include "presentation/notices/licence_model.h"

#include <algorithm>

#include "presentation/notices/licence_registry.h"

namespace brenmoor::presentation {
namespace {

struct Collected {
    QList<LicenceEntry> entries;
    QStringList errors;
};

// Every entry the producers yield; a producer that fails adds its error and ends.
Collected collect(const LicenceRegistry& registry) {
    Collected collected;
    for (LicenceProducer& producer : registry.producers()) {
        // The try is inside the loop, so a failure leaves the entries already taken in place and
        // the next producer still runs.
        try {
            while (!producer.atEnd())
                collected.entries.append(producer.next());
        } catch (const LicenceLoadError& error) {
            collected.errors.append(QStringLiteral("Не удалось прочитать текст лицензии: ") +
                                    error.path());
        }
    }
    return collected;
}

// An entry with two names puts its text under both, and a name met in two entries gets one row
// with two texts.
std::vector<LicencePackage> byPackage(const QList<LicenceEntry>& entries) {
    std::vector<LicencePackage> packages;
    for (const LicenceEntry& entry : entries) {
        for (const QString& name : entry.packages) {
            auto known =
                std::find_if(packages.begin(), packages.end(),
                             [&](const LicencePackage& package) { return package.name == name; });
            // Inserting may move the whole vector, so the iterator has to be the one insert()
            // returns.
            if (known == packages.end()) known = packages.insert(packages.end(), {name, {}});
            known->texts.append(entry.text);
        }
    }
    // Names that differ only in case are separate rows; the stable sort keeps them in the order
    // first met.
    std::stable_sort(packages.begin(), packages.end(),
                     [](const LicencePackage& a, const LicencePackage& b) {
                         return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
                     });
    return packages;
}

}  // namespace

LicenceModel::LicenceModel(LicenceRegistry* registry, QObject* parent)
    : QAbstractListModel(parent), registry_(registry) {}

int LicenceModel::rowCount(const QModelIndex& parent) const {
    // A row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(packages_.size());
}

QVariant LicenceModel::data(const QModelIndex& index, int role) const {
    // Rejects an index outside the rows before it reaches at().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const LicencePackage& package = packages_.at(static_cast<std::size_t>(index.row()));
    switch (role) {
        case Qt::DisplayRole:
        case PackageNameRole:
            return package.name;
        case NoticeTextsRole:
            return package.texts;
        default:
            return {};
    }
}

QHash<int, QByteArray> LicenceModel::roleNames() const {
    return {{PackageNameRole, "packageName"}, {NoticeTextsRole, "noticeTexts"}};
}

void LicenceModel::load() {
    // One load per model, also when some texts failed: a later call does not try again.
    if (loaded_) return;
    // Reading comes before the reset begins, so the old rows stay valid until the new entries are
    // collected.
    Collected collected = collect(*registry_);
    beginResetModel();
    packages_ = byPackage(collected.entries);
    endResetModel();
    loaded_ = true;
    emit loadedChanged();
    if (!collected.errors.isEmpty()) {
        errorText_ = collected.errors.join(QLatin1Char('\n'));
        emit errorTextChanged();
    }
}

}  // namespace brenmoor::presentation
