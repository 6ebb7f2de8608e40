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
    BRENMOOR_MULTI_VOLUME = 10,
    BRENMOOR_WRONG_PASSWORD = 11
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
    BRENMOOR_REFUSAL_NAME_TOO_LONG = 6,  /* 6: an entry's name is longer than a ZIP can hold */
    BRENMOOR_REFUSAL_NAMES_HIDDEN = 7,   /* 5: the headers are encrypted, names and all */
    BRENMOOR_REFUSAL_PASSWORD_OR_DAMAGE = 8, /* 11: RAR 1.5-4.x data without a check value
                                                failed: a wrong password or damaged data */
    BRENMOOR_REFUSAL_SEVERAL_PASSWORDS = 9,  /* 11: the entries need more than one password */
    BRENMOOR_REFUSAL_PROTECTED_SOLID = 10,   /* 6: protected, and only the second decoder could
                                                read it (solid RAR 1.5-4.x, or older than 2.9) */
    BRENMOOR_REFUSAL_TOO_MANY_KEYS = 11      /* 8: more than 64 different keys to derive */
};

/*
 * After the run, like brenmoor_error: the refusal's brenmoor_refusal_kind, and the file name of the
 * volume it names as NUL-terminated UTF-8 ("" where it names none). BRENMOOR_REFUSAL_NONE and
 * "" for a null job, after success and for every other failure; the English text of
 * brenmoor_error stays the one for a log.
 */
BRENMOOR_API int32_t brenmoor_refusal(brenmoor_job* job);
BRENMOOR_API const char* brenmoor_refusal_volume(brenmoor_job* job);

/*
 * Passwords, as NUL-terminated UTF-8, before brenmoor_run; each is copied, and the copy is
 * wiped when the run no longer needs it or the job is destroyed. Never logged, never part of
 * an error text. brenmoor_set_password gives the password of a protected RAR: without one such
 * an archive is refused with BRENMOOR_ENCRYPTED, with one that does not open it with
 * BRENMOOR_WRONG_PASSWORD. brenmoor_set_zip_password protects the ZIP with a password of its
 * own (WinZip AES-256); without one the ZIP is plain, whatever the RAR was: the caller decides.
 * Null or "" gives no password. BRENMOOR_INVALID_JOB for a null job, a job whose run has
 * started, and a password that is not valid UTF-8 or longer than BRENMOOR_MAX_PASSWORD bytes;
 * else BRENMOOR_OK.
 */
#define BRENMOOR_MAX_PASSWORD 1024
BRENMOOR_API int32_t brenmoor_set_password(brenmoor_job* job, const char* utf8);
BRENMOOR_API int32_t brenmoor_set_zip_password(brenmoor_job* job, const char* utf8);

/*
 * Whether the archive's headers, names and sizes among them, were encrypted: 1 once the walk
 * has found its encryption header, else 0 (and for a null job). A ZIP cannot hide them, so a
 * program says so where it keeps the protection. Any thread, like the totals.
 */
BRENMOOR_API int32_t brenmoor_names_hidden(brenmoor_job* job);

#ifdef __cplusplus
}
#endif

#endif /* BRENMOOR_CORE_H */
