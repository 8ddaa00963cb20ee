#pragma once
// Real mouse and key input on a name list, as the user gives it: clicks at a
// row's place on the viewport, the in-place editor opened by a second click,
// text typed key by key, header sections clicked.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

#include "app/NameListView.h"

namespace lorvane::test {

inline QPoint rowPoint(NameListView* view, int row, int column = 0) {
    view->scrollTo(view->model()->index(row, column));
    return view->visualRect(view->model()->index(row, column)).center();
}

inline void clickRow(NameListView* view, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rowPoint(view, row));
}

// The events a window system sends for a double click: press, release,
// double click, release (QTest's mouseDClick sends the third alone).
inline void doubleClickRow(NameListView* view, int row) {
    QPoint at = rowPoint(view, row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A click selects the row, a second one after a pause (not a double click)
// opens the editor once a double click can no longer come; nullptr when
// none opened within `wait` milliseconds.
inline QLineEdit* openEditorByClicks(NameListView* view, int row, int wait = 5000) {
    QPoint at = rowPoint(view, row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (!QTest::qWaitFor([view] { return view->isEditing(); }, wait))
        return nullptr;
    return view->findChild<QLineEdit*>();
}

// Key clicks for every character, those beyond ASCII too (keyClicks takes
// Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype units = text[i].isHighSurrogate() ? 2 : 1;
        QString ch = text.mid(i, units);
        i += units - 1;
        if (ch[0].unicode() < 0x80)
            QTest::keyClick(widget, static_cast<char>(ch[0].unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, ch, Qt::NoModifier);
    }
}

inline void clickHeader(NameListView* view, int section) {
    QHeaderView* header = view->horizontalHeader();
    QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
              header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A short double-click interval for one test, so that waits stay short.
class ShortDoubleClick {
  public:
    ShortDoubleClick() : m_old(QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(150);
    }
    ~ShortDoubleClick() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(m_old); }

  private:
    int m_old;
};

}  // namespace lorvane::test
