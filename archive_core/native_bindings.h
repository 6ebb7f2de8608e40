#pragma once

#include <QLibrary>
#include <QString>
#include <cstdint>
#include <stdexcept>

struct brenmoor_job;

namespace brenmoor::archive_core {

using NativeJob = brenmoor_job;

// A conversion library or export that cannot be found; an error of the call that needed it.
class BindingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The seven functions of the conversion library, looked up by export name in the library at
// an absolute path (never a bare name a search path could redirect) and kept once found.
class NativeBindings {
  public:
    explicit NativeBindings(QString libraryPath);

    // Loads the library and finds every export now; throws BindingError.
    void resolveAll();

    NativeJob* create(const char* inputPath, const char* outputPath, std::uint64_t maxBytes,
                      std::uint64_t maxEntries);
    std::int32_t run(NativeJob* job);  // the only call made off the UI thread
    void cancel(NativeJob* job);
    std::uint64_t entries(NativeJob* job);
    std::uint64_t bytes(NativeJob* job);
    const char* error(NativeJob* job);
    void destroy(NativeJob* job);

    // The library file beside the running program.
    static QString besideProgram();

  private:
    struct Exports {
        NativeJob* (*create)(const char*, const char*, std::uint64_t, std::uint64_t) = nullptr;
        std::int32_t (*run)(NativeJob*) = nullptr;
        void (*cancel)(NativeJob*) = nullptr;
        std::uint64_t (*entries)(NativeJob*) = nullptr;
        std::uint64_t (*bytes)(NativeJob*) = nullptr;
        const char* (*error)(NativeJob*) = nullptr;
        void (*destroy)(NativeJob*) = nullptr;
    };

    template <typename Function>
    Function bind(Function& slot, const char* exportName);

    QLibrary library_;
    Exports exports_;
};

}  // namespace brenmoor::archive_core
