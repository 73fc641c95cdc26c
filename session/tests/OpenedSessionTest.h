#pragma once

#include "record/MovieFile.h"
#include "session/MovieSession.h"
#include "session/tests/NoticeRecorder.h"
#include "session/tests/SessionRun.h"
#include "tests/support/MovieBytes.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plix::testing {

// Sessions opened on movies of the test's own folder, with what they asked
// and what their observers heard, for tests of what a change refuses.
class OpenedSessionTest : public ::testing::Test {
protected:
    std::unique_ptr<SessionRun> OpenRun(const std::string& path)
    {
        auto run = std::make_unique<SessionRun>(dir.File("state"), prompter);
        run->session.Subscribe(notices);
        EXPECT_TRUE(run->Open(path));
        return run;
    }

    // A sparse movie of `frames` frames: the header, then a hole.
    std::string SparseMovie(std::int64_t frames)
    {
        const std::string path = dir.Write("long.pxr", MovieOfFrames(0));
        EXPECT_EQ(::truncate(path.c_str(), MovieFile::FrameOffset(frames + 1)), 0);
        return path;
    }

    // `make` refused with `text` under `title`: nothing written, heard or kept.
    void ExpectRefused(SessionRun& run, const std::string& path, const std::string& title,
                       const std::string& text,
                       const std::function<MovieSession::Outcome(MovieSession&)>& make)
    {
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const std::int32_t frames = run.session.FrameCount();
        prompter.ExpectMessage(title, text);
        EXPECT_EQ(make(run.session), MovieSession::Outcome::Refused);
        EXPECT_TRUE(prompter.Done());
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(run.session.FrameCount(), frames);
        EXPECT_TRUE(notices.heard.empty());
        EXPECT_TRUE(run.session.HistorySteps().empty());
    }

    TempDir dir;
    ScriptedPrompter prompter;
    NoticeRecorder notices;
};

}  // namespace plix::testing
