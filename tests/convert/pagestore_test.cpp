#include "base/cp1252.h"
#include "convert/pagestore.h"
#include "pagesetfixture.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tessarine::convert {
namespace {

namespace fs = std::filesystem;
using testing::button;
using testing::PageSetFixture;

const std::string kTitleLine = "<title>demo.guide - node</title>";

// Two buttons around a filler line of 2000 bytes; anchors go before body line 2 and before the
// end-of-data marker (body line 6).
std::vector<std::string> pageBody()
{
    return { "plain", button("0002.html", "Two"), std::string(2000, 'f'), button("0009.html", "Nine") + " x",
             "last" };
}

const std::vector<std::int32_t> kAnchors = { 2, 6 };

std::string anchoredPage(const std::vector<std::int32_t>& anchors)
{
    const std::vector<std::string> lines = testing::pageFileLines(kTitleLine, pageBody());
    std::vector<std::string> result;
    std::int32_t bodyLine = -1;
    for (const std::string& line : lines) {
        if (bodyLine >= 0 && bodyLine <= 5) {
            ++bodyLine;
            if (std::find(anchors.begin(), anchors.end(), bodyLine) != anchors.end())
                result.push_back("<a name=\"" + std::to_string(bodyLine) + "\"></a>");
        }
        if (line == "<!-- Start actual data -->")
            bodyLine = 0;
        result.push_back(line);
    }
    return testing::crlfLines(result);
}

std::size_t openDescriptors()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

bool hasTempFiles(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".htmltemp")
            return true;
    return false;
}

struct Listed {
    PageStore::Rewrite done;
    std::vector<std::string> lines;
};

Listed rewritePage(PageStore& store, const std::vector<std::int32_t>& anchors, PageSizes sizes)
{
    Listed listed;
    listed.done = store.rewrite(
        1, anchors, [&](TextView line) { listed.lines.push_back(encodeCp1252(line)); }, sizes);
    return listed;
}

// How the page reached the store and which of its budgets it exceeds.
struct RouteCase {
    const char* name;
    bool writtenThroughStore;
    PageBudgets budgets;
    std::vector<std::int32_t> anchors;
};

PageBudgets budgets(std::size_t keptBytes, std::size_t openFiles, std::uint64_t largestHeldAhead,
                    std::uint64_t largestInPlace)
{
    return PageBudgets { keptBytes, openFiles, largestHeldAhead, largestInPlace };
}

constexpr std::uint64_t kLarge = std::uint64_t { 1 } << 20;

class PageStoreRoute : public ::testing::TestWithParam<RouteCase> { };

