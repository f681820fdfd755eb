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

// Removes a converted path for good: a file, a link, or a folder with
// everything in it. 0 when nothing of it is left, else the errno of the
// first name the system refused to remove (the rest is still tried).
int PxRemoveTree(const std::string& nativePath);

// This machine's name as temporary file names carry it: uname's node name,
// with any character beyond letters, digits, '-', '.' and '_' made '_'.
std::string PxThisHost();

// The name PxCreateTempFileNear gives the temporary file of a save of a
// file named `name`: "." name "." process id "@" host "." number ".tmp",
// the id being the Unix one (also in the Winelib build, where it is not the
// Windows process id).
std::string PxTempFileName(const std::string& name, long pid, const std::string& host, unsigned long number);

// A save killed while it wrote leaves its temporary file. Removes, in a
// converted folder path ("" for the current folder), the files named as
// PxTempFileName names them on this host whose process no longer runs, and
// the files of the earlier pattern without a host (".name.pid.number.tmp")
// whose process no longer runs once they are a day old. The temporaries of
// running processes (this one, another instance saving at the same time),
// of other machines sharing the folder, and everything else stay. Returns
// how many were removed.
size_t PxRemoveDeadTempFiles(const std::string& nativeFolder);

// PxRemoveDeadTempFiles for the folder of a converted target path, the
// first time this process saves there: later saves into the folder do not
// read it again (it may hold many thousand pictures) until
// PxForgetSweptFolders.
void PxRemoveDeadTempFilesOnce(const std::string& nativeTarget);

// The next save into any folder looks for leftovers again; a batch job
// calls it as it starts.
void PxForgetSweptFolders();

#endif
