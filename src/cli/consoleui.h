#pragma once

#include "convert/userinterface.h"

#include <iosfwd>

namespace tessarine::cli {

// Message boxes become lines on stderr; questions are answered Yes, since a batch run asks nobody.
class ConsoleUserInterface : public convert::UserInterface {
public:
    explicit ConsoleUserInterface(std::ostream& errors)
        : m_errors(errors)
    {
    }

    void showMessage(convert::TextView title, convert::TextView text) override;
    bool askYesNo(convert::TextView title, convert::TextView text) override;
    std::optional<convert::Text> chooseGuideFile(convert::TextView, convert::TextView, convert::TextView,
                                                 convert::TextView) override
    {
        return std::nullopt;
    }

private:
    std::ostream& m_errors;
};

} // namespace tessarine::cli
