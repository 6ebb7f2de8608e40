// Must not compile: a table of the statuses that leaves one out.

#include "core/include/brenmoor_core.h"

int words_of(brenmoor_status status) {
    switch (status) {
        case BRENMOOR_OK:
        case BRENMOOR_INVALID_JOB:
        case BRENMOOR_NOT_RAR:
        case BRENMOOR_IO_FAILURE:
        case BRENMOOR_CANCELLED:
        case BRENMOOR_ENCRYPTED:
        case BRENMOOR_UNSUPPORTED_ENTRY:
        case BRENMOOR_CORRUPT_ARCHIVE:
        case BRENMOOR_LIMIT_EXCEEDED:
        case BRENMOOR_INTERNAL_FAILURE:
            return 1;
    }
    return 0;
}

int main() {
    return words_of(BRENMOOR_OK);
}
