#!/usr/bin/python3
"""Decrypts the files of a RAR 2.9-4.x archive (or volume set) without any of Brenmoor's code:
Debian's rarfile reads the headers (decrypting them itself where the archive encrypts them) and
derives each salt's key and IV with its own implementation, and OpenSSL (python3-cryptography)
decrypts the data. unar 1.10 cannot decrypt RAR 2.9 AES, not even WinRAR's own archives.

Run as: rar29_reference_decrypt.py ARCHIVE PASSWORD_FILE (the password is the file's first line,
never an argument). For each file, in archive order,
prints a line: the name, a tab, "crc-ok" or "crc-bad" for stored files ("packed" for others,
whose decrypted bytes are still compressed), a tab, the decrypted bytes in hex (cut to the
unpacked size for stored files). Exits 1 with a message when the archive cannot be read."""

import binascii
import sys

import rarfile
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

STORED = 0x30


class VolumeParser(rarfile.RAR3Parser):
    """rarfile 3.1 decrypts the main header of every volume after the first too; RAR writes
    each volume's main header in the clear, as unrar reads it."""

    def _parse_header(self, fd):
        if fd.tell() == len(rarfile.RAR_ID):
            return self._parse_block_header(fd)
        return super()._parse_header(fd)


rarfile.RAR3Parser = VolumeParser


def main():
    path = sys.argv[1]
    with open(sys.argv[2], encoding="utf-8") as password_file:
        password = password_file.readline().rstrip("\n")
    parts = []  # every file header, the parts of a split file included, in order

    def collect(info):
        if info.type == rarfile.RAR_BLOCK_FILE:
            parts.append(info)

    try:
        archive = rarfile.RarFile(path, info_callback=collect)
        if archive.needs_password():
            archive.setpassword(password)  # parses again, decrypting the headers
            parts.clear()
            archive = rarfile.RarFile(path, info_callback=collect)
            archive.setpassword(password)
    except rarfile.Error as error:
        print(f"cannot read the archive: {error}")
        return 1
    if not parts:
        print("no files: wrong password or damaged headers")
        return 1

    files = []
    for part in parts:
        if part.flags & rarfile.RAR_FILE_SPLIT_BEFORE:
            files[-1].append(part)
        else:
            files.append([part])
    for file_parts in files:
        last = file_parts[-1]
        packed = b""
        for part in file_parts:
            with open(part.volume_file, "rb") as volume:
                volume.seek(part.data_offset)
                packed += volume.read(part.add_size)
        data = packed
        if last.flags & rarfile.RAR_FILE_PASSWORD:
            key, iv = rarfile.rar3_s2k(password, last.salt)
            decryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
            data = decryptor.update(packed) + decryptor.finalize()
        if last.compress_type == STORED:
            data = data[: last.file_size]
            status = "crc-ok" if binascii.crc32(data) == last.CRC else "crc-bad"
        else:
            status = "packed"
        print(f"{last.filename}\t{status}\t{data.hex()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
