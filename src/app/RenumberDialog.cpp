/*
 * Builds the form and remembers the values last accepted, so that a reused dialog opens with them.
 * OK, Cancel and closing the window all end in done(), which either stores the controls' values or
 * puts the stored ones back. options() reads the controls, not the stored values, so it belongs
 * after an accepted run.
 */
#include "app/RenumberDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/QtText.h"
#include "ui/Prompter.h"

namespace lorvane {

RenumberDialog::RenumberDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RenumberDialog"));
    setWindowTitle(QStringLiteral("Renumber by position"));
    auto* form = new QFormLayout(this);
    cbOrder = new QComboBox(this);
    cbOrder->setObjectName(QStringLiteral("cbOrder"));
    // The items follow the order of kAllReadingOrders, because options() uses the item's index to
    // look up the order there.
    for (ReadingOrder order : kAllReadingOrders) {
        std::string_view name = readingOrderName(order);
        cbOrder->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    form->addRow(QStringLiteral("&Order:"), cbOrder);
    edGrid = new QLineEdit(QStringLiteral("50mil"), this);
    edGrid->setObjectName(QStringLiteral("edGrid"));
    form->addRow(QStringLiteral("&Grid:"), edGrid);
    seStart = new QSpinBox(this);
    seStart->setObjectName(QStringLiteral("seStart"));
    seStart->setRange(0, static_cast<int>(kMaxStartNumber));
    seStart->setValue(1);
    form->addRow(QStringLiteral("&Start:"), seStart);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    keepTitleWhole(*this);
    // Without this first call, a Cancel on the first run would put back an empty grid and a start
    // of 0 instead of "50mil" and 1.
    keepValues();
}

void RenumberDialog::keepValues() {
    m_order = cbOrder->currentIndex();
    m_grid = edGrid->text();
    m_start = seStart->value();
}

void RenumberDialog::done(int result) {
    if (result == QDialog::Accepted) {
        keepValues();
    } else {
        cbOrder->setCurrentIndex(m_order);
        edGrid->setText(m_grid);
        seStart->setValue(m_start);
    }
    QDialog::done(result);
}

RenumberOptions RenumberDialog::options() const {
    RenumberOptions options;
    options.order = kAllReadingOrders[cbOrder->currentIndex()];
    // Blanks around the text are dropped before parsing: " 50mil " is read as "50mil".
    options.grid = parseGrid(fromQString(edGrid->text().trimmed()));
    options.start = seStart->value();
    return options;
}

}  // namespace lorvane
