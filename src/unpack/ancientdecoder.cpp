/*
 * Unpacks data held in memory through libancient, with size limits tested at three points: the
 * input before the library sees it, the size the library reports before unpacking, and the
 * finished output.
 */
#include "unpack/ancientdecoder.h"

#include <ancient/ancient.hpp>
#include <new>
#include <string>

namespace tessarine::unpack {

namespace {

Error failure(ErrorCode code, std::string_view formatName, std::string_view what)
{
    // The path stays empty because only bytes are known here; the format name goes in front
    // instead, so "XPK" with "the data is damaged" reads "XPK: the data is damaged".
    return Error { code, std::string(formatName) + ": " + std::string(what), {} };
}

} // namespace

Result<Bytes> decodeWithAncient(ByteView data, std::string_view formatName)
{
    if (data.size() > MaxPackedSize)
        return failure(ErrorCode::TooLarge, formatName, "the packed data is too large");
    try {
        // The whole file is at hand, so its exact size is known; PowerPacker needs that, since its
        // stream is read from the end.
        ancient::Decompressor decompressor(data.data(), data.size(), true, true);
        const auto rawSize = decompressor.getRawSize();
        // An empty size skips this test, and the check on the finished output then has to catch an
        // oversized result.
        if (rawSize && *rawSize > MaxUnpackedSize)
            return failure(ErrorCode::TooLarge, formatName, "the unpacked size in the header is too large");
        Bytes raw = decompressor.decompress(true);
        if (raw.size() > MaxUnpackedSize)
            return failure(ErrorCode::TooLarge, formatName, "the unpacked data is too large");
        return raw;
    } catch (const ancient::InvalidFormatError&) {
        return failure(ErrorCode::Unsupported, formatName, "the data or its packer is not supported");
    } catch (const ancient::VerificationError&) {
        return failure(ErrorCode::Damaged, formatName, "a checksum does not match");
    } catch (const ancient::DecompressionError&) {
        return failure(ErrorCode::Damaged, formatName, "the data is damaged");
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler must stand before the general
        // one, or a memory shortage would be reported as Damaged.
        return failure(ErrorCode::TooLarge, formatName, "not enough memory to unpack");
    } catch (const std::exception&) {
        return failure(ErrorCode::Damaged, formatName, "the data cannot be unpacked");
    }
}

} // namespace tessarine::unpack
