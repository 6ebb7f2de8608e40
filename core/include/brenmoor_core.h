/*
 * brenmoor_core: converts one RAR archive (RAR 1.5-4.x or RAR5) into one new ZIP.
 *
 * A job is created for an input and an output path, run once on a thread that may block for
 * the whole conversion, watched through its counters and cancel flag from any other thread,
 * then read and destroyed. No function lets an exception or a crash escape.
 */
#ifndef BRENMOOR_CORE_H
#define BRENMOOR_CORE_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(BRENMOOR_CORE_BUILDING)
#define BRENMOOR_API __declspec(dllexport)
#else
#define BRENMOOR_API __declspec(dllimport)
#endif
#else
#define BRENMOOR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque conversion job. */
typedef struct brenmoor_job brenmoor_job;

/* Results of brenmoor_run. */
enum brenmoor_status {
    BRENMOOR_OK = 0,
    BRENMOOR_INVALID_JOB = 1,
    BRENMOOR_NOT_RAR = 2,
    BRENMOOR_IO_FAILURE = 3,
    BRENMOOR_CANCELLED = 4,
    BRENMOOR_ENCRYPTED = 5,
    BRENMOOR_UNSUPPORTED_ENTRY = 6,
    BRENMOOR_CORRUPT_ARCHIVE = 7,
    BRENMOOR_LIMIT_EXCEEDED = 8,
    BRENMOOR_INTERNAL_FAILURE = 9,
    BRENMOOR_MULTI_VOLUME = 10
};

/* The limits the Brenmoor programs give every job: 16 GiB of unpacked data, 100 000 entries. */
#define BRENMOOR_STANDARD_MAX_BYTES UINT64_C(17179869184)
#define BRENMOOR_STANDARD_MAX_ENTRIES UINT64_C(100000)

/*
 * Makes a job for NUL-terminated UTF-8 paths; both are copied. Null when a path is null,
 * empty or not valid UTF-8, when a limit is 0, or when memory runs out. Touches no file.
 */
BRENMOOR_API brenmoor_job* brenmoor_create(const char* input_path, const char* output_path,
                                           uint64_t max_bytes, uint64_t max_entries);

/* Runs the conversion on the calling thread; returns a brenmoor_status. Runs at most once. */
BRENMOOR_API int32_t brenmoor_run(brenmoor_job* job);

/* Asks a running or not yet started job to stop at its next checkpoint. Any thread. */
BRENMOOR_API void brenmoor_cancel(brenmoor_job* job);

/* Unpacked bytes written into the ZIP so far. Any thread. */
BRENMOOR_API uint64_t brenmoor_bytes(brenmoor_job* job);

/* Entries (files and directories) written into the ZIP so far. Any thread. */
BRENMOOR_API uint64_t brenmoor_entries(brenmoor_job* job);

/* The failure text of a finished run, empty after success; "Invalid job" for null. */
BRENMOOR_API const char* brenmoor_error(brenmoor_job* job);

/* Frees the job. Must not overlap any other call on the same job. */
BRENMOOR_API void brenmoor_destroy(brenmoor_job* job);

/*
 * Additions to the seven functions above.
 *
 * The number of threads that compress the ZIP: 0, the default, for one per processor core;
 * at most 16 are used. Any thread, before brenmoor_run; once the run has started it has no
 * effect.
 * The run blocks its own thread as before and stops every thread of its own before it
 * returns; the ZIP's bytes are the same whatever the number. Null: does nothing.
 */
BRENMOOR_API void brenmoor_set_threads(brenmoor_job* job, uint32_t threads);

/*
 * What the archive's headers declare, read before any data is written: the unpacked bytes of
 * its files and the number of its entries (files and directories). 0 until the headers have
 * been read and found sound, for a null job, and for an archive refused before its data.
 * Any thread, like the counters, which reach them when a run succeeds (less any "."
 * directories, which are not written).
 */
BRENMOOR_API uint64_t brenmoor_total_bytes(brenmoor_job* job);
BRENMOOR_API uint64_t brenmoor_total_entries(brenmoor_job* job);

/* What a refusal is about where its status alone does not say it, for a program to word it. */
enum brenmoor_refusal_kind {
    BRENMOOR_REFUSAL_NONE = 0,
    BRENMOOR_REFUSAL_MISSING_VOLUME = 1, /* 10: the volume named is not beside the others */
    BRENMOOR_REFUSAL_FOREIGN_VOLUME = 2, /* 10: the volume named is another set's, or misplaced */
    BRENMOOR_REFUSAL_BEYOND_THE_END = 3, /* 10: the file chosen comes after the volume named,
                                            the set's last */
    BRENMOOR_REFUSAL_WHOLE_ONLY = 4,     /* 10: a set that is solid or older than RAR 2.9 */
    BRENMOOR_REFUSAL_DAMAGED_VOLUME = 5, /* 7: the volume named is damaged or cut short */
    BRENMOOR_REFUSAL_NAME_TOO_LONG = 6   /* 6: an entry's name is longer than a ZIP can hold */
};

/*
 * After the run, like brenmoor_error: the refusal's brenmoor_refusal_kind, and the file name of the
 * volume it names as NUL-terminated UTF-8 ("" where it names none). BRENMOOR_REFUSAL_NONE and
 * "" for a null job, after success and for every other failure; the English text of
 * brenmoor_error stays the one for a log.
 */
BRENMOOR_API int32_t brenmoor_refusal(brenmoor_job* job);
BRENMOOR_API const char* brenmoor_refusal_volume(brenmoor_job* job);

#ifdef __cplusplus
}
#endif

#endif /* BRENMOOR_CORE_H */
