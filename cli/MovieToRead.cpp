/*
 * Gives a reading command a path it can open like a regular movie file. A plain file keeps its own
 * path, while standard input, a pipe or a history state is first written into a temporary folder.
 * Either preparing method fills in the name, path and history folder that the accessors then hand
 * out, so it has to succeed before they are used. The folder lives as long as the object.
 */
#include "cli/MovieToRead.h"

#include "cli/CliPrompter.h"
#include "cli/CommandLine.h"
#include "cli/FileWords.h"
#include "cli/OpenedMovie.h"
#include "cli/TemporaryFolder.h"
#include "fileio/FileChannels.h"
#include "session/MovieMessages.h"
#include "session/StateExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plix {
namespace {

struct CopyFailure {
    int error = 0;  // errno; 0 when everything was copied
    bool reading = false;
};

// Copies until read returns 0, the end of the input. A write may take fewer bytes than asked: if
// 65536 were read and 4096 written, the inner loop goes on with the remaining 61440. Calls
// interrupted by a signal are repeated, since EINTR is no failure of the copy.
CopyFailure CopyAll(int from, int to)
{
    std::array<char, 1 << 16> buffer{};
    while (true) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) return {};
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {errno, true};
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return {errno, false};
            done += put;
        }
    }
}

}  // namespace

// Members are set in the order they are declared: `file` is moved into m_name first, so m_path has
// to copy m_name and not `file`.
MovieToRead::MovieToRead(const CommandContext& context, std::string file)
    : m_name(std::move(file)),
      m_path(m_name),
      m_historyFolder(context.historyFolder),
      m_context{context.out, context.err, m_historyFolder, context.progress}
{
}

MovieToRead::~MovieToRead()
{
    // The error code overload keeps a folder that cannot be removed from throwing out of the
    // destructor.
    std::error_code ignored;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
}

bool MovieToRead::Prepare()
{
    // A pipe named as a file (a process substitution, /dev/stdin) is read as standard input is.
    const bool pipe = m_name != kStandardInput && IsPipe(m_name);
    if (m_name != kStandardInput && !pipe) return true;
    if (!MakeFolder("standard input's copy")) return false;
    m_path = m_folder + "/standard-input.pxr";
    if (!pipe) return Copy(STDIN_FILENO, "standard input");
    // Opening a named pipe waits here until something opens it for writing.
    const int from = ::open(Absolute(m_name).c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        Report("cannot read the pipe: " + std::string(std::strerror(errno)));
        return false;
    }
    // The result is kept so that the descriptor is closed whether or not the copy worked.
    const bool copied = Copy(from, "the pipe");
    ::close(from);
    return copied;
}

bool MovieToRead::PrepareState(OpenedMovie& movie, std::uint64_t step)
{
    if (!MakeFolder("the state's copy")) return false;
    // The name changes only once the folder exists, so a failure to make it is reported under the
    // earlier name.
    m_name = "step " + std::to_string(step);
    m_path = m_folder + "/state.pxr";
    FileChannels out;
    const StateExported exported = ExportHistoryState(movie.session, step, m_path, ExistingFile::Refuse, out);
    if (exported.outcome == StateExported::Outcome::Written) return true;
    Report(FileWords::WithCodeReasons(MovieMessages::WriteFailureText(exported.code)));
    return false;
}

bool MovieToRead::MakeFolder(const std::string& what)
{
    std::string folder = TemporaryFolder() + "/plix-tindrel-cli.XXXXXX";
    // mkdtemp replaces the X's in `folder` itself. m_folder is set only after it succeeds, so the
    // destructor never removes a folder this object did not make.
    if (!::mkdtemp(folder.data())) {
        Report("cannot make a folder for " + what + " in " + TemporaryFolder() + ": " + std::strerror(errno));
        return false;
    }
    m_folder = folder;
    m_historyFolder = m_folder + "/history";
    return true;
}

bool MovieToRead::IsPipe(const std::string& name)
{
    // stat follows links, so a link to a pipe counts as one. A name that cannot be looked up
    // counts as no pipe, and its error is left to the opening.
    struct stat info {};
    return ::stat(Absolute(name).c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

bool MovieToRead::Copy(int from, const std::string& what)
{
    const int copy = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    CopyFailure failure = copy < 0 ? CopyFailure{errno, false} : CopyAll(from, copy);
    // A late write error may show only at close, so that counts as a failed copy too, but an
    // earlier error keeps its place as the reason reported.
    if (copy >= 0 && ::close(copy) != 0 && failure.error == 0) failure = {errno, false};
    if (failure.error == 0) return true;
    Report((failure.reading ? "cannot read " + what : "cannot copy " + what + " to " + m_folder) + ": " +
           std::strerror(failure.error));
    return false;
}

void MovieToRead::Report(const std::string& text) const
{
    m_context.err << CliPrompter::kPrefix << m_name << ": " << text << '\n';
}

}  // namespace plix
