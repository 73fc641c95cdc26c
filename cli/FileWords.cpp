/*
 * Finds the words that tell why a file name or a file operation was refused. Names are judged by a
 * stat of the path, and codes go from file error code to errno to the system's text.
 * WithCodeReasons builds on that second path, splicing the text into messages already written.
 * EscapeControls stands apart and works on bytes alone.
 */
#include "cli/FileWords.h"

#include "fileio/FileErrorCodes.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace plix::FileWords {

std::string ShownName(const std::string& name)
{
    return name.empty() ? "\"\"" : name;
}

FileKind KindOf(const std::string& name)
{
    if (name.empty()) return FileKind::EmptyName;
    struct stat info {};
    // stat follows symbolic links: a link to a directory is a Directory, and a link whose target
    // is gone is Missing.
    if (::stat(name.c_str(), &info) != 0) return FileKind::Missing;
    if (S_ISDIR(info.st_mode)) return FileKind::Directory;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
}

std::string KindProblem(const std::string& name)
{
    switch (KindOf(name)) {
        case FileKind::EmptyName:
            return "the name is empty";
        case FileKind::Directory:
            return "is a directory";
        case FileKind::Other:
            return "is not a regular file";
        case FileKind::Missing:
        case FileKind::Regular:
            break;
    }
    return {};
}

std::string SystemReason(int errnoValue)
{
    std::string words = std::strerror(errnoValue);
    // The cast matters: tolower on a negative char is undefined, and a translated message may
    // begin with a byte above 0x7F.
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

std::string CodeReason(int code)
{
    // The channel was closed by an earlier failure; no system call said why.
    if (code == FileErrorCodes::BadChannelNumber) return "the file was closed after an earlier failure";
    // An errno of 0 stands for a code without system words, and the empty result makes
    // WithCodeReasons leave that message as it is.
    const int errnoValue = FileErrorCodes::ToErrno(code);
    return errnoValue == 0 ? std::string() : SystemReason(errnoValue);
}

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where the clause that the code at `from` is part of ends: at a closing
// parenthesis, "; ", ". " or the end of the text.
std::size_t ClauseEnd(const std::string& text, std::size_t from)
{
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == ')') return at;
        // A full stop inside a name such as "a.pxr" ends nothing; it needs a space or the end of
        // the text after it.
        if ((text[at] == ';' || text[at] == '.') && (at + 1 == text.size() || text[at + 1] == ' ')) return at;
    }
    return text.size();
}

}  // namespace

// Copies the text piece by piece. In "Error 61 when writing." the digits end at 8 and the clause
// at 21, so the reason goes in before the full stop.
std::string WithCodeReasons(const std::string& text)
{
    static constexpr std::string_view kError = "Error ";
    std::string out;
    // Everything before this index is in `out` already.
    std::size_t done = 0;
    for (std::size_t at = text.find(kError); at != std::string::npos; at = text.find(kError, at)) {
        std::size_t digits = at + kError.size();
        if (digits < text.size() && text[digits] == '#') ++digits;
        while (digits < text.size() && text[digits] == ' ') ++digits;
        std::size_t end = digits;
        while (end < text.size() && IsDigit(text[end])) ++end;
        // Moved on before the tests below, so that a `continue` resumes behind this match instead
        // of finding it again.
        at = end;
        // A number too long for a code is no code; one followed by a colon has its reason.
        if (end == digits || end - digits > 6 || (end < text.size() && text[end] == ':')) continue;
        // Six digits at most get here, so stoi cannot overflow.
        const std::string reason = CodeReason(std::stoi(text.substr(digits, end - digits)));
        if (reason.empty()) continue;
        const std::size_t clause = ClauseEnd(text, end);
        out.append(text, done, clause - done);
        out += ": " + reason;
        // The search goes on from the clause's end: a second code in the same clause gets no
        // reason.
        done = at = clause;
    }
    out.append(text, done, std::string::npos);
    return out;
}

std::string EscapeControls(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text whole; 0x1B becomes \x1b.
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

}  // namespace plix::FileWords
