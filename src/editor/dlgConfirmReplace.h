#pragma once
// TConfirmReplaceDialog, the "Confirm replace" dialog: asks about one
// occurrence and, while "Auto &Change position" is ticked, places itself next
// to it.

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lorvane {

// Where the dialog goes for an occurrence: editorRect is the editor window's
// client area on the screen (its right edge is left + width, its bottom top +
// height), x the screen column of the occurrence's first character, y1 and y2
// the screen rows of the top and the bottom of its line, dialog the dialog's
// outer size. Centred over an editor no wider than the dialog, else at the
// occurrence but not beyond the editor's right edge; above the line when the
// line ends in the lowest third of the editor, else below it, 4 pixels apart.
QPoint placeAtMatch(const QRect& editorRect, int x, int y1, int y2, const QSize& dialog);

class TConfirmReplaceDialog : public QDialog {
    Q_OBJECT
  public:
    // The results besides Cancel (QDialog::Rejected, also Esc and the close box).
    enum Result { Cancel = QDialog::Rejected, Yes = QDialog::Accepted, No = 2, YesToAll = 3 };

    explicit TConfirmReplaceDialog(QWidget* parent = nullptr);

    // Sets the question for the text and, with "Auto &Change position"
    // ticked, moves the dialog next to the occurrence.
    void PlaceAtMatch(const QRect& editorRect, int x, int y1, int y2, const QString& text);

    QPushButton* btnReplace = nullptr;
    QLabel* lblConfirmation = nullptr;
    QPushButton* btnSkip = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QLabel* Image1 = nullptr;
    QCheckBox* autoCPcb = nullptr;

  private:
    void FormCreate();
};

}  // namespace lorvane
