#pragma once

#include "base/result.h"
#include "base/text.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tessarine::convert {

class LineWriter;

// How much of the pages the store holds for the pass after the main pass, and how it handles a page
// by its size. Memory and open files stay bounded whatever the guide; within the bounds, a page is
// read back no more often than needed.
struct PageBudgets {
    // The button lines kept, all pages together; pages beyond are read back.
    std::size_t keptBytes = std::size_t { 16 } << 20;
    // Page files left open after the main pass.
    std::size_t openFiles = 0;
    // Pages larger than this are taken only by a rewrite asking for PageSizes::Any: the caller then
    // hands on what each line gives at once, so its memory stays bounded whatever a page's size.
    std::uint64_t largestHeldAhead = std::uint64_t { 1 } << 20;
    // Pages up to this size are anchored in place: read whole, and written again only from their
    // first anchor on. Larger ones go through a copy, which keeps memory flat whatever their size.
    std::uint64_t largestInPlace = std::uint64_t { 4 } << 20;

    // The budgets above, with as many open files as this process can spare: half of the descriptors
    // it may open beyond a reserve for everything else, and no more than a guide has pages.
    static PageBudgets forThisProcess();
};

// Which pages a rewrite takes: any, or only those whose findings may be held until they are reported
// (up to PageBudgets::largestHeldAhead).
enum class PageSizes { Any, HeldAhead };

// What the main pass keeps of the pages it wrote into one PageSet folder (their names, sizes, button
// lines and open files, within PageBudgets), and how the pass after it reads and rewrites them: from
// memory, through the file left open, through a whole read or line by line, in place or by a copy.
// The store lives for one conversion run; the files it holds open are closed when it goes.
//
// Threads: the main pass's page writer alone calls recordPage() and closePage(), one call at a time.
// The other calls come after that writer has finished (LineFinisher::wait()); rewrite() may then run
// on several threads at once for different pages, and readsBack() on any thread.
class PageStore {
public:
    explicit PageStore(Text pageSetFolder, PageBudgets budgets = PageBudgets::forThisProcess());
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // Page writer: `page` has just created `fileName` in the folder as a regular file, which reads
    // back. The store records the page and has `page` keep its button lines until closePage().
    void recordPage(Text fileName, LineWriter& page);
    // Page writer: closes the file `page` writes (its failure, if any, stays there to be asked). The
    // page recorded last keeps its size, button lines and open file, as far as the budgets go and
    // when every line of it was kept and written.
    void closePage(LineWriter& page);

    // True for a page of the folder the main pass recorded, which then need not be looked for.
    [[nodiscard]] bool readsBack(TextView fileName) const;

    // What one rewrite did: `taken` is false, with nothing done, for a page larger than `sizes`
    // allows. `failure` says why the anchors could not be written.
    struct Rewrite {
        bool taken = true;
        std::optional<Error> failure;
    };
    // Call once before the first rewrite(): removes the page copies ("NNNN.htmltemp") an interrupted
    // earlier run left, so no copy is written through a link of that name.
    void prepareRewrites() const;
    // Page `number` ("NNNN.html") of the folder. Puts an anchor line `<a name="N"></a>` before each
    // body line N that `anchorLines` (sorted) names, where body lines count from the start-of-data
    // marker on and the end-of-data marker is the line after the last one; and hands `buttonLine`
    // every line of the page that holds a button marker, decoded, in page order, where a line ends as
    // LineReader ends it. Without anchor lines the page is left as it is.
    // A page that cannot be read gives no lines and is no failure. A page is never moved aside: the
    // anchored page takes its place only once complete, and a rewrite that cannot be completed
    // leaves it as the main pass wrote it; no copy is left behind. What the store held of the page
    // is let go once it is taken: a later rewrite of it reads it from the folder.
    [[nodiscard]] Rewrite rewrite(std::int32_t number, const std::vector<std::int32_t>& anchorLines,
                                  const std::function<void(TextView)>& buttonLine, PageSizes sizes);

    // What the store holds of one page; known to the store's source alone.
    struct Record;

private:
    Record* recordOf(std::int32_t number);

    Text m_folder;
    PageBudgets m_budgets;
    // In the order the pages were recorded; by page number, the index of the number's last record.
    std::vector<Record> m_records;
    std::vector<std::size_t> m_recordByNumber;
    // Recorded pages not named "NNNN.html".
    std::vector<Text> m_otherNames;
    std::size_t m_keptBytes = 0;
    std::size_t m_openFilesLeft = 0;
};

} // namespace tessarine::convert
