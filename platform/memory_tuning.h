#pragma once

namespace brenmoor::platform {

// Asks the C allocator to keep freed memory instead of handing it back to the system at once.
// zlib allocates and frees its deflate state for every ZIP entry; without this, archives of many
// small files spend most of their time in brk/mmap system calls. Call once at program start.
void keepFreedMemory();

}  // namespace brenmoor::platform
