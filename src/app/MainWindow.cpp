#include "app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/HelpFile.h"
#include "core/Error.h"
#include "core/Text.h"
#include "core/WindowMemory.h"
#include "editor/EditorWindow.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"
#include "namelists/Selection.h"
#include "namelists/SortOrder.h"
#include "platform/Native.h"
#include "platform/QtText.h"
#include "platform/Shell.h"
#include "ui/DesignedUnits.h"
#include "ui/ErrorGuard.h"
#include "ui/Prompter.h"
#include "ui/WindowGeometry.h"

namespace lorvane {

namespace {

const char* const kPcadFilter = "Pcad ASCII files (*.pcb; *.lia)|*.pcb; *.lia|All files (*.*)|*.*";
const char* const kNetlistFilter = "Netlist files (*.net)|*.net|All files (*.*)|*.*";

// The tab sheets in tab order, by their designed names.
constexpr const char* kTabSheets[kListCount] = {"TabSheet1", "TabSheet2", "TabSheet7", "TabSheet6",
                                                "TabSheet3", "TabSheet4", "TabSheet5"};
constexpr const char* kListNames[kListCount] = {"lvn", "lvc", "lvcd", "lvpd", "lvp", "lvv", "lvt"};

}  // namespace

Tmain::Tmain(AppServices& services, const QStringList& arguments)
    : QMainWindow(nullptr),
      WindowCommands(this, services.prompter),
      od1(QString::fromLatin1(kPcadFilter), false),
      od2(QString::fromLatin1(kNetlistFilter), false),
      m_services(services) {
    // The file given at start is read while the window is built, in the
    // order that FormCreate's clicks on "Old Name" give every list.
    if (!arguments.isEmpty()) {
        std::array<int, kListCount> keys;
        keys.fill(2);
        m_design.loadAhead(pathFromQString(arguments.first()), keys);
    }
    setObjectName(QStringLiteral("main"));
    setWindowFlag(Qt::WindowStaysOnTopHint, memory::stayOnTop(services.settings));
    createMenus();
    createTabs();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("sb1"));
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(false);
    if (!restoreWindowGeometry(*this, services.settings, memory::kMainWindowGeometry)) {
        move(fromDesigned(2), fromDesigned(199));
        // Wide enough for all seven tabs where the style's tabs need more
        // than the designed width.
        const int tabs = pc1->tabBar()->sizeHint().width() +
                         2 * pc1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        resize(std::max(fromDesigned(223), tabs), fromDesigned(410));
    }
    FormCreate(arguments);
}

Tmain::~Tmain() {
    // The views read the lists this object holds while they are torn down
    // (an open in-place editor asks for its row's data), so they go first.
    delete takeCentralWidget();
}

void Tmain::setOtherWindows(Teform* e, Tfd1* f, Trd1* r, TConfirmReplaceDialog* c) {
    eform = e;
    fd1 = f;
    rd1 = r;
    ConfirmReplaceDialog = c;
}

