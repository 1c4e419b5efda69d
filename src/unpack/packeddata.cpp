#include "unpack/packeddata.h"

#include "unpack/powerpacker.h"
#include "unpack/xpk.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace tessarine::unpack {

namespace {

// Every signature here is four bytes at offset 0, so the order does not matter yet. A format
// recognised by a weak signature (a short magic, or none, as some Amiga crunchers have) must go
// last, so it cannot claim data that a stronger entry would recognise.
constexpr std::array<PackedFormat, 3> Formats = { {
    { "PowerPacker", isPowerPackerData, unpackPowerPackerData },
    { "PowerPacker (encrypted)", isEncryptedPowerPackerData, refuseEncryptedPowerPacker },
    { "XPK", isXpkData, unpackXpkData },
} };

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

std::span<const PackedFormat> packedFormats()
{
    return Formats;
}

const PackedFormat* findPackedFormat(ByteView data)
{
    for (const PackedFormat& format : Formats) {
        if (format.detect(data))
            return &format;
    }
    return nullptr;
}

Result<Bytes> unpackData(ByteView data)
{
    const PackedFormat* format = findPackedFormat(data);
    if (format == nullptr)
        return Error { ErrorCode::Unsupported, "the data is not in a packed format this program knows", {} };
    return format->unpack(data);
}

Result<Bytes> readWholeFile(const std::filesystem::path& path, std::size_t maxSize)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return Error { ErrorCode::CannotRead, "not a readable file", path };
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return Error { ErrorCode::CannotRead, error.message(), path };
    if (size > maxSize)
        return Error { ErrorCode::TooLarge, "the file is larger than " + std::to_string(maxSize) + " bytes",
                       path };
    FileHandle file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return Error { ErrorCode::CannotRead, "cannot open the file", path };
    Bytes bytes(static_cast<std::size_t>(size));
    // The file may have changed since its size was taken; read what is there, within the cap.
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
    if (std::ferror(file.get()) != 0)
        return Error { ErrorCode::CannotRead, "read error", path };
    bytes.resize(got);
    return bytes;
}

Result<Done> writeWholeFile(const std::filesystem::path& path, ByteView bytes)
{
    FileHandle file(std::fopen(path.c_str(), "wbe"));
    if (!file)
        return Error { ErrorCode::CannotWrite, convert::systemErrorText(errno), path };
    errno = 0;
    int errorNumber = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (!written)
        errorNumber = errno;
    // Buffered bytes are written by the close, whose failure counts as much.
    const bool closed = std::fclose(file.release()) == 0;
    if (closed && errorNumber == 0 && written)
        return Done {};
    if (errorNumber == 0)
        errorNumber = errno;
    return Error { ErrorCode::CannotWrite,
                   errorNumber != 0 ? convert::systemErrorText(errorNumber) : std::string("write error"),
                   path };
}

} // namespace tessarine::unpack
