// File helpers for paths that may be Windows paths ("C:\...", "Z:\...") in
// the Winelib build, where the C runtime is glibc's and cannot open them.
#ifndef ORVANE_IMAGE_PXFILE_H
#define ORVANE_IMAGE_PXFILE_H

#include <cstdio>
#include <string>

// The path as the C runtime can open it. Natively the path unchanged; in the
// Winelib build drive-letter and UNC paths are converted. False when the
// path cannot be converted.
bool PxNativePath(const char* path, std::string* nativePath);

// fopen through PxNativePath; null when either fails.
FILE* PxOpenFile(const char* path, const char* mode);

// Follows symbolic links from a converted path to the name that is not a
// link (which may not exist yet), so that a save replaces the file a link
// names and keeps the link. False for a loop or a link that cannot be read.
bool PxResolveLinks(std::string* nativePath);

// Creates an empty, exclusively created file in the folder of the target
// (a path already converted by PxNativePath) and opens it for writing in
// binary mode. Null when it cannot be created.
FILE* PxCreateTempFileNear(const std::string& nativeTarget, std::string* tempPath);

// Renames the temporary file over the target (both converted paths).
bool PxReplaceFile(const std::string& tempPath, const std::string& nativeTarget);

// Removes a converted path.
bool PxRemoveFile(const std::string& nativePath);

#endif
