/*
 * Turns a refusal record into a log sentence and throws it as a Failure carrying the same kind and
 * volume, so text and structured fields share one source.
 */
#include "core/src/set_refusal.h"

#include "core/src/failure.h"

namespace brenmoor::core {

std::string set_refusal_text(const SetRefusal& refusal) {
    switch (refusal.kind) {
        case RefusalKind::MissingVolume:
            return "Volume " + refusal.volume + " is missing";
        case RefusalKind::ForeignVolume:
            return "Volume " + refusal.volume + " does not belong here";
        case RefusalKind::BeyondTheEnd:
            return "Volume " + refusal.chosen + " is not part of the set ending with " +
                   refusal.volume;
        case RefusalKind::WholeOnly:
            return "Multivolume RAR that is solid or older than RAR 2.9 is not supported";
        case RefusalKind::DamagedVolume:
            return "Volume " + refusal.volume + " is damaged";
        // With no default label, a compiler's switch warning can point at a newly added kind; the
        // ones listed here get the general sentence below.
        case RefusalKind::None:
        case RefusalKind::NameTooLong:
        case RefusalKind::NamesHidden:
        case RefusalKind::PasswordOrDamage:
        case RefusalKind::SeveralPasswords:
        case RefusalKind::ProtectedSolid:
        case RefusalKind::TooManyKeys:
            break;
    }
    return "Volume set cannot be read";
}

void refuse_set(const SetRefusal& refusal) {
    const RunStatus status = refusal.kind == RefusalKind::DamagedVolume ? RunStatus::CorruptArchive
                                                                    : RunStatus::MultiVolume;
    // The chosen name travels only inside the text: for BeyondTheEnd the Failure's volume is the
    // set's last, not the file picked.
    throw Failure(status, set_refusal_text(refusal), refusal.kind, refusal.volume);
}

}  // namespace brenmoor::core
