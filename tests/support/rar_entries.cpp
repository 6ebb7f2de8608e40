/*
 * Fills in RarEntry and RarArchive values for the writers, which do the encrypting and encoding
 * later. with_password sets the archive's password without marking entries, so files stay plain
 * unless they went through `encrypted` first.
 */
#include "tests/support/rar_entries.h"

namespace brenmoor::testing {

RarEntry encrypted(RarEntry entry) {
    entry.encrypted = true;
    return entry;
}

RarEntry secret_file(std::string name, std::string data) {
    return encrypted(file_entry(std::move(name), std::move(data)));
}

RarArchive with_password(std::vector<RarEntry> files, const std::string& password,
                         unsigned kdf_log2) {
    RarArchive archive;
    archive.entries = std::move(files);
    archive.encryption = RarEncryption{};
    archive.encryption->password = password;
    archive.encryption->rar5_kdf_log2 = kdf_log2;
    return archive;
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
    // The entry has no data of its own, so without this the header would give a size of 0.
    e.declared_size = size;
    return e;
}

}  // namespace brenmoor::testing
