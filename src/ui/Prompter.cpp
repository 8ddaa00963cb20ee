/*
 * Shows the program's modal dialogs with Qt and translates between its own request and answer
 * types and Qt's. Each call builds its dialog on the stack, blocks in exec() and reads the result
 * before the dialog is destroyed. Cancelling a file or text prompt gives nullopt, while a message
 * box always yields an Answer. Message boxes and text prompts also pass through keepTitleWhole
 * just before they are shown.
 */
#include "ui/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/QtText.h"

namespace lorvane {

// "Boards (*.pcb)|*.pcb;*.txt" becomes "Boards (*.pcb *.txt)". The parentheses already in the text
// are cut off and rebuilt from the pattern part, as Qt separates patterns by blanks rather than
// semicolons.
QStringList nameFiltersFrom(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Steps by pairs; a last text without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString text = parts[i];
        // Qt reads the patterns from the parentheses of the text.
        int paren = text.indexOf(QLatin1Char('('));
        if (paren >= 0)
            text = text.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(text, patterns.simplified());
    }
    return out;
}

namespace {

// A window manager draws the title in a bold face beside an icon and up to
// three buttons; this much room beside the text keeps the title whole in the
// common themes.
constexpr int kTitleBarRoom = 120;

}  // namespace

// A message box sizes itself to its text whenever it is shown, so the width
// goes in as a spacer of its layout rather than as a minimum width.
void keepTitleWhole(QDialog& dialog) {
    // The title and layout must be set before this call: the title is measured here, in bold, and
    // the layout is used without a null check. A title 200 pixels wide gives a spacer of 320.
    QFont font = dialog.font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarRoom;
    auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // In a grid, the kind of layout a message box has, the spacer takes a new row below the rest
    // and spans all columns, so it widens the whole box and not just one column. The layout takes
    // ownership of it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    else
        dialog.layout()->addItem(spacer);
}

QString displayText(const Message& m) {
    if (!m.utf8)
        return toDisplayText(m.text);
    // Texts built from several lines are joined by CR, which Qt needs as a line feed to break the
    // line.
    QString text = QString::fromUtf8(m.text.data(), static_cast<qsizetype>(m.text.size()));
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

Answer QtPrompter::message(QWidget* owner, const Message& m) {
    QMessageBox box(owner);
    box.setWindowTitle(toQString(m.title));
    box.setText(displayText(m));
    switch (m.icon) {
        case Icon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case Icon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Icon::None:
            break;
    }
    // Matches the exclamation mark too, so a box titled "Information" is not kept on top.
    if (m.title == "Information!")
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (m.buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Escape and closing the window both count as Cancel here.
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (m.buttons == Buttons::YesNo) {
        // The safe answer is the default: Enter and Escape both keep.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Comes after the title, text and buttons, since it measures the one and adds its row below
    // the others.
    keepTitleWhole(box);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        // An OK box ends here in the normal way. For the other two kinds, a result that is none of
        // their buttons counts as the answer that declines.
        default:
            switch (m.buttons) {
                case Buttons::YesNoCancel:
                    return Answer::Cancel;
                case Buttons::YesNo:
                    return Answer::No;
                case Buttons::Ok:
                    break;
            }
            return Answer::Ok;
    }
}

std::optional<QString> QtPrompter::openFile(QWidget* owner, const FileDialogRequest& r) {
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(nameFiltersFrom(r.filter));
    // Opens the dialog in that file's folder with the file preselected.
    if (!r.initialPath.isEmpty())
        dialog.selectFile(r.initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtPrompter::saveFile(QWidget* owner, const FileDialogRequest& r) {
    QFileDialog dialog(owner);
    // Allows a name that does not exist yet, unlike openFile.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(nameFiltersFrom(r.filter));
    if (!r.initialPath.isEmpty())
        dialog.selectFile(r.initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtPrompter::inputText(QWidget* owner, const QString& title,
                                             const QString& label, const QString& initial,
                                             int maxLength) {
    QDialog dialog(owner);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(label, &dialog);
    auto* edit = new QLineEdit(&dialog);
    // Zero or less keeps QLineEdit's own limit. A longer initial text is cut: with a limit of 2,
    // "ABC" shows as "AB".
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setText(initial);
    // Typing then replaces the initial text at once.
    edit->selectAll();
    text->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(text);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    keepTitleWhole(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // May be an empty string: OK on an empty field is an answer, distinct from the nullopt of a
    // cancelled prompt.
    return edit->text();
}

// The dialog remains the caller's; it is neither deleted nor widened here.
int QtPrompter::exec(QDialog* dialog) {
    return dialog->exec();
}

void QtPrompter::beep() {
    QApplication::beep();
}

}  // namespace lorvane
