// The generated boot disk is read back the way AmigaDOS reads a disk: boot block, root block, hash
// tables, file header, data block chain, with every checksum checked. The reader below is written
// from the OFS layout on its own, so a fault shared with the generator would not hide itself.
#include "unpack/bootdisk.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tessarine::unpack {
namespace {

constexpr std::size_t BlockSize = 512;

class OfsReader {
public:
    explicit OfsReader(const Bytes& image)
        : m_image(image)
    {
    }

    // Words are stored high byte first whatever the host's order, so the four bytes are joined by
    // hand. Word 79 of block 880 starts at byte 880 * 512 + 316 = 450876. For a block number past
    // the image at() throws, so a wild pointer fails the test.
    [[nodiscard]] std::uint32_t word(std::size_t block, std::size_t index) const
    {
        const std::size_t at = block * BlockSize + index * 4;
        return static_cast<std::uint32_t>(m_image.at(at)) << 24
            | static_cast<std::uint32_t>(m_image.at(at + 1)) << 16
            | static_cast<std::uint32_t>(m_image.at(at + 2)) << 8
            | static_cast<std::uint32_t>(m_image.at(at + 3));
    }

    // Header, data and bitmap blocks: all 128 words add up to zero.
    [[nodiscard]] bool checksumHolds(std::size_t block) const
    {
        // Unsigned addition wraps at 32 bits, as the rule needs: the stored checksum word is the
        // one that brings the wrapped sum to zero.
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < BlockSize / 4; ++i)
            sum += word(block, i);
        return sum == 0;
    }

    // Boot blocks: the 256 words summed with the carry added back in give all ones.
    [[nodiscard]] bool bootChecksumHolds() const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < 256; ++i) {
            // A sum that wrapped is smaller than the one before, which reveals the carry:
            // 0xFFFFFFFF + 2 wraps to 1, and the carry makes it 2. The index runs past the 128
            // words of block 0, so block 1 is summed too.
            const std::uint32_t next = sum + word(0, i);
            sum = next < sum ? next + 1 : next;
        }
        return sum == 0xFFFFFFFF;
    }

    [[nodiscard]] std::string name(std::size_t block) const
    {
        // The name sits 80 bytes before the block's end as a length byte followed by the
        // characters, so the length and not a terminator ends it.
        const std::size_t at = block * BlockSize + 432;
        return std::string(reinterpret_cast<const char*>(&m_image.at(at + 1)), m_image.at(at));
    }

    static std::size_t hash(const std::string& name)
    {
        std::uint32_t value = static_cast<std::uint32_t>(name.size());
        for (const char c : name) {
            const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            value = (value * 13 + static_cast<unsigned char>(upper)) & 0x7FF;
        }
        return value % 72;
    }

    // Looks a name up in a directory's hash table and follows the chain of its slot.
    [[nodiscard]] std::optional<std::size_t> find(std::size_t directory, const std::string& wanted) const
    {
        // The 72 slots fill words 6 to 77, one for each hash value. "s" hashes to 24, so its entry
        // is named in word 30; a zero there means an empty slot.
        std::size_t block = word(directory, 6 + hash(wanted));
        // The guard ends the walk if damaged links form a loop.
        for (int guard = 0; block != 0 && guard < 100; ++guard) {
            if (!checksumHolds(block))
                ADD_FAILURE() << "bad checksum in block " << block;
            // The hash ignores case but this comparison does not, so the wanted name must be
            // spelled as it is stored.
            if (name(block) == wanted)
                return block;
            // Word 124 links to the next entry whose name fell into the same slot.
            block = word(block, 124);
        }
        return std::nullopt;
    }

    // Follows the OFS data block chain of a file header.
    [[nodiscard]] std::string readFile(std::size_t header) const
    {
        std::string content;
        std::size_t block = word(header, 4);
        // Sequence numbers start at 1, and the counter also bounds the walk to 99 blocks. The
        // checks inside are EXPECT because ASSERT needs a function that returns nothing.
        for (std::uint32_t sequence = 1; block != 0 && sequence < 100; ++sequence) {
            EXPECT_EQ(word(block, 0), 8U) << "data block type";
            EXPECT_EQ(word(block, 1), header) << "data block's header";
            EXPECT_EQ(word(block, 2), sequence) << "sequence number";
            EXPECT_TRUE(checksumHolds(block)) << "data block " << block;
            const std::size_t size = word(block, 3);
            // The contents follow a 24-byte header, which leaves up to 488 bytes a block; the size
            // word keeps the padding of a short last block out of the text.
            content.append(reinterpret_cast<const char*>(&m_image.at(block * BlockSize + 24)), size);
            block = word(block, 4);
        }
        EXPECT_EQ(content.size(), word(header, 81)) << "byte size in the header";
        return content;
    }

    [[nodiscard]] bool isFree(std::size_t bitmapBlock, std::size_t block) const
    {
        // The bitmap leaves out the two boot blocks, and its word 0 is the checksum. Block 880 is
        // bit 878: word 1 + 27 = 28, bit 14. A set bit means free.
        const std::size_t bit = block - 2;
        return ((word(bitmapBlock, 1 + bit / 32) >> (bit % 32)) & 1U) != 0;
    }

