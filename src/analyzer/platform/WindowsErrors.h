#pragma once

#ifdef _WIN32
// The errno value nearest to a Windows error code, so that messages read the same on
// every platform ("no such file", "the disk is full").
int errnoFromWindowsError (unsigned long code);

// The same for the calling thread's last Windows error, also stored in errno.
int takeLastWindowsError();
#endif
