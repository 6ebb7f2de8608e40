#pragma once

#include <QLibrary>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/include/brenmoor_core.h"

namespace brenmoor::archive_core {

using NativeJob = brenmoor_job;

// The seven functions of the conversion library, looked up by export name in the library at
// an absolute path (never a bare name a search path could redirect) and kept once found, and
// the additions that tell a job's declared totals and what a refusal names, which a library
// without them answers as unknown (0) and by its status alone, and those that give a job its
// passwords, which a library without them cannot take.
class NativeBindings {
  public:
    explicit NativeBindings(QString libraryPath);

    // Loads the library and finds every export, once; afterwards none, or why it cannot. The
    // calls below are made only once it has answered none.
    std::optional<QString> load();

    NativeJob* create(const char* inputPath, const char* outputPath, std::uint64_t maxBytes,
                      std::uint64_t maxEntries) const;
    std::int32_t run(NativeJob* job) const;  // the only call made off the UI thread
    void cancel(NativeJob* job) const;
    std::uint64_t entries(NativeJob* job) const;
    std::uint64_t bytes(NativeJob* job) const;
    const char* error(NativeJob* job) const;
    void destroy(NativeJob* job) const;
    std::uint64_t totalEntries(NativeJob* job) const;
    std::uint64_t totalBytes(NativeJob* job) const;
    std::int32_t refusal(NativeJob* job) const;
    const char* refusalVolume(NativeJob* job) const;
    // Before the run: BRENMOOR_OK, or BRENMOOR_INVALID_JOB where the library refuses it; none
    // where it takes no passwords at all.
    std::optional<std::int32_t> setPassword(NativeJob* job, const char* utf8) const;
    std::optional<std::int32_t> setZipPassword(NativeJob* job, const char* utf8) const;
    // Whether the archive's headers, names among them, were encrypted; false where the library
    // cannot tell.
    bool namesHidden(NativeJob* job) const;

    // The library file beside the running program.
    static QString besideProgram();

  private:
    // Each of the header's own type, so a signature changed there is a compile error here.
    struct Exports {
        decltype(&::brenmoor_create) create = nullptr;
        decltype(&::brenmoor_run) run = nullptr;
        decltype(&::brenmoor_cancel) cancel = nullptr;
        decltype(&::brenmoor_entries) entries = nullptr;
        decltype(&::brenmoor_bytes) bytes = nullptr;
        decltype(&::brenmoor_error) error = nullptr;
        decltype(&::brenmoor_destroy) destroy = nullptr;
        decltype(&::brenmoor_total_entries) totalEntries = nullptr;     // optional
        decltype(&::brenmoor_total_bytes) totalBytes = nullptr;         // optional
        decltype(&::brenmoor_refusal) refusal = nullptr;                // optional
        decltype(&::brenmoor_refusal_volume) refusalVolume = nullptr;  // optional
        decltype(&::brenmoor_set_password) setPassword = nullptr;      // optional
        decltype(&::brenmoor_set_zip_password) setZipPassword = nullptr;  // optional
        decltype(&::brenmoor_names_hidden) namesHidden = nullptr;         // optional
    };

    template <typename Function>
    bool bind(Function& slot, const char* exportName);

    QLibrary library_;
    Exports exports_;
    std::optional<QString> problem_;  // why the exports cannot be found
    bool loaded_ = false;
};

}  // namespace brenmoor::archive_core