private:
    // Only a reference is kept, so the image must outlive the reader.
    const Bytes& m_image;
};

TEST(BootDisk, IsABootableOfsFloppyImage)
{
    const Bytes image = buildBootDiskImage();
    // 1760 blocks of 512 bytes. The block reads below depend on this size, so a mismatch ends the
    // test.
    ASSERT_EQ(image.size(), 901120U);
    // The length is given because the fourth byte is a zero, at which a plain literal would end.
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), std::string("DOS\0", 4));
    const OfsReader disk(image);
    EXPECT_TRUE(disk.bootChecksumHolds());
    EXPECT_EQ(disk.word(0, 2), 880U) << "root block named in the boot block";

    EXPECT_EQ(disk.word(880, 0), 2U) << "root type";
    EXPECT_EQ(disk.word(880, 3), 72U) << "hash table size";
    EXPECT_EQ(disk.word(880, 127), 1U) << "root secondary type";
    EXPECT_TRUE(disk.checksumHolds(880));
    EXPECT_EQ(disk.name(880), "XPKUnpacker");
    EXPECT_EQ(disk.word(880, 78), 0xFFFFFFFFU) << "bitmap valid";
    const std::size_t bitmap = disk.word(880, 79);
    EXPECT_TRUE(disk.checksumHolds(bitmap));
    EXPECT_FALSE(disk.isFree(bitmap, 880));
    EXPECT_FALSE(disk.isFree(bitmap, bitmap));
    EXPECT_TRUE(disk.isFree(bitmap, 1759));
    EXPECT_TRUE(disk.isFree(bitmap, 2));
}

TEST(BootDisk, StartupSequenceIsFoundThroughTheHashTablesAndReadsBack)
{
    const Bytes image = buildBootDiskImage();
    const OfsReader disk(image);
    const auto scripts = disk.find(880, "s");
    ASSERT_TRUE(scripts);
    EXPECT_EQ(disk.word(*scripts, 127), 2U) << "s is a directory";
    const auto script = disk.find(*scripts, "startup-sequence");
    ASSERT_TRUE(script);
    // The secondary type is signed: 0xFFFFFFFD is -3.
    EXPECT_EQ(disk.word(*script, 127), 0xFFFFFFFDU) << "a file";
    EXPECT_EQ(disk.word(*script, 125), *scripts) << "parent";
    EXPECT_TRUE(disk.checksumHolds(*script));
    const std::string text = disk.readFile(*script);
    EXPECT_EQ(text, bootDiskStartupSequence());
    EXPECT_NE(text.find("Assign libs: DF0:libs\n"), std::string::npos);
    EXPECT_NE(text.find("Assign c: DF0:c\n"), std::string::npos);
    EXPECT_NE(text.find("For v1.3, v2.x, v3.x Kickstarts!"), std::string::npos);
    EXPECT_NE(text.find("CD temp:\nxup >log.txt temp.guide.xpk\n"), std::string::npos);
    EXPECT_FALSE(disk.find(*scripts, "startup-sequence.info"));
}

TEST(BootDisk, HoldsTheFolderLayout)
{
    const Bytes image = buildBootDiskImage();
    const OfsReader disk(image);
    for (const char* folder : { "c", "libs", "devs" }) {
        const auto block = disk.find(880, folder);
        ASSERT_TRUE(block) << folder;
        EXPECT_EQ(disk.word(*block, 127), 2U) << folder;
        EXPECT_EQ(disk.word(*block, 125), 880U) << folder;
    }
    // The inner lookup can be dereferenced because the loop above has already asserted that "libs"
    // exists.
    const auto compressors = disk.find(*disk.find(880, "libs"), "compressors");
    ASSERT_TRUE(compressors);
    EXPECT_EQ(disk.word(*compressors, 127), 2U);
}

TEST(BootDisk, NameHashIgnoresCaseAsAmigaDosDoes)
{
    // Worked by hand: "s" -> (1 * 13 + 'S') & 0x7FF = 96, 96 mod 72 = 24.
    EXPECT_EQ(amigaNameHash("s"), 24U);
    EXPECT_EQ(amigaNameHash("c"), 8U);
    // From the length 4 the value goes 128, 1737, 119, 1630, and 1630 mod 72 = 46. The mask first
    // matters at 'B', where 22647 becomes 119.
    EXPECT_EQ(amigaNameHash("libs"), 46U);
    EXPECT_EQ(amigaNameHash("LIBS"), 46U);
}

TEST(BootDisk, IsTheSameOnEveryBuild)
{
    EXPECT_EQ(buildBootDiskImage(), buildBootDiskImage());
}

} // namespace
} // namespace tessarine::unpack
