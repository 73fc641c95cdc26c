#pragma once

#include <utility>
#include <variant>

namespace plix {

// A file error code as the messages show it (53 "File not found", ...).
struct FileError {
    int code;
    bool operator==(const FileError&) const = default;
};

// Either a value or the file error code of the failure that prevented it.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(FileError error) : m_state(error) {}

    bool Ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return Ok(); }

    const T& Value() const { return std::get<T>(m_state); }
    T& Value() { return std::get<T>(m_state); }
    int Error() const { return std::get<FileError>(m_state).code; }

private:
    std::variant<T, FileError> m_state;
};

struct Success {
    bool operator==(const Success&) const = default;
};

// The result of an operation that yields nothing but success or a code.
using Status = Result<Success>;

inline Status Succeeded()
{
    return Success{};
}

}  // namespace plix
