#include "archive_core/native_bindings.h"

#include <QCoreApplication>
#include <QDir>

namespace brenmoor::archive_core {

NativeBindings::NativeBindings(QString libraryPath) : library_(std::move(libraryPath)) {}

QString NativeBindings::besideProgram() {
#if defined(Q_OS_WIN)
    const QString file = QStringLiteral("brenmoor_core.dll");
#else
    const QString file = QStringLiteral("libbrenmoor_core.so.0");
#endif
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(file);
}

template <typename Function>
Function NativeBindings::bind(Function& slot, const char* exportName) {
    if (slot != nullptr) return slot;
    if (!library_.isLoaded() && !library_.load()) {
        throw BindingError("Cannot load the conversion library: " +
                           library_.errorString().toStdString());
    }
    slot = reinterpret_cast<Function>(library_.resolve(exportName));
    if (slot == nullptr) {
        throw BindingError(std::string("The conversion library has no export ") + exportName);
    }
    return slot;
}

void NativeBindings::resolveAll() {
    bind(exports_.create, "brenmoor_create");
    bind(exports_.run, "brenmoor_run");
    bind(exports_.cancel, "brenmoor_cancel");
    bind(exports_.entries, "brenmoor_entries");
    bind(exports_.bytes, "brenmoor_bytes");
    bind(exports_.error, "brenmoor_error");
    bind(exports_.destroy, "brenmoor_destroy");
}

NativeJob* NativeBindings::create(const char* inputPath, const char* outputPath,
                                  std::uint64_t maxBytes, std::uint64_t maxEntries) {
    return bind(exports_.create, "brenmoor_create")(inputPath, outputPath, maxBytes, maxEntries);
}

std::int32_t NativeBindings::run(NativeJob* job) {
    return bind(exports_.run, "brenmoor_run")(job);
}

void NativeBindings::cancel(NativeJob* job) {
    bind(exports_.cancel, "brenmoor_cancel")(job);
}

std::uint64_t NativeBindings::entries(NativeJob* job) {
    return bind(exports_.entries, "brenmoor_entries")(job);
}

std::uint64_t NativeBindings::bytes(NativeJob* job) {
    return bind(exports_.bytes, "brenmoor_bytes")(job);
}

const char* NativeBindings::error(NativeJob* job) {
    return bind(exports_.error, "brenmoor_error")(job);
}

void NativeBindings::destroy(NativeJob* job) {
    bind(exports_.destroy, "brenmoor_destroy")(job);
}

}  // namespace brenmoor::archive_core
