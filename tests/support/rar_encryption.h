#pragma once

// The encrypting half of the fixture writer, used by write_rar4, write_rar5 and their volume
// writers when the archive has a password: data encrypted as RAR encrypts it (AES-256-CBC with
// RAR5's keys; AES-128-CBC with RAR 2.9's keys for entries of version 29 and later, the RAR 2.0
// cipher for versions 20-26, the RAR 1.5 cipher below), padded to whole blocks where the
// cipher needs them, the sizes and checksums of the plaintext in the headers (RAR5's tweaked
// where asked), and with `encrypted_headers` each header after the clear ones encrypted: a
// salt (RAR 2.9) or an IV (RAR5) before it, its bytes padded to 16. A file's data is one
// encrypted stream however the volumes split it. Salts and IVs are fixed, so the bytes are the
// same on every run.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/rar_writer.h"

namespace brenmoor::testing {

std::string write_encrypted_rar4(const RarArchive& archive);
std::string write_encrypted_rar5(const RarArchive& archive);
std::vector<std::string> write_encrypted_rar4_volumes(const RarArchive& archive,
                                                      std::size_t volume_data);
std::vector<std::string> write_encrypted_rar5_volumes(const RarArchive& archive,
                                                      std::size_t volume_data);

}  // namespace brenmoor::testing