void Tmain::createMenus() {
    QMenu* file = File1 = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Load1 = addCommand(file, "Load1", "&Load...", QKeySequence(Qt::CTRL | Qt::Key_O),
                       &Tmain::Load1Click, true);
    Save1 = addCommand(file, "Save1", "&Save", QKeySequence(Qt::Key_F2), &Tmain::Save1Click);
    Saveas1 = addCommand(file, "Saveas1", "Save a copy", QKeySequence(Qt::CTRL | Qt::Key_S),
                         &Tmain::Saveas1Click);
    Save1->setEnabled(false);
    Saveas1->setEnabled(false);
    createFileMenuEnd();

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    Autoselect1 = addCommand(edit, "Autoselect1", "Auto&select nets",
                             QKeySequence(Qt::CTRL | Qt::Key_A), &Tmain::Autoselect1Click);
    Rename1 = addCommand(edit, "Rename1", "Auto &rename selected nets",
                         QKeySequence(Qt::CTRL | Qt::Key_R), &Tmain::Rename1Click);
    Renameselectednetswithmask1 =
        addCommand(edit, "Renameselectednetswithmask1", "Re&name selected nets with mask...", {},
                   &Tmain::Renameselectednetswithmask1Click);
    edit->addSeparator()->setObjectName(QStringLiteral("N1"));
    Copywholelisttoclipboard =
        addCommand(edit, "Copywholelisttoclipboard", "&Copy whole list to clipboard", {},
                   &Tmain::CopywholelisttoclipboardClick);
    Editwholelist1 = addCommand(edit, "Editwholelist1", "Edit whole list",
                                QKeySequence(Qt::CTRL | Qt::Key_E), &Tmain::Editwholelist1Click);
    Pastewholelistfromclipboard =
        addCommand(edit, "Pastewholelistfromclipboard", "&Paste whole list from clipboard", {},
                   &Tmain::PastewholelistfromclipboardClick);
    edit->addSeparator()->setObjectName(QStringLiteral("N2"));
    Restorenativename1 = addCommand(edit, "Restorenativename1", "R&estore native name for selected",
                                    {}, &Tmain::Restorenativename1Click);
    edit->addSeparator()->setObjectName(QStringLiteral("N3"));
    LoadFile1 = addCommand(edit, "LoadFile1", "Show Editor", {}, &Tmain::LoadFile1Click, true);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    ConvertnetlistfromOrCADTangotoPCadTangoformat1 =
        addCommand(tools, "ConvertnetlistfromOrCADTangotoPCadTangoformat1",
                   "Convert netlist from OrCAD Tango to P-Cad Tango format...", {},
                   &Tmain::ConvertnetlistfromOrCADTangotoPCadTangoformat1Click, true);
    mConvWireListToTango =
        addCommand(tools, "mConvWireListToTango",
                   "Convert netlist from OrCAD \"Wirelist\" to P-Cad Tango format...", {},
                   &Tmain::mConvWireListToTangoClick);
    tools->addSeparator()->setObjectName(QStringLiteral("N4"));
    makeswapablem = addCommand(tools, "makeswapablem", "Make components &pin-swapable...", {},
                               &Tmain::makeswapablemClick);
    mMakeunique =
        addCommand(tools, "mMakeunique", "Make unique \"OriginalName\" in \"CompDef\" Section...",
                   QKeySequence(Qt::CTRL | Qt::Key_1), &Tmain::mMakeuniqueClick);
    tools->addSeparator()->setObjectName(QStringLiteral("N5"));
    CheckforPCad2006repeateroors1 =
        addCommand(tools, "CheckforPCad2006repeateroors1", "Check for PCad-2006 repeat errors...",
                   {}, &Tmain::CheckforPCad2006repeateroors1Click);
    createRenumberCommands(tools);

    // A command on the menu bar itself, not a submenu.
    Help1 = addCommand(nullptr, "Help1", "&Help", QKeySequence(Qt::Key_F1), &Tmain::Help1Click);
    menuBar()->addAction(Help1);
    addAction(Help1);  // F1 works while the menu bar item is not focused
}

void Tmain::createTabs() {
    pc1 = new QTabWidget(this);
    pc1->setObjectName(QStringLiteral("pc1"));
    pc1->setDocumentMode(false);
    pc1->tabBar()->setAttribute(Qt::WA_Hover);
    NameListView** named[kListCount] = {&lvn, &lvc, &lvcd, &lvpd, &lvp, &lvv, &lvt};
    for (int i = 0; i < kListCount; ++i) {
        ListKind kind = kAllLists[i];
        auto* view = new NameListView(lists()[kind]);
        view->setObjectName(QString::fromLatin1(kListNames[i]));
        m_views[i] = view;
        *named[i] = view;
        int tab =
            pc1->addTab(view, QString::fromLatin1(tabCaption(kind).data(),
                                                  static_cast<qsizetype>(tabCaption(kind).size())));
        pc1->widget(tab)->setProperty("tabSheet", QString::fromLatin1(kTabSheets[i]));

        view->nameModel().setEditHandler(
            [this, view](int row, const QString& text) { return lvnEdited(view, row, text); });
        view->onKeyPress = [this](NameListView* v, QKeyEvent* e) { return lvpKeyPress(v, e); };
        view->onKeyUp = [this](NameListView* v) { lvnKeyUp(v); };
        view->onMouseUp = [this](NameListView* v) { lvtMouseUp(v); };
        view->onDoubleClick = [this](NameListView* v) { guarded([&] { lvvDblClick(v); }); };
        // Every change of names, however made, reaches the view through its model.
        connect(&view->nameModel(), &QAbstractItemModel::dataChanged, this,
                &Tmain::updateModifiedMark);
        connect(&view->nameModel(), &QAbstractItemModel::modelReset, this,
                &Tmain::updateModifiedMark);
        connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, view](int column) { guarded([&] { lvnColumnClick(view, column); }); });
    }
    setCentralWidget(pc1);
    pc1->tabBar()->installEventFilter(this);
    connect(pc1, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_programmaticTab)
            guarded([&] { pc1Change(pc1); });
    });
}

