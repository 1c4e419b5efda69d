#pragma once

// Holds the pages of a converted guide against what a reader of the guide must see, and says what
// is missing. Four kinds of fault:
//   words  a word of a node that its page does not show, in order (the words of a node and of its
//          page are aligned as a diff aligns lines; a word shown elsewhere in the wrong place counts)
//   raw    a "@{" that a page shows where the guide line has none as text (markup left raw)
//   links  a link to one of the guide's own nodes whose button is missing, shows an alert, leads to
//          another page or to another line than the one the link names
//   nodes  a node that has no page of its own (it shares one with the node before it, or there is
//          none)
//   commands  a page line that begins with a command word ("@remark ...") where the guide line is
//          no text that begins so: a command line of the node shown as text
//
// Which page shows which node: when there are as many pages (NNNN.html) as nodes, node k is on
// page k. Otherwise the nodes are laid on the pages in order by a best-path search: each node goes
// to the page, at or after the page of the node before it, that holds most of the node's words
// (a page whose title names the node scores higher), and leaving a page out or putting two nodes
// on one page costs a little, so that the plain order wins whenever the pages allow it.

#include "guidereader.h"
#include "pagereader.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarine::reading {

enum class FaultKind { Words, Raw, Links, Nodes, Commands };
inline constexpr std::array<FaultKind, 5> kFaultKinds
    = { FaultKind::Words, FaultKind::Raw, FaultKind::Links, FaultKind::Nodes, FaultKind::Commands };
std::string_view faultKindName(FaultKind kind);
// The kind of that name; false for an unknown name.
bool faultKindFromName(std::string_view name, FaultKind& kind);

struct Finding {
    FaultKind kind = FaultKind::Words;
    int guideLine = 0; // 0 when no guide line fits
    std::string page; // the page file, empty when there is none
    int pageLine = 0; // a line of that page, 0 when none fits
    int count = 0; // what this finding adds to its kind's count
    std::string what; // Windows-1252, for the report
};

struct PageFile {
    std::string name; // "0005.html"
    PageText text;
};

struct GuideReading {
    std::array<int, kFaultKinds.size()> counts {};
    std::vector<Finding> findings; // in guide line order within each kind
    std::vector<int> pageOfNode; // index into the pages; -1 when a node has none
    int& count(FaultKind kind) { return counts[static_cast<std::size_t>(kind)]; }
    int count(FaultKind kind) const { return counts[static_cast<std::size_t>(kind)]; }
};

// Aligns two sequences like a diff: returns, for each element of `a`, the index of its partner in
// `b`, or -1. Partners keep their order and are equal; the alignment is a longest common
// subsequence where one is cheap to find, else close to one.
std::vector<int> alignSequences(const std::vector<std::string_view>& a,
                                const std::vector<std::string_view>& b);

GuideReading compareGuideWithPages(const GuideText& guide, const std::vector<PageFile>& pages);

// Reads every page file NNNN.html of a folder, in number order.
std::vector<PageFile> readPageFolder(const std::filesystem::path& folder);

} // namespace tessarine::reading
