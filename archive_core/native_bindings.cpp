/*
 * Finds the conversion library's functions by name and forwards each call to them. load() has to
 * succeed first, because the required functions are called without a check. The optional ones are
 * checked on every call, and where one is absent the method gives a neutral answer instead.
 */
#include "archive_core/native_bindings.h"

#include <QCoreApplication>
#include <QDir>

#include "core/include/brenmoor_core.h"

namespace brenmoor::archive_core {

NativeBindings::NativeBindings(QString libraryPath) : library_(std::move(libraryPath)) {}

// Built from the program's own folder, not the working directory, so the result does not depend on
// where the program was started.
QString NativeBindings::besideProgram() {
#if defined(Q_OS_WIN)
    const QString file = QStringLiteral("brenmoor_core.dll");
#else
    const QString file = QStringLiteral("libbrenmoor_core.so.0");
#endif
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(file);
}

template <typename Function>
bool NativeBindings::bind(Function& slot, const char* exportName) {
    // Only the name is looked up; nothing checks the signature at run time, so the library has to
    // match the header's types.
    slot = reinterpret_cast<Function>(library_.resolve(exportName));
    if (slot == nullptr) {
        problem_ = QStringLiteral("The conversion library has no export ") +
                   QString::fromLatin1(exportName);
    }
    return slot != nullptr;
}

// After a success later calls return at once. After a missing export the library stays loaded, and
// the next call only repeats the lookups.
std::optional<QString> NativeBindings::load() {
    if (loaded_) return std::nullopt;
    if (!library_.isLoaded() && !library_.load()) {
        return QStringLiteral("Cannot load the conversion library: ") + library_.errorString();
    }
    // The chain stops at the first missing export, so problem_ names that one: without
    // brenmoor_cancel the message ends in that name and brenmoor_entries is not looked up.
    loaded_ = bind(exports_.create, "brenmoor_create") && bind(exports_.run, "brenmoor_run") &&
              bind(exports_.cancel, "brenmoor_cancel") &&
              bind(exports_.entries, "brenmoor_entries") &&
              bind(exports_.bytes, "brenmoor_bytes") && bind(exports_.error, "brenmoor_error") &&
              bind(exports_.destroy, "brenmoor_destroy");
    // From here on the lookups bypass bind(): a missing function leaves its pointer null and
    // changes neither loaded_ nor problem_.
    exports_.totalEntries = reinterpret_cast<decltype(exports_.totalEntries)>(
        library_.resolve("brenmoor_total_entries"));
    exports_.totalBytes =
        reinterpret_cast<decltype(exports_.totalBytes)>(library_.resolve("brenmoor_total_bytes"));
    exports_.refusal =
        reinterpret_cast<decltype(exports_.refusal)>(library_.resolve("brenmoor_refusal"));
    exports_.refusalVolume = reinterpret_cast<decltype(exports_.refusalVolume)>(
        library_.resolve("brenmoor_refusal_volume"));
    exports_.setPassword =
        reinterpret_cast<decltype(exports_.setPassword)>(library_.resolve("brenmoor_set_password"));
    exports_.setZipPassword = reinterpret_cast<decltype(exports_.setZipPassword)>(
        library_.resolve("brenmoor_set_zip_password"));
    exports_.namesHidden =
        reinterpret_cast<decltype(exports_.namesHidden)>(library_.resolve("brenmoor_names_hidden"));
    return loaded_ ? std::nullopt : problem_;
}

// The caller owns the job returned and hands it back through destroy().
NativeJob* NativeBindings::create(const char* inputPath, const char* outputPath,
                                  std::uint64_t maxBytes, std::uint64_t maxEntries) const {
    return exports_.create(inputPath, outputPath, maxBytes, maxEntries);
}

std::int32_t NativeBindings::run(NativeJob* job) const {
    return exports_.run(job);
}

void NativeBindings::cancel(NativeJob* job) const {
    exports_.cancel(job);
}

std::uint64_t NativeBindings::entries(NativeJob* job) const {
    return exports_.entries(job);
}

std::uint64_t NativeBindings::bytes(NativeJob* job) const {
    return exports_.bytes(job);
}

const char* NativeBindings::error(NativeJob* job) const {
    return exports_.error(job);
}

void NativeBindings::destroy(NativeJob* job) const {
    exports_.destroy(job);
}

// 0 stands for an unknown total, so it cannot be told from a declared total of 0.
std::uint64_t NativeBindings::totalEntries(NativeJob* job) const {
    return exports_.totalEntries != nullptr ? exports_.totalEntries(job) : 0;
}

std::uint64_t NativeBindings::totalBytes(NativeJob* job) const {
    return exports_.totalBytes != nullptr ? exports_.totalBytes(job) : 0;
}

std::int32_t NativeBindings::refusal(NativeJob* job) const {
    return exports_.refusal != nullptr ? exports_.refusal(job) : BRENMOOR_REFUSAL_NONE;
}

// The fallback is an empty text, not null, so the caller can decode it like any other.
const char* NativeBindings::refusalVolume(NativeJob* job) const {
    return exports_.refusalVolume != nullptr ? exports_.refusalVolume(job) : "";
}

// An absent function gives none, which keeps it apart from a status the library itself answers
// with.
std::optional<std::int32_t> NativeBindings::setPassword(NativeJob* job, const char* utf8) const {
    if (exports_.setPassword == nullptr) return std::nullopt;
    return exports_.setPassword(job, utf8);
}

std::optional<std::int32_t> NativeBindings::setZipPassword(NativeJob* job, const char* utf8) const {
    if (exports_.setZipPassword == nullptr) return std::nullopt;
    return exports_.setZipPassword(job, utf8);
}

bool NativeBindings::namesHidden(NativeJob* job) const {
    return exports_.namesHidden != nullptr && exports_.namesHidden(job) != 0;
}

}  // namespace brenmoor::archive_core
