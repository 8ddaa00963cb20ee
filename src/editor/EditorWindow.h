#pragma once
// Teform, the editor window: a top-level window of its own with the text of
// one file, its file and edit commands, the status bar, and the find and
// replace commands served by the search dialogs.

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <memory>
#include <string_view>

#include "core/TextFile.h"
#include "editor/FileOnDisk.h"
#include "editor/Finder.h"
#include "ui/FileDialogs.h"
#include "ui/WindowCommands.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;

namespace lorvane {

struct AppServices;
class EditorControl;
class Tfd1;
class Trd1;
class TConfirmReplaceDialog;

// The selection that find and replace confine themselves to while the scope
// is "Selec&ted text": 1-based lines and character columns, start not after end.
struct SearchBlock {
    enum Mode { Normal, Line, Column };
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    Mode mode = Normal;
    bool operator==(const SearchBlock&) const = default;
};

class Teform : public QMainWindow, private WindowCommands {
    Q_OBJECT
  public:
    // The open dialog is the main window's, shared with its Load command.
    // Unless the window's place is remembered, it opens at its designed place
    // or, where the main window opens wider than designed, beside `mainWindow`.
    Teform(AppServices& services, FileDialog& openDialog, const QRect& mainWindow = {});
    ~Teform() override;

    // The dialogs, created after this window.
    void setDialogs(Tfd1* fd1, Trd1* rd1, TConfirmReplaceDialog* confirm);

    // The file the text belongs to; empty when it belongs to none.
    const QString& Editfn() const { return m_Editfn; }
    void SetEditfn(const QString& name);
    // True when the caller may go on: saved, not modified, or dropped.
    bool CheckSaved();
    // The file is opened once more (an entry of its list was chosen): a file
    // that changed on disk is read again, after the save question when the
    // text holds edits. False when the user cancelled.
    bool openAgain();
    bool isTextModified() const;
    // The close query; true when closing may go on, the text and the file
    // name then being discarded.
    bool FormCloseQuery();

    // Replaces the text by the file's; throws "Cannot open file %s" and
    // leaves the text as it was when the file cannot be read.
    void loadLines(const QString& path);
    // Writes the text; throws "Cannot create file %s" (or the write's error),
    // and "Cannot save file %s" without writing when the code page lacks a
    // character of the text.
    void saveLines(const QString& path);
    // The first visible line, 1-based, limited to the text.
    void setTopLine(int line);
    LineBreak lineBreak() const { return m_lineBreak; }

    // Commands.
    void Load1Click(QObject* Sender);
    void Save1Click(QObject* Sender);
    void Saveas1Click(QObject* Sender);
    void Cut1Click(QObject* Sender);
    void Copy1Click(QObject* Sender);
    void Paste1Click(QObject* Sender);
    void Delete1Click(QObject* Sender);
    void Gotolinenumber1Click(QObject* Sender);
    void Find1Click(QObject* Sender);
    // No Sender: backwards whatever the dialog says.
    void Fd1Find(QObject* Sender);
    void Findnextbackwards1Click(QObject* Sender);
    void Replace1Click(QObject* Sender);
    void Rd1Replace();
    // Asks about the occurrence at the 1-based line and column.
    ReplaceAction se1ReplaceText(const QString& ASearch, const QString& AReplace, int Line,
                                 int Column);
    bool CaretInSearchBlock() const;
    const SearchBlock& searchBlock() const { return m_searchBlock; }

    enum StatusChange : unsigned { CaretX = 1, CaretY = 2, ModifiedMark = 4 };
    void se1StatusChange(unsigned changes);
    void se1DropFiles(const QStringList& files);
    void FormActivate();
    QString panelText(int panel) const;
    const QString& gotoLineText() const { return m_gotoLineText; }

    EditorControl* se1 = nullptr;
    QStatusBar* sb2 = nullptr;
    QMenu* pm2 = nullptr;
    QAction* Find1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* Findnext1 = nullptr;
    QAction* Findnextbackwards1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Delete1 = nullptr;
    QMenu* Edit1 = nullptr;
    QMenu* Search1 = nullptr;
    QAction* Find2 = nullptr;
    QAction* Findnext2 = nullptr;
    QAction* Findprevious1 = nullptr;
    QAction* Replace2 = nullptr;
    QAction* Cut2 = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* Delete2 = nullptr;
    FileDialog sd1;
    QAction* Gotolinenumber1 = nullptr;

  protected:
    // Every command runs on the file as it is now.
    bool readyForCommand() override {
        checkFileOnDisk();
        return true;
    }
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void FormCreate();
    void createMenus();
    // False when the user would not overwrite a file that changed on disk.
    bool saveUnder(const QString& path);
    // Throws, naming the file and the line, when the code page lacks a
    // character of the text: `bytes` is `text` in the page.
    void checkEveryCharacterHeld(const QString& path, std::string_view text,
                                 std::string_view bytes) const;
    // Reads the file again when it changed on disk and the text holds no edits.
    void checkFileOnDisk();
    // Reads the file again, keeping the caret and the first visible line.
    void readAgain();
    bool hasSelection() const;
    SearchBlock selectionBlock() const;
    void restoreSelection(const SearchBlock& block);
    long blockPosition(int line, int column) const;
    // The "Information!" box of the search results; the caller beeps first.
    void information(const std::string& text);

    AppServices& m_services;
    FileDialog& m_openDialog;
    Tfd1* m_fd1 = nullptr;
    Trd1* m_rd1 = nullptr;
    TConfirmReplaceDialog* m_confirm = nullptr;
    std::unique_ptr<Finder> m_finder;
    QString m_Editfn;
    LineBreak m_lineBreak = LineBreak::CrLf;
    FileOnDisk m_disk;
    QString m_gotoLineText = QStringLiteral("0");
    SearchBlock m_searchBlock;
    QLabel* m_panels[3] = {};
};

}  // namespace lorvane
