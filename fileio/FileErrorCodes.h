#pragma once

namespace plix::FileErrorCodes {

// The five codes the messages name. Every other failure gets a code of its
// own from the errno table in FileErrorCodes.cpp.
constexpr int FileNotFound = 53;
constexpr int FileAlreadyOpen = 55;
constexpr int DiskFull = 61;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;

// A channel number outside 1..5, or a channel that holds no file (an
// insertion after the movie's channel was closed by a failure).
constexpr int BadChannelNumber = 100;

// A file that would grow past its bound (EFBIG): the file system's, or the
// one the undo history sets for what a step keeps.
constexpr int FileTooLarge = 104;

// The code for a failed system call, from its errno.
int FromErrno(int errnoValue);

// The errno a code stands for: the first of the table's that give it (ENOSPC
// for DiskFull, EACCES for PathFileAccessError); 0 for a code no errno gives.
int ToErrno(int code);

}  // namespace plix::FileErrorCodes
