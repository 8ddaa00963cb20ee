/*
 * Asks whether to replace one occurrence and keeps the question out of the way of the text it is
 * about. The constructor builds the dialog with a fixed size, each button closing it with its own
 * result; PlaceAtMatch then sets the question and moves the window for each occurrence. The
 * position comes from placeAtMatch, which depends on nothing but its arguments.
 */
#include "editor/dlgConfirmReplace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "ui/DesignedUnits.h"

namespace lorvane {

// Works in one coordinate system for the editor, the match and the result. A dialog at least as
// wide as the editor is centred on it: left 100, width 200 and a dialog of 300 give x = 50.
// Otherwise x moves left only as far as the right edge demands.
QPoint placeAtMatch(const QRect& editorRect, int x, int y1, int y2, const QSize& dialog) {
    const int w = editorRect.width();
    const int h = editorRect.height();
    const int right = editorRect.left() + w;
    if (w <= dialog.width())
        x = editorRect.left() - (dialog.width() - w) / 2;
    else if (x + dialog.width() > right)
        x = right - dialog.width();
    // Two thirds of the height, rounded to the nearest whole number (never a tie).
    const int twoThirds = (2 * h + 1) / 3;
    // Below the match by 4 pixels, or above it when the match ends in the lower third. With top 50
    // and height 600 the limit is 450: y2 = 440 gives 444, while y1 = 440, y2 = 460 and a dialog
    // 120 high give 316.
    const int y = y2 > editorRect.top() + twoThirds ? y1 - dialog.height() - 4 : y2 + 4;
    return {x, y};
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("ConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Confirm replace"));

    Image1 = new QLabel(this);
    Image1->setFixedSize(32, 32);
    lblConfirmation = new QLabel(this);
    lblConfirmation->setWordWrap(true);
    lblConfirmation->setMinimumSize(fromDesigned(261), fromDesigned(44));
    lblConfirmation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnReplace = new QPushButton(QStringLiteral("&Yes"), this);
    btnReplace->setDefault(true);
    btnSkip = new QPushButton(QStringLiteral("&No"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnReplaceAll = new QPushButton(QStringLiteral("Yes to &all"), this);
    autoCPcb = new QCheckBox(QStringLiteral("Auto &Change position"), this);
    autoCPcb->setChecked(true);
    // done() closes the dialog with the given result, so the caller can tell the three answers
    // apart; Cancel goes through reject().
    connect(btnReplace, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(btnSkip, &QPushButton::clicked, this, [this] { done(No); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc as well
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { done(YesToAll); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(Image1, 0, 0, Qt::AlignTop);
    grid->addWidget(lblConfirmation, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnReplace);
    buttons->addWidget(btnSkip);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnReplaceAll);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->addWidget(autoCPcb, 2, 0, 1, 2);
    setTabOrder(btnReplace, btnSkip);
    setTabOrder(btnSkip, btnCancel);
    setTabOrder(btnCancel, btnReplaceAll);
    setTabOrder(btnReplaceAll, autoCPcb);

    // The designed client area, or what the controls need on this style.
    setFixedSize(grid->sizeHint().expandedTo(QSize(fromDesigned(328), fromDesigned(115))));
    // The starting place, which remains in force while "Auto Change position" is unticked.
    move(fromDesigned(246), fromDesigned(283));
    FormCreate();
}

// Takes the icon size from Image1, so it must run after the label was made and sized.
void TConfirmReplaceDialog::FormCreate() {
    int size = Image1->width();
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(size, size));
}

void TConfirmReplaceDialog::PlaceAtMatch(const QRect& editorRect, int x, int y1, int y2,
                                         const QString& text) {
    lblConfirmation->setText(QStringLiteral("Replace this occurence of \"%1\"?").arg(text));
    // Measured with the window frame, as move() places the frame's corner too. The long text of a
    // match cannot change this size, because the dialog's size is fixed and the label wraps.
    QPoint place = placeAtMatch(editorRect, x, y1, y2, frameGeometry().size());
    if (autoCPcb->isChecked())
        move(place);
}

}  // namespace lorvane
