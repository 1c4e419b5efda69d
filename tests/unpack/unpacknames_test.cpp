#include "testsupport.h"
#include "unpack/unpacknames.h"

#include <gtest/gtest.h>

namespace tessarine::unpack {
namespace {

using convert::fromUtf8;
using convert::Text;
using convert::toUtf8;

struct NameCase {
    const char* packed;
    const char* unpacked;
};

class PowerPackerNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(PowerPackerNames, UnpackedCopyIsNamedByTheRule)
{
    EXPECT_EQ(toUtf8(powerPackerUnpackedPath(fromUtf8(GetParam().packed))), GetParam().unpacked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerPackerNames,
    ::testing::Values(
        // ".pp" names lose a ".pp" and then a ".guide" ending, letter case aside, and nothing else:
        // short names in one folder keep copies of their own.
        NameCase { "/guides/tool.guide.pp", "/guides/tool_unpacked.guide" },
        NameCase { "/guides/Tool.GUIDE.PP", "/guides/Tool_unpacked.guide" },
        NameCase { "/guides/readme.pp", "/guides/readme_unpacked.guide" },
        NameCase { "/guides/test_C1.pp", "/guides/test_C1_unpacked.guide" },
        NameCase { "/guides/x.pp", "/guides/x_unpacked.guide" },
        NameCase { "/guides/my.ppt.guide", "/guides/my.ppt_unpacked.guide" },
        NameCase { "/guides/notes.pp.txt", "/guides/notes.pp.txt_unpacked.guide" },
        NameCase { "/guides/guide.pp", "/guides/guide_unpacked.guide" },
        // Other names: the file part lower-cased, every ".guide" replaced; the folder keeps its case.
        NameCase { "/guides/notes.guide", "/guides/notes_unpacked.guide" },
        NameCase { "/Home/Ann/My Guides/Notes.Guide", "/Home/Ann/My Guides/notes_unpacked.guide" },
        NameCase { "/guides/a.guide.guide", "/guides/a_unpacked.guide_unpacked.guide" },
        NameCase { "/guides/README", "/guides/readme" }, NameCase { "/guides/readme", "/guides/readme" }));

TEST(PowerPackerNames, WorkFilesAreInTheWorkFolder)
{
    EXPECT_EQ(toUtf8(powerPackerWorkCopyPath(u"/work/", u"/guides/Tool.GUIDE.PP")), "/work/Tool.GUIDE.PP");
    EXPECT_EQ(toUtf8(powerPackerToolOutputPath(u"/work/", u"/guides/Tool.GUIDE.PP")),
              "/work/tool.guide.pp.unpacked");
    EXPECT_TRUE(isPowerPackerName(u"/Guides.pp/Tool.GUIDE.PP"));
    EXPECT_FALSE(isPowerPackerName(u"/guides.pp/notes.guide"));
}

class XpkNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(XpkNames, UnpackedNameFollowsTheRule)
{
    EXPECT_EQ(toUtf8(xpkUnpackedName(fromUtf8(GetParam().packed))), GetParam().unpacked);
}

INSTANTIATE_TEST_SUITE_P(Cases, XpkNames,
                         ::testing::Values(NameCase { "Tool.guide.xpk", "tool_unpacked.guide" },
                                           // ".xpk" goes before lower-casing, and case-sensitively.
                                           NameCase { "README.XPK", "readme.xpk_unpacked.guide" },
                                           NameCase { "notes.xpk", "notes_unpacked.guide" },
                                           NameCase { "Manual.GUIDE", "manual_unpacked.guide" },
                                           NameCase { "plain", "plain_unpacked.guide" }));

TEST(XpkNames, CopyGoesIntoTheFolderOfTheGuide)
{
    EXPECT_EQ(toUtf8(xpkUnpackedPath(u"/Home/Ann/Tool.guide.xpk")), "/Home/Ann/tool_unpacked.guide");
}

TEST(DistinctFromPackedFile, NeverNamesThePackedFile)
{
    testing::TemporaryFolder folder;
    testing::writeBytes(folder.path() / "README", "PP20");
    const Text packed = convert::fromPath(folder.path() / "README");
    const Text other = convert::fromPath(folder.path() / "readme");

    // A different name is kept.
    EXPECT_EQ(distinctFromPackedFile(other, packed), other);
    // The packed file's own path gets "_unpacked.guide" appended.
    EXPECT_EQ(distinctFromPackedFile(packed, packed), packed + u"_unpacked.guide");
    // Another name of the same file, as "readme" is for "README" on a file system that ignores
    // case: a hard link stands in for that here.
    std::filesystem::create_hard_link(folder.path() / "README", folder.path() / "readme");
    EXPECT_EQ(distinctFromPackedFile(other, packed), other + u"_unpacked.guide");
}

} // namespace
} // namespace tessarine::unpack
