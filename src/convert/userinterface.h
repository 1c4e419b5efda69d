#pragma once

#include "base/text.h"

#include <cstdint>
#include <optional>

namespace tessarine::convert {

// What the conversion hands to the viewer once the first pass is over.
struct FirstPassReport {
    Text guideFileName; // last component of GuidePath
    Text pageSetFolder; // without trailing '/'
    Text FirstPageName;
    std::int32_t PageCount = 0;
    std::int32_t warningCount = 0;
};

// Everything a conversion, a search or an export needs to tell the user or ask them. The core never
// shows anything itself: the viewer implements this with dialogs, the command-line converter prints
// to stderr, tests record the calls.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    // A modal box with an OK button; the work waits until it is closed.
    virtual void showMessage(TextView title, TextView text) = 0;
    // A modal Yes/No question; true for Yes.
    virtual bool askYesNo(TextView title, TextView text) = 0;
    // The open-file dialog of a conversion; nullopt when cancelled.
    virtual std::optional<Text> chooseGuideFile(TextView title, TextView startFolder, TextView filterLabel,
                                                TextView filterPatterns)
        = 0;

    // Progress of a conversion: the window opens empty, then gets its label and range.
    virtual void progressOpen() { }
    virtual void progressStart(TextView /*label*/, std::int32_t /*maximum*/) { }
    virtual void progressSetValue(std::int32_t /*value*/) { }
    virtual void progressClose() { }

    // Whether the user asked to stop the conversion. The run asks between pages and passes; it may
    // be called from the thread the conversion runs on.
    virtual bool stopRequested() { return false; }

    // A guide passed the intake: the viewer enables its controls and empties the history window.
    virtual void conversionAccepted() { }
    // The first pass is over; the viewer shows the first page and fills its status bar.
    virtual void firstPassFinished(const FirstPassReport& /*report*/) { }
    // The whole run, resolution pass and index page included, has ended.
    virtual void conversionFinished() { }
};

// Tells nothing and lets nobody choose: every question gets the same answer and no file is chosen.
// For runs without a user, such as benchmarks and fuzzing.
class SilentUserInterface : public UserInterface {
public:
    explicit SilentUserInterface(bool answer = true)
        : m_answer(answer)
    {
    }
    void showMessage(TextView /*title*/, TextView /*text*/) override { }
    bool askYesNo(TextView /*title*/, TextView /*text*/) override { return m_answer; }
    std::optional<Text> chooseGuideFile(TextView /*title*/, TextView /*startFolder*/,
                                        TextView /*filterLabel*/, TextView /*filterPatterns*/) override
    {
        return std::nullopt;
    }

private:
    bool m_answer;
};

} // namespace tessarine::convert
