// What the main window keeps between runs: the boards loaded last, "Stay on
// top", and the places of both windows; and File > Exit beside them.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

#include "app/MainWindow.h"
#include "core/WindowMemory.h"
#include "editor/EditorWindow.h"
#include "ui/WindowGeometry.h"

namespace lorvane {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void Tmain::createFileMenuEnd() {
    File1->addSeparator();
    m_recentEnd = File1->addSeparator();
    StayOnTop1 = new QAction(QStringLiteral("Stay on &top"), this);
    StayOnTop1->setObjectName(QStringLiteral("StayOnTop1"));
    StayOnTop1->setCheckable(true);
    StayOnTop1->setChecked(windowFlags() & Qt::WindowStaysOnTopHint);
    // A setting of the window, not a command on the lists: an in-place edit
    // may stay open.
    connect(StayOnTop1, &QAction::toggled, this, &Tmain::setStayOnTop);
    File1->addAction(StayOnTop1);
    File1->addSeparator();
    Exit1 =
        addCommand(File1, "Exit1", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q), &Tmain::Exit1Click);
    m_recentFiles = memory::recentFiles(m_services.settings);
    showRecentFiles();
}

void Tmain::Exit1Click(QObject*) {
    close();
}

void Tmain::setStayOnTop(bool on) {
    // Changing the flag hides the window; it comes back at once.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
    memory::writeQuietly(m_services.settings, {memory::stayOnTopValue(on)});
}

void Tmain::rememberLoadedFile() {
    const std::string path = QFileInfo(m_Mainfn).absoluteFilePath().toStdString();
    m_recentFiles = memory::withRecentFile(std::move(m_recentFiles), path);
    memory::writeQuietly(m_services.settings, memory::recentFileValues(m_recentFiles));
    showRecentFiles();
}

void Tmain::showRecentFiles() {
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    const QFontMetrics metrics(File1->font());
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
        const QString path = fromUtf8(m_recentFiles[i]);
        // Shown as the system writes paths (backslashes on Windows); what is
        // kept and opened stays the stored path.
        const QString native = QDir::toNativeSeparators(path);
        // A long path keeps its start and its file name.
        QString shown =
            metrics.elidedText(native, Qt::ElideMiddle, metrics.averageCharWidth() * 60);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown), this);
        action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        action->setStatusTip(native);
        connect(action, &QAction::triggered, this, [this, path] { openGivenFile(path); });
        File1->insertAction(m_recentEnd, action);
        m_recentActions.push_back(action);
    }
}

void Tmain::rememberWindows() {
    memory::Values values = {windowGeometryValue(*this, memory::kMainWindowGeometry)};
    if (eform)
        values.push_back(windowGeometryValue(*eform, memory::kEditorGeometry));
    memory::writeQuietly(m_services.settings, values);
}

}  // namespace lorvane
