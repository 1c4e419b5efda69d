#include "unpack/bootdisk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tessarine::unpack {

namespace {

// Block layout of OFS header blocks, in 32-bit big-endian words.
constexpr std::uint32_t TypeHeader = 2;
constexpr std::uint32_t TypeData = 8;
constexpr std::uint32_t SecondaryRoot = 1;
constexpr std::uint32_t SecondaryDirectory = 2;
constexpr std::uint32_t SecondaryFile = 0xFFFFFFFD; // -3
constexpr std::size_t HashTableSize = 72;

constexpr std::size_t WordType = 0;
constexpr std::size_t WordHeaderKey = 1;
constexpr std::size_t WordHighSequence = 2;
constexpr std::size_t WordHashTableSize = 3;
constexpr std::size_t WordFirstData = 4;
constexpr std::size_t WordChecksum = 5;
constexpr std::size_t WordHashTable = 6; // 72 words; in a file header the data block list
constexpr std::size_t WordBitmapFlag = 78; // root only
constexpr std::size_t WordBitmapPages = 79; // root only
constexpr std::size_t WordByteSize = 81; // file header only
constexpr std::size_t WordDays = 105; // last change: days, minutes, ticks
constexpr std::size_t NameOffset = 432; // length byte, then up to 30 characters
constexpr std::size_t WordVolumeDays = 118; // root: last change of the disk
constexpr std::size_t WordCreationDays = 121; // root: creation of the file system
constexpr std::size_t WordHashChain = 124;
constexpr std::size_t WordParent = 125;
constexpr std::size_t WordSecondaryType = 127;

// OFS data blocks: type, header block, sequence number, data size, next data block, checksum, data.
constexpr std::size_t DataHeaderSize = 24;
constexpr std::size_t DataPerBlock = BootDiskBlockSize - DataHeaderSize;

constexpr std::size_t BitmapBlock = BootDiskRootBlock + 1;

// The boot code of an installed AmigaDOS disk: find the dos.library resident, hand its init routine
// back in a0 with d0 = 0, or fail with d0 = -1.
//   lea dosname(pc),a1 / jsr FindResident(a6) / tst.l d0 / beq.s fail / move.l d0,a0
//   move.l RT_INIT(a0),a0 / moveq #0,d0 / rts / fail: moveq #-1,d0 / bra.s back-to-rts
//   dosname: "dos.library"
// clang-format off
constexpr std::array<std::uint8_t, 38> BootCode = {
    0x43, 0xFA, 0x00, 0x18, 0x4E, 0xAE, 0xFF, 0xA0, 0x4A, 0x80, 0x67, 0x0A, 0x20, 0x40, 0x20, 0x68,
    0x00, 0x16, 0x70, 0x00, 0x4E, 0x75, 0x70, 0xFF, 0x60, 0xFA,
    'd', 'o', 's', '.', 'l', 'i', 'b', 'r', 'a', 'r', 'y', 0x00,
};
// clang-format on

// The image is stamped with one fixed time, so every build of it is the same: the program's version
// date, 16 Apr 2017, at noon. AmigaDOS counts days from 1 Jan 1978, minutes of the day and ticks of
// 1/50 second.
struct AmigaDate {
    std::uint32_t days;
    std::uint32_t minutes;
    std::uint32_t ticks;
};

AmigaDate imageDate()
{
    using namespace std::chrono;
    const auto days = sys_days(year(2017) / April / 16) - sys_days(year(1978) / January / 1);
    return { static_cast<std::uint32_t>(days.count()), 12 * 60, 0 };
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

class OfsImage {
public:
    OfsImage()
        : m_bytes(BootDiskSize, 0)
        , m_used(BootDiskBlockCount, false)
    {
        m_used[0] = m_used[1] = true;
        m_used[BootDiskRootBlock] = m_used[BitmapBlock] = true;
        m_headerBlocks.push_back(BootDiskRootBlock);
        setWord(BootDiskRootBlock, WordType, TypeHeader);
        setWord(BootDiskRootBlock, WordHashTableSize, HashTableSize);
        setWord(BootDiskRootBlock, WordBitmapFlag, 0xFFFFFFFF);
        setWord(BootDiskRootBlock, WordBitmapPages, BitmapBlock);
        setDate(BootDiskRootBlock, WordDays);
        setDate(BootDiskRootBlock, WordVolumeDays);
        setDate(BootDiskRootBlock, WordCreationDays);
        setName(BootDiskRootBlock, BootDiskVolumeName);
        setWord(BootDiskRootBlock, WordSecondaryType, SecondaryRoot);
    }

    std::size_t addDirectory(std::size_t parent, std::string_view name)
    {
        const std::size_t block = allocate();
        startHeader(block, parent, name, SecondaryDirectory);
        link(parent, block, name);
        return block;
    }

    // Files up to 72 data blocks (35136 bytes): the list in the header needs no extension blocks.
    std::size_t addFile(std::size_t parent, std::string_view name, std::string_view content)
    {
        const std::size_t header = allocate();
        startHeader(header, parent, name, SecondaryFile);
        const std::size_t blockCount = (content.size() + DataPerBlock - 1) / DataPerBlock;
        std::vector<std::size_t> dataBlocks;
        for (std::size_t i = 0; i < blockCount && i < HashTableSize; ++i)
            dataBlocks.push_back(allocate());
        for (std::size_t i = 0; i < dataBlocks.size(); ++i) {
            const std::size_t block = dataBlocks[i];
            const std::string_view part = content.substr(i * DataPerBlock, DataPerBlock);
            setWord(block, 0, TypeData);
            setWord(block, 1, header);
            setWord(block, 2, i + 1);
            setWord(block, 3, part.size());
            setWord(block, 4, i + 1 < dataBlocks.size() ? dataBlocks[i + 1] : 0);
            std::copy(part.begin(), part.end(),
                      m_bytes.begin() + static_cast<std::ptrdiff_t>(offset(block) + DataHeaderSize));
            m_dataBlocks.push_back(block);
            // The header lists its data blocks from the last slot of the table downwards.
            setWord(header, WordHashTable + HashTableSize - 1 - i, block);
        }
        setWord(header, WordHighSequence, dataBlocks.size());
        setWord(header, WordFirstData, dataBlocks.empty() ? 0 : dataBlocks.front());
        setWord(header, WordByteSize, std::min(content.size(), HashTableSize * DataPerBlock));
        link(parent, header, name);
        return header;
    }

    Bytes finish()
    {
        writeBootBlock();
        writeBitmap();
        for (const std::size_t block : m_headerBlocks)
            setWord(block, WordChecksum, blockChecksum(block, WordChecksum));
        for (const std::size_t block : m_dataBlocks)
            setWord(block, WordChecksum, blockChecksum(block, WordChecksum));
        return std::move(m_bytes);
    }

private:
    static std::size_t offset(std::size_t block) { return block * BootDiskBlockSize; }

    [[nodiscard]] std::uint32_t word(std::size_t block, std::size_t index) const
    {
        const std::size_t at = offset(block) + index * 4;
        return static_cast<std::uint32_t>(m_bytes[at]) << 24
            | static_cast<std::uint32_t>(m_bytes[at + 1]) << 16
            | static_cast<std::uint32_t>(m_bytes[at + 2]) << 8 | static_cast<std::uint32_t>(m_bytes[at + 3]);
    }

    void setWord(std::size_t block, std::size_t index, std::uint64_t value)
    {
        const std::size_t at = offset(block) + index * 4;
        for (std::size_t i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>((value >> (24 - 8 * i)) & 0xFFU);
    }

    void setDate(std::size_t block, std::size_t index)
    {
        const AmigaDate date = imageDate();
        setWord(block, index, date.days);
        setWord(block, index + 1, date.minutes);
        setWord(block, index + 2, date.ticks);
    }

    void setName(std::size_t block, std::string_view name)
    {
        const std::string_view kept = name.substr(0, 30);
        m_bytes[offset(block) + NameOffset] = static_cast<std::uint8_t>(kept.size());
        std::copy(kept.begin(), kept.end(),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(offset(block) + NameOffset + 1));
    }

    // Blocks are taken from just after the root upwards, as AmigaDOS does on an empty disk.
    std::size_t allocate()
    {
        for (std::size_t block = BitmapBlock + 1; block < BootDiskBlockCount; ++block) {
            if (!m_used[block]) {
                m_used[block] = true;
                return block;
            }
        }
        for (std::size_t block = 2; block < BootDiskRootBlock; ++block) {
            if (!m_used[block]) {
                m_used[block] = true;
                return block;
            }
        }
        return 0; // not reached: the image holds a few blocks of a 1760-block disk
    }

    void startHeader(std::size_t block, std::size_t parent, std::string_view name,
                     std::uint32_t secondaryType)
    {
        m_headerBlocks.push_back(block);
        setWord(block, WordType, TypeHeader);
        setWord(block, WordHeaderKey, block);
        setDate(block, WordDays);
        setName(block, name);
        setWord(block, WordParent, parent);
        setWord(block, WordSecondaryType, secondaryType);
    }

    // Entries whose names share a hash slot form a chain; a new one goes to the end, so each chain
    // runs in ascending block order.
    void link(std::size_t directory, std::size_t entry, std::string_view name)
    {
        const std::size_t slot = WordHashTable + amigaNameHash(name);
        std::uint32_t current = word(directory, slot);
        if (current == 0) {
            setWord(directory, slot, entry);
            return;
        }
        while (word(current, WordHashChain) != 0)
            current = word(current, WordHashChain);
        setWord(current, WordHashChain, entry);
    }

    // Sum of the block's words with the checksum word as zero; the checksum makes the sum zero.
    [[nodiscard]] std::uint32_t blockChecksum(std::size_t block, std::size_t checksumWord) const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < BootDiskBlockSize / 4; ++i) {
            if (i != checksumWord)
                sum += word(block, i);
        }
        return static_cast<std::uint32_t>(0U - sum);
    }

    void writeBootBlock()
    {
        m_bytes[0] = 'D';
        m_bytes[1] = 'O';
        m_bytes[2] = 'S';
        m_bytes[3] = 0; // OFS
        setWord(0, 2, BootDiskRootBlock);
        std::copy(BootCode.begin(), BootCode.end(), m_bytes.begin() + 12);
        // Both boot blocks, summed with the carry added back in, then inverted.
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < 2 * BootDiskBlockSize / 4; ++i) {
            if (i == 1)
                continue;
            const std::uint32_t value = word(0, i);
            const std::uint32_t next = sum + value;
            sum = next < sum ? next + 1 : next;
        }
        setWord(0, 1, ~sum);
    }

