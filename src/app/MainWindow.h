#pragma once
// Tmain, the main window: menu, the seven name-list tabs, the status line,
// the current file, and the handlers of every main-window command. The
// handlers are thin: they gather input, call core and show the outcome.

#include <QMainWindow>
#include <QString>
#include <array>
#include <string>
#include <vector>

#include "app/NameListView.h"
#include "namelists/LoadedDesign.h"
#include "namelists/NameList.h"
#include "ui/AppServices.h"
#include "ui/FileDialogs.h"
#include "ui/WindowCommands.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QWidget;

namespace lorvane {

class Teform;
class Tfd1;
class Trd1;
class TConfirmReplaceDialog;

class Tmain : public QMainWindow, private WindowCommands {
    Q_OBJECT
  public:
    // Runs the window's creation steps, including the scan of a file named
    // by the first command-line argument (further ones are ignored).
    Tmain(AppServices& services, const QStringList& arguments = {});
    ~Tmain() override;

    // The windows created after this one.
    void setOtherWindows(Teform* eform, Tfd1* fd1, Trd1* rd1, TConfirmReplaceDialog* confirm);

    // The current file and the caption.
    const QString& Mainfn() const { return m_Mainfn; }
    void SetMainfn(const QString& path);
    void SelectActiveList();
    NameListView* ActiveList() const { return m_activeList; }
    void ShowLineStatus(NameListView* list);
    void FormResize(QObject* Sender);
    void pc1Change(QObject* Sender);
    void ClearAllLists();

    // Commands of the menu.
    void Load1Click(QObject* Sender);
    void Save1Click(QObject* Sender);
    void Saveas1Click(QObject* Sender);
    void Autoselect1Click(QObject* Sender);
    void Rename1Click(QObject* Sender);
    void Renameselectednetswithmask1Click(QObject* Sender);
    void CopywholelisttoclipboardClick(QObject* Sender);
    void Editwholelist1Click(QObject* Sender);
    void PastewholelistfromclipboardClick(QObject* Sender);
    void Restorenativename1Click(QObject* Sender);
    void LoadFile1Click(QObject* Sender);
    void ConvertnetlistfromOrCADTangotoPCadTangoformat1Click(QObject* Sender);
    void mConvWireListToTangoClick(QObject* Sender);
    void makeswapablemClick(QObject* Sender);
    void mMakeuniqueClick(QObject* Sender);
    void CheckforPCad2006repeateroors1Click(QObject* Sender);
    void RenumberbypositionClick(QObject* Sender);
    void SaverenamemapClick(QObject* Sender);
    void ApplyrenamemapClick(QObject* Sender);
    void Help1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);
    // "Stay on top", kept between runs.
    void setStayOnTop(bool on);

    // Events shared by the seven lists, which they tell apart by identity.
    void lvnColumnClick(NameListView* list, int column);
    std::string lvnEdited(NameListView* list, int row, const QString& text);
    bool lvpKeyPress(NameListView* list, QKeyEvent* event);
    void lvnKeyUp(NameListView* list);
    void lvtMouseUp(NameListView* list);
    void lvvDblClick(NameListView* list);

    // Ends an open in-place edit with its usual checks, as Enter would;
    // false when the list refused the text, and the command that asked must
    // not go on.
    bool endInPlaceEdit();

    // Files dropped onto the window: the first one is loaded.
    void FormDropFiles(const QStringList& paths);
    // Loads a file given from outside (a drop, a second start), once an
    // in-place edit has ended and unsaved new names may go.
    void openGivenFile(const QString& path);
    // A file a second start of the program handed over: the window comes to
    // the front, where it may ask about unsaved new names, and loads it.
    void openFromSecondStart(const QString& path);
    // Whether unsaved new names may be discarded: none there, or the user said Yes.
    bool discardRenamesAsked();

    // Makes a tab visible without it counting as the user's tab change.
    void showTab(ListKind kind);
    NameListView* listView(ListKind kind) const { return m_views[static_cast<int>(kind)]; }
    NameLists& lists() { return m_design.lists(); }
    AppServices& services() { return m_services; }
    QString statusText() const;
    // The column width that fits two columns into the page control.
    static int fittedColumnWidth(int clientWidth, int scrollBarWidth);

