// How an encrypted document is enciphered in its native file.
#pragma once

// Strong: the sealed file (version 6), AES-256-GCM under a key derived from
// the password, the whole document authenticated; what a newly encrypted
// document gets. Compatible: the per-note cipher of version 5, which older
// versions of the program read, and which a document read at that level
// keeps until the user changes it.
enum class TEncryptionLevel { Strong, Compatible };