void Tmain::FormCreate(const QStringList& arguments) {
    // Main-window shortcuts use Qt's window context, so keys pressed in the
    // editor or a dialog never reach this window's menu.
    SetMainfn(QString());
    setCaption(QStringLiteral("Lorvane "));
    for (NameListView* view : m_views)
        lvnColumnClick(view, 1);
    setAcceptDrops(true);
    showTab(ListKind::Nets);
    SelectActiveList();
    if (!arguments.isEmpty()) {
        SetMainfn(arguments.first());
        guarded([&] { Load1Click(nullptr); });
    }
}

void Tmain::SetMainfn(const QString& path) {
    m_Mainfn = path;
    if (path.isEmpty()) {
        setCaption(QStringLiteral("Lorvane "));
        return;
    }
    std::string name = fileNamePart(pathFromQString(path));
    setCaption(QStringLiteral("Lorvane {") + pathToQString(name) + QStringLiteral("}"));
}

void Tmain::setCaption(const QString& caption) {
    // Qt shows the mark in place of "[*]" while the window is modified.
    setWindowTitle(caption + QStringLiteral("[*]"));
}

void Tmain::updateModifiedMark() {
    if (m_reloadingAll)
        return;
    setWindowModified(lists().hasRenames());
}

bool Tmain::discardRenamesAsked() {
    if (!lists().hasRenames())
        return true;
    return m_services.prompter.message(this, discardRenamesQuestion(pathFromQString(m_Mainfn))) ==
           Answer::Yes;
}

void Tmain::showTab(ListKind kind) {
    m_programmaticTab = true;
    pc1->setCurrentIndex(static_cast<int>(kind));
    m_programmaticTab = false;
}

void Tmain::SelectActiveList() {
    int index = pc1->currentIndex();
    m_activeList = m_views[index >= 0 ? index : static_cast<int>(ListKind::Text)];
}

void Tmain::ShowLineStatus(NameListView* list) {
    int row = list ? list->focusedRow() : -1;
    m_status->setText(row >= 0 ? QStringLiteral("Line: %1").arg(row + 1) : QString());
}

QString Tmain::statusText() const {
    return m_status->text();
}

int Tmain::fittedColumnWidth(int clientWidth, int scrollBarWidth) {
    int width = (clientWidth - 12 - scrollBarWidth) / 2;  // C++ truncates toward zero
    return width < 0 ? 0 : width;
}

void Tmain::FormResize(QObject*) {
    SelectActiveList();
    int width = fittedColumnWidth(pc1->contentsRect().width(),
                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QHeaderView* header = m_activeList->horizontalHeader();
    header->resizeSection(0, width);
    header->resizeSection(1, header->sectionSize(0));
}

void Tmain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (pc1)
        guarded([&] { FormResize(this); });
}

// A tab switch ends an in-place edit first, and a refused edit keeps the tab:
// so the events that may switch it are looked at before the tab bar acts.
bool Tmain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pc1->tabBar()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::Wheel:
            case QEvent::Shortcut:
                return !endInPlaceEdit();
            default:
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Tmain::pc1Change(QObject*) {
    bool nets = pc1->currentIndex() == static_cast<int>(ListKind::Nets);
    Autoselect1->setEnabled(nets);
    Rename1->setEnabled(Autoselect1->isEnabled());
    FormResize(pc1);
    ShowLineStatus(m_views[pc1->currentIndex()]);
    SelectActiveList();
    Pastewholelistfromclipboard->setEnabled(m_activeList != lvcd && m_activeList != lvpd);
}

