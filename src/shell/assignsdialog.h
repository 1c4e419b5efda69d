#pragma once

#include "convert/guidestate.h"

#include <QDialog>
#include <vector>

class QTableWidget;

namespace tessarine::shell {

class Desktop;

// "Amiga Volumes and Assigns": the table that maps the volumes and assigns of links into other
// guides ("Help:", "SYS:", "Locale:Help/") to folders of this machine. Opened from the settings
// dialog, whose "OK and Thank you!" saves it with the other settings.
class AssignsDialog : public QDialog {
    Q_OBJECT
public:
    AssignsDialog(const std::vector<convert::AssignRow>& rows, Desktop& desktop, QWidget* parent);

    // The rows as edited; rows with neither name nor folders are left out.
    [[nodiscard]] std::vector<convert::AssignRow> rows() const;
    [[nodiscard]] QTableWidget* table() const { return m_table; }

public slots:
    // Only rows the configuration file can hold are taken; a name it cannot hold keeps the dialog
    // open with a message naming the row.
    void accept() override;

private:
    void addRow(const QString& name, const QString& folders);

    Desktop& m_desktop;
    QTableWidget* m_table = nullptr;
};

} // namespace tessarine::shell