// Whichever way the store holds a page (its lines in memory with its file open or not, or nothing
// but its name, or not even that) and whichever way it rewrites it (in place or through a copy), the
// page comes out the same and lists the same button lines. A page larger than may be held ahead is
// left alone until a rewrite takes any size. The store lets the page's file go once it is taken.
TEST_P(PageStoreRoute, ListsTheButtonLinesAndAnchorsThePage)
{
    const RouteCase& row = GetParam();
    PageSetFixture fixture(row.budgets);
    fixture.writePage(1, pageBody());
    const std::string firstPass = testing::readBytes(fixture.pagePath(1));
    const std::size_t descriptorsBefore = openDescriptors();
    if (row.writtenThroughStore)
        fixture.writeThroughStore();
    ASSERT_EQ(testing::readBytes(fixture.pagePath(1)), firstPass);
    EXPECT_EQ(fixture.store.readsBack(u"0001.html"), row.writtenThroughStore);
    fixture.store.prepareRewrites();

    const bool heldAhead = firstPass.size() <= row.budgets.largestHeldAhead;
    const Listed ahead = rewritePage(fixture.store, row.anchors, PageSizes::HeldAhead);
    EXPECT_EQ(ahead.done.taken, heldAhead);
    if (!heldAhead) {
        EXPECT_TRUE(ahead.lines.empty());
        EXPECT_EQ(testing::readBytes(fixture.pagePath(1)), firstPass);
    }
    const Listed listed = heldAhead ? ahead : rewritePage(fixture.store, row.anchors, PageSizes::Any);

    EXPECT_TRUE(listed.done.taken);
    EXPECT_FALSE(listed.done.failure);
    EXPECT_EQ(listed.lines,
              (std::vector<std::string> { button("0002.html", "Two"), button("0009.html", "Nine") + " x" }));
    EXPECT_EQ(testing::readBytes(fixture.pagePath(1)), anchoredPage(row.anchors));
    EXPECT_FALSE(hasTempFiles(fixture.folder()));
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageStoreRoute,
    ::testing::Values(
        RouteCase { "keptInMemoryWithItsFileOpen", true, budgets(kLarge, 8, kLarge, kLarge), kAnchors },
        RouteCase { "keptInMemoryWithoutItsFile", true, budgets(kLarge, 0, kLarge, kLarge), kAnchors },
        RouteCase { "keptWithoutAnchorsIsNotRewritten", true, budgets(kLarge, 8, kLarge, kLarge), {} },
        RouteCase { "linesOverTheBudgetAreReadBack", true, budgets(10, 8, kLarge, kLarge), kAnchors },
        RouteCase { "neverRecordedIsReadBack", false, budgets(kLarge, 8, kLarge, kLarge), kAnchors },
        RouteCase { "readBackWithoutAnchorsIsNotRewritten", false, budgets(kLarge, 8, kLarge, kLarge), {} },
        RouteCase { "keptButTooLargeForInPlace", true, budgets(kLarge, 8, kLarge, 1000), kAnchors },
        RouteCase { "readBackButTooLargeForInPlace", false, budgets(kLarge, 8, kLarge, 1000), kAnchors },
        RouteCase { "keptButTooLargeToHoldAhead", true, budgets(kLarge, 8, 1000, kLarge), kAnchors },
        RouteCase { "readBackButTooLargeToHoldAhead", false, budgets(kLarge, 8, 1000, kLarge), kAnchors },
        RouteCase { "tooLargeForEitherWithoutAnchors", false, budgets(kLarge, 8, 1000, 1000), {} }),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    bool writtenThroughStore;
    // In place, the file may not grow (a file size limit stands in for a full disk); through a copy,
    // a folder stands where the copy goes.
    bool inPlace;
};

class PageStoreFailure : public ::testing::TestWithParam<FailureCase> { };

// A rewrite that cannot be written says so, naming the page, and leaves the page as the main pass
// wrote it, without a copy beside it.
TEST_P(PageStoreFailure, ARewriteThatCannotBeWrittenReportsItAndKeepsThePage)
{
    const FailureCase& row = GetParam();
    PageSetFixture fixture(budgets(kLarge, 8, kLarge, row.inPlace ? kLarge : 1000));
    fixture.writePage(1, pageBody());
    const std::string firstPass = testing::readBytes(fixture.pagePath(1));
    if (row.writtenThroughStore)
        fixture.writeThroughStore();
    fixture.store.prepareRewrites();
    if (!row.inPlace)
        fs::create_directories(fixture.folder() / "0001.htmltemp" / "in-the-way");

    rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    limited.rlim_cur = firstPass.size();
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (row.inPlace) {
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    const Listed listed = rewritePage(fixture.store, kAnchors, PageSizes::Any);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(listed.done.taken);
    ASSERT_TRUE(listed.done.failure);
    EXPECT_EQ(listed.done.failure->code, ErrorCode::CannotWrite);
    EXPECT_TRUE(listed.done.failure->path.filename().string().starts_with("0001."))
        << listed.done.failure->path;
    EXPECT_FALSE(listed.done.failure->message.empty());
    EXPECT_EQ(listed.lines.size(), 2u) << "the lines are listed all the same";
    EXPECT_EQ(testing::readBytes(fixture.pagePath(1)), firstPass);
    EXPECT_EQ(fs::is_directory(fixture.folder() / "0001.htmltemp"), !row.inPlace);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageStoreFailure,
                         ::testing::Values(FailureCase { "keptInPlace", true, true },
                                           FailureCase { "readBackInPlace", false, true },
                                           FailureCase { "keptThroughACopy", true, false },
                                           FailureCase { "readBackThroughACopy", false, false }),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tessarine::convert