void Tmain::ClearAllLists() {
    m_design.clear();
    reloadAllViews();
}

void Tmain::reloadAllViews() {
    m_reloadingAll = true;
    for (NameListView* view : m_views)
        view->reloadFromCore();
    m_reloadingAll = false;
    setWindowModified(false);
}

void Tmain::lvnColumnClick(NameListView* list, int column) {
    m_activeList = list;
    // The focused entry keeps the focus where the sort moves it, so the
    // user's place, the keys and the status line go on from it.
    const int focused = list->focusedRow();
    std::size_t row = focused >= 0 ? static_cast<std::size_t>(focused) : list->list().size();
    columnClick(list->list(), column, &row);
    list->reloadFromCore();
    list->nameModel().headersChanged();
    list->showPlace(focused >= 0 ? static_cast<int>(row) : -1);
    ShowLineStatus(list);
}

void Tmain::lvnKeyUp(NameListView* list) {
    ShowLineStatus(list);
}

void Tmain::lvtMouseUp(NameListView* list) {
    ShowLineStatus(list);
}

void Tmain::Load1Click(QObject* Sender) {
    // Without a sender the caller has asked already (a drop, a file handed
    // over) or there is nothing to lose (the command line at start).
    if (Sender && !discardRenamesAsked())
        return;
    ClearAllLists();
    Save1->setEnabled(false);
    Saveas1->setEnabled(false);
    if (Sender) {
        auto chosen = od1.execute(m_services.prompter, this);
        if (!chosen) {
            SetMainfn(QString());
            return;
        }
        SetMainfn(*chosen);
    }
    ScanOutcome outcome;
    try {
        // In the order of each list's sort key, as sorting after the scan
        // would leave them.
        namingFile(m_Mainfn, [&] { outcome = m_design.load(pathFromQString(m_Mainfn)); });
    } catch (...) {
        reloadAllViews();  // what the scan found before the failure stays
        throw;
    }
    if (outcome.markerFound)
        rememberLoadedFile();
    else
        m_services.prompter.message(this, Message::error(kNotPcadAscii));
    FormResize(nullptr);
    // The views show the selection as they are reset.
    autoSelect(lists()[ListKind::Nets]);
    reloadAllViews();
    Save1->setEnabled(true);
    Saveas1->setEnabled(true);
}

void Tmain::Help1Click(QObject*) {
    if (!m_services.shell.open(helpFile(QCoreApplication::applicationDirPath())))
        throw Error("Can't open help file");
}

bool Tmain::FormCloseQuery() {
    if (!endInPlaceEdit())
        return false;
    if (eform && eform->isTextModified() && !eform->FormCloseQuery())
        return false;
    if (!discardRenamesAsked())
        return false;
    QFile::remove(tempFolder() + QStringLiteral("lorvane_ncp_temp.txt"));
    return true;
}

void Tmain::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    guarded([&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    rememberWindows();
    emit closed();
}

void Tmain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Tmain::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths << native::droppedPath(url);
    event->acceptProposedAction();
    FormDropFiles(paths);
}

void Tmain::FormDropFiles(const QStringList& paths) {
    if (!paths.isEmpty())
        openGivenFile(paths.first());
}

void Tmain::openFromSecondStart(const QString& path) {
    // While a box or dialog of this program waits for the user, its command
    // is still at work on the lists: a file loaded under it would hand that
    // command the lists of another file (and the editor it commits from).
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, this, [this, path] { openFromSecondStart(path); });
        return;
    }
    showNormal();
    raise();
    activateWindow();
    openGivenFile(path);
}

void Tmain::openGivenFile(const QString& path) {
    if (path.isEmpty() || !endInPlaceEdit() || !discardRenamesAsked())
        return;
    guarded([&] {
        SetMainfn(path);
        Load1Click(nullptr);
    });
}

}  // namespace lorvane
