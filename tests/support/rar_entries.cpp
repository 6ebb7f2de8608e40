/*
 * Starts from a plain entry and changes only the fields that make it special, so the rest keeps
 * its defaults.
 */
#include "tests/support/rar_entries.h"

namespace brenmoor::testing {

RarEntry encrypted(RarEntry entry) {
    entry.encrypted = true;
    return entry;
}

RarEntry symlink_entry(std::string name, std::string target) {
    RarEntry e = file_entry(std::move(name), "");
    e.link = LinkKind::Symlink;
    e.link_target = std::move(target);
    return e;
}

RarEntry copy_of(std::string name, std::string target, std::uint64_t size) {
    RarEntry e = file_entry(std::move(name), "");
    e.link = LinkKind::FileCopy;
    e.link_target = std::move(target);
    // The entry has no data, so without this the header would declare 0 bytes.
    e.declared_size = size;
    return e;
}

}  // namespace brenmoor::testing
