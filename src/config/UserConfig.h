// Program-wide settings that the portable code consults.
#pragma once

// Accept notes whose stored checksum does not match; set only outside the program.
extern bool IgnoreCrc;
