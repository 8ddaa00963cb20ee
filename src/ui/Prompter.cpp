#include "ui/Prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "platform/QtText.h"

namespace lorvane {

QStringList nameFiltersFrom(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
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

Answer QtPrompter::message(QWidget* owner, const Message& m) {
    QMessageBox box(owner);
    box.setWindowTitle(toQString(m.title));
    box.setText(toDisplayText(m.text));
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
    if (m.title == "Information!")
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (m.buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            return m.buttons == Buttons::YesNoCancel ? Answer::Cancel : Answer::Ok;
    }
}

std::optional<QString> QtPrompter::openFile(QWidget* owner, const FileDialogRequest& r) {
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(nameFiltersFrom(r.filter));
    if (!r.initialPath.isEmpty())
        dialog.selectFile(r.initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtPrompter::saveFile(QWidget* owner, const FileDialogRequest& r) {
    QFileDialog dialog(owner);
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
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setText(initial);
    edit->selectAll();
    text->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(text);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

int QtPrompter::exec(QDialog* dialog) {
    return dialog->exec();
}

void QtPrompter::beep() {
    QApplication::beep();
}

}  // namespace lorvane
