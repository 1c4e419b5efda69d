/*
 * Lets the user edit the assign rows in a two-column table, one line per row. The constructor
 * copies the given rows into cells, and from then on the table holds the edits; the caller's rows
 * stay untouched until it asks rows() for the new ones. OK leads to accept(), which checks the
 * names and closes the dialog or keeps it open at the first row it refuses. Both accept() and
 * rows() read cells through the same helper, so they agree on what counts as blank.
 */
#include "shell/assignsdialog.h"

#include "shell/desktop.h"
#include "shell/fonts.h"
#include "shell/qtext.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessarine::shell {

namespace {

QString cellText(const QTableWidget* table, int row, int column)
{
    // QTableWidget gives null for a cell that has no item, which counts as empty here. Trimming
    // makes a cell of blanks empty too.
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text().trimmed() : QString();
}

// A key line of the configuration file runs to its first "=", and a line that starts with "[" or
// ";" is a group or a comment.
bool isStorableName(const QString& name)
{
    // Expects a trimmed name, as cellText() gives it; with a blank in front, "[" or ";" would slip
    // past the startsWith tests. A name "A=B" would be read back as the key "A", and a line break
    // would cut the key line in two.
    return !name.isEmpty() && !name.contains(u'=') && !name.startsWith(u'[') && !name.startsWith(u';')
        && !name.contains(u'\n') && !name.contains(u'\r');
}

} // namespace

AssignsDialog::AssignsDialog(const std::vector<convert::AssignRow>& rows, Desktop& desktop, QWidget* parent)
    : QDialog(parent)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("assignsDialog"));
    setWindowTitle(QStringLiteral("Amiga Volumes and Assigns"));
    setFont(secondFont());
    resize(560, 300);

    auto* explanation = new QLabel(
        QStringLiteral("Links into other guides may start with an Amiga volume or assign, such as "
                       "\"Help:Tool.guide/main\". Give each the folders of this machine it stands for "
                       "(several separated by \";\"). Without a row here, Tessarine looks in the guide's "
                       "folder and the folders above it."),
        this);
    explanation->setWordWrap(true);

    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("assignTable"));
    m_table->setHorizontalHeaderLabels(
        { QStringLiteral("Volume or assign"), QStringLiteral("Folders on this machine") });
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(0, 140);
    m_table->verticalHeader()->hide();
    // addRow() writes to m_table, so the table and its two columns have to exist before this loop.
    for (const convert::AssignRow& row : rows)
        addRow(toQString(row.name), toQString(row.folders));

    auto* addButton = new QPushButton(QStringLiteral("Add"), this);
    addButton->setObjectName(QStringLiteral("addAssignButton"));
    // Buttons in a QDialog are auto-default unless told otherwise, so Enter could press Add or
    // Remove instead of OK.
    addButton->setAutoDefault(false);
    auto* removeButton = new QPushButton(QStringLiteral("Remove"), this);
    removeButton->setObjectName(QStringLiteral("removeAssignButton"));
    removeButton->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, [this] {
        addRow(QString(), QString());
        // addRow() appends, so the new row is the last one. Its name cell opens for typing at
        // once, which needs the item that addRow() put there.
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
    });
    connect(removeButton, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no cell is current, as in an empty table.
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("assignButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &AssignsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AssignsDialog::reject);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(addButton);
    rowButtons->addWidget(removeButton);
    rowButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(m_table);
    layout->addLayout(rowButtons);
    layout->addWidget(buttons);
}

void AssignsDialog::addRow(const QString& name, const QString& folders)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // insertRow() leaves the cells without items, so both are created here, even for empty text.
    // The table takes ownership of them.
    m_table->setItem(row, 0, new QTableWidgetItem(name));
    m_table->setItem(row, 1, new QTableWidgetItem(folders));
}

std::vector<convert::AssignRow> AssignsDialog::rows() const
{
    std::vector<convert::AssignRow> rows;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString name = cellText(m_table, row, 0);
        const QString folders = cellText(m_table, row, 1);
        // A row with folders but no name is kept here, yet accept() refuses it, so after a
        // successful OK the rows returned all have names.
        if (!name.isEmpty() || !folders.isEmpty())
            rows.push_back({ toText(name), toText(folders) });
    }
    return rows;
}

void AssignsDialog::accept()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString name = cellText(m_table, row, 0);
        // A row added and left blank doesn't hold up OK; rows() drops it later.
        if (name.isEmpty() && cellText(m_table, row, 1).isEmpty())
            continue;
        if (!isStorableName(name)) {
            // Rows count from 0 in the table and from 1 in the message: index 2 is reported as
            // "Row 3". The check stops there, so further bad rows show up at the next OK.
            m_desktop.showMessage(this, QStringLiteral("Amiga Volumes and Assigns"),
                                  QStringLiteral("Row %1 needs a name such as \"Help:\" or \"Locale:Help/\", "
                                                 "without \"=\" and not starting with \"[\" or \";\".")
                                      .arg(row + 1));
            m_table->setCurrentCell(row, 0);
            return;
        }
    }
    QDialog::accept();
}

} // namespace tessarine::shell