    // The widgets and items, under the names the rest of the program uses.
    QTabWidget* pc1 = nullptr;
    NameListView* lvn = nullptr;
    NameListView* lvc = nullptr;
    NameListView* lvcd = nullptr;
    NameListView* lvpd = nullptr;
    NameListView* lvp = nullptr;
    NameListView* lvv = nullptr;
    NameListView* lvt = nullptr;
    QMenu* File1 = nullptr;
    QAction* Load1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Saveas1 = nullptr;
    QAction* Autoselect1 = nullptr;
    QAction* Rename1 = nullptr;
    QAction* Renameselectednetswithmask1 = nullptr;
    QAction* Copywholelisttoclipboard = nullptr;
    QAction* Editwholelist1 = nullptr;
    QAction* Pastewholelistfromclipboard = nullptr;
    QAction* Restorenativename1 = nullptr;
    QAction* LoadFile1 = nullptr;
    QAction* ConvertnetlistfromOrCADTangotoPCadTangoformat1 = nullptr;
    QAction* mConvWireListToTango = nullptr;
    QAction* makeswapablem = nullptr;
    QAction* mMakeunique = nullptr;
    QAction* CheckforPCad2006repeateroors1 = nullptr;
    QAction* Renumberbyposition = nullptr;
    QAction* Saverenamemap = nullptr;
    QAction* Applyrenamemap = nullptr;
    QAction* Help1 = nullptr;
    QAction* StayOnTop1 = nullptr;
    QAction* Exit1 = nullptr;
    // The File menu's entries of the boards loaded last, newest first.
    const std::vector<QAction*>& recentFileActions() const { return m_recentActions; }
    // od1: P-CAD files (Load and the library passes); od2: netlists.
    FileDialog od1;
    FileDialog od2;
    // The mask last accepted in the mask prompt.
    QString RenameMask = QStringLiteral("%0:s%1:.2d");

    Teform* eform = nullptr;
    Tfd1* fd1 = nullptr;
    Trd1* rd1 = nullptr;
    TConfirmReplaceDialog* ConfirmReplaceDialog = nullptr;

  signals:
    // The window accepted its close request: the application ends.
    void closed();

  protected:
    bool readyForCommand() override { return endInPlaceEdit(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate(const QStringList& arguments);
    void createMenus();
    void createTabs();
    // The renumbering and the rename map commands of the Tools menu.
    void createRenumberCommands(QMenu* tools);
    // Says in the status line why the list takes no new name.
    void explainListedOnly(NameListView* list);
    // The recent boards, "Stay on top" and "Exit" at the end of the File menu.
    void createFileMenuEnd();
    // The loaded file goes to the top of the recent boards.
    void rememberLoadedFile();
    void showRecentFiles();
    // Both windows' places and sizes into the settings store.
    void rememberWindows();
    // The caption, with the place of the modified mark.
    void setCaption(const QString& caption);
    void updateModifiedMark();
    // Refreshes every view after core replaced all entries by those of a
    // load (or none), which carry no new names: the modified mark goes
    // without a look at them.
    void reloadAllViews();
    // Whether closing may go on, and the cleanup before it does.
    bool FormCloseQuery();

    AppServices& m_services;
    // The loaded file and its lists; a save refuses a file that changed since the load.
    LoadedDesign m_design;
    std::array<NameListView*, kListCount> m_views{};
    NameListView* m_activeList = nullptr;
    QString m_Mainfn;
    QLabel* m_status = nullptr;
    bool m_programmaticTab = false;
    // While every view is reset at once: each look at the modified mark
    // reads all entries of all seven lists, and reloadAllViews knows it.
    bool m_reloadingAll = false;
    bool m_editRefused = false;              // the last in-place edit that ended was refused
    std::vector<std::string> m_recentFiles;  // UTF-8 paths
    std::vector<QAction*> m_recentActions;
    QAction* m_recentEnd = nullptr;  // the separator after them
};

}  // namespace lorvane
