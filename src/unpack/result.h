#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <variant>

namespace tessarine::unpack {

enum class ErrorCode {
    CannotRead, // the file could not be opened or read
    CannotWrite, // the unpacked file could not be written
    TooLarge, // packed or unpacked size above the cap
    Truncated, // shorter than the format's header: no unpacker anywhere could use it
    Unsupported, // a packer this library does not know
    Encrypted, // needs a password
    Damaged, // the data does not decode or fails its checksums
};

struct Error {
    ErrorCode code;
    std::string message;
    std::filesystem::path path;
};

// Either a value or an Error. Unpack failures are values: nothing in this layer throws across its
// public functions.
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

} // namespace tessarine::unpack