    // One bit per block from block 2 on, set while the block is free; the bits after the last block
    // stay clear.
    void writeBitmap()
    {
        for (std::size_t block = 2; block < BootDiskBlockCount; ++block) {
            if (m_used[block])
                continue;
            const std::size_t bit = block - 2;
            const std::size_t index = 1 + bit / 32;
            setWord(BitmapBlock, index, word(BitmapBlock, index) | (1U << (bit % 32)));
        }
        setWord(BitmapBlock, 0, blockChecksum(BitmapBlock, 0));
    }

    Bytes m_bytes;
    std::vector<bool> m_used;
    std::vector<std::size_t> m_headerBlocks;
    std::vector<std::size_t> m_dataBlocks;
};

} // namespace

std::size_t amigaNameHash(std::string_view name)
{
    std::uint32_t hash = static_cast<std::uint32_t>(name.size());
    for (const char c : name)
        hash = (hash * 13 + static_cast<unsigned char>(asciiUpper(c))) & 0x7FFU;
    return hash % HashTableSize;
}

std::string bootDiskStartupSequence()
{
    return "Assign libs: DF0:libs\n"
           "Assign c: DF0:c\n"
           "Echo \"*Ec\"\n"
           "Echo \"----------------------------------------\"\n"
           "Echo \"  XPK Unpacker disk\"\n"
           "Echo \"  Tesv\"\n"
           "Echo \"  by Hollowmere\"\n"
           "Echo \"  Disk v1.0\"\n"
           "Echo \"  For v1.3, v2.x, v3.x Kickstarts!\"\n"
           "Echo \"----------------------------------------\"\n"
           "CD temp:\n"
           "xup >log.txt temp.guide.xpk\n";
}

Bytes buildBootDiskImage()
{
    OfsImage image;
    const std::size_t scripts = image.addDirectory(BootDiskRootBlock, "s");
    image.addFile(scripts, "startup-sequence", bootDiskStartupSequence());
    image.addDirectory(BootDiskRootBlock, "c");
    const std::size_t libraries = image.addDirectory(BootDiskRootBlock, "libs");
    image.addDirectory(libraries, "compressors");
    image.addDirectory(BootDiskRootBlock, "devs");
    return image.finish();
}

} // namespace tessarine::unpack
