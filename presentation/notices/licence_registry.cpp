/*
 * Keeps the registered source lists and the shared reader, and builds new producers from them on
 * request.
 */
#include "presentation/notices/licence_registry.h"

#include <utility>

namespace brenmoor::presentation {

LicenceRegistry::LicenceRegistry(LicenceTextReader reader) : reader_(std::move(reader)) {}

void LicenceRegistry::addProducer(QList<LicenceSource> sources) {
    registrations_.append(std::move(sources));
}

std::vector<LicenceProducer> LicenceRegistry::producers() const {
    std::vector<LicenceProducer> result;
    result.reserve(static_cast<std::size_t>(registrations_.size()));
    // Each producer gets its own copy of the list, so running one leaves the registration whole
    // for the next call.
    for (const QList<LicenceSource>& sources : registrations_)
        result.emplace_back(sources, reader_);
    return result;
}

}  // namespace brenmoor::presentation
