/*
 * Pins down how FromErrno turns system errors into the file error codes. One test walks a table of
 * errno values that must land on four of the five named codes. The other sweeps a range of errno
 * numbers to show that the rest stay nonzero and distinct.
 */
#include "fileio/FileErrorCodes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

namespace plix {
namespace {

using namespace FileErrorCodes;

TEST(FileErrorCodes, SystemErrorsOfTheFiveKindsGetTheirCodes)
{
    const struct {
        const char* why;
        int errnoValue;
        int code;
    } cases[] = {
        {"no space", ENOSPC, DiskFull},
        {"over quota is a full disk too", EDQUOT, DiskFull},
        {"permission", EACCES, PathFileAccessError},
        {"operation not permitted", EPERM, PathFileAccessError},
        {"read-only file system", EROFS, PathFileAccessError},
        {"a directory", EISDIR, PathFileAccessError},
        {"a running program", ETXTBSY, PathFileAccessError},
        {"a path through a file", ENOTDIR, PathNotFound},
        {"a missing file", ENOENT, FileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FromErrno(c.errnoValue), c.code);
    }
}

TEST(FileErrorCodes, OtherErrorsNeverPassForOneOfTheFive)
{
    // "Already open" comes from the channel table and the lock alone.
    EXPECT_NE(FromErrno(EEXIST), FileAlreadyOpen);
    // A busy or would-block errno could look like a lock conflict, yet here it must not be
    // reported as one.
    EXPECT_NE(FromErrno(EBUSY), FileAlreadyOpen);
    EXPECT_NE(FromErrno(EAGAIN), FileAlreadyOpen);

    const std::set<int> five{FileNotFound, FileAlreadyOpen, DiskFull, PathFileAccessError, PathNotFound};
    std::map<int, int> errnoOfCode;
    for (int e = 1; e < 200; ++e) {
        const int code = FromErrno(e);
        SCOPED_TRACE("errno " + std::to_string(e) + " -> " + std::to_string(code));
        EXPECT_NE(code, 0) << "0 would read as success";
        EXPECT_NE(code, BadChannelNumber);
        if (five.count(code)) continue;
        // emplace keeps the first errno seen for a code, so on a clash where->second is the
        // earlier errno and fresh is false.
        const auto [where, fresh] = errnoOfCode.emplace(code, e);
        EXPECT_TRUE(fresh) << "shares its code with errno " << where->second;
    }
    // The sweep skips codes among the five, so this also rules out both errors being folded into
    // one of those.
    EXPECT_NE(FromErrno(EIO), FromErrno(EMFILE));
}

}  // namespace
}  // namespace plix
