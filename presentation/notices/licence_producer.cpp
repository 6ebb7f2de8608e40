/*
 * Steps through a list of notice sources and calls the injected reader for one path at a time, as
 * each notice is asked for. Callers check atEnd() before every next(), which throws
 * std::logic_error past the end.
 */
#include "presentation/notices/licence_producer.h"

#include <utility>

namespace brenmoor::presentation {

LicenceLoadError::LicenceLoadError(const QString& path)
    : std::runtime_error("Cannot read the licence notice " + path.toStdString()), path_(path) {}

LicenceProducer::LicenceProducer(QList<LicenceSource> sources, LicenceTextReader reader)
    : sources_(std::move(sources)), reader_(std::move(reader)) {}

bool LicenceProducer::atEnd() const {
    return failed_ || position_ >= sources_.size();
}

LicenceEntry LicenceProducer::next() {
    if (atEnd()) throw std::logic_error("LicenceProducer::next() past the end");
    const LicenceSource& source = sources_.at(position_);
    std::optional<QString> text = reader_(source.path);
    if (!text) {
        // Set before the throw, so atEnd() holds from here on and the remaining sources stay
        // unread.
        failed_ = true;
        throw LicenceLoadError(source.path);
    }
    ++position_;
    return {source.packages, std::move(*text)};
}

}  // namespace brenmoor::presentation
