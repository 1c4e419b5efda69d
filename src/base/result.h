#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace tessarine::convert {

enum class ErrorCode {
    NotFound, // no file of that name
    IsFolder, // a folder where a file was expected
    CannotRead, // the file could not be opened or read
    CannotWrite, // a file or folder could not be created or written
    TooLarge, // packed or unpacked size above the cap
    Truncated, // shorter than the format's header: no unpacker anywhere could use it
    Unsupported, // a packer this program does not know
    Encrypted, // needs a password
    Damaged, // the data does not decode or fails its checksums
};

// What failed and why: `message` is the reason in a few words (often the system's text for an
// error number), `path` the file or folder concerned, empty when there is none.
struct Error {
    ErrorCode code;
    std::string message;
    std::filesystem::path path;
};

// Either a value or an Error. File, unpack and write failures are values: nothing in the core throws
// across its public functions.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_state(std::move(value))
    {
    }
    Result(Error error)
        : m_state(std::move(error))
    {
    }

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] T& value() { return std::get<T>(m_state); }
    [[nodiscard]] const T& value() const { return std::get<T>(m_state); }
    [[nodiscard]] const Error& error() const { return std::get<Error>(m_state); }

private:
    std::variant<T, Error> m_state;
};

struct Done { };

// The system's text for an error number, as strerror gives it ("No space left on device").
inline std::string systemErrorText(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

} // namespace tessarine::convert
