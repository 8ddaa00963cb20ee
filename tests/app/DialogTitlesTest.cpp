// The real boxes and prompts, shown and measured: each is wide enough for
// its whole title.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QTimer>
#include <functional>

#include "ui/Prompter.h"

namespace lorvane {
namespace {

// Runs `show`, which opens a modal dialog, and notes the dialog's title and
// width once it is up, then closes it.
struct Shown {
    QString title;
    int width = 0;
};

Shown measure(const std::function<void()>& show) {
    Shown seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        seen = {dialog->windowTitle(), dialog->width()};
        dialog->reject();
    });
    poll.start();
    show();
    return seen;
}

int boldWidth(const QString& text) {
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(text);
}

TEST(DialogTitles, SmallBoxesAndPromptsShowTheirWholeTitle) {
    QtPrompter prompter;
    const std::function<void()> dialogs[] = {
        [&] { prompter.message(nullptr, Message::error("x")); },
        [&] { prompter.message(nullptr, Message::info("x")); },
        [&] {
            prompter.message(nullptr, Message{"Information!", "x", Icon::Information, Buttons::Ok});
        },
        [&] {
            prompter.inputText(nullptr, QStringLiteral("Go to line number"),
                               QStringLiteral("Line number:"), QStringLiteral("0"), 0);
        },
        [&] { prompter.inputText(nullptr, QStringLiteral("Enter mask"), {}, {}, 255); },
    };
    for (const auto& dialog : dialogs) {
        Shown seen = measure(dialog);
        SCOPED_TRACE(seen.title.toStdString());
        ASSERT_FALSE(seen.title.isEmpty());
        // Room for the title, and for an icon and three buttons beside it.
        EXPECT_GE(seen.width, boldWidth(seen.title) + 100);
    }
}

}  // namespace
}  // namespace lorvane
